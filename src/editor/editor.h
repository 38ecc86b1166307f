// The graphical editor of one editing period.
#pragma once

// Runs the editor until the user quits; releases the map with map_free before returning.
void editor_run();

// For code that reloads the map or renumbers its objects behind the editor's back (saving,
// the cross-reference check): drops the highlighted object and empties the selection, so
// that no stale number is drawn or edited, and asks for a full redraw.
void editor_forget_numbers();
