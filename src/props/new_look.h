// The look of new sides and sectors as the settings give it: the one place where the
// settings become the defaults the editing operations take.
#pragma once

#include "edit/objects.h"
#include "shell/settings.h"

// The new-object textures, flats and heights of `from` (the editor passes `settings`).
NewLook new_look_from(const Settings& from);
