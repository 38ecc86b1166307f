// Builds a small map from the input (any lines with sound references, or rooms that are
// sound as a whole), then runs a sequence of editing operations chosen by the input,
// demanding after each one that every reference is still sound and that the soundness
// check finds no fault the operation brought. Moves and copies drop as the editor's drags
// do. Exempt from the soundness check are the operations that leave a map unsound by
// design (new lines, sides and sectors: records the user fills in later; deletes of sides;
// a sector made on any lines) and, in a map already unsound or after such a step, the
// deletes and drops of lines, vertexes and sectors, whose healing and joining hold for
// sound maps.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/support/map_invariant.h"
#include "check/soundness.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "editor/drag_drop.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "support/fuzz_input.h"
#include "support/fuzz_map.h"
#include "support/fuzz_sound.h"

namespace {

// Kind 6 names no kind; its lists and numbers are drawn as for sectors.
int count_of(int kind) { return map_object_count(kind == 6 ? OBJ_SECTOR : kind); }

SelectionList read_list(FuzzInput& in, int kind) { return fuzz_list(in, count_of(kind)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const NewLook look = new_look_from(settings);
    // False for a map the check may misjudge: any lines can lie over each other in ways it
    // does not see (a room laid inside another), and so can the map after a step the check
    // does not judge; a later step then bares the fault. Only the rooms start sure.
    bool sure = in.byte() % 2 != 0;
    if (!sure) {
        fuzz_build_map(in, {.line_flags = true, .bounding_box = true});
    } else {
        fuzz_build_rooms(in);
    }
    while (!in.done()) {
        int kind = 1 + in.byte() % 6;   // 6 names no kind
        int op = in.byte() % 9;
        int unset_line = -1;
        const SoundnessKinds sound_before = check_soundness_kinds();
        bool raw = (op == 0 && (kind == OBJ_LINE || kind == OBJ_SIDE || kind == OBJ_SECTOR)) ||
                   ((op == 1 || op == 2) && kind == OBJ_SIDE) || op == 5;
        // Deletes heal and drops join by reading the sectors around them off the lines,
        // which only a sound map gives surely.
        bool reads_sectors = op >= 1 && op <= 4 && kind != OBJ_THING && kind != 6;
        bool checked = !raw && ((sure && sound_before.empty()) || !reads_sectors);
        switch (op) {
            case 0: {
                int had_vertexes = map_vertex_count();
                edit_insert(kind, fuzz_reference(in, count_of(kind)), in.word(), in.word(), look);
                if (kind == OBJ_LINE && had_vertexes == 0) {
                    unset_line = map_line_count() - 1;
                }
                break;
            }
            case 1: {
                SelectionList list = read_list(in, kind);
                edit_delete(kind, list);
                break;
            }
            case 2:
                edit_delete_one(kind, fuzz_reference(in, count_of(kind) + 1));
                break;
            case 3: {
                SelectionList list = read_list(in, kind);
                drag_drop_begin();
                if (edit_copy(kind, list).ok) {
                    drag_drop_settle(kind, list, look);
                }
                break;
            }
            case 4: {
                SelectionList list = read_list(in, kind);
                drag_drop_begin();
                edit_move(kind, list, in.word(), in.word(), 1 << (in.byte() % 8));
                drag_drop_settle(kind, list, look);
                break;
            }
            case 5: {
                SelectionList list = read_list(in, OBJ_LINE);
                edit_sector_from_lines(list, look);
                break;
            }
            case 6:
                edit_delete_lone_vertexes();
                break;
            case 7: {
                int x0 = in.word(), y0 = in.word(), x1 = in.word(), y1 = in.word();
                search_first_in_box(kind, x0, y0, x1, y1);
                SelectionList found = search_all_in_box(kind, x0, y0, x1, y1);
                (void)found;
                break;
            }
            default:
                search_line_touches_box(in.byte() - 1, in.word(), in.word(), in.word(), in.word());
                break;
        }
        std::string fault = map_invariant_fault(unset_line);
        if (!fault.empty()) {
            std::fprintf(stderr, "after operation %d on kind %d: %s\n", op, kind, fault.c_str());
            std::abort();
        }
        if (checked) {
            fuzz_no_new_fault(sound_before,
                              "operation " + std::to_string(op) + " on kind " + std::to_string(kind));
        }
        sure = sure && !raw;
        if (unset_line >= 0) {
            edit_delete_one(OBJ_LINE, unset_line);   // as the editor's Insert does on Esc
        }
    }
    map_data = MapData{};
    return 0;
}
