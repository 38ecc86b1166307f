// The split of lines at dropped vertexes looks at nearby lines only; here it is compared
// with the procedure written out literally (every vertex against every line, in number
// order) on random maps crowded enough for many splits, and on freedoom2.wad MAP01.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "map/map_id.h"
#include "support/default_look.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/printed.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

namespace {

// For each listed vertex from the head, each line that existed when the vertex's turn came
// and passes within 3 units of it, not ending at it nor at its position, is split there.
void literal_split_at_vertexes(const SelectionList& list) {
    for (int v : selection_walk(list)) {
        if (v < 0 || v >= map_vertex_count()) {
            continue;
        }
        Vertex at = map_data.vertexes[v];
        int count = map_line_count();
        for (int i = 0; i < count; ++i) {
            LineDef line = map_data.lines[i];
            if (line.vertex1 == v || line.vertex2 == v ||
                !search_line_touches_box(i, at.x - 3, at.y - 3, at.x + 3, at.y + 3)) {
                continue;
            }
            Vertex a = map_data.vertexes[line.vertex1];
            Vertex b = map_data.vertexes[line.vertex2];
            if ((a.x == at.x && a.y == at.y) || (b.x == at.x && b.y == at.y)) {
                continue;
            }
            edit_insert(OBJ_LINE, i, 0, 0, LOOK_UNUSED);
            int added = map_line_count() - 1;
            map_data.lines[i].vertex2 = v;
            map_data.lines[added].vertex1 = v;
            if (line.side1 >= 0) {
                map_data.lines[added].side1 = map_side_count();
                edit_insert(OBJ_SIDE, line.side1, 0, 0, default_look());
            }
            if (line.side2 >= 0) {
                map_data.lines[added].side2 = map_side_count();
                edit_insert(OBJ_SIDE, line.side2, 0, 0, default_look());
            }
        }
    }
}

// Vertexes on a small lattice with some jitter, so that many lie near lines; lines join
// random pairs, some with sides.
void random_map(std::mt19937& random) {
    map_builder_reset();
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int sector = build_sector();
    int vertexes = 4 + pick(60);
    for (int i = 0; i < vertexes; ++i) {
        build_vertex(pick(20) * 16 + pick(7) - 3, pick(20) * 16 + pick(7) - 3);
    }
    int lines = 1 + pick(80);
    for (int i = 0; i < lines; ++i) {
        int side1 = pick(3) == 0 ? -1 : build_side(sector);
        int side2 = pick(2) == 0 ? -1 : build_side(sector);
        build_line(pick(vertexes), pick(vertexes), side1, side2);
    }
}

SelectionList random_list(std::mt19937& random, int length) {
    SelectionList list;
    for (int i = 0; i < length; ++i) {
        int n = static_cast<int>(random() % static_cast<unsigned>(map_vertex_count()));
        if (!selection_contains(list, n)) {
            selection_add(list, n);
        }
    }
    return list;
}

TEST(SplitAtVertexesReference, RandomCrowdedMapsMatchTheLiteralProcedure) {
    std::mt19937 random(20261222);
    int splits = 0;
    for (int round = 0; round < 400; ++round) {
        random_map(random);
        // Short lists look at every line, long ones go through the grid.
        SelectionList list = random_list(random, 1 + static_cast<int>(random() % 40));
        MapData start = map_data;
        literal_split_at_vertexes(list);
        MapSnapshot want = map_snapshot();
        splits += map_line_count() - static_cast<int>(start.lines.size());
        map_data = start;
        ASSERT_TRUE(edit_split_lines_at_vertexes(list).ok);
        ASSERT_EQ(map_difference(want, map_snapshot()), "") << "round " << round;
        ASSERT_EQ(map_invariant_fault(), "") << "round " << round;
    }
    EXPECT_GT(splits, 400);   // the maps do make the procedure split, often
    map_builder_reset();
}

TEST(SplitAtVertexesReference, EveryVertexOfMap01) {
    std::string path = freedoom_path("freedoom2.wad");
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    std::fclose(probe);
    map_builder_reset();
    wad_reset();
    ::testing::internal::CaptureStdout();
    wad_merge_printed(path);
    ::testing::internal::GetCapturedStdout();
    map_id = {};
    map_load_printed();
    // Every vertex dropped where it is, then again after the map was moved off the grid a
    // little (every vertex 2 units east): lines running north-south now pass near them.
    for (int shifted = 0; shifted < 2; ++shifted) {
        if (shifted == 1) {
            for (int v = 0; v < map_vertex_count(); v += 3) {
                map_data.vertexes[static_cast<std::size_t>(v)].x += 2;
            }
        }
        SelectionList all;
        for (int v = 0; v < map_vertex_count(); ++v) {
            selection_add(all, v);
        }
        MapData start = map_data;
        literal_split_at_vertexes(all);
        MapSnapshot want = map_snapshot();
        map_data = start;
        ASSERT_TRUE(edit_split_lines_at_vertexes(all).ok);
        EXPECT_EQ(map_difference(want, map_snapshot()), "") << shifted;
        EXPECT_EQ(map_invariant_fault(), "");
        if (shifted == 1) {
            EXPECT_GT(map_line_count(), static_cast<int>(start.lines.size()));
        }
    }
    map_free();
    map_builder_reset();
    wad_reset();
    map_id = {};
}

}  // namespace
