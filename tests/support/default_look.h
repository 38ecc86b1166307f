// The look new sides and sectors get under the default settings, for tests that call the
// editing operations directly.
#pragma once

#include "edit/objects.h"
#include "props/new_look.h"
#include "shell/settings.h"

// What the editor hands the operations when nothing overrides the built-in settings.
inline NewLook default_look() { return new_look_from(Settings{}); }
