// Builds a small sound map from the input, then mixes changes of every kind with undo and
// redo as the input chooses, recording a step after each change. After every move the map
// must equal the one obtained by replaying, from the start, exactly the changes the history
// holds as done, and every reference must be sound; at the end undoing everything must give
// the start byte for byte and redoing everything the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/map_compare.h"
#include "../tests/support/map_invariant.h"
#include "../tests/support/random_edit.h"
#include "edit/undo_store.h"
#include "map/map_data.h"
#include "support/fuzz_input.h"
#include "support/fuzz_map.h"

namespace {

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// The input bytes one recorded change was read from.
struct Slice {
    std::size_t begin = 0;
    std::size_t end = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    fuzz_build_map(in, {.sector_heights = true, .line_flags = true, .bounding_box = true});
    const MapData start = map_data;
    const MapSnapshot first = map_snapshot();
    undo_start(std::size_t{1} << 40);
    std::vector<Slice> done;
    SelectionList none;
    int mode = 0;
    SelectionList selection;

    while (!in.done()) {
        int what = in.byte() % 4;
        if (what == 0) {
            undo_undo(&mode, &selection);
        } else if (what == 1) {
            undo_redo(&mode, &selection);
        } else {
            Slice slice{in.at, 0};
            random_edit(in);
            slice.end = in.at;
            if (undo_record("change", OBJ_THING, none, OBJ_THING, none, false) == UNDO_STEP) {
                done.resize(undo_history.at - 1);
                done.push_back(slice);
            }
        }
        std::string fault = map_invariant_fault();
        if (!fault.empty()) {
            fail("unsound map", fault);
        }
        MapData live = map_data;
        map_data = start;
        for (std::size_t i = 0; i < undo_history.at; ++i) {
            FuzzInput again{data + done[i].begin, done[i].end - done[i].begin};
            random_edit(again);
        }
        MapSnapshot reference = map_snapshot();
        map_data = live;
        std::string difference = map_difference(map_snapshot(), reference);
        if (!difference.empty()) {
            fail("differs from the replay", difference);
        }
    }

    MapSnapshot last = map_snapshot();
    std::size_t at = undo_history.at;
    while (undo_undo(&mode, &selection)) {
    }
    std::string difference = map_difference(map_snapshot(), first);
    if (!difference.empty()) {
        fail("undo all", difference);
    }
    // Undone back to the state loaded (operations that change nothing may set the flag,
    // which only an undo or a new step resets).
    if (at > 0 && map_data.map_modified) {
        fail("undo all", "map_modified is still set");
    }
    for (std::size_t i = 0; i < at; ++i) {
        undo_redo(&mode, &selection);
    }
    difference = map_difference(map_snapshot(), last);
    if (!difference.empty()) {
        fail("redo all", difference);
    }
    undo_clear();
    map_data = MapData{};
    return 0;
}
