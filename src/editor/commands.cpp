// The editor's commands, matched in a fixed order: the first match wins.
#include "editor/commands.h"

#include "edit/objects.h"
#include "edit/search.h"
#include "edit/selection.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/input.h"

namespace {

// Ends a drag and discards an open rubber band.
void stop_drag_and_band(EditorState& st) {
    st.dragging = false;
    st.banding = false;
    st.redraw = true;
}

void change_mode(EditorState& st, int c) {
    switch (c) {
    case '\t':
        // Tab walks things, vertexes, lines, sectors; sides are never an edit mode.
        st.mode = st.mode == OBJ_THING    ? OBJ_VERTEX
                  : st.mode == OBJ_VERTEX ? OBJ_LINE
                  : st.mode == OBJ_LINE   ? OBJ_SECTOR
                                          : OBJ_THING;
        break;
    case 't':
        st.mode = OBJ_THING;
        break;
    case 'v':
        st.mode = OBJ_VERTEX;
        break;
    case 'l':
        st.mode = OBJ_LINE;
        break;
    case 's':
        st.mode = OBJ_SECTOR;
        break;
    default:
        break;   // "c" keeps the mode and only clears the selection
    }
    selection_free(st.selection);
    st.highlighted = -1;
    st.shown_highlight = -1;
    stop_drag_and_band(st);
}

// Gives edit_move its reference point for a new drag: a thing or vertex under the pointer
// moves from its own position, so it lands on grid points; anything else moves from the
// pointer's point by whole grid steps.
void drag_reference(EditorState& st) {
    SelectionList none;
    int h = st.highlighted;
    if (st.mode == OBJ_THING && h >= 0 && h < map_thing_count()) {
        const Thing& t = map_data.things[static_cast<std::size_t>(h)];
        edit_move(st.mode, none, t.x, t.y, 0);
    } else if (st.mode == OBJ_VERTEX && h >= 0 && h < map_vertex_count()) {
        const Vertex& v = map_data.vertexes[static_cast<std::size_t>(h)];
        edit_move(st.mode, none, v.x, v.y, 0);
    } else {
        edit_move(st.mode, none, view_map_x(pointer.x), view_map_y(pointer.y), st.view.grid);
    }
}

void toggle_drag(EditorState& st) {
    st.banding = false;
    if (st.dragging) {
        st.dragging = false;
        return;
    }
    st.dragging = true;
    drag_reference(st);
}

void select_or_band(EditorState& st) {
    int px = view_map_x(pointer.x);
    int py = view_map_y(pointer.y);
    if (st.banding) {
        st.banding = false;
        st.redraw = true;
        SelectionList found = search_all_in_box(st.mode, st.band_x, st.band_y, px, py);
        for (int16_t n : selection_walk(st.selection)) {
            if (!selection_contains(found, n)) {
                selection_add(found, n);
            }
        }
        selection_free(st.selection);
        st.selection = found;
        st.highlighted = selection_head(st.selection);
        return;
    }
    if (selection_contains(st.selection, st.highlighted)) {
        selection_remove(st.selection, st.highlighted);
    } else {
        selection_add(st.selection, st.highlighted);   // -1 is never stored
    }
    st.band_x = px;
    st.band_y = py;
    st.banding = true;
    st.dragging = false;
}

bool quit(EditorState& st) {
    selection_free(st.selection);
    map_free();
    return true;
}

}  // namespace

bool editor_dispatch(EditorState& st, KeyCode key) {
    int c = key & 0xFF;
    int scan = key & 0xFF00;

    if (c == 0x1B || c == 'e') {
        if (st.dragging) {
            st.dragging = false;
            return false;
        }
        if (st.banding) {
            st.banding = false;
            return false;
        }
        if (c == 0x1B) {
            return quit(st);
        }
        return false;
    }
    if (c == '-' || c == '=' || (c >= '0' && c <= '9')) {
        view_zoom(key);
        st.redraw = true;
        return false;
    }
    if (c == 0) {
        switch (scan) {
        case KEY_UP:
            pointer.y = static_cast<int16_t>(pointer.y - 7);
            return false;
        case KEY_DOWN:
            pointer.y = static_cast<int16_t>(pointer.y + 7);
            return false;
        case KEY_LEFT:
            pointer.x = static_cast<int16_t>(pointer.x - 7);
            return false;
        case KEY_RIGHT:
            pointer.x = static_cast<int16_t>(pointer.x + 7);
            return false;
        case KEY_PGUP:
        case KEY_PGDN:
        case KEY_HOME:
        case KEY_END:
            if (view_pan(key)) {
                st.redraw = true;
            }
            return false;
        default:
            return false;
        }
    }
    switch (c) {
    case '\t':
    case 't':
    case 'v':
    case 'l':
    case 's':
    case 'c':
        change_mode(st, c);
        break;
    case 'g':
        st.view.grid = static_cast<int16_t>(st.view.grid == 0 ? 256
                                            : st.view.grid > 8 ? st.view.grid / 2
                                                               : 0);
        st.redraw = true;
        break;
    case 'd':
        toggle_drag(st);
        break;
    case 'm':
        select_or_band(st);
        break;
    default:
        break;
    }
    return false;
}
