// The editor's commands, matched in a fixed order: the first match wins.
//
// [SECTION] Operations of other parts of the editor
// [SECTION] Small helpers
// [SECTION] Quit, choose map and save
// [SECTION] Mode, drag and selection
// [SECTION] Search, copy, delete and insert
// [SECTION] Dispatch
#include "editor/commands.h"

#include <algorithm>
#include <vector>

#include "edit/drawing_geometry.h"
#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "edit/selection.h"
#include "editor/check_menu.h"
#include "editor/draw_tool.h"
#include "editor/find_dialog.h"
#include "editor/undo_history.h"
#include "editor/map_files.h"
#include "editor/menubar.h"
#include "editor/misc_menu.h"
#include "editor/paste_tool.h"
#include "editor/prefab_menu.h"
#include "editor/recovery.h"
#include "editor/play.h"
#include "editor/shape_menu.h"
#include "editor/texture_keys.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/edit_menus.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "platform/input.h"
#include "ui/dialog.h"
#include "ui/refusal.h"

// ---------------------------------------------------------------------------------------
// [SECTION] Operations of other parts of the editor
// ---------------------------------------------------------------------------------------

// The misc operations (F8, Alt+I) on the mode and the selection. The merges delete objects
// and renumber the others, so the highlighted number may name another object afterwards:
// it is dropped then (the selection is left as the merge leaves it).
void command_misc_menu(EditorState& state, int x, int y) {
    int lines = map_line_count();
    int vertexes = map_vertex_count();
    int sectors = map_sector_count();
    misc_menu(x, y, state.mode, state.selection);
    if (map_line_count() < lines || map_vertex_count() < vertexes ||
        map_sector_count() < sectors) {
        state.highlighted = -1;
        state.shown_highlight = -1;
    }
    state.redraw = true;
}

// The sector shapes (F9, Alt+O) at the pointer's map point, on the nearest grid point while
// the grid is on. Shapes only add objects and split lines, so every number stays.
void command_shape_menu(EditorState& state, int x, int y) {
    DrawPoint at = drawing_snap(view_map_x(pointer.x), view_map_y(pointer.y), -1, state.view.grid);
    shape_menu(x, y, at.x, at.y);
    state.redraw = true;
}

// The map checks (F10, Alt+C); the screen is rebuilt after them, and the cross-reference
// repair drops the highlight and the selection itself.
void command_check_menu(EditorState& state, int x, int y) {
    check_menu(x, y);
    state.redraw = true;
}

// A map without a player 1 start, or with sides that have no sector, cannot be played:
// saving one asks first.
bool command_save_allowed() {
    return check_menu_player_start() && check_menu_side_sectors();
}

// The edit menus open at (0, 30), just under the menu bar.
void command_edit_objects(int mode, SelectionList& list) {
    edit_objects(0, 30, mode, list);
}

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Small helpers
// ---------------------------------------------------------------------------------------

// Ends a drag and discards an open rubber band.
void stop_drag_and_band(EditorState& st) {
    st.dragging = false;
    st.banding = false;
    st.redraw = true;
}

// The arrow keys move the pointer by 7 pixels. With a mouse its own position is moved too:
// the next reading of the mouse would otherwise put the pointer straight back.
void pointer_step(int dx, int dy) {
    pointer.x = static_cast<int16_t>(pointer.x + dx);
    pointer.y = static_cast<int16_t>(pointer.y + dy);
    if (pointer.has_mouse) {
        pointer_move(pointer.x, pointer.y);
    }
}

// After the map was read again its numbers may name other objects: the highlight and the
// selection are dropped unless every kind kept its count, so that nothing was renumbered.
struct MapCounts {
    int things = 0;     // number of records of each kind
    int lines = 0;
    int sides = 0;
    int vertexes = 0;
    int sectors = 0;
    bool operator==(const MapCounts&) const = default;
};

MapCounts map_counts() {
    return MapCounts{map_thing_count(), map_line_count(), map_side_count(), map_vertex_count(),
                     map_sector_count()};
}

bool vertexes_same(const std::vector<Vertex>& old) {
    return old.size() == map_data.vertexes.size() &&
           std::equal(old.begin(), old.end(), map_data.vertexes.begin(),
                      [](const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y; });
}

void forget_numbers(EditorState& st) {
    selection_free(st.selection);
    st.highlighted = -1;
    st.shown_highlight = -1;
    stop_drag_and_band(st);
}

// ---------------------------------------------------------------------------------------
// [SECTION] Quit, choose map and save
// ---------------------------------------------------------------------------------------

// Esc and "e" with no drag and no band. True when the editor is to quit.
bool quit_or_choose_map(EditorState& st, bool choose) {
    selection_free(st.selection);
    if (map_data.map_modified && !dialog_confirm(true, "Quit without save?")) {
        st.redraw = true;
        return false;
    }
    if (!choose) {
        map_free();
        return true;
    }
    // map_choose releases the map, asks for the next one and reads it; Esc in its dialog
    // reads the same map again.
    map_choose();
    history_start();
    find_forget();
    // The numbers of the old map name nothing in the new one.
    st.highlighted = -1;
    st.shown_highlight = -1;
    st.dragging = false;
    st.banding = false;
    view_centre((map_data.min_x + map_data.max_x) / 2, (map_data.min_y + map_data.max_y) / 2);
    st.redraw = true;
    return false;
}

void save(EditorState& st) {
    st.redraw = true;
    if (!command_save_allowed()) {
        return;
    }
    MapCounts before = map_counts();
    // The node builder may hand the vertexes back in another order (zdbsp numbers them as
    // the lines use them): the same count then no longer means the same numbers.
    const std::vector<Vertex> vertexes = map_data.vertexes;
    if (!map_save()) {
        return;
    }
    history_saved();
    recovery_saved();
    if (!(map_counts() == before) || !vertexes_same(vertexes)) {
        forget_numbers(st);
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Mode, drag and selection
// ---------------------------------------------------------------------------------------

void change_mode(EditorState& st, int c) {
    switch (c) {
    case CHAR_TAB:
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
        if (st.mode == OBJ_VERTEX) {
            if (selection_empty(st.selection)) {
                selection_add(st.selection, st.highlighted);
            }
            // A vertex dropped on a line becomes a corner of it.
            Status split = edit_split_lines_at_vertexes(st.selection);
            if (!split.ok) {
                refusal_show(split);
                st.redraw = true;
            }
        } else if (st.mode == OBJ_LINE || st.mode == OBJ_SECTOR) {
            // So do the corners of dragged lines and sectors.
            SelectionList moved = st.selection;
            if (selection_empty(moved)) {
                selection_add(moved, st.highlighted);
            }
            Status split = edit_split_lines_at_vertexes(edit_moved_vertexes(st.mode, moved));
            if (!split.ok) {
                refusal_show(split);
                st.redraw = true;
            }
        }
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
        selection_join(found, st.selection);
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

// ---------------------------------------------------------------------------------------
// [SECTION] Search, copy, delete and insert
// ---------------------------------------------------------------------------------------

void search(EditorState& st) {
    st.redraw = true;
    int last = search_last_number(st.mode);
    // The entry shows the range but lets any number through: one beyond it changes nothing.
    int n = dialog_enter_number(-1, -1, 0, last, static_cast<int16_t>(st.highlighted));
    if (n >= 0 && n <= last) {
        st.highlighted = n;
        st.shown_highlight = n;
        view_centre_on_object(st.mode, n);
    }
}

void copy(EditorState& st) {
    bool added = false;
    if (selection_empty(st.selection)) {
        selection_add(st.selection, st.highlighted);
        added = true;
    }
    st.redraw = true;
    st.banding = false;
    Status copied = edit_copy(st.mode, st.selection);
    if (!copied.ok) {
        // Refused for the record limit: the map is as it was, and so is the selection.
        if (added) {
            selection_free(st.selection);
        }
        refusal_show(copied);
        return;
    }
    if (selection_empty(st.selection)) {
        return;   // the highlighted number named nothing to copy
    }
    st.dragging = true;
    st.highlighted = selection_head(st.selection);
    drag_reference(st);
}

void edit_highlighted(EditorState& st) {
    if (selection_empty(st.selection)) {
        SelectionList alone;
        selection_add(alone, st.highlighted);
        command_edit_objects(st.mode, alone);
        selection_free(alone);
    } else {
        command_edit_objects(st.mode, st.selection);
    }
    stop_drag_and_band(st);
}

void delete_objects(EditorState& st) {
    if (!selection_empty(st.selection)) {
        edit_delete(st.mode, st.selection, new_look_from(settings));
    } else {
        edit_delete_one(st.mode, st.highlighted, new_look_from(settings));
    }
    st.highlighted = -1;
    stop_drag_and_band(st);
}

// A new line gets its two vertexes from the user before it is added, so that a cancel
// leaves the map exactly as it was: deleting the line again would take every vertex no
// line uses with it, also those placed on purpose for the next line. Both numbers must
// name a vertex; with a single vertex the dialog's bound of 0 checks nothing, so its
// answer is asked again until both are 0.
void insert_line(EditorState& st, int x, int y) {
    int last = map_vertex_count() - 1;
    if (last < 0) {
        return;   // a line needs vertexes to run between
    }
    int16_t v1 = 0;
    int16_t v2 = static_cast<int16_t>(last);
    int h = st.highlighted;
    if (h >= 0 && h < map_line_count()) {
        v1 = map_data.lines[static_cast<std::size_t>(h)].vertex1;
        v2 = map_data.lines[static_cast<std::size_t>(h)].vertex2;
    }
    auto in_range = [last](int v) { return v >= 0 && v <= last; };
    for (;;) {
        if (!dialog_two_numbers("vert 1", "vert 2", last, last, &v1, &v2)) {
            st.highlighted = -1;
            return;
        }
        if (in_range(v1) && in_range(v2)) {
            break;
        }
    }
    Status inserted = edit_insert(OBJ_LINE, h, x, y, LOOK_UNUSED);
    if (!inserted.ok) {
        st.highlighted = -1;
        refusal_show(inserted);
        return;
    }
    st.highlighted = search_last_number(OBJ_LINE);
    LineDef& line = map_data.lines[static_cast<std::size_t>(st.highlighted)];
    line.vertex1 = v1;
    line.vertex2 = v2;
}

void insert(EditorState& st) {
    if (st.mode == OBJ_LINE && !selection_empty(st.selection)) {
        SectorMade made = edit_sector_from_lines(st.selection, new_look_from(settings));
        int s = made.sector;
        if (s < 0) {
            refusal_show(made.status);
        } else {
            st.mode = OBJ_SECTOR;
            selection_free(st.selection);
            selection_add(st.selection, s);
            st.highlighted = s;
        }
        stop_drag_and_band(st);
        return;
    }
    selection_free(st.selection);
    int x = view_map_x(pointer.x);
    int y = view_map_y(pointer.y);
    if (st.view.grid >= 8) {
        x = view_snap(x, st.view.grid);
        y = view_snap(y, st.view.grid);
    }
    if (st.mode == OBJ_LINE) {
        insert_line(st, x, y);
    } else {
        Status inserted = edit_insert(st.mode, st.highlighted, x, y, new_look_from(settings));
        if (inserted.ok) {
            st.highlighted = search_last_number(st.mode);
        } else {
            refusal_show(inserted);
        }
    }
    stop_drag_and_band(st);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Dispatch
// ---------------------------------------------------------------------------------------

bool editor_dispatch(EditorState& st, KeyCode key) {
    int c = key & 0xFF;
    int scan = key & 0xFF00;
    // Keys without a character (function, cursor and editing keys) match by their scan code;
    // the grey keys of an extended keyboard carry 0xE0 there.
    bool plain = c == 0 || c == 0xE0;

    // Before Esc: Ctrl+[ carries the Esc character.
    if (texture_keys_dispatch(st, key)) {
        return false;
    }
    if (c == CHAR_ESC || c == 'e') {
        if (st.dragging) {
            st.dragging = false;   // the dragged objects stay where they are
            return false;
        }
        if (st.banding) {
            st.banding = false;
            return false;
        }
        return quit_or_choose_map(st, c == 'e');
    }
    if (plain) {
        switch (scan) {
        case KEY_F1:
            help_show();
            st.redraw = true;
            return false;
        case KEY_F2:
            save(st);
            return false;
        case KEY_F8:
            command_misc_menu(st, -1, -1);
            st.redraw = true;
            return false;
        case KEY_F9:
            command_shape_menu(st, -1, -1);
            st.redraw = true;
            return false;
        case KEY_F10:
            command_check_menu(st, -1, -1);
            st.redraw = true;
            return false;
        default:
            break;
        }
    }
    if (c == '-' || c == '=' || (c >= '0' && c <= '9')) {
        view_zoom(key);
        st.redraw = true;
        return false;
    }
    if (plain) {
        switch (scan) {
        case KEY_UP:
            pointer_step(0, -7);
            return false;
        case KEY_DOWN:
            pointer_step(0, 7);
            return false;
        case KEY_LEFT:
            pointer_step(-7, 0);
            return false;
        case KEY_RIGHT:
            pointer_step(7, 0);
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
            break;
        }
    }
    switch (c) {
    case CHAR_TAB:
    case 't':
    case 'v':
    case 'l':
    case 's':
    case 'c':
        change_mode(st, c);
        return false;
    case 'g':
        st.view.grid = static_cast<int16_t>(st.view.grid == 0  ? 256
                                            : st.view.grid > 8 ? st.view.grid / 2
                                                               : 0);
        st.redraw = true;
        return false;
    case 'd':
        toggle_drag(st);
        return false;
    case 'r':
        search(st);
        return false;
    case 'm':
        select_or_band(st);
        return false;
    case 'o':
        if (st.highlighted >= 0) {
            copy(st);
        }
        return false;
    case 'p':
        play_map();
        st.redraw = true;
        return false;
    case ' ':
        draw_tool_run(st);
        return false;
    case CHAR_ENTER:
        if (st.highlighted >= 0) {
            edit_highlighted(st);
        }
        return false;
    case 'u':
    case CHAR_CTRL_Z:
        history_undo(st);
        return false;
    case CHAR_CTRL_Y:
        history_redo(st);
        return false;
    case CHAR_CTRL_F:
        find_command(st);
        return false;
    case CHAR_CTRL_R:
        replace_command(st);
        return false;
    case CHAR_CTRL_C:
    case CHAR_CTRL_X:
        if (st.highlighted >= 0 || !selection_empty(st.selection)) {
            paste_copy(st, c == CHAR_CTRL_X);
        }
        return false;
    case CHAR_CTRL_V:
        paste_command(st);
        return false;
    case CHAR_CTRL_B:
        if (st.highlighted >= 0 || !selection_empty(st.selection)) {
            prefab_save_command(st);
        }
        return false;
    case CHAR_CTRL_P:
        prefab_paste_command(st);
        return false;
    case 'n':
    case 'N':
        find_step(st, c == 'n');
        return false;
    default:
        break;
    }
    if (plain && scan == (KEY_DEL & 0xFF00)) {
        if (st.highlighted >= 0) {
            delete_objects(st);
        }
        return false;
    }
    if (plain && scan == (KEY_INS & 0xFF00)) {
        insert(st);
    }
    return false;
}
