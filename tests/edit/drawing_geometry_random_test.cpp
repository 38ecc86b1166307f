// Random drawings into fixture rooms and into freedoom2 MAP01 and MAP12: random polylines,
// their points snapped as the editor snaps them (to vertexes, onto lines, to the grid), each
// drawing either applied with the map left sound by the independent checker or refused with
// the map unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/drawing_geometry.h"
#include "edit/objects.h"
#include "support/default_look.h"
#include "support/drawing_check.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/map_compare.h"

namespace {

// Draws `count` random polylines into map_data, checking after each; returns how many were
// applied.
int draw_randomly(unsigned seed, int count, int spread) {
    std::mt19937 rng(seed);
    int applied = 0;
    for (int round = 0; round < count; ++round) {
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
        } else {
            EXPECT_EQ(map_difference(before_snapshot, map_snapshot()), "")
                << "round " << round << ": " << drawn.message;
        }
    }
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
