// Random drawings into fixture rooms and into freedoom2 MAP01 and MAP12: random polylines,
// their points snapped as the editor snaps them (to vertexes, onto lines, to the grid), each
// drawing either applied with the map left sound by the independent checkers or refused with
// the map unchanged. Between them random deletes of lines, vertexes and sectors, which must
// leave the map as sound; every step goes into an undo history, and undoing them all gives
// back the map it started from.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/drawing_geometry.h"
#include "edit/objects.h"
#include "edit/undo_store.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/drawing_check.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/soundness.h"

namespace {

// A delete of up to four random lines, vertexes or sectors; its name.
std::string delete_randomly(std::mt19937& rng) {
    static const int kinds[] = {OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR};
    int kind = kinds[rng() % 3];
    int count = map_object_count(kind);
    SelectionList list;
    for (int i = 1 + static_cast<int>(rng() % 4); i > 0 && count > 0; --i) {
        int n = static_cast<int>(rng() % static_cast<unsigned>(count));
        if (!selection_contains(list, n)) {
            selection_add(list, n);
        }
    }
    std::string what = "delete of kind " + std::to_string(kind) + ":";
    for (int n : list.numbers) {
        what += " " + std::to_string(n);
    }
    edit_delete(kind, list, default_look());
    return what;
}

// Draws `count` random polylines into map_data (a quarter of the steps random deletes
// instead), checking after each; returns how many drawings were applied. The map must
// start sound; at the end every step is undone and the map must be the one it began as.
int draw_randomly(unsigned seed, int count, int spread) {
    std::mt19937 rng(seed);
    int applied = 0;
    const MapSnapshot start = map_snapshot();
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{}) << "the map starts sound";
    undo_start(std::size_t{1} << 30);
    int recorded = 0;
    auto record = [&] {
        SelectionList none;
        if (undo_record("step", OBJ_LINE, none, OBJ_LINE, none, false) == UNDO_STEP) {
            ++recorded;
        }
    };
    for (int round = 0; round < count; ++round) {
        if (rng() % 4 == 0) {
            MapData before = map_data;
            std::string what = delete_randomly(rng);
            std::vector<std::string> faults = soundness_new_faults(before, map_data);
            if (!faults.empty()) {
                ADD_FAILURE() << "round " << round << ", " << what << ": "
                              << ::testing::PrintToString(faults);
                return applied;
            }
            record();
            continue;
        }
        // Points near a random vertex of the map (or the origin), within `spread`.
        int cx = 0, cy = 0;
        if (!map_data.vertexes.empty()) {
            const Vertex& v = map_data.vertexes[rng() % map_data.vertexes.size()];
            cx = v.x;
            cy = v.y;
        }
        int grid = std::vector<int>{0, 8, 16, 32, 64}[rng() % 5];
        int n = 2 + static_cast<int>(rng() % 5);
        std::vector<DrawPoint> points;
        for (int i = 0; i < n; ++i) {
            int x = cx + static_cast<int>(rng() % (2 * spread + 1)) - spread;
            int y = cy + static_cast<int>(rng() % (2 * spread + 1)) - spread;
            points.push_back(drawing_snap(x, y, 8, grid));
        }
        bool closed = rng() % 3 != 0;
        MapData before = map_data;
        MapSnapshot before_snapshot = map_snapshot();
        const Status drawn = drawing_apply(points, closed, default_look());
        if (drawn.ok) {
            ++applied;
            std::string fault = drawing_fault(before);
            if (!fault.empty()) {
                std::string where;
                for (const DrawPoint& p : points) {
                    where += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + " line " +
                             std::to_string(p.line) + ")";
                }
                ADD_FAILURE() << "round " << round << (closed ? " closed" : " open") << where
                              << ": " << fault;
                return applied;
            }
            std::vector<std::string> faults = soundness_new_faults(before, map_data);
            if (!faults.empty()) {
                ADD_FAILURE() << "round " << round << (closed ? " closed" : " open") << ": "
                              << ::testing::PrintToString(faults);
                return applied;
            }
            record();
        } else {
            EXPECT_EQ(map_difference(before_snapshot, map_snapshot()), "")
                << "round " << round << ": " << drawn.message;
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
    return applied;
}

TEST(DrawingRandom, FixtureRooms) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        map_builder_reset();
        build_square(0, 0, 512);
        build_square(640, 0, 256);
        int applied = draw_randomly(seed, 60, 400);
        EXPECT_GT(applied, 20);
    }
}

TEST(DrawingRandom, Freedoom2Maps) {
    for (int map : {1, 12}) {
        SCOPED_TRACE(map);
        if (!freedoom2_load(map)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        int applied = draw_randomly(static_cast<unsigned>(map) * 7u, 40, 256);
        EXPECT_GT(applied, 10);
        map_free();
    }
}

// Rooms scattered over cells of 512 (some with a pillar, whose inside stays void), then
// rectangles drawn around groups of them, on the cells' borders or anywhere: the rooms' outer
// walls in the new sector's open space must face it, the pillars' insides must not.
TEST(DrawingRandom, CourtyardsAroundRandomRooms) {
    std::mt19937 rng(11);
    int applied = 0;
    for (int round = 0; round < 40; ++round) {
        map_builder_reset();
        for (int cell = 0; cell < 9; ++cell) {
            if (rng() % 3 == 0) {
                continue;
            }
            int size = 128 + 64 * static_cast<int>(rng() % 5);
            int x = (cell % 3) * 512 + 32 + 8 * static_cast<int>(rng() % 8);
            int y = (cell / 3) * 512 + 32 + 8 * static_cast<int>(rng() % 8);
            int room = build_square(x, y, size);
            if (rng() % 2 == 0) {
                int c = size / 2;
                int v0 = build_vertex(x + c - 16, y + c - 16), v1 = build_vertex(x + c + 16, y + c - 16),
                    v2 = build_vertex(x + c + 16, y + c + 16), v3 = build_vertex(x + c - 16, y + c + 16);
                build_line(v0, v1, build_side(room));
                build_line(v1, v2, build_side(room));
                build_line(v2, v3, build_side(room));
                build_line(v3, v0, build_side(room));
            }
        }
        int x0 = 512 * static_cast<int>(rng() % 2) - 16;
        int y0 = 512 * static_cast<int>(rng() % 2) - 16;
        int x1 = x0 + 512 * (1 + static_cast<int>(rng() % 2)) + (rng() % 4 == 0 ? 200 : 0);
        int y1 = y0 + 512 * (1 + static_cast<int>(rng() % 2));
        std::vector<DrawPoint> points{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        MapData before = map_data;
        MapSnapshot snapshot = map_snapshot();
        const Status drawn = drawing_apply(points, true, default_look());
        if (drawn.ok) {
            ++applied;
            ASSERT_EQ(drawing_fault(before), "") << "round " << round;
        } else {
            EXPECT_EQ(map_difference(snapshot, map_snapshot()), "") << drawn.message;
        }
    }
    EXPECT_GT(applied, 30);
}

}  // namespace
