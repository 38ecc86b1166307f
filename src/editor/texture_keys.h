// The editor's texture keys in lines and sectors mode: B opens the texture or flat browser
// for the highlighted or selected objects, [ and ] step their texture or flat.
#pragma once

#include "editor/state.h"
#include "platform/keys.h"

// Carries out `key` when it is B or one of the step keys ([ ], Shift: { }, Ctrl+[ Ctrl+]);
// false for every other key. Lines: the first side's middle texture ([ ] and B), upper
// (Shift) or lower (Ctrl). Sectors: the floor flat, the ceiling with Shift. In other modes,
// or with nothing highlighted or selected, a step key does nothing (Ctrl+[ is never Esc).
bool texture_keys_dispatch(EditorState& st, KeyCode key);

// Whether `key` is a step key: successive steps on the same objects make one undo step.
bool texture_key_is_step(KeyCode key);
