// Misc operations on small built maps: free tag, rotate and scale, merging vertexes and
// sectors, splitting lines (also at dropped vertexes), flipping; their refusals at the
// record limit and the coordinate range.
#include "edit/misc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "edit/objects.h"
#include "map/object_kind.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/map_positions.h"
#include "support/selection_lists.h"

namespace {

Position line_start(int line) {
    const Vertex& v = map_data.vertexes[map_data.lines[line].vertex1];
    return {v.x, v.y};
}

Position line_end(int line) {
    const Vertex& v = map_data.vertexes[map_data.lines[line].vertex2];
    return {v.x, v.y};
}

constexpr double DEGREE = 0.0174533;   // what the menu multiplies the typed degrees by

class MiscTest : public ::testing::Test {
protected:
    void SetUp() override {
        map_builder_reset();
        edit_state = {};
    }
    void TearDown() override {
        map_builder_reset();
        edit_state = {};
    }
};

// ---- free tag ----

TEST_F(MiscTest, FreeTagSkipsLineAndSectorTags) {
    EXPECT_EQ(edit_free_tag(), 1);   // no tags at all
    int room = build_square(0, 0, 64);
    map_data.lines[0].tag = 1;
    map_data.lines[1].tag = 2;
    map_data.lines[2].tag = 4;
    map_data.sectors[room].tag = 3;
    EXPECT_EQ(edit_free_tag(), 5);
    map_data.sectors[room].tag = 32767;   // the largest tag, far from the gap
    EXPECT_EQ(edit_free_tag(), 3);
}

// ---- rotate and scale ----

TEST_F(MiscTest, RotateTwoThingsQuarterTurnAboutTheirCentre) {
    build_thing(0, 0);
    build_thing(100, 0);
    EXPECT_TRUE(edit_rotate_scale(OBJ_THING, list_reading({0, 1}), 90 * DEGREE, 1.0).ok);
    EXPECT_EQ(thing_positions(), (std::vector<Position>{{50, -50}, {50, 50}}));
    EXPECT_TRUE(map_data.changed);
}

TEST_F(MiscTest, NoTurnLeavesThingsButSnapsVertexesToEight) {
    build_thing(3, 5);
    build_thing(-13, 21);
    EXPECT_TRUE(edit_rotate_scale(OBJ_THING, list_reading({0, 1}), 0.0, 1.0).ok);
    EXPECT_EQ(thing_positions(), (std::vector<Position>{{3, 5}, {-13, 21}}));
    EXPECT_FALSE(map_data.changed);

    build_vertex(3, 5);
    build_vertex(13, -13);
    build_vertex(-4, 100);
    build_vertex(-5, 3);
    EXPECT_TRUE(edit_rotate_scale(OBJ_VERTEX, list_reading({0, 1, 2, 3}), 0.0, 1.0).ok);
    // Nearest multiples of 8, halves going up: -4 goes to 0, -5 to -8.
    EXPECT_EQ(vertex_positions(),
              (std::vector<Position>{{0, 8}, {16, -16}, {0, 104}, {-8, 0}}));
}

TEST_F(MiscTest, HalfScaleDrawsVertexesToTheCentre) {
    build_vertex(0, 0);
    build_vertex(64, 0);
    build_vertex(500, 500);   // not listed: stays
    EXPECT_TRUE(edit_rotate_scale(OBJ_VERTEX, list_reading({0, 1}), 0.0, 0.5).ok);
    EXPECT_EQ(vertex_positions(), (std::vector<Position>{{16, 0}, {48, 0}, {500, 500}}));
}

TEST_F(MiscTest, LinesAndSectorsTurnTheirVertexesOnce) {
    // A square room turned a quarter about its centre lands on its own corners, each one
    // moved once although two lines share it.
    build_square(0, 0, 128);
    build_vertex(1000, 1000);   // a vertex of no listed line
    EXPECT_TRUE(edit_rotate_scale(OBJ_SECTOR, list_reading({0}), 90 * DEGREE, 1.0).ok);
    EXPECT_EQ(vertex_positions(),
              (std::vector<Position>{{128, 0}, {0, 0}, {0, 128}, {128, 128}, {1000, 1000}}));
    // Lines 0 and 1 share vertex 1: three distinct vertexes (128,0), (0,0), (0,128) with
    // the centre (43, 43); a half turn about it gives (-42,86), (86,86), (86,-42), which
    // snap to multiples of 8.
    EXPECT_TRUE(edit_rotate_scale(OBJ_LINE, list_reading({0, 1}), 180 * DEGREE, 1.0).ok);
    EXPECT_EQ(vertex_positions(),
              (std::vector<Position>{{-40, 88}, {88, 88}, {88, -40}, {128, 128}, {1000, 1000}}));
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(MiscTest, RotationPastTheMapEdgeIsRefused) {
    build_thing(30000, 0);
    build_thing(32000, 0);
    build_vertex(-32000, 0);
    build_vertex(-30000, 0);
    MapSnapshot before = map_snapshot();
    const Status things = edit_rotate_scale(OBJ_THING, list_reading({0, 1}), 0.0, 10.0);
    const Status vertexes = edit_rotate_scale(OBJ_VERTEX, list_reading({0, 1}), 0.0, 3.0);
    EXPECT_FALSE(things.ok);
    EXPECT_FALSE(vertexes.ok);
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    EXPECT_FALSE(map_data.changed);
    EXPECT_EQ(vertexes.message, "Not done: past the map's edge");
}

TEST(GeomRotateOffset, TurnsCounterClockwiseAndRoundsHalvesUp) {
    struct Case {
        int dx, dy;
        double degrees, scale;
        int want_dx, want_dy;
    };
    const Case cases[] = {
        {10, 0, 90, 1.0, 0, 10},      // counter-clockwise: east turns north
        {10, 0, -90, 1.0, 0, -10},
        {0, 10, 90, 1.0, -10, 0},
        {3, 0, 0, 0.5, 2, 0},         // 1.5 rounds up
        {-3, 0, 0, 0.5, -1, 0},       // -1.5 rounds up too
        {0, 0, 45, 2.0, 0, 0},
        {100, 0, 45, 1.0, 71, 71},
    };
    for (const Case& c : cases) {
        int dx = c.dx;
        int dy = c.dy;
        geom_rotate_offset(dx, dy, c.degrees * DEGREE, c.scale);
        EXPECT_EQ(Position(dx, dy), Position(c.want_dx, c.want_dy))
            << c.dx << "," << c.dy << " by " << c.degrees << " x" << c.scale;
    }
}

// ---- merging vertexes ----

TEST_F(MiscTest, MergeVertexesKeepsTheHeadAndDropsLinesBetweenThem) {
    for (int i = 0; i < 10; ++i) {
        build_vertex(i * 10, 0);
    }
    int s = build_sector();
    build_line(5, 9, build_side(s));   // 0: between the merged and the keeper: goes
    build_line(5, 2, build_side(s));   // 1: now runs from the keeper
    build_line(3, 5, build_side(s));   // 2: now runs to the keeper
    build_line(9, 1, build_side(s));   // 3: untouched
    SelectionList list = list_reading({9, 5});   // 5 selected first, then 9: 9 is the head
    edit_merge_vertexes(list);
    EXPECT_TRUE(selection_empty(list));
    EXPECT_EQ(map_vertex_count(), 9);
    ASSERT_EQ(map_line_count(), 3);
    EXPECT_EQ(line_start(0), Position(90, 0));
    EXPECT_EQ(line_end(0), Position(20, 0));
    EXPECT_EQ(line_start(1), Position(30, 0));
    EXPECT_EQ(line_end(1), Position(90, 0));
    EXPECT_EQ(line_start(2), Position(90, 0));
    EXPECT_EQ(line_end(2), Position(10, 0));
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(MiscTest, MergeThreeVertexesDeletesTheLinesAmongThem) {
    // A triangle 0-1-2 with a tail 2-3: merging 0, 1 into 2 leaves only the tail.
    build_vertex(0, 0);
    build_vertex(64, 0);
    build_vertex(32, 64);
    build_vertex(32, 128);
    build_line(0, 1);
    build_line(1, 2);
    build_line(2, 0);
    build_line(2, 3);
    build_line(3, 0);   // from the keeper's tail back to a merged vertex: rejoins the keeper
    SelectionList list = list_reading({2, 1, 0});
    edit_merge_vertexes(list);
    EXPECT_EQ(vertex_positions(), (std::vector<Position>{{32, 64}, {32, 128}}));
    ASSERT_EQ(map_line_count(), 2);
    EXPECT_EQ(line_start(0), Position(32, 64));
    EXPECT_EQ(line_end(0), Position(32, 128));
    EXPECT_EQ(line_start(1), Position(32, 128));
    EXPECT_EQ(line_end(1), Position(32, 64));
    EXPECT_EQ(map_invariant_fault(), "");
}

// ---- splitting lines ----

TEST_F(MiscTest, SplitLineAtItsMiddleWithCopiedSides) {
    int a = build_sector();
    int b = build_sector();
    int v0 = build_vertex(0, 0);
    int v1 = build_vertex(7, 3);
    int s1 = build_side(a, "STARTAN3");
    int s2 = build_side(b, "-");
    map_data.sides[s1].x_offset = 12;
    build_line(v0, v1, s1, s2, 4);
    map_data.lines[0].type = 11;
    map_data.lines[0].tag = 7;
    SelectionList list = list_reading({0});
    ASSERT_TRUE(edit_split_lines(list).ok);
    EXPECT_EQ(from_head(list), std::vector<int>{0});   // the first half stays selected
    EXPECT_EQ(vertex_positions(), (std::vector<Position>{{0, 0}, {7, 3}, {3, 1}}));
    ASSERT_EQ(map_line_count(), 2);
    EXPECT_EQ(line_start(0), Position(0, 0));
    EXPECT_EQ(line_end(0), Position(3, 1));
    EXPECT_EQ(line_start(1), Position(3, 1));
    EXPECT_EQ(line_end(1), Position(7, 3));
    const LineDef& half = map_data.lines[1];
    EXPECT_EQ(half.flags, 4);
    EXPECT_EQ(half.type, 11);
    EXPECT_EQ(half.tag, 7);
    ASSERT_EQ(map_side_count(), 4);
    EXPECT_EQ(half.side1, 2);
    EXPECT_EQ(half.side2, 3);
    EXPECT_EQ(std::memcmp(&map_data.sides[2], &map_data.sides[s1], sizeof(SideDef)), 0);
    EXPECT_EQ(std::memcmp(&map_data.sides[3], &map_data.sides[s2], sizeof(SideDef)), 0);
    EXPECT_EQ(map_invariant_fault(), "");

    // Negative ends: the middle truncates toward zero; a line without sides gets none.
    map_builder_reset();
    build_vertex(-7, -3);
    build_vertex(0, 0);
    build_line(0, 1);
    ASSERT_TRUE(edit_split_lines(list_reading({0})).ok);
    EXPECT_EQ(vertex_positions()[2], Position(-3, -1));
    EXPECT_EQ(map_data.lines[1].side1, -1);
    EXPECT_EQ(map_side_count(), 0);
}

// A line whose middle, truncated to whole units, falls on one of its ends has no two halves:
// it stays whole rather than leave a line of no length.
TEST_F(MiscTest, SplitLeavesLinesTooShortForTwoHalvesWhole) {
    struct Case {
        Position end;
        int lines_after;
    };
    const Case cases[] = {{{1, 0}, 1}, {{1, 1}, 1}, {{-1, -1}, 1}, {{0, -1}, 1}, {{2, 0}, 2}, {{3, 1}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.end));
        map_builder_reset();
        int s = build_sector();
        build_line(build_vertex(0, 0), build_vertex(c.end.first, c.end.second), build_side(s));
        ASSERT_TRUE(edit_split_lines(list_reading({0})).ok);
        EXPECT_EQ(map_line_count(), c.lines_after);
        for (int n = 0; n < map_line_count(); ++n) {
            EXPECT_NE(line_start(n), line_end(n)) << "line " << n;
        }
        EXPECT_EQ(map_invariant_fault(), "");
    }
}

// Fills the line array to the record limit with copies of one far-off line from vertex 0
// to vertex 1.
void lines_fill_to_limit() {
    LineDef filler;
    filler.vertex1 = 0;
    filler.vertex2 = 1;
    map_data.lines.resize(MAP_VANILLA_RECORD_LIMIT, filler);
}

TEST_F(MiscTest, SplitsPastTheRecordLimitAreRefusedWithNothingAdded) {
    build_vertex(5000, 5000);
    build_vertex(5010, 5000);
    build_vertex(0, 0);
    build_vertex(64, 0);
    int dropped = build_vertex(32, 2);
    int s = build_sector();
    build_line(2, 3, build_side(s));
    lines_fill_to_limit();
    map_data.changed = false;
    MapSnapshot before = map_snapshot();
    const Status split = edit_split_lines(list_reading({0}));
    EXPECT_FALSE(split.ok);
    EXPECT_EQ(split.message, "Not done: over 32767 lines");
    EXPECT_FALSE(edit_split_lines_at_vertexes(list_reading({dropped})).ok);
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    EXPECT_FALSE(map_data.changed);
    // One line fewer: the split fits.
    map_data.lines.pop_back();
    EXPECT_TRUE(edit_split_lines_at_vertexes(list_reading({dropped})).ok);
    EXPECT_EQ(map_line_count(), MAP_VANILLA_RECORD_LIMIT);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(MiscTest, DroppedVertexSplitsLinesWithinThreeUnits) {
    struct Case {
        int x, y;       // where the vertex is dropped beside the line (0,0)-(64,0)
        bool splits;
    };
    const Case cases[] = {
        {32, 2, true},  {32, -3, true}, {32, 4, false}, {32, -4, false},
        {66, 1, true},  // beyond the end but within the box: the line is stretched to it
        {64, 0, false}, // on the end's position: a half of no length is never made
    };
    for (const Case& c : cases) {
        map_builder_reset();
        int s = build_sector();
        build_vertex(0, 0);
        build_vertex(64, 0);
        int side = build_side(s);
        build_line(0, 1, side);
        int v = build_vertex(c.x, c.y);
        map_data.changed = false;
        EXPECT_TRUE(edit_split_lines_at_vertexes(list_reading({v})).ok);
        EXPECT_EQ(map_line_count(), c.splits ? 2 : 1) << c.x << "," << c.y;
        EXPECT_EQ(map_data.changed, c.splits);
        if (c.splits) {
            EXPECT_EQ(line_end(0), Position(c.x, c.y));
            EXPECT_EQ(line_start(1), Position(c.x, c.y));
            EXPECT_EQ(line_end(1), Position(64, 0));
            EXPECT_EQ(map_data.lines[1].side1, 1);   // a copy of the first side
            EXPECT_EQ(map_data.sides[1].sector, s);
        }
        EXPECT_EQ(map_invariant_fault(), "");
    }
}

TEST_F(MiscTest, DroppedVertexLeavesItsOwnLinesAlone) {
    // Vertex 1 ends both lines; vertex 3 lies on line 0 and is the start of line 2.
    build_vertex(0, 0);
    build_vertex(64, 0);
    build_vertex(64, 64);
    build_vertex(20, 0);
    build_line(0, 1);
    build_line(1, 2);
    build_line(3, 2);
    EXPECT_TRUE(edit_split_lines_at_vertexes(list_reading({1, 3})).ok);
    ASSERT_EQ(map_line_count(), 4);   // only line 0 is split, at vertex 3
    EXPECT_EQ(line_end(0), Position(20, 0));
    EXPECT_EQ(line_start(3), Position(20, 0));
    EXPECT_EQ(line_end(3), Position(64, 0));
}

// ---- merging sectors ----

TEST_F(MiscTest, MergeSectorsKeepsTheHeadUnderItsNewNumber) {
    for (int i = 0; i < 7; ++i) {
        build_square(i * 200, 0, 128);
    }
    // A two-sided line between sectors 2 and 6 stays, with both sides in the kept one.
    int v0 = build_vertex(2000, 0);
    int v1 = build_vertex(2000, 64);
    int shared = build_line(v0, v1, build_side(2), build_side(6), 4);
    SelectionList list = list_reading({6, 2});   // 2 selected first, then 6
    edit_merge_sectors(list);
    EXPECT_EQ(from_head(list), std::vector<int>{5});
    EXPECT_EQ(map_sector_count(), 6);
    // Sides of sectors 2 and 6 are all in 5 now; sectors 3 to 5 moved down to 2 to 4.
    for (int line = 0; line < 28; ++line) {
        int room = line / 4;
        int want = room == 2 || room == 6 ? 5 : (room > 2 ? room - 1 : room);
        EXPECT_EQ(map_data.sides[map_data.lines[line].side1].sector, want) << line;
    }
    EXPECT_EQ(map_data.sides[map_data.lines[shared].side1].sector, 5);
    EXPECT_EQ(map_data.sides[map_data.lines[shared].side2].sector, 5);
    EXPECT_EQ(map_line_count(), 29);
    EXPECT_EQ(map_invariant_fault(), "");
}

// ---- flipping ----

TEST_F(MiscTest, SwapSidesAndFlipLineOnAOneSidedLine) {
    int s = build_sector();
    build_vertex(0, 0);
    build_vertex(64, 0);
    int side = build_side(s);
    build_line(0, 1, side);
    edit_flip_lines(list_reading({0}), false);   // Swap Sides
    EXPECT_EQ(map_data.lines[0].side1, -1);
    EXPECT_EQ(map_data.lines[0].side2, side);
    EXPECT_EQ(map_data.lines[0].vertex1, 0);
    EXPECT_EQ(map_data.lines[0].vertex2, 1);
    EXPECT_TRUE(map_data.changed);
    edit_flip_lines(list_reading({0}), true);    // Flip Line: the ends too
    EXPECT_EQ(map_data.lines[0].side1, side);
    EXPECT_EQ(map_data.lines[0].side2, -1);
    EXPECT_EQ(map_data.lines[0].vertex1, 1);
    EXPECT_EQ(map_data.lines[0].vertex2, 0);
}

}  // namespace
