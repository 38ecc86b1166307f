// The editor's main loop: one busy polling loop that turns mouse buttons into keys, keeps
// the highlight on the object under the pointer, redraws when something changed and hands
// every key to the command dispatch.
#include "editor/editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "edit/search.h"
#include "edit/selection.h"
#include "editor/commands.h"
#include "editor/render.h"
#include "editor/undo_history.h"
#include "editor/menubar.h"
#include "editor/nodes_box.h"
#include "editor/pick.h"
#include "editor/recovery.h"
#include "editor/state.h"
#include "editor/view.h"
#include "editor/view_memory.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "wad/directory.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/window.h"
#include "props/panel.h"
#include "ui/primitives.h"

EditorState editor_state;

// Edge scrolling belongs to a pointer inside the picture of the focused window, and waits
// after a menu, dialog or message box until the pointer has once left the edge zone: a
// click on a menu title leaves it in the top rows, which are also the top edge.
bool edge_scroll_allowed(EditorState& st) {
    if (st.edge_wait && !view_pointer_at_edge()) {
        st.edge_wait = false;
    }
    return !st.edge_wait && (!pointer.has_mouse || pointer_in_picture());
}

namespace {

// The menu bar takes the rows above this one.
constexpr int MENU_BAR_BOTTOM = 17;
// The middle button pans the view and makes no key.
constexpr int MIDDLE_BUTTON = 4;
// A wheel notch is the key "=" (up) or "-" (down).
constexpr KeyCode KEY_WHEEL_UP = KEY_EQUALS;
constexpr KeyCode KEY_WHEEL_DOWN = KEY_MINUS;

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
        // The freed selection must leave the screen too, or the next command would seem
        // to act on objects that are still shown selected.
        st.redraw = st.redraw || !selection_empty(st.selection);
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

// The rubber band's rectangle on the screen, from its anchor to the pointer's map point.
BandRect band_rect(const EditorState& st) {
    return BandRect{view_screen_x(st.band_x), view_screen_y(st.band_y),
                    view_screen_x(view_map_x(pointer.x)), view_screen_y(view_map_y(pointer.y))};
}

// The band in XOR: drawn once it goes on, and the same drawing again takes it off, leaving
// the screen exactly as the band found it. Every pixel of the outline is drawn exactly once:
// a pixel drawn twice in XOR is no pixel at all, which would leave the corners out (and all
// of a band one pixel high or wide).
void band_xor(const BandRect& r, PassCursor& cursor) {
    cursor.hide();
    setwritemode(GFX_XOR_PUT);
    setlinestyle(1);   // the width every drawing leaves, so the second drawing matches
    setcolor(3);
    int left = std::min(r.x1, r.x2);
    int right = std::max(r.x1, r.x2);
    int top = std::min(r.y1, r.y2);
    int bottom = std::max(r.y1, r.y2);
    // The top and bottom rows hold the corners; the sides run between them.
    line(left, top, right, top);
    if (bottom > top) {
        line(left, bottom, right, bottom);
    }
    if (bottom - top > 1) {
        line(left, top + 1, left, bottom - 1);
        if (right > left) {
            line(right, top + 1, right, bottom - 1);
        }
    }
    setwritemode(GFX_COPY_PUT);
}

// The middle button drags the map: the point under the pointer when it went down stays
// under the pointer.
void middle_pan(EditorState& st, int buttons) {
    if ((buttons & MIDDLE_BUTTON) == 0) {
        st.panning = false;
        return;
    }
    if (!st.panning) {
        st.panning = true;
        st.pan_x = view_map_x(pointer.x);
        st.pan_y = view_map_y(pointer.y);
    } else if (view_drag_pan(st.pan_x, st.pan_y)) {
        st.redraw = true;
    }
}

void hit_test(EditorState& st) {
    st.shown_highlight = st.highlighted;
    int n = pick_under_pointer(st.mode);
    if (n >= 0) {
        st.highlighted = n;
    }
}

// The window's title names the map and its file, marked while the map has unsaved changes:
// "*MAP01 - rooms.wad - Plotwerk". Plain ASCII: SDL's X11 title falls back to "Plotwerk"
// when the title does not convert to the window manager's Latin-1 name.
void title_update() {
    std::string title = map_data.map_modified ? "*" : "";
    title += mapid_name();
    if (map_data.marker != nullptr && map_data.marker->owner != nullptr) {
        const std::string& name = map_data.marker->owner->name;
        title += " - " + name.substr(name.find_last_of('/') + 1);
    }
    title += " - Plotwerk";
    window_set_title(title.c_str());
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
    // The same map of the same file opens as the user left it.
    view_memory_restore(editor_state);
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
        middle_pan(st, buttons);
        buttons &= ~MIDDLE_BUTTON;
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
        if (input_layout_changed()) {
            // The picture moved under a pointer that stood still: at an edge now, it must
            // not scroll the view away until the user moves it out of the edge zone.
            st.edge_wait = true;
        }
        if (key == 0) {
            int notch = pointer_wheel_take();
            key = notch > 0 ? KEY_WHEEL_UP : notch < 0 ? KEY_WHEEL_DOWN : 0;
        }
    }

    if (st.dragging) {
        drag_step(st);
    } else if (!st.banding) {
        hit_test(st);
    }

    // A band on the screen comes off before anything else is drawn over it.
    if (st.band_shown && (st.redraw || !st.banding || st.highlighted != st.shown_highlight ||
                          pointer.x != st.readout_x || pointer.y != st.readout_y ||
                          !(band_rect(st) == st.band_drawn))) {
        band_xor(st.band_drawn, cursor);
        st.band_shown = false;
    }

    if (st.highlighted != st.shown_highlight && panel_uncovers(st.mode, st.highlighted)) {
        st.redraw = true;
    }
    if (st.redraw) {
        cursor.hide();
        gfx_layer_clear();   // the panel's swatches go with the picture they stood on
        map_redraw_selected(st.mode, st.view.grid, st.selection);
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
    // The open band goes on last, over everything this pass drew.
    if (st.banding && !st.band_shown) {
        st.band_drawn = band_rect(st);
        band_xor(st.band_drawn, cursor);
        st.band_shown = true;
    }
    if (st.flush_keys) {
        // Typed while the dialog closed and its screen was not yet redrawn: aimed at the
        // dialog, and as editor commands they would zoom, change mode or insert.
        key_flush();
        st.flush_keys = false;
    }

    if (key != 0 || key_peek()) {
        if (key == 0) {
            key = key_read();
            shift = key_shift_state();
        }
        history_before_action(st);
        // Menus and dialogs draw on the 16-colour picture: no swatch may stand over them.
        gfx_layer_clear();
        uint32_t polls = input_poll_count();
        std::vector<int> selected = st.selection.numbers;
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
        // Every change of the selection shows at the next pass.
        if (st.selection.numbers != selected) {
            st.redraw = true;
        }
        if (input_poll_count() != polls) {
            st.edge_wait = true;   // a menu or dialog waited for input
            st.flush_keys = true;
        }
        if (pointer.soft_pointer) {
            ui_soft_pointer();
        }
    }

    title_update();

    // The soft pointer must stand where the next XOR drawing expects it, so it moves with
    // the edge rule's push.
    if (!edge_scroll_allowed(st)) {
        // The pointer stays where it is: no push back, no scrolling.
    } else if (pointer.soft_pointer && view_pointer_at_edge()) {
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
