// The menus of the menu bar, opened by the Alt keys and by a left click on their titles,
// and the help screen behind F1.
#pragma once

#include "editor/state.h"
#include "platform/input.h"

// Runs the menu of the menu-bar title with Alt code `alt_key`. File, Edit, Modes and Help
// return the key of the chosen entry, to be carried out as if typed (0 when nothing was
// chosen); Misc, Objects and Check run their operation menus themselves and return 0, as
// does any other Alt key. The menus draw over the screen: the caller redraws.
KeyCode menubar_run(EditorState& state, KeyCode alt_key);

// The rows of the editor's key table in a box; returns after any key. The caller redraws.
void help_show();
// Where the help screen writes row `row` of the key table (its top left).
void help_row_place(int row, int* x, int* y);
