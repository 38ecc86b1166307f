// The drop of a drag.
#include "editor/drag_drop.h"

#include <map>
#include <string>
#include <vector>

#include "check/soundness.h"
#include "edit/drag_join.h"
#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/selection.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "ui/refusal.h"

namespace {

MapData drag_start;   // the map as the drag found it
bool have_start = false;

bool adds_faults(const SoundnessKinds& before, const SoundnessKinds& after) {
    return !check_soundness_added(before, after).empty();
}

}  // namespace

void drag_drop_begin() {
    drag_start = map_data;
    have_start = true;
}

void drag_drop_cancel() {
    drag_start = MapData{};
    have_start = false;
}

DragDrop drag_drop_settle(int mode, const SelectionList& listed, const NewLook& look) {
    DragDrop r;
    r.status.ok = true;
    bool had_start = have_start;
    have_start = false;
    MapData start = std::move(drag_start);
    drag_start = MapData{};
    if (mode == OBJ_THING) {
        return r;
    }
    SelectionList vertexes = edit_moved_vertexes(mode, listed);
    MapData raw = map_data;
    // A vertex dropped on a line becomes a corner of it; so do the corners of dragged lines
    // and sectors.
    Status split = edit_split_lines_at_vertexes(vertexes);
    r.status = split;
    if (!had_start) {
        return r;
    }
    SoundnessKinds after = check_soundness_kinds();
    std::swap(map_data, start);
    SoundnessKinds before = check_soundness_kinds();
    std::swap(map_data, start);
    if ((split.ok && !adds_faults(before, after)) || !before.empty()) {
        // A map that was broken before the drag gives the join no sure reading of the
        // sectors around the moved lines: its drop stays as it lies.
        return r;
    }
    // The moved lines cross, overlap or leave sides facing other areas: joined like a
    // drawing, as they lie. First the moved lines alone; then, where the sectors they
    // border come out wrong, every line of those sectors, so that each moved sector is
    // judged by its whole outline.
    r.renumbered = true;
    for (bool whole_sectors : {false, true}) {
        map_data = raw;
        r.status = edit_join_moved(vertexes, whole_sectors, look);
        if (r.status.ok && !adds_faults(before, check_soundness_kinds())) {
            return r;
        }
        if (r.status.ok) {
            r.status.ok = false;
            r.status.message = "Not moved: the moved lines cannot be joined soundly to the lines they meet";
        }
    }
    map_data = std::move(start);
    map_data.changed = true;
    return r;
}

void drag_drop_end(EditorState& st) {
    SelectionList listed = st.selection;
    if (selection_empty(listed)) {
        selection_add(listed, st.highlighted);
    }
    DragDrop drop = drag_drop_settle(st.mode, listed, new_look_from(settings));
    if (!drop.status.ok) {
        refusal_show(drop.status);
        st.redraw = true;
    }
    if (drop.renumbered) {
        // Lines, sides and vertexes were renumbered: what was selected is no longer named.
        selection_free(st.selection);
        st.highlighted = -1;
        st.shown_highlight = -1;
        st.redraw = true;
    }
}
