// Rendering the map: lines, circles and arrows given in map units, the full redraw of the
// plan view in the colours of each mode, and the XOR drawing of single objects that the
// main loop uses for the highlight and the selection.
#pragma once

#include "edit/selection.h"

// Colours of the XOR drawings: drawn twice with the same colour, an object is gone again.
constexpr int DRAW_HIGHLIGHT = 14;
constexpr int DRAW_SELECTION = 2;
constexpr int DRAW_TAG_PARTNER = 12;

// In the current colour, width and write mode, through the view's transform. Whatever lies
// wholly off the screen is skipped before any pixel work.
void map_line(int x1, int y1, int x2, int y2);
// Circle around the point's image, radius trunc(r * scale) pixels.
void map_circle(int x, int y, int r);
// A line from (x1, y1) to (x2, y2) with an arrow head at (x2, y2) that grows with the scale
// (8 pixels long, 4 to each side at scale 1); a line shorter than a pixel gets no head.
void map_arrow(int x1, int y1, int x2, int y2);
// An arrow 50 map units long from (x, y) in the direction of a 16-bit angle (1/65536 turns).
void map_direction(int x, int y, int angle);

// The full redraw in copy mode: the grid (only for steps above 16), every line in the
// colour of the mode, vertex crosses in vertexes mode, the things, then the two bars.
void map_redraw(int mode, int grid);
// One object in XOR mode and the given colour, with its tag partners in colour 12 unless
// the colour is 12 itself. Leaves width 1 and copy mode. A number that names no object, and
// any side, draws nothing. The rows of the menu bar and the status line are left as they
// were, so the bars' text stays readable whatever lies under them.
void map_draw_object(int kind, int number, int colour);
// Every object of the list in the selection colour, in list order; the bars' rows are left
// as they were, as by map_draw_object.
void map_draw_selection(int kind, const SelectionList& list);
// map_redraw followed by map_draw_selection, to the same pixels. In lines and sectors modes
// the selection's wide lines lie on the plain lines' own pixels, so both are drawn in one walk
// along each line, and each line's tick as the walk reaches it.
void map_redraw_selected(int mode, int grid, const SelectionList& list);
