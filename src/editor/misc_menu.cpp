// The Misc Operations menu: it asks, runs the operation of edit/misc.h and shows what comes
// back.
#include "editor/misc_menu.h"

#include <cstdint>
#include <cstdio>

#include "edit/misc.h"
#include "edit/objects.h"
#include "map/object_kind.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/refusal.h"

namespace {

void message_show(const char* message) { dialog_confirm(false, message); }

void rotate_scale_run(int mode, const SelectionList& selection) {
    if ((mode == OBJ_THING || mode == OBJ_VERTEX) && selection_count(selection) < 2) {
        message_show("must select 2+ objs");
        return;
    }
    int degrees = 0;
    int percent = 100;
    if (!dialog_two_numbers("rotate angle (\370)", "scale (%)", 360, 1000, &degrees,
                            &percent)) {
        return;
    }
    Status turned = edit_rotate_scale(mode, selection, degrees * 0.0174533, percent * 0.01);
    if (!turned.ok) {
        refusal_show(turned);
    }
}

}  // namespace

void misc_menu(int x, int y, int mode, SelectionList& selection) {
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
        return;
    }
    if (choice == 1) {
        int tag = edit_free_tag();
        char message[40];
        std::snprintf(message, sizeof message, "Free tag number: %d", tag);
        // Every tag the format can hold is taken: 32768 would wrap to a negative tag.
        message_show(tag > 32767 ? "No free tag number" : message);
        return;
    }
    if (selection_empty(selection)) {
        message_show("must select objs");
        return;
    }
    if (choice == 2) {
        rotate_scale_run(mode, selection);
        return;
    }
    switch (mode) {
        case OBJ_VERTEX:
            edit_merge_vertexes(selection);
            break;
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
}
