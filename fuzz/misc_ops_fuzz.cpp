// Builds a small map from the input (any lines with sound references, or rooms that are
// sound as a whole), then runs misc operations and sector shapes chosen by the input,
// demanding after each one that every reference is still sound, that no kind passes the
// record limit and that the soundness check finds no fault the operation brought. Exempt
// from that check are the operations that move geometry as the user asks without joining
// it (rotate and scale, the merge of vertexes, flips and swaps of sides, which leave a
// one-sided line with only a second side or facing away; the split at vertexes, a step of a
// drag's drop that the drop's own check follows) and every step after one of those, or in
// a map already unsound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/support/map_invariant.h"
#include "check/soundness.h"
#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "edit/shapes.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "support/fuzz_input.h"
#include "support/fuzz_map.h"
#include "support/fuzz_sound.h"

namespace {

// The count is read at each call, so a list fits the map as the previous operations left it.
SelectionList read_list(FuzzInput& in, int kind) { return fuzz_list(in, map_object_count(kind)); }

constexpr int MODES[] = {OBJ_THING, OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const NewLook look = new_look_from(settings);
    // False for a map the check may misjudge: any lines can lie over each other in ways it
    // does not see (a room laid inside another), and so can the map after a step the check
    // does not judge; a later step then bares the fault. Only the rooms start sure.
    bool sure = in.byte() % 2 != 0;
    if (!sure) {
        fuzz_build_map(in, {.sector_heights = true});
    } else {
        fuzz_build_rooms(in);
    }
    while (!in.done()) {
        int mode = MODES[in.byte() % 4];
        int op = in.byte() % 10;
        const SoundnessKinds sound_before = check_soundness_kinds();
        bool unjoined = op == 1 || op == 2 || op == 5 || op == 6;
        switch (op) {
            case 0:
                edit_free_tag();
                break;
            case 1: {
                SelectionList list = read_list(in, mode);
                // Angles of whole degrees and scales up to 10 times, as the menu gives them.
                edit_rotate_scale(mode, list, (in.word() % 361) * 0.0174533,
                                  (in.word() & 0x3FF) % 1001 * 0.01);
                break;
            }
            case 2: {
                SelectionList list = read_list(in, OBJ_VERTEX);
                edit_merge_vertexes(list);
                break;
            }
            case 3:
                edit_split_lines(read_list(in, OBJ_LINE));
                break;
            case 4: {
                SelectionList list = read_list(in, OBJ_SECTOR);
                edit_merge_sectors(list);
                break;
            }
            case 5:
                edit_flip_lines(read_list(in, OBJ_LINE), (in.byte() & 1) != 0);
                break;
            case 6:
                edit_split_lines_at_vertexes(read_list(in, OBJ_VERTEX));
                break;
            default: {
                // In a sound map the enclosing sector is the one under the centre, as the
                // editor's Insert Sectors menu finds it; else any.
                int cx = in.word();
                int cy = in.word();
                int e = fuzz_reference(in, map_sector_count());
                if (sound_before.empty()) {
                    e = search_first_in_box(OBJ_SECTOR, cx, cy, cx, cy);
                }
                if (op == 7) {
                    shape_rectangle(cx, cy, in.word() % 8001, in.word() % 8001, e, look);
                } else if (op == 8) {
                    shape_polygon(cx, cy, in.byte() % 33, in.word() % 2001, e, look);
                } else {
                    int steps = in.byte() % 65;
                    int height = in.byte() % 81;
                    int width = in.byte() + 1;
                    int depth = in.byte() + 1;
                    int floor = in.word();
                    shape_stairs(cx, cy, steps, height, width, depth, floor, in.word(), e, look);
                }
                break;
            }
        }
        std::string fault = map_invariant_fault();
        if (!fault.empty()) {
            std::fprintf(stderr, "after operation %d in mode %d: %s\n", op, mode, fault.c_str());
            std::abort();
        }
        if (!unjoined && ((sure && sound_before.empty()) || op == 0)) {
            fuzz_no_new_fault(sound_before,
                              "operation " + std::to_string(op) + " in mode " + std::to_string(mode));
        }
        sure = sure && !unjoined;
    }
    map_data = MapData{};
    return 0;
}
