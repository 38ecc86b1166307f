// Random drags dropped as the editor drops them, on fixture rooms and on freedoom2 MAP01 and
// MAP12: lines, vertexes and sectors moved by random grid steps, each drop either joined
// with the map left as sound as before by the independent checker, or refused with the map
// exactly as the drag found it. Every step goes into an undo history, and undoing them all
// gives back the map it started from.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "edit/undo_store.h"
#include "editor/drag_drop.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/soundness.h"

namespace {

// The outcome of `count` random drags; the map must start sound.
struct DragRun {
    int kept = 0;      // drops that changed the map and kept it sound
    int refused = 0;   // drops put back
};

DragRun drag_randomly(unsigned seed, int count, int spread) {
    std::mt19937 rng(seed);
    DragRun run;
    const MapSnapshot start = map_snapshot();
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{}) << "the map starts sound";
    undo_start(std::size_t{1} << 30);
    int recorded = 0;
    for (int round = 0; round < count; ++round) {
        static const int kinds[] = {OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR};
        int kind = kinds[rng() % 3];
        int objects = map_object_count(kind);
        if (objects == 0) {
            continue;
        }
        SelectionList list;
        for (int i = 1 + static_cast<int>(rng() % 3); i > 0; --i) {
            int n = static_cast<int>(rng() % static_cast<unsigned>(objects));
            if (!selection_contains(list, n)) {
                selection_add(list, n);
            }
        }
        int dx = 8 * (static_cast<int>(rng() % static_cast<unsigned>(2 * spread / 8 + 1)) - spread / 8);
        int dy = 8 * (static_cast<int>(rng() % static_cast<unsigned>(2 * spread / 8 + 1)) - spread / 8);
        std::string what = "round " + std::to_string(round) + ", kind " + std::to_string(kind) +
                           " by (" + std::to_string(dx) + "," + std::to_string(dy) + "):";
        for (int n : list.numbers) {
            what += " " + std::to_string(n);
        }
        const MapData before = map_data;
        const MapSnapshot before_snapshot = map_snapshot();
        drag_drop_begin();
        SelectionList none;
        edit_move(kind, none, 0, 0, 0);
        edit_move(kind, list, dx, dy, 0);
        DragDrop drop = drag_drop_settle(kind, list, default_look());
        if (!drop.status.ok && drop.renumbered) {
            ++run.refused;
            continue;
        }
        std::vector<std::string> faults = soundness_new_faults(before, map_data);
        if (!faults.empty()) {
            ADD_FAILURE() << what << ": " << ::testing::PrintToString(faults);
            break;
        }
        if (undo_record("move", kind, list, kind, none, false) == UNDO_STEP) {
            ++recorded;
            ++run.kept;
        }
    }
    int mode = OBJ_LINE;
    SelectionList selection;
    int undone = 0;
    while (undo_undo(&mode, &selection)) {
        ++undone;
    }
    EXPECT_EQ(undone, recorded);
    EXPECT_EQ(map_difference(start, map_snapshot()), "") << "after undoing every step";
    undo_clear();
    return run;
}

TEST(DragRandom, FixtureRooms) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        map_builder_reset();
        build_square(0, 0, 512);
        build_square(640, 0, 256);
        build_square(128, 128, 128);   // a room in the void inside the big one's box: apart
        DragRun run = drag_randomly(seed, 60, 400);
        EXPECT_GT(run.kept, 20);
    }
}

TEST(DragRandom, Freedoom2Maps) {
    for (int map : {1, 12}) {
        SCOPED_TRACE(map);
        if (!freedoom2_load(map)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        // Moves of up to 32 units, as a mapper nudges things: most of them still cross a
        // neighbour's lines and are refused, but some are kept.
        DragRun run = drag_randomly(static_cast<unsigned>(map) * 5u, 30, 32);
        EXPECT_GT(run.kept, 3);
        map_free();
    }
}

}  // namespace
