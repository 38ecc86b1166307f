// The editor's recording point for the undo history, the undo and redo commands and the
// names of the steps.
#include "editor/undo_history.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edit/selection.h"
#include "edit/undo_store.h"
#include "editor/texture_keys.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "shell/settings.h"
#include "ui/menu.h"

namespace {

// What the recording point remembers between the start and the end of an action, and over
// the actions of one drag.
struct HistoryActions {
    int mode_before = OBJ_THING;  // edit mode and selection as the action found them
    SelectionList selection_before;
    bool was_dragging = false;  // a drag was going on when the action began
    int drag_mode = OBJ_THING;  // edit mode and selection as the drag found them
    SelectionList drag_selection;
    std::string drag_label;  // "move", or "copy" for the drag of new copies
    bool drag_open = false;  // the last step is the drag's and grows while it goes on
    bool step_open = false;  // the last step is texture steps on step_objects of step_mode
    int step_mode = OBJ_THING;
    std::vector<int> step_objects;
};

HistoryActions actions;

constexpr int CHAR_ESC = 0x1B;
constexpr int CHAR_ENTER = 0x0D;

// "3 sectors", "1 line": the count names what a step changed, so that four edits of
// sectors can be told apart in the Edit menu.
std::string counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

struct KindNames {
    const char* one;
    const char* many;
};

KindNames kind_names(int mode) {
    switch (mode) {
        case OBJ_LINE:
            return {"line", "lines"};
        case OBJ_VERTEX:
            return {"vertex", "vertexes"};
        case OBJ_SECTOR:
            return {"sector", "sectors"};
        case OBJ_SIDE:
            return {"side", "sides"};
        default:
            return {"thing", "things"};
    }
}

// One field of a record kind, by its name in the edit menus.
template <typename Record>
struct Field {
    const char* name;
    bool (*same)(const Record& a, const Record& b);
};

bool same_name(const char (&a)[8], const char (&b)[8]) {
    return std::memcmp(a, b, 8) == 0;
}

const Field<Thing> THING_FIELDS[] = {
    {"position", [](const Thing& a, const Thing& b) { return a.x == b.x && a.y == b.y; }},
    {"angle", [](const Thing& a, const Thing& b) { return a.angle == b.angle; }},
    {"type", [](const Thing& a, const Thing& b) { return a.type == b.type; }},
    {"flags", [](const Thing& a, const Thing& b) { return a.flags == b.flags; }},
};
const Field<LineDef> LINE_FIELDS[] = {
    {"flags", [](const LineDef& a, const LineDef& b) { return a.flags == b.flags; }},
    {"type", [](const LineDef& a, const LineDef& b) { return a.type == b.type; }},
    {"tag", [](const LineDef& a, const LineDef& b) { return a.tag == b.tag; }},
    {"vertexes", [](const LineDef& a, const LineDef& b) {
         return a.vertex1 == b.vertex1 && a.vertex2 == b.vertex2;
     }},
    {"first side", [](const LineDef& a, const LineDef& b) { return a.side1 == b.side1; }},
    {"second side", [](const LineDef& a, const LineDef& b) { return a.side2 == b.side2; }},
};
const Field<SideDef> SIDE_FIELDS[] = {
    {"x offset", [](const SideDef& a, const SideDef& b) { return a.x_offset == b.x_offset; }},
    {"y offset", [](const SideDef& a, const SideDef& b) { return a.y_offset == b.y_offset; }},
    {"upper texture", [](const SideDef& a, const SideDef& b) {
         return same_name(a.upper_texture, b.upper_texture);
     }},
    {"lower texture", [](const SideDef& a, const SideDef& b) {
         return same_name(a.lower_texture, b.lower_texture);
     }},
    {"middle texture", [](const SideDef& a, const SideDef& b) {
         return same_name(a.middle_texture, b.middle_texture);
     }},
    {"sector", [](const SideDef& a, const SideDef& b) { return a.sector == b.sector; }},
};
const Field<Vertex> VERTEX_FIELDS[] = {
    {"position", [](const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y; }},
};
const Field<Sector> SECTOR_FIELDS[] = {
    {"floor height",
     [](const Sector& a, const Sector& b) { return a.floor_height == b.floor_height; }},
    {"ceiling height",
     [](const Sector& a, const Sector& b) { return a.ceil_height == b.ceil_height; }},
    {"floor texture",
     [](const Sector& a, const Sector& b) { return same_name(a.floor_texture, b.floor_texture); }},
    {"ceiling texture",
     [](const Sector& a, const Sector& b) { return same_name(a.ceil_texture, b.ceil_texture); }},
    {"light", [](const Sector& a, const Sector& b) { return a.light == b.light; }},
    {"type", [](const Sector& a, const Sector& b) { return a.type == b.type; }},
    {"tag", [](const Sector& a, const Sector& b) { return a.tag == b.tag; }},
};

// What an edit changed in one kind's records, kept in place: "floor height of 3 sectors"
// when one field changed, "edit 2 lines" when several did; empty when nothing changed or
// records came or went.
template <typename Record, std::size_t N>
std::string changed_fields(const std::shared_ptr<const std::vector<Record>>& before,
                           const std::vector<Record>& after, const Field<Record> (&fields)[N],
                           int mode) {
    if (before == nullptr || before->size() != after.size()) {
        return "";
    }
    int records = 0;
    bool field_changed[N] = {};
    for (std::size_t i = 0; i < after.size(); ++i) {
        bool any = false;
        for (std::size_t f = 0; f < N; ++f) {
            if (!fields[f].same((*before)[i], after[i])) {
                field_changed[f] = true;
                any = true;
            }
        }
        records += any ? 1 : 0;
    }
    if (records == 0) {
        return "";
    }
    const KindNames names = kind_names(mode);
    int which = -1;
    for (std::size_t f = 0; f < N; ++f) {
        if (field_changed[f]) {
            which = which == -1 ? static_cast<int>(f) : -2;
        }
    }
    if (which >= 0) {
        return std::string(fields[which].name) + " of " + counted(records, names.one, names.many);
    }
    return "edit " + counted(records, names.one, names.many);
}

// The name of an edit (Enter) from what it changed: the edit mode's own records first, then
// a line's sides (the line menu edits them too).
std::string edit_label(int mode) {
    if (undo_history.at >= undo_history.states.size()) {
        return "edit";
    }
    const UndoMap& before = undo_history.states[undo_history.at];
    std::string label;
    switch (mode) {
        case OBJ_LINE:
            label = changed_fields(before.lines, map_data.lines, LINE_FIELDS, OBJ_LINE);
            if (label.empty()) {
                label = changed_fields(before.sides, map_data.sides, SIDE_FIELDS, OBJ_SIDE);
            }
            break;
        case OBJ_VERTEX:
            label = changed_fields(before.vertexes, map_data.vertexes, VERTEX_FIELDS, OBJ_VERTEX);
            break;
        case OBJ_SECTOR:
            label = changed_fields(before.sectors, map_data.sectors, SECTOR_FIELDS, OBJ_SECTOR);
            break;
        default:
            label = changed_fields(before.things, map_data.things, THING_FIELDS, OBJ_THING);
            break;
    }
    return label.empty() ? "edit " + std::string(kind_names(mode).many) : label;
}

// "delete 2 lines": the objects the user deleted, the selection or the one under the pointer.
std::string delete_label(int mode, const SelectionList& selection) {
    const KindNames names = kind_names(mode);
    int count = selection_empty(selection) ? 1 : selection_count(selection);
    return "delete " + counted(count, names.one, names.many);
}

// The name of what the action of `key` did: the command's own name, or for the operation
// menus (misc, shapes, checks) the item chosen in them.
std::string action_label(KeyCode key) {
    int c = key & 0xFF;
    int scan = key & 0xFF00;
    bool plain = c == 0 || c == 0xE0;
    if (plain && scan == (KEY_DEL & 0xFF00)) {
        return delete_label(actions.mode_before, actions.selection_before);
    }
    if (plain && scan == (KEY_INS & 0xFF00)) {
        return actions.mode_before == OBJ_LINE && !selection_empty(actions.selection_before)
                   ? "sector from lines"
                   : "insert";
    }
    if (plain && scan == KEY_F2) {
        return "save";
    }
    switch (c) {
        case 'o':
            return "copy";
        case 'd':
            return "move";
        case ' ':
            return "drawing";
        case CHAR_ENTER:
            return edit_label(actions.mode_before);
        case CHAR_CTRL_R:
            return "replace";
        case CHAR_CTRL_X:
            return "cut";
        case CHAR_CTRL_V:
            return "paste";
        case CHAR_CTRL_P:
            return "paste prefab";
        default:
            break;
    }
    std::string chosen = menu_first_choice();
    // The check menu names its checks; what changes the map is the repair they make.
    if (chosen == "Xreferences") {
        return "cross-reference repair";
    }
    if (chosen == "missing textures") {
        return "texture fill";
    }
    if (chosen.empty()) {
        return "change";
    }
    for (char& ch : chosen) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return chosen;
}

// The keys that drop a drag as its own end: "d" (the right button's release too), and Esc
// and "e", which leave the dragged objects where they are.
bool drops_the_drag(KeyCode key) {
    int c = key & 0xFF;
    return c == 'd' || c == 'e' || c == CHAR_ESC;
}

// Records the drag's changes so far into its one step.
void record_drag(const EditorState& st) {
    UndoRecorded r = undo_record(actions.drag_label.c_str(), actions.drag_mode,
                                 actions.drag_selection, st.mode, st.selection, actions.drag_open);
    if (r == UNDO_STEP) {
        actions.drag_open = true;
    } else if (r == UNDO_STEP_GONE) {
        actions.drag_open = false;
    }
}

// A texture step key: presses on the same objects in a row make one step, so that stepping
// through a dozen textures to the one wanted is undone at once.
void record_texture_step(const EditorState& st) {
    std::vector<int> objects;
    if (!selection_empty(st.selection)) {
        for (int n : selection_walk(st.selection)) {
            objects.push_back(n);
        }
    } else if (st.highlighted >= 0) {
        objects.push_back(st.highlighted);
    }
    bool same = actions.step_open && st.mode == actions.step_mode && objects == actions.step_objects;
    UndoRecorded r = undo_record("texture step", actions.mode_before, actions.selection_before,
                                 st.mode, st.selection, same);
    if (r == UNDO_STEP) {
        actions.step_open = true;
        actions.step_mode = st.mode;
        actions.step_objects = std::move(objects);
    } else if (r == UNDO_STEP_GONE) {
        actions.step_open = false;
    }
}

std::string menu_text(const char* verb, const char* label) {
    std::string text = verb;
    if (label != nullptr) {
        text += " ";
        text += label;
    }
    return text;
}

// Hands back what undo_undo or undo_redo restored; the highlight and any drag are dropped.
void apply_restored(EditorState& st, int mode, SelectionList& selection) {
    st.mode = mode;
    st.selection = std::move(selection);
    st.highlighted = -1;
    st.shown_highlight = -1;
}

void end_drag_and_band(EditorState& st) {
    st.dragging = false;
    st.banding = false;
    actions.drag_open = false;
    st.redraw = true;
}

}  // namespace

void history_start() {
    // A budget of 0 (or less) still keeps the last step.
    int megabytes = settings.undomem > 0 ? settings.undomem : 0;
    undo_start(static_cast<std::size_t>(megabytes) << 20);
    actions = {};
    map_data.map_modified = false;
    map_data.changed = false;
}

void history_end() {
    undo_clear();
    actions = {};
}

void history_before_action(const EditorState& st) {
    menu_choice_forget();
    actions.was_dragging = st.dragging;
    if (st.dragging) {
        // The objects have followed the pointer since the last action: that is the drag's.
        record_drag(st);
    } else {
        actions.drag_open = false;
    }
    actions.mode_before = st.mode;
    actions.selection_before = st.selection;
}

void history_after_action(EditorState& st, KeyCode key) {
    const bool changed = map_data.changed;
    map_data.changed = false;
    if (!undo_history.active) {
        // Without a history the operations' word is all there is.
        map_data.map_modified = map_data.map_modified || changed;
        return;
    }
    if (!actions.was_dragging && st.dragging) {
        // A drag begins ("d"), or the copies just made begin to follow the pointer ("o").
        actions.drag_label = action_label(key);
        actions.drag_mode = actions.mode_before;
        actions.drag_selection = actions.selection_before;
        actions.drag_open = false;
        record_drag(st);
    } else if (actions.was_dragging && (st.dragging || drops_the_drag(key))) {
        // The drag goes on, or its own key dropped it (a dropped vertex may split lines).
        record_drag(st);
        if (!st.dragging) {
            actions.drag_open = false;
        }
    } else if (texture_key_is_step(key)) {
        record_texture_step(st);
    } else {
        undo_record(action_label(key).c_str(), actions.mode_before, actions.selection_before,
                    st.mode, st.selection, false);
        actions.drag_open = false;
    }
    if (!texture_key_is_step(key)) {
        actions.step_open = false;
    }
    // Operations say they changed the map even when they changed nothing: the history decides.
    map_data.map_modified = undo_modified();
}

void history_record_change(const char* label) {
    if (!undo_history.active) {
        return;
    }
    map_data.changed = false;
    undo_record(label, actions.mode_before, actions.selection_before, editor_state.mode,
                editor_state.selection, false);
    actions.mode_before = editor_state.mode;
    actions.selection_before = editor_state.selection;
}

void history_undo(EditorState& st) {
    end_drag_and_band(st);
    int mode = st.mode;
    SelectionList selection;
    if (undo_undo(&mode, &selection)) {
        apply_restored(st, mode, selection);
    }
}

void history_redo(EditorState& st) {
    end_drag_and_band(st);
    int mode = st.mode;
    SelectionList selection;
    if (undo_redo(&mode, &selection)) {
        apply_restored(st, mode, selection);
    }
}

void history_saved() {
    // The map read back from the file is what the file holds, even where the reading
    // differs from what was written.
    undo_record("save", actions.mode_before, actions.selection_before, editor_state.mode,
                editor_state.selection, false);
    undo_mark_saved();
    map_data.map_modified = false;
    map_data.changed = false;
}

std::string history_undo_text() {
    return menu_text("Undo", undo_label());
}

std::string history_redo_text() {
    return menu_text("Redo", redo_label());
}

bool history_can_undo() {
    return undo_label() != nullptr;
}

bool history_can_redo() {
    return redo_label() != nullptr;
}
