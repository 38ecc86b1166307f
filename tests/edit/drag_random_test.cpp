// Random drags dropped as the editor drops them, on fixture rooms and on freedoom2 MAP01 and
// MAP12: lines, vertexes and sectors moved by random grid steps, each drop either joined
// with the map left as sound as before by the independent checker, or refused with the map
// exactly as the drag found it. Random pastes likewise: sectors copied out of the map and
// pasted back at random offsets, whole units off the grid, so that their lines cross the
// map's at crossings rounded to whole units. Every step goes into an undo history, and
// undoing them all gives back the map it started from.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "edit/clipboard.h"
#include "edit/objects.h"
#include "edit/undo_store.h"
#include "editor/drag_drop.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"

namespace {

// The outcome of `count` random steps; the map must start sound.
struct DragRun {
    int kept = 0;      // steps that changed the map and kept it sound
    int refused = 0;   // steps put back
};

// Up to three distinct random objects of `kind`; empty when there are none.
SelectionList random_objects(std::mt19937& rng, int kind) {
    SelectionList list;
    int objects = map_object_count(kind);
    for (int i = objects > 0 ? 1 + static_cast<int>(rng() % 3) : 0; i > 0; --i) {
        int n = static_cast<int>(rng() % static_cast<unsigned>(objects));
        if (!selection_contains(list, n)) {
            selection_add(list, n);
        }
    }
    return list;
}

// A whole number from -spread to spread in steps of `step`.
int random_offset(std::mt19937& rng, int spread, int step) {
    return step * (static_cast<int>(rng() % static_cast<unsigned>(2 * spread / step + 1)) -
                   spread / step);
}

// One random step on map_data: false when it was refused (the map must then be as it was).
// `what` is filled in with what it did, for a failure's message.
using RandomStep = std::function<bool(std::mt19937& rng, std::string& what)>;

// `count` random steps: each kept one must leave no new fault, each refused one the map as
// it was, and undoing them all must give back the start.
DragRun run_randomly(unsigned seed, int count, const RandomStep& step) {
    std::mt19937 rng(seed);
    DragRun run;
    const MapSnapshot start = map_snapshot();
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{}) << "the map starts sound";
    undo_start(std::size_t{1} << 30);
    int recorded = 0;
    for (int round = 0; round < count; ++round) {
        std::string what = "round " + std::to_string(round) + ", ";
        const MapData before = map_data;
        const MapSnapshot before_snapshot = map_snapshot();
        if (!step(rng, what)) {
            ++run.refused;
            EXPECT_EQ(map_difference(before_snapshot, map_snapshot()), "") << what << " refused";
            continue;
        }
        std::vector<std::string> faults = soundness_new_faults(before, map_data);
        if (!faults.empty()) {
            ADD_FAILURE() << what << ": " << ::testing::PrintToString(faults);
            map_data = before;
            break;
        }
        if (undo_record("step", OBJ_LINE, SelectionList{}, OBJ_LINE, SelectionList{}, false) ==
            UNDO_STEP) {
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

std::string listed(const SelectionList& list) {
    std::string text;
    for (int n : list.numbers) {
        text += " " + std::to_string(n);
    }
    return text;
}

// Lines, vertexes or sectors dragged by random grid steps of up to `spread` and dropped.
DragRun drag_randomly(unsigned seed, int count, int spread) {
    return run_randomly(seed, count, [spread](std::mt19937& rng, std::string& what) {
        static const int kinds[] = {OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR};
        int kind = kinds[rng() % 3];
        SelectionList list = random_objects(rng, kind);
        int dx = random_offset(rng, spread, 8);
        int dy = random_offset(rng, spread, 8);
        what += "kind " + std::to_string(kind) + " by (" + std::to_string(dx) + "," +
                std::to_string(dy) + "):" + listed(list);
        if (selection_empty(list)) {
            return true;
        }
        drag_drop_begin();
        edit_move(kind, SelectionList{}, 0, 0, 0);
        edit_move(kind, list, dx, dy, 0);
        DragDrop drop = drag_drop_settle(kind, list, default_look());
        return drop.status.ok || !drop.renumbered;
    });
}

// Sectors of the map copied and pasted back at random offsets of up to `spread` units.
DragRun paste_randomly(unsigned seed, int count, int spread) {
    return run_randomly(seed, count, [spread](std::mt19937& rng, std::string& what) {
        SelectionList list = random_objects(rng, OBJ_SECTOR);
        int dx = random_offset(rng, spread, 1);
        int dy = random_offset(rng, spread, 1);
        what += "sectors" + listed(list) + " pasted at (" + std::to_string(dx) + "," +
                std::to_string(dy) + ")";
        if (selection_empty(list)) {
            return true;
        }
        MapData piece = clipboard_extract(OBJ_SECTOR, list);
        return clipboard_paste(piece, dx, dy, default_look()).ok;
    });
}

TEST(DragRandom, FixtureRooms) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        map_builder_reset();
        build_square(0, 0, 512);
        build_square(640, 0, 256);
        build_square(128, 128, 128);   // a room in the void inside the big one's box: apart
        DragRun run = drag_randomly(seed, 60, 400);
        // A rough floor: a kept drop that crosses lines leaves crossings rounded to whole
        // units, and as they pile up (the map grows to 200-450 lines) more drops meet lines
        // too close together to join and are refused (21 to 30 of 60 are kept).
        EXPECT_GT(run.kept, 15);
    }
}

TEST(PasteRandom, FixtureRooms) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        // A room with a hole, and beside it a room with slanting walls: the pastes' lines
        // cross those walls between whole units.
        room_with_inner("-", "-");
        int slant = build_sector();
        int v[4] = {build_vertex(300, 10), build_vertex(330, 300), build_vertex(600, 260),
                    build_vertex(550, -40)};
        for (int k = 0; k < 4; ++k) {
            build_line(v[k], v[(k + 1) % 4], build_side(slant));
        }
        DragRun run = paste_randomly(seed, 40, 300);
        EXPECT_GT(run.kept, 0);
    }
}

TEST(PasteRandom, Freedoom2Map01) {
    if (!freedoom2_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    DragRun run = paste_randomly(7, 30, 256);
    EXPECT_GT(run.kept, 0);
    map_free();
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
