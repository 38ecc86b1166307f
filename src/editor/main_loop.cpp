// The editor's main loop: one busy polling loop that turns mouse buttons into keys, keeps
// the highlight on the object under the pointer, redraws when something changed and hands
// every key to the command dispatch.
#include "editor/editor.h"

#include "edit/objects.h"
#include "edit/search.h"
#include "edit/selection.h"
#include "editor/commands.h"
#include "editor/draw.h"
#include "editor/history.h"
#include "editor/menubar.h"
#include "editor/pick.h"
#include "editor/recovery.h"
#include "editor/state.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/nodes.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/panel.h"
#include "ui/primitives.h"

EditorState editor_state;

namespace {

// The pointer's pick tolerance in pixels, the same at every zoom.
constexpr int PICK_PIXELS = 4;
// The menu bar takes the rows above this one.
constexpr int MENU_BAR_BOTTOM = 17;

// Hides the mouse cursor before the first drawing of a pass, once.
struct PassCursor {
    bool hidden = false;
    void hide() {
        if (!hidden) {
            pointer_show(true);
            hidden = true;
        }
    }
};

// The dragged objects follow the pointer: the highlighted object leads the selection, or
// moves alone when the selection does not hold it.
void drag_step(EditorState& st) {
    int h = st.highlighted;
    if (!selection_contains(st.selection, h)) {
        selection_free(st.selection);
    } else if (selection_head(st.selection) != h) {
        selection_remove(st.selection, h);
        selection_add(st.selection, h);
    }
    bool temporary = false;
    if (selection_empty(st.selection) && h >= 0) {
        selection_add(st.selection, h);
        temporary = true;
    }
    if (selection_empty(st.selection)) {
        st.dragging = false;
        return;
    }
    if (edit_move(st.mode, st.selection, view_map_x(pointer.x), view_map_y(pointer.y),
                  st.view.grid) == 1) {
        st.redraw = true;
        pick_forget();
    }
    if (temporary) {
        selection_free(st.selection);
    }
}

// The rubber band shows only as a flicker: drawn in XOR and at once removed again.
void band_flicker(const EditorState& st, PassCursor& cursor) {
    cursor.hide();
    int x = view_map_x(pointer.x);
    int y = view_map_y(pointer.y);
    setwritemode(GFX_XOR_PUT);
    setcolor(3);
    for (int i = 0; i < 2; ++i) {
        map_line(st.band_x, st.band_y, x, st.band_y);
        map_line(x, st.band_y, x, y);
        map_line(x, y, st.band_x, y);
        map_line(st.band_x, y, st.band_x, st.band_y);
    }
    setwritemode(GFX_COPY_PUT);
}

void hit_test(EditorState& st) {
    st.shown_highlight = st.highlighted;
    int n = pick_first_in_box(st.mode, view_map_x(pointer.x - PICK_PIXELS),
                                view_map_y(pointer.y - PICK_PIXELS),
                                view_map_x(pointer.x + PICK_PIXELS),
                                view_map_y(pointer.y + PICK_PIXELS));
    if (n >= 0) {
        st.highlighted = n;
    }
}

void draw_readout(EditorState& st) {
    setcolor(7);
    ui_flat_bar(470, 4, 590, 12);
    setcolor(1);
    ui_printf(470, 4, "%d, %d", view_map_x(pointer.x), view_map_y(pointer.y));
    st.readout_x = pointer.x;
    st.readout_y = pointer.y;
}

}  // namespace

KeyCode editor_menu_bar_key(int x) {
    if (x < 60) {
        return KEY_ALT_F;
    }
    if (x < 108) {
        return KEY_ALT_E;
    }
    if (x < 172) {
        return KEY_ALT_M;
    }
    if (x < 228) {
        return KEY_ALT_I;
    }
    if (x < 276) {
        return KEY_ALT_O;
    }
    if (x < 348) {
        return KEY_ALT_C;
    }
    return KEY_ALT_H;
}

void editor_start() {
    editor_state = {};
    nodes_state = {};
    pick_forget();
    map_data.map_modified = false;
    view_centre((map_data.min_x + map_data.max_x) / 2, (map_data.min_y + map_data.max_y) / 2);
    // Without a mouse driver the editor draws its own pointer for the whole run.
    pointer.soft_pointer = !pointer.has_mouse;
    history_start();
}

bool editor_pass() {
    EditorState& st = editor_state;
    PassCursor cursor;
    KeyCode key = 0;
    int shift = 0;

    if (pointer.has_mouse) {
        int buttons = 0;
        pointer_read(&pointer.x, &pointer.y, &buttons);
        if (buttons == 1 && pointer.y < MENU_BAR_BOTTOM) {
            // Held over the menu bar, the left button opens the title under the pointer.
            shift = SHIFT_ALT;
            key = editor_menu_bar_key(pointer.x);
        } else if (buttons != st.last_buttons) {
            if (buttons == 1) {
                key = KEY_SELECT;
            } else if (buttons == 2) {
                key = KEY_DRAG;
            } else if (st.dragging) {
                key = KEY_DRAG;   // a release ends the drag before it closes a band
            } else if (st.banding) {
                key = KEY_SELECT;
            }
            shift = key_shift_state();
        }
        st.last_buttons = buttons;
    }

    if (st.dragging) {
        drag_step(st);
    } else if (st.banding) {
        band_flicker(st, cursor);
    } else {
        hit_test(st);
    }

    if (st.redraw) {
        cursor.hide();
        map_redraw(st.mode, st.view.grid);
        map_draw_selection(st.mode, st.selection);
    }
    if (st.redraw || st.highlighted != st.shown_highlight) {
        cursor.hide();
        // Pointer movement alone costs these two XOR drawings, never a redraw.
        if (!st.redraw && st.shown_highlight >= 0) {
            map_draw_object(st.mode, st.shown_highlight, DRAW_HIGHLIGHT);
        }
        st.shown_highlight = st.highlighted;
        if (st.highlighted >= 0) {
            map_draw_object(st.mode, st.highlighted, DRAW_HIGHLIGHT);
        }
        panel_show(st.mode, st.highlighted);
    }
    if (st.redraw && pointer.soft_pointer) {
        ui_soft_pointer();
    }
    if (st.redraw || pointer.x != st.readout_x || pointer.y != st.readout_y) {
        draw_readout(st);
    }
    st.redraw = false;

    if (key != 0 || key_peek()) {
        if (key == 0) {
            key = key_read();
            shift = key_shift_state();
        }
        history_before_action(st);
        if ((shift & SHIFT_ALT) != 0) {
            key = menubar_run(st, key);
            st.redraw = true;
        }
        if (pointer.soft_pointer) {
            ui_soft_pointer();
        }
        bool quit = editor_dispatch(st, key);
        // Any command may have changed the map, even one that asks for no redraw.
        pick_forget();
        if (quit) {
            history_end();
            return false;
        }
        // The one place where the editor's changes become steps of the undo history.
        history_after_action(st, key);
        if (pointer.soft_pointer) {
            ui_soft_pointer();
        }
    }

    // The soft pointer must stand where the next XOR drawing expects it, so it moves with
    // the edge rule's push.
    if (pointer.soft_pointer && view_pointer_at_edge()) {
        ui_soft_pointer();
        if (view_edge_scroll()) {
            st.redraw = true;
        }
        ui_soft_pointer();
    } else if (view_edge_scroll()) {
        st.redraw = true;
    }
    pointer_show(false);
    return true;
}

void editor_run() {
    editor_start();
    recovery_start();
    while (editor_pass()) {
        recovery_tick();
    }
    recovery_end();
}

void editor_forget_numbers() {
    EditorState& st = editor_state;
    st.highlighted = -1;
    st.shown_highlight = -1;
    selection_free(st.selection);
    st.dragging = false;
    st.redraw = true;
    pick_forget();
}
