// Ready-made sector shapes built at a map point: rectangles, regular polygons and flights of
// stairs. Every object they make is appended, so the new objects are the last of their
// kinds. Outside every sector a rectangle or polygon becomes a sector of its own; inside a
// sector (the enclosing sector e) it becomes a pillar whose sides face e. Stairs are always
// one new sector per step, joined to e by two-sided lines when there is one.
//
// A shape whose outline touches, crosses or holds the map's lines is applied as a drawing
// (edit/drawing_geometry.h) and joins them; stairs are drawn so step by step, each step a closed
// drawing, and refused whole when one step cannot be drawn.
//
// A shape that would pass the record limit, or put a vertex or a height outside the
// format's signed 16-bit range, is refused before anything is added: the builders return
// a Status that is not ok, with the user's message.
//
// New sides and sectors take their textures, flats and heights from `look` wherever the
// shape does not set them (a step's heights come from the arguments or from e). The sizes
// come from the caller: the editor asks for them in its Insert Sectors menu.
#pragma once

#include "edit/objects.h"

// A width x height rectangle centred on (cx, cy); e is the enclosing sector or -1.
Status shape_rectangle(int cx, int cy, int width, int height, int e, const NewLook& look);

// Adds the n vertexes of a regular polygon of radius r around (cx, cy), the first east of
// the centre and the others following counter-clockwise.
void shape_polygon_vertexes(int cx, int cy, int n, int r);

// A regular polygon of n sides and radius r centred on (cx, cy); e as for the rectangle.
Status shape_polygon(int cx, int cy, int n, int r, int e, const NewLook& look);

// `steps` steps climbing northward, each `step_height` higher, `step_width` wide and
// `step_depth` deep, the back of the last step at y = cy and the flight centred on x = cx.
// Outside a sector (e = -1) step i has floor `floor` + i * step_height and ceiling
// `ceiling` + i * step_height; inside, floor and ceiling come from e (the arguments are not
// used) and step i has e's floor + (i + 1) * step_height under e's ceiling.
Status shape_stairs(int cx, int cy, int steps, int step_height, int step_width, int step_depth,
                    int floor, int ceiling, int e, const NewLook& look);
