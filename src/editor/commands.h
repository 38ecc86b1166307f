// The editor's commands: one key (typed, made from a mouse button, or chosen in a menu of the
// menu bar) carried out on the loop state.
#pragma once

#include "editor/state.h"
#include "platform/input.h"

// Carries out `key`; true when the editor is to quit (the map has been released then).
// Characters are matched by the low byte in lower case only, other keys by the high byte;
// keys without a command do nothing.
bool editor_dispatch(EditorState& state, KeyCode key);

// Key codes the main loop makes from the mouse buttons, as the keyboard gives them.
constexpr KeyCode KEY_SELECT = 0x326D;   // "m": left button
constexpr KeyCode KEY_DRAG = 0x2064;     // "d": right button
