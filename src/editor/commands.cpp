// The editor's commands, matched in the order of one key table (the help screen lists the
// same table): the first match wins.
//
// [SECTION] Operations of other parts of the editor
// [SECTION] Small helpers
// [SECTION] Quit, choose map and save
// [SECTION] Mode, drag and selection
// [SECTION] Search, copy, delete and insert
// [SECTION] The key table
// [SECTION] Dispatch
#include "editor/commands.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "edit/drawing_geometry.h"
#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "edit/selection.h"
#include "editor/check_menu.h"
#include "editor/drag_drop.h"
#include "editor/draw_tool.h"
#include "editor/find_dialog.h"
#include "editor/undo_history.h"
#include "editor/map_files.h"
#include "editor/menubar.h"
#include "editor/misc_menu.h"
#include "editor/paste_tool.h"
#include "editor/pick.h"
#include "editor/prefab_menu.h"
#include "editor/recovery.h"
#include "editor/render.h"
#include "editor/play.h"
#include "editor/shape_menu.h"
#include "editor/texture_keys.h"
#include "editor/view.h"
#include "editor/view_memory.h"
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
// and renumber the others, and a rotate and scale joined into the lines it meets renumbers
// them too, so the highlighted number may name another object afterwards: it is dropped
// then (the selection is left as the operation leaves it).
void command_misc_menu(EditorState& state, int x, int y) {
    int lines = map_line_count();
    int vertexes = map_vertex_count();
    int sectors = map_sector_count();
    const bool renumbered = misc_menu(x, y, state.mode, state.selection);
    if (renumbered || map_line_count() < lines || map_vertex_count() < vertexes ||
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

namespace {

// A field menu that stays open opens again over the map with the value just set.
void redraw_under_menu() {
    const EditorState& st = editor_state;
    map_redraw_selected(st.mode, st.view.grid, st.selection);
}

}  // namespace

// The edit menus open at (0, 30), just under the menu bar.
void command_edit_objects(int mode, SelectionList& list) {
    edit_menu_redraw = redraw_under_menu;
    edit_objects(0, 30, mode, list);
    edit_menu_redraw = nullptr;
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

// Whether a command on "the object under the pointer" has one: the highlight stays on the
// last object touched while the pointer crosses empty space, and a Del there must not
// reach an object far away. Without one the highlight goes. A selection is the target
// whenever something is highlighted, as the commands always had it.
bool target_under_pointer(EditorState& st) {
    if (!selection_empty(st.selection)) {
        return st.highlighted >= 0;
    }
    st.highlighted = pick_under_pointer(st.mode);
    return st.highlighted >= 0;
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
    view_memory_store(st);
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
    view_memory_restore(st);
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

// The drop that ends a drag, as the button's release makes it: a dropped vertex stays
// selected, and the drop is joined or refused.
void drag_release(EditorState& st) {
    st.dragging = false;
    if (st.mode == OBJ_VERTEX && selection_empty(st.selection)) {
        selection_add(st.selection, st.highlighted);
    }
    drag_drop_end(st);
}

void toggle_drag(EditorState& st) {
    st.banding = false;
    if (st.dragging) {
        drag_release(st);
        return;
    }
    drag_drop_begin();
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
    int n = dialog_enter_object_number(-1, -1, 0, last, st.highlighted);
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
    drag_drop_begin();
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
    const int first = selection_empty(st.selection) ? st.highlighted
                                                    : selection_head(st.selection);
    const bool thing = st.mode == OBJ_THING && first >= 0 && first < map_thing_count();
    const int16_t type_before = thing ? map_data.things[static_cast<std::size_t>(first)].type : 0;
    if (selection_empty(st.selection)) {
        SelectionList alone;
        selection_add(alone, st.highlighted);
        command_edit_objects(st.mode, alone);
        selection_free(alone);
    } else {
        command_edit_objects(st.mode, st.selection);
    }
    // A type chosen for a thing is the one the next things get: placing a row of them is
    // then one Ins each.
    if (thing && first < map_thing_count() &&
        map_data.things[static_cast<std::size_t>(first)].type != type_before) {
        st.last_thing_type = map_data.things[static_cast<std::size_t>(first)].type;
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
    int v1 = 0;
    int v2 = last;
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
    // The template is the object under the pointer: the highlight stays on the last one
    // touched, and one far away is no template (the new object takes the defaults).
    st.highlighted = pick_under_pointer(st.mode);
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
            if (st.mode == OBJ_THING) {
                Thing& made = map_data.things[static_cast<std::size_t>(st.highlighted)];
                if (st.last_thing_type >= 0) {
                    made.type = static_cast<int16_t>(st.last_thing_type);
                }
                st.last_thing_type = made.type;
            }
        } else {
            refusal_show(inserted);
        }
    }
    stop_drag_and_band(st);
}

// ---------------------------------------------------------------------------------------
// [SECTION] The key table
// ---------------------------------------------------------------------------------------

// Each command as the table calls it: true when the editor is to quit.
bool run_esc_or_e(EditorState& st, KeyCode key) {
    int c = key & 0xFF;
    if (c == CHAR_ESC && key_read_was_close()) {
        // The close button ends the program, as a desktop program's does: a drag or band
        // is no reason to keep it open; unsaved changes are (the question asks). The drop
        // is settled first, so that a declined question leaves no unjoined lines behind.
        if (st.dragging) {
            drag_release(st);
        }
        st.banding = false;
        st.end_program = quit_or_choose_map(st, false);
        return st.end_program;
    }
    if (st.dragging) {
        st.dragging = false;   // the dragged objects stay where they are
        drag_drop_end(st);
        return false;
    }
    if (st.banding) {
        st.banding = false;
        return false;
    }
    return quit_or_choose_map(st, c == 'e');
}

bool run_help(EditorState& st, KeyCode) {
    help_show();
    st.redraw = true;
    return false;
}

bool run_save(EditorState& st, KeyCode) {
    save(st);
    return false;
}

bool run_misc(EditorState& st, KeyCode) {
    command_misc_menu(st, -1, -1);
    return false;
}

bool run_shapes(EditorState& st, KeyCode) {
    command_shape_menu(st, -1, -1);
    return false;
}

bool run_checks(EditorState& st, KeyCode) {
    command_check_menu(st, -1, -1);
    return false;
}

bool run_zoom(EditorState& st, KeyCode key) {
    view_zoom(key);
    st.redraw = true;
    return false;
}

bool run_pointer_step(EditorState&, KeyCode key) {
    switch (key & 0xFF00) {
    case KEY_UP:
        pointer_step(0, -7);
        break;
    case KEY_DOWN:
        pointer_step(0, 7);
        break;
    case KEY_LEFT:
        pointer_step(-7, 0);
        break;
    default:
        pointer_step(7, 0);
        break;
    }
    return false;
}

bool run_pan(EditorState& st, KeyCode key) {
    if (view_pan(key)) {
        st.redraw = true;
    }
    return false;
}

bool run_mode(EditorState& st, KeyCode key) {
    change_mode(st, key & 0xFF);
    return false;
}

bool run_grid(EditorState& st, KeyCode) {
    st.view.grid = static_cast<int16_t>(st.view.grid == 0  ? 256
                                        : st.view.grid > 8 ? st.view.grid / 2
                                                           : 0);
    st.redraw = true;
    return false;
}

bool run_drag(EditorState& st, KeyCode) {
    toggle_drag(st);
    return false;
}

bool run_search(EditorState& st, KeyCode) {
    search(st);
    return false;
}

bool run_select(EditorState& st, KeyCode) {
    select_or_band(st);
    return false;
}

bool run_copy(EditorState& st, KeyCode) {
    if (st.highlighted >= 0) {
        copy(st);
    }
    return false;
}

bool run_play(EditorState& st, KeyCode) {
    play_map();
    st.redraw = true;
    return false;
}

bool run_draw(EditorState& st, KeyCode) {
    draw_tool_run(st);
    return false;
}

bool run_edit(EditorState& st, KeyCode) {
    if (target_under_pointer(st)) {
        edit_highlighted(st);
    }
    return false;
}

bool run_undo(EditorState& st, KeyCode) {
    history_undo(st);
    return false;
}

bool run_redo(EditorState& st, KeyCode) {
    history_redo(st);
    return false;
}

bool run_find(EditorState& st, KeyCode) {
    find_command(st);
    return false;
}

bool run_replace(EditorState& st, KeyCode) {
    replace_command(st);
    return false;
}

bool run_clipboard_copy(EditorState& st, KeyCode key) {
    if (st.highlighted >= 0 || !selection_empty(st.selection)) {
        paste_copy(st, (key & 0xFF) == CHAR_CTRL_X);
    }
    return false;
}

bool run_paste(EditorState& st, KeyCode) {
    paste_command(st);
    return false;
}

bool run_prefab_save(EditorState& st, KeyCode) {
    if (st.highlighted >= 0 || !selection_empty(st.selection)) {
        prefab_save_command(st);
    }
    return false;
}

bool run_prefab_paste(EditorState& st, KeyCode) {
    prefab_paste_command(st);
    return false;
}

bool run_find_step(EditorState& st, KeyCode key) {
    find_step(st, (key & 0xFF) == 'n');
    return false;
}

bool run_delete(EditorState& st, KeyCode) {
    if (target_under_pointer(st)) {
        delete_objects(st);
    }
    return false;
}

bool run_insert(EditorState& st, KeyCode) {
    insert(st);
    return false;
}

}  // namespace

// Matched from the top, the first match wins; the help screen lists the same rows in the
// same order, so that a key added here is a key the help shows. Rows without a command
// are keys that other loops take (the window, the mouse, the drawing tool): the help
// tells of them, the dispatch passes them by.
const CommandKey COMMAND_KEYS[] = {
    {"\x1b", {}, "Esc", "Quit (drag, band: drop)", run_esc_or_e},
    {"e", {}, "e", "Choose map", run_esc_or_e},
    {"", {KEY_F1}, "F1", "This help", run_help},
    {"", {KEY_F2}, "F2", "Save", run_save},
    {"", {KEY_F8}, "F8", "Misc operations", run_misc},
    {"", {KEY_F9}, "F9", "Insert sector shapes", run_shapes},
    {"", {KEY_F10}, "F10", "Check map", run_checks},
    {"-=0123456789", {}, "- = 1-9 0", "Scale out, in, 1/n, 1/10", run_zoom},
    {"", {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, "Arrows", "Move the pointer", run_pointer_step},
    {"", {KEY_PGUP, KEY_PGDN}, "PgUp PgDn", "Move map up, down", run_pan},
    {"", {KEY_HOME, KEY_END}, "Home End", "Move map left, right", run_pan},
    {"\t", {}, "Tab", "Next edit mode", run_mode},
    {"t", {}, "t", "Things mode", run_mode},
    {"v", {}, "v", "Vertexes mode", run_mode},
    {"l", {}, "l", "Lines mode", run_mode},
    {"s", {}, "s", "Sectors mode", run_mode},
    {"c", {}, "c", "Clear selection", run_mode},
    {"g", {}, "g", "Grid 256 ... 8, off", run_grid},
    {"d", {}, "d, right", "Drag on, off", run_drag},
    {"r", {}, "r", "Search by number", run_search},
    {"m", {}, "m, left", "Select, band", run_select},
    {"o", {}, "o", "Copy", run_copy},
    {"p", {}, "p", "Play the map", run_play},
    {" ", {}, "Space", "Draw lines", run_draw},
    {"\r", {}, "Enter", "Edit under pointer", run_edit},
    {"u\x1a", {}, "u, ^Z", "Undo", run_undo},
    {"\x19", {}, "^Y", "Redo", run_redo},
    {"\x06", {}, "^F", "Find", run_find},
    {"\x12", {}, "^R", "Find and replace", run_replace},
    {"nN", {}, "n, N", "Find next, previous", run_find_step},
    {"\x03\x18", {}, "^C, ^X", "Copy, cut to clipboard", run_clipboard_copy},
    {"\x16", {}, "^V", "Paste the clipboard", run_paste},
    {"\x02", {}, "^B", "Keep as a prefab", run_prefab_save},
    {"\x10", {}, "^P", "Paste a prefab", run_prefab_paste},
    {"", {KEY_DEL}, "Del", "Delete under pointer", run_delete},
    {"", {KEY_INS}, "Ins", "Insert", run_insert},
    {"", {}, "b", "Texture, flat browser", nullptr},
    {"", {}, "[ ] { }", "Step texture, flat", nullptr},
    {"", {}, "Wheel", "Scale at the pointer", nullptr},
    {"", {}, "Mid drag", "Move map", nullptr},
    {"", {}, "F11", "Full screen", nullptr},
    {"", {}, "Drawing:", "", nullptr},
    {"", {}, " Space,left", "Add a point", nullptr},
    {"", {}, " Bksp", "Drop the last point", nullptr},
    {"", {}, " Enter,right", "End the line", nullptr},
    {"", {}, " Esc", "Stop drawing", nullptr},
};
const int COMMAND_KEY_COUNT = static_cast<int>(std::size(COMMAND_KEYS));
// The control characters the rows above spell out.
static_assert(CHAR_CTRL_F == 0x06 && CHAR_CTRL_R == 0x12 && CHAR_CTRL_C == 0x03 &&
              CHAR_CTRL_X == 0x18 && CHAR_CTRL_V == 0x16 && CHAR_CTRL_B == 0x02 &&
              CHAR_CTRL_P == 0x10 && CHAR_CTRL_Z == 0x1A && CHAR_CTRL_Y == 0x19);

// ---------------------------------------------------------------------------------------
// [SECTION] Dispatch
// ---------------------------------------------------------------------------------------

bool command_key_matches(const CommandKey& row, KeyCode key) {
    int c = key & 0xFF;
    // Keys without a character (function, cursor and editing keys) match by their scan code;
    // the grey keys of an extended keyboard carry 0xE0 there.
    if (c == 0 || c == 0xE0) {
        for (KeyCode scan : row.scans) {
            if (scan != 0 && scan == (key & 0xFF00)) {
                return true;
            }
        }
        return false;
    }
    return std::strchr(row.chars, c) != nullptr;
}

bool editor_dispatch(EditorState& st, KeyCode key) {
    // Before Esc: Ctrl+[ carries the Esc character.
    if (texture_keys_dispatch(st, key)) {
        return false;
    }
    for (const CommandKey& row : COMMAND_KEYS) {
        if (row.run != nullptr && command_key_matches(row, key)) {
            return row.run(st, key);
        }
    }
    return false;
}
