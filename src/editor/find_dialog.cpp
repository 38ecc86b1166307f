// Find and replace in the editor: a menu of the fields, a name or number entry, the scope,
// and the status line's count.
#include "editor/find_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "edit/find_replace.h"
#include "editor/map_files.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "ui/dialog.h"
#include "ui/menu.h"

namespace {

struct FindState {
    bool done = false;     // a find was made in this map
    FindQuery query;       // what it asked
    SelectionList found;   // what it found, in its order (lowest number at the head)
    int place = 0;         // the match n and N stand on, counted from the head
};

FindState find_state;

const char* const FIELD_NAMES[FIND_FIELDS] = {"Wall texture", "Flat",       "Line type",
                                              "Sector type",  "Thing type", "Line tag",
                                              "Sector tag"};

// The name (up to 12 characters of free text: a name and its wildcards) or the number for
// `field`, each entry starting empty (typed digits add to the number shown); false after Esc.
bool ask_value(FindField field, const char* title, std::string& name, int& number) {
    if (find_by_name(field)) {
        char text[13] = {};
        if (dialog_choose_name(-1, -1, title, 0, nullptr, 1, text, 0, 0, nullptr) != 13 ||
            text[0] == '\0') {
            return false;
        }
        name = text;
        return true;
    }
    int16_t value = dialog_enter_number(-1, -1, -32768, 32767, 0);
    if (value == NUMBER_CANCELLED) {
        return false;
    }
    number = value;
    return true;
}

void show_match(EditorState& st) {
    if (selection_empty(find_state.found)) {
        return;
    }
    int n = selection_at(find_state.found, find_state.place);
    if (n >= map_object_count(find_kind(find_state.query.field))) {
        return;   // the map lost objects since the find
    }
    st.highlighted = n;
    st.shown_highlight = -1;
    view_centre_on_object(st.mode, n);
}

// The query's matches become the selection, in the mode of their kind.
void take_matches(EditorState& st) {
    find_state.found = find_run(find_state.query);
    find_state.place = 0;
    st.mode = static_cast<EditMode>(find_kind(find_state.query.field));
    st.selection = find_state.found;
    st.highlighted = -1;
    st.shown_highlight = -1;
    st.dragging = false;
    st.banding = false;
    show_match(st);
}

bool ask_query(EditorState& st) {
    int choice = menu_pick(-1, -1, "Find", FIELD_NAMES[0], FIELD_NAMES[1], FIELD_NAMES[2],
                           FIELD_NAMES[3], FIELD_NAMES[4], FIELD_NAMES[5], FIELD_NAMES[6]);
    if (choice < 1 || choice > FIND_FIELDS) {
        return false;
    }
    FindQuery q;
    q.field = static_cast<FindField>(choice - 1);
    if (!ask_value(q.field, "Find (* ?):", q.pattern, q.number)) {
        return false;
    }
    if (!selection_empty(st.selection)) {
        int scope = menu_pick(-1, -1, "Look in", "Whole map", "Selection");
        if (scope == 0) {
            return false;
        }
        q.in_selection = scope == 2;
        q.selection_kind = st.mode;
        q.selection = st.selection;
    }
    find_state.query = q;
    find_state.done = true;
    return true;
}

}  // namespace

void find_command(EditorState& st) {
    st.redraw = true;
    if (!ask_query(st)) {
        return;
    }
    take_matches(st);
    char text[40];
    std::snprintf(text, sizeof text, "%d found", selection_count(find_state.found));
    save_notice = text;
}

void replace_command(EditorState& st) {
    st.redraw = true;
    if (!find_state.done && !ask_query(st)) {
        return;
    }
    const FindQuery& q = find_state.query;
    std::string name;
    int number = 0;
    if (!ask_value(q.field, "Replace with:", name, number)) {
        return;
    }
    SelectionList matches = find_run(q);
    ReplaceResult r = find_replace(q, matches, name, number);
    if (!r.status.ok) {
        dialog_confirm(false, r.status.message.c_str());
        return;
    }
    st.mode = static_cast<EditMode>(find_kind(q.field));
    st.selection = matches;
    st.highlighted = -1;
    st.shown_highlight = -1;
    find_state.found = matches;
    find_state.place = 0;
    show_match(st);
    char text[40];
    std::snprintf(text, sizeof text, "Replaced %d", r.count);
    save_notice = text;
}

void find_step(EditorState& st, bool forward) {
    int count = selection_count(find_state.found);
    if (count == 0 || st.mode != find_kind(find_state.query.field)) {
        return;
    }
    find_state.place = (find_state.place + (forward ? 1 : count - 1)) % count;
    show_match(st);
    st.redraw = true;
}

void find_forget() {
    find_state = {};
}
