// The find and replace commands (Ctrl+F, Ctrl+R, the Search menu) and the steps through
// their results (n, N): the dialogs ask, edit/find_replace does the work.
#pragma once

#include "editor/state.h"

// Asks for the field, the name or number and (with a selection) the scope; the matches
// become the selection in their mode, the view goes to the first and the status line
// gives the count. Esc at any question leaves everything as it was.
void find_command(EditorState& state);
// Asks for the new value and sets it on every match of the last find (asked for first when
// there is none), run again on the map as it stands; the status line gives the count. The
// caller's recording point makes it one undo step.
void replace_command(EditorState& state);
// Moves the highlight to the next (`forward`) or the previous match of the last find, in
// the order the find gave them, and centres the view on it.
void find_step(EditorState& state, bool forward);
// Forgets the last find (its numbers name nothing in another map).
void find_forget();
