// The editor's loop state: the view, the edit mode, the highlighted object, the selection,
// drag and rubber band. One instance, owned by the main loop and reset at the start of every
// editing period; the command dispatch, the view and the drawing code read and change it.
#pragma once

#include <cstdint>

#include "edit/selection.h"
#include "editor/view.h"
#include "map/object_kind.h"
#include "platform/input.h"

// The rubber band's rectangle in screen pixels, as it was drawn.
struct BandRect {
    int x1 = 0;   // the anchor's corner
    int y1 = 0;
    int x2 = 0;   // the pointer's corner
    int y2 = 0;
    bool operator==(const BandRect&) const = default;
};

struct EditorState {
    EditMode mode = OBJ_THING;     // OBJ_THING, OBJ_LINE, OBJ_VERTEX or OBJ_SECTOR
    ViewState view;                // scale, centre, grid
    int highlighted = -1;          // object under the pointer, -1 none; stays on the last one
                                   //   touched when the pointer moves into empty space
    int shown_highlight = -1;      // the highlighted object as last drawn (on screen unless a
                                   //   redraw is due)
    SelectionList selection;       // objects of the current mode
    bool dragging = false;         // the selection (or the highlighted object) follows the pointer
    bool banding = false;          // the rubber band is open
    int band_x = 0;                // its anchor, in map units
    int band_y = 0;
    int last_buttons = 0;          // mouse buttons seen on the previous pass
    bool redraw = true;            // a full redraw is due
    int16_t readout_x = 0;         // pointer position last shown in the coordinate readout
    int16_t readout_y = 0;
    bool band_shown = false;       // the open band is on the screen, drawn at band_drawn
    BandRect band_drawn;           // where the band on the screen was drawn
    bool panning = false;          // the middle button is held: the view follows the pointer
    int pan_x = 0;                 // the map point that stays under the pointer meanwhile
    int pan_y = 0;
    bool edge_wait = false;        // a menu or dialog closed and the pointer has not left the
                                   //   edge zone since: no edge scrolling until it has
    bool flush_keys = false;       // a menu or dialog closed: keys typed before the redraw
                                   //   are dropped
    bool end_program = false;      // the editor quit by the window's close button: the
                                   //   program ends instead of returning to the console
    int last_thing_type = -1;      // the type Ins gives a new thing: the last one inserted
                                   //   or chosen in a thing's menu; -1 before the first
};

extern EditorState editor_state;

// Sets up a new editing period: a fresh state, the view centred on the map's bounding box,
// map_modified cleared, the soft pointer chosen when there is no mouse.
void editor_start();
// One pass of the loop (mouse, hit test, drawing, one key, edge scroll); false once the
// user has quit (the map is released by then).
bool editor_pass();

// Whether the edge rule applies on this pass: the pointer is inside the focused window's
// picture, and not still at the edge where a menu or dialog left it.
bool edge_scroll_allowed(EditorState& st);

// The Alt code of the menu-bar title under a left click at screen x (the bar is y < 17).
KeyCode editor_menu_bar_key(int x);
