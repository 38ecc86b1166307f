// The Misc Operations menu: it asks, runs the operation of edit/misc.h and shows what comes
// back.
#include "editor/misc_menu.h"

#include <cstdint>
#include <cstdio>

#include "edit/misc.h"
#include "edit/objects.h"
#include "editor/drag_drop.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/refusal.h"

namespace {

void message_show(const char* message) { dialog_confirm(false, message); }

// True when the map was renumbered by joining the turned objects into the lines they meet.
bool rotate_scale_run(int mode, SelectionList& selection) {
    if ((mode == OBJ_THING || mode == OBJ_VERTEX) && selection_count(selection) < 2) {
        message_show("must select 2+ objs");
        return false;
    }
    int degrees = 0;
    int percent = 100;
    if (!dialog_two_numbers("rotate angle (\370)", "scale (%)", 360, 1000, &degrees,
                            &percent)) {
        return false;
    }
    // Turned or grown lines can cross the lines around them as a dragged selection can: the
    // result is settled as a drop is, so that the map stays sound.
    drag_drop_begin();
    Status turned = edit_rotate_scale(mode, selection, degrees * 0.0174533, percent * 0.01);
    if (!turned.ok) {
        drag_drop_cancel();
        refusal_show(turned);
        return false;
    }
    const DragDrop drop = drag_drop_settle(mode, selection, new_look_from(settings));
    if (!drop.status.ok) {
        refusal_show(drop.status);
    }
    if (drop.renumbered) {
        selection_free(selection);
    }
    return drop.renumbered;
}

// Merges the listed vertexes into the head; the lines brought to it can cross or run over
// the lines around it, so the merge is settled as a drop of the kept vertex is. True when
// that renumbered the map.
bool merge_vertexes_run(SelectionList& selection) {
    const int keeper = selection.numbers.back();
    const bool known = keeper >= 0 && keeper < map_vertex_count();
    const Vertex place = known ? map_data.vertexes[static_cast<std::size_t>(keeper)] : Vertex{};
    drag_drop_begin();
    edit_merge_vertexes(selection);
    // The merge renumbers the vertexes: the kept one is found again by its place.
    SelectionList kept;
    for (int v = 0; known && v < map_vertex_count(); ++v) {
        const Vertex& at = map_data.vertexes[static_cast<std::size_t>(v)];
        if (at.x == place.x && at.y == place.y) {
            selection_add(kept, v);
        }
    }
    if (selection_empty(kept)) {
        drag_drop_cancel();
        return false;
    }
    const DragDrop drop = drag_drop_settle(OBJ_VERTEX, kept, new_look_from(settings));
    selection_free(kept);
    if (!drop.status.ok) {
        refusal_show(drop.status);
    }
    return drop.renumbered;
}

}  // namespace

bool misc_menu(int x, int y, int mode, SelectionList& selection) {
    const char* title = x < 0 || y < 0 ? "Misc Operations" : nullptr;
    int choice = 0;
    switch (mode) {
        case OBJ_VERTEX:
            choice = menu_pick(x, y, title, "Free tag number", "Rotate and scale",
                               "Merge Vertices");
            break;
        case OBJ_LINE:
            choice = menu_pick(x, y, title, "Free tag number", "Rotate and scale",
                               "Split Line", "Flip Line", "Swap Sides");
            break;
        case OBJ_SECTOR:
            choice = menu_pick(x, y, title, "Free tag number", "Rotate and scale",
                               "Merge Sectors");
            break;
        default:
            choice = menu_pick(x, y, title, "Free tag number", "Rotate and scale");
            break;
    }
    if (choice == 0) {
        return false;
    }
    if (choice == 1) {
        int tag = edit_free_tag();
        char message[40];
        std::snprintf(message, sizeof message, "Free tag number: %d", tag);
        // Every tag the format can hold is taken: 32768 would wrap to a negative tag.
        message_show(tag > 32767 ? "No free tag number" : message);
        return false;
    }
    if (selection_empty(selection)) {
        message_show("must select objs");
        return false;
    }
    if (choice == 2) {
        return rotate_scale_run(mode, selection);
    }
    switch (mode) {
        case OBJ_VERTEX:
            return merge_vertexes_run(selection);
        case OBJ_SECTOR:
            edit_merge_sectors(selection);
            break;
        case OBJ_LINE:
            if (choice == 3) {
                Status split = edit_split_lines(selection);
                if (!split.ok) {
                    refusal_show(split);
                }
            }
            if (choice == 4 || choice == 5) {
                edit_flip_lines(selection, choice == 4);
            }
            break;
        default:
            break;
    }
    return false;
}
