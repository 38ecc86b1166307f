// Geometric queries on the map: the object under the pointer, the sector around a point,
// the objects inside a rubber-band box, whether a line passes through a small box.
// They read map_data and never change it. Boxes are given by two corners in any order;
// every bound is inclusive. Sides are never searched for: kind 3 (and any number that
// names no kind) finds nothing.
#pragma once

#include "edit/selection.h"

// The first object of `kind` in the box (x0, y0)-(x1, y1), or -1:
// things and vertexes: the lowest number whose position lies in the box;
// lines: the lowest number that touches the box (search_line_touches_box);
// sectors: the sector holding the box's centre, found by a ray cast towards growing x
// that takes the side of the nearest crossed line facing the centre. A centre on a line
// reads as the area just west of it (just north of a line running east-west).
int search_first_in_box(int kind, int x0, int y0, int x1, int y1);
// Every object of `kind` inside the box, visited in increasing number order and each put
// at the head, so the list reads from the highest number down. Lines: both end points
// inside. Sectors: every sector none of whose bordering lines leaves the box. The caller
// owns and frees the list.
SelectionList search_all_in_box(int kind, int x0, int y0, int x1, int y1);
// 1 if line `line` has a point inside the ordered box; 0 otherwise, also for a number
// that names no line or a line whose vertexes are not set.
bool search_line_touches_box(int line, int xmin, int ymin, int xmax, int ymax);
// Count - 1 for things, lines, vertexes and sectors (-1 when there are none); -1 for
// sides and any other kind number.
int search_last_number(int kind);
