// The main loop's hit test: the object under the pointer, found as search_first_in_box finds
// it, but for lines through a table of their bounding boxes, so that an idle pass over a big
// map tests a few candidates instead of working out every line's crossings.
#pragma once

// search_first_in_box's answer for the box (x0, y0)-(x1, y1) (corners in any order).
int pick_first_in_box(int kind, int x0, int y0, int x1, int y1);
// The map changed (or may have): the table is built again at the next lines-mode pick.
void pick_forget();
// The object of kind `kind` within the pick distance of the pointer (a few pixels, the same
// at every scale), -1 when none is.
int pick_under_pointer(int kind);
