// Builds a small sound map from the input, then runs misc operations and sector shapes
// chosen by the input, demanding after each one that every reference is still sound and
// that no kind passes the record limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/support/map_invariant.h"
#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/shapes.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "support/fuzz_input.h"
#include "support/fuzz_map.h"

namespace {

SelectionList read_list(FuzzInput& in, int kind) { return fuzz_list(in, map_object_count(kind)); }

constexpr int MODES[] = {OBJ_THING, OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const NewLook look = new_look_from(settings);
    fuzz_build_map(in, {.sector_heights = true});
    while (!in.done()) {
        int mode = MODES[in.byte() % 4];
        int op = in.byte() % 10;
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
            case 7:
                shape_rectangle(in.word(), in.word(), in.word() % 8001, in.word() % 8001,
                                fuzz_reference(in, map_sector_count()), look);
                break;
            case 8:
                shape_polygon(in.word(), in.word(), in.byte() % 33, in.word() % 2001,
                              fuzz_reference(in, map_sector_count()), look);
                break;
            default:
                shape_stairs(in.word(), in.word(), in.byte() % 65, in.byte() % 81,
                             in.byte() + 1, in.byte() + 1, in.word(), in.word(),
                             fuzz_reference(in, map_sector_count()), look);
                break;
        }
        std::string fault = map_invariant_fault();
        if (!fault.empty()) {
            std::fprintf(stderr, "after operation %d in mode %d: %s\n", op, mode, fault.c_str());
            std::abort();
        }
    }
    map_data = MapData{};
    return 0;
}
