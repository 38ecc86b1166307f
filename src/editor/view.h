// The map view: scale, centre and grid, the two-way transform between map units and screen
// pixels, and the zoom, paging and edge-scroll rules.
//
// Map coordinates are 16-bit signed units, x east and y north; screen pixels run from the
// top left with the centre at (320, 240). Every float to integer conversion truncates toward
// zero. The transforms work in 32 bits at least, so a point far outside the screen at a
// large scale keeps its true position and the drawing code can clip it instead of seeing it
// wrap into view.
#pragma once

#include <cstdint>

constexpr int VIEW_CENTRE_X = 320;   // the screen point showing the view's origin
constexpr int VIEW_CENTRE_Y = 240;

struct ViewState {
    float scale = 0.125f;   // screen pixels per map unit, between 1/167 and 4
    int16_t origin_x = 0;   // the map point shown at the screen centre
    int16_t origin_y = 0;
    int16_t grid = 0;       // grid step in map units: 0 (off) or 256, 128, 64, 32, 16, 8
};

// Truncation toward zero of a transform's result, kept well inside int so that no scale
// can make the conversion undefined.
inline int view_trunc(double value) {
    constexpr double LIMIT = 1073741824.0;   // 2^30
    if (!(value > -LIMIT)) {                 // also catches NaN
        return -1073741824;
    }
    if (value > LIMIT) {
        return 1073741824;
    }
    return static_cast<int>(value);
}

// The transforms of one view; the functions below apply them to the editor's view. The
// full redraw uses these directly on a copy of the view, so the formula exists once.
inline int view_screen_x_of(const ViewState& v, int mx) {
    return view_trunc(static_cast<double>(mx - v.origin_x) * static_cast<double>(v.scale)) +
           VIEW_CENTRE_X;
}
inline int view_screen_y_of(const ViewState& v, int my) {
    return view_trunc(static_cast<double>(v.origin_y - my) * static_cast<double>(v.scale)) +
           VIEW_CENTRE_Y;
}

// Map x and y of a screen point: trunc((sx - 320) / scale) + origin_x and
// trunc((240 - sy) / scale) + origin_y. Not limited to 16 bits: at small scales the screen
// reaches beyond the map's range.
int view_map_x(int sx);
int view_map_y(int sy);
// Screen x and y of a map point: trunc((mx - origin_x) * scale) + 320 and
// trunc((origin_y - my) * scale) + 240, in 32 bits (up to about +-262000 at scale 4).
int view_screen_x(int mx);
int view_screen_y(int my);

// Shows (x, y) at the screen centre and puts the pointer position there; the mouse
// driver's cursor is not moved.
void view_centre(int x, int y);
// Centres the view on an object (see object_position) and, with a mouse, moves the mouse
// there too. A side, or a number that names no object, leaves the view where it is.
void view_centre_on_object(int kind, int number);
// The position the editor gives an object: a thing's or vertex's coordinates, a line's
// midpoint, the rounded mean of the end points of a sector's lines (the bounding-box centre
// for a sector no line borders). Sides, unknown kinds and numbers that name nothing leave
// x and y as they were; the result says whether they were set.
bool object_position(int kind, int number, int16_t* x, int16_t* y);

// One zoom step for the keys "-", "=" and "0" to "9" (other keys change nothing), about the
// pointer, so the map point under the pointer stays under it. Below scale 0.9 the scale walks
// through 1/n; from 1 up it doubles and halves; the limits are 4 and 1/167.
void view_zoom(int key);
// Pages the view for PgUp, PgDn, Home and End by half a screen, as long as the centre has
// not passed that side of the map's bounding box; true when the view moved.
bool view_pan(int key);
// The middle-button drag: moves the view so that the map point (x, y) stands under the
// pointer again, but no further beyond the bounding box than the page keys can take the
// centre (half a screen past each side). True when the view moved.
bool view_drag_pan(int x, int y);
// The edge rule, once per pass of the main loop: a pointer within 8 pixels of a screen edge
// is pushed 7 pixels back and, unless Scroll Lock is on, the view moves 14 pixels that way
// while the centre has not passed that side of the bounding box. True when the view moved.
bool view_edge_scroll();
// Whether view_edge_scroll would push the pointer back (the pointer is near an edge).
bool view_pointer_at_edge();

// The nearest multiple of a power-of-two grid step, ties to the larger:
// (v + g/2) AND NOT (g - 1). A step of 0 or less leaves v as it is.
int view_snap(int v, int grid);
