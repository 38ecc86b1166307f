// The editor's loop state: the view, the edit mode, the highlighted object, the selection,
// drag and rubber band. One instance, owned by the main loop and reset at the start of every
// editing period; the command dispatch, the view and the drawing code read and change it.
#pragma once

#include <cstdint>

#include "edit/selection.h"
#include "editor/view.h"
#include "map/object_kind.h"
#include "platform/input.h"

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
};

extern EditorState editor_state;

// Sets up a new editing period: a fresh state, the view centred on the map's bounding box,
// map_modified cleared, the soft pointer chosen when there is no mouse.
void editor_start();
// One pass of the loop (mouse, hit test, drawing, one key, edge scroll); false once the
// user has quit (the map is released by then).
bool editor_pass();

// The Alt code of the menu-bar title under a left click at screen x (the bar is y < 17).
KeyCode editor_menu_bar_key(int x);
