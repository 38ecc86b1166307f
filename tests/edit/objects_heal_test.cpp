// Deletes heal the sectors they touch: a line between two sectors joins them, an inner
// sector whose lines all go goes with its sides, a sector deleted leaves proper walls, and a
// sector opened by a lost wall goes; each result is held to the independent soundness check.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/map_builder.h"
#include "support/map_invariant.h"
#include "support/selection_lists.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"

namespace {

// Builds small maps, runs one delete on each and checks which lines, sides and sectors are left.
// Everything passes through the global map_data: a builder fills it, the delete changes it in
// place and the checks read it. The numbers to delete and the expected counts rely on records
// being numbered from 0 in the order they were built. A table drives the first test, the second
// follows the textures of the walls left behind, and the last compares faults before and after. A
// texture field has no closing zero when its name fills all eight bytes, so name_of reads it with
// a bound.
std::string name_of(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

class ObjectsHeal : public ::testing::Test {
protected:
    void SetUp() override {
        map_builder_reset();
        // The editing state is global as well, so it is cleared with the map and no test starts
        // from what another left.
        edit_state = {};
    }
    void TearDown() override { map_builder_reset(); }
};

TEST_F(ObjectsHeal, EachDeleteLeavesTheMapSound) {
    struct Case {
        const char* what;
        // A std::function takes both the named fixtures, such as two_rooms, and lambdas that pass
        // arguments or add to a fixture.
        std::function<void()> build;
        int kind;
        std::vector<int> numbers;
        std::function<void()> expect;   // what the map holds afterwards
    };
    const std::vector<Case> cases = {
        {"the line between two rooms joins them; the larger keeps its number and fields",
         two_rooms, OBJ_LINE, {2},
         [] {
             // The count is demanded before sector 0 is read. A failed ASSERT leaves only this
             // lambda, so the remaining rows still run.
             ASSERT_EQ(map_data.sectors.size(), 1u);
             // The light shows which room survived: 200 here, against 160 in the last row, where
             // room B is lost.
             EXPECT_EQ(map_data.sectors[0].light, 200);
             EXPECT_EQ(map_data.sides.size(), 7u);   // the shared line's two sides went
             EXPECT_EQ(map_data.lines.size(), 7u);
         }},
        {"one vertex of an inner sector: the inner area joins the room", [] {
             room_with_inner("-", "-");
         }, OBJ_VERTEX, {4},
         [] {
             ASSERT_EQ(map_data.sectors.size(), 1u);
             EXPECT_EQ(map_data.sectors[0].light, 160);
             // Vertex 4 ends two of the four inner lines, so 8 lines become 6.
             ASSERT_EQ(map_data.lines.size(), 6u);
             // The two inner lines left no longer enclose anything, so both their sides must name
             // the room around them.
             for (const SideDef& side : map_data.sides) {
                 EXPECT_EQ(side.sector, 0);
             }
         }},
        {"every vertex of an inner sector: the sector and its sides go", [] {
             room_with_inner("-", "-");
         }, OBJ_VERTEX, {4, 5, 6, 7},
         [] {
             EXPECT_EQ(map_data.sectors.size(), 1u);
             EXPECT_EQ(map_data.sides.size(), 4u);
             EXPECT_EQ(map_data.lines.size(), 4u);
         }},
        {"every line of an inner sector", [] { room_with_inner("-", "-"); }, OBJ_LINE,
         {4, 5, 6, 7},
         [] {
             EXPECT_EQ(map_data.sectors.size(), 1u);
             EXPECT_EQ(map_data.sides.size(), 4u);
             // The inner corners go too, since no line uses them any more.
             EXPECT_EQ(map_data.vertexes.size(), 4u);
         }},
        {"a wall of a lone room: the opened room goes", [] { build_square(0, 0, 128); },
         OBJ_LINE, {1},
         [] {
             EXPECT_TRUE(map_data.lines.empty());
             EXPECT_TRUE(map_data.sides.empty());
             EXPECT_TRUE(map_data.sectors.empty());
             EXPECT_TRUE(map_data.vertexes.empty());
         }},
        {"every wall around a line with one sector on both sides: nothing bounds it, it goes",
         room_across_joined_line, OBJ_LINE, {0, 1, 2, 3, 4, 5},
         [] {
             EXPECT_TRUE(map_data.lines.empty());
             EXPECT_TRUE(map_data.sectors.empty());
         }},
        {"a doubled shared line: the rooms stay apart, the double's sides go",
         [] {
             two_rooms();
             map_data.lines.push_back(map_data.lines[2]);
             map_data.lines.back().side1 = static_cast<int>(build_side(0, "-"));
             map_data.lines.back().side2 = static_cast<int>(build_side(1, "-"));
             map_data.lines.back().flags = 4;
         },
         OBJ_LINE, {8},
         [] {
             EXPECT_EQ(map_data.sectors.size(), 2u);
             // Nine sides and the double's two make 11, and the delete brings them back to 9.
             EXPECT_EQ(map_data.sides.size(), 9u);
         }},
        {"a wall of room B: B goes, the shared line becomes A's wall", two_rooms, OBJ_LINE,
         {5},
         [] {
             ASSERT_EQ(map_data.sectors.size(), 1u);
             EXPECT_EQ(map_data.sectors[0].light, 160);
             // Of the eight lines, room A's three own walls and the former shared line remain.
             EXPECT_EQ(map_data.lines.size(), 4u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so each row has to empty the map itself.
        map_builder_reset();
        c.build();
        SelectionList list = list_reading(c.numbers);
        edit_delete(c.kind, list, default_look());
        EXPECT_EQ(map_invariant_fault(), "");
        // The built maps are sound, so the result is held to no faults at all.
        EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
        c.expect();
    }
}

TEST_F(ObjectsHeal, ADeletedInnerSectorLeavesWallsWithTextures) {
    struct Case {
        const char* upper;
        const char* lower;
        const char* middle;   // the walls' middle texture afterwards
    };
    // The look must outlive the loop, because the third case holds a pointer into its midtex
    // string.
    const NewLook look = default_look();
    // The wall's middle comes from the upper texture if there is one, else from the lower, else
    // from the default look.
    for (const Case& c : {Case{"BROWN1", "STARTAN3", "BROWN1"}, Case{"-", "STARTAN3", "STARTAN3"},
                          Case{"-", "-", look.midtex.c_str()}}) {
        SCOPED_TRACE(std::string(c.upper) + " " + c.lower);
        room_with_inner(c.upper, c.lower);
        for (LineDef& line : map_data.lines) {
            line.flags = static_cast<uint16_t>(line.flags | 0x20);   // secret: it must stay
        }
        edit_delete_one(OBJ_SECTOR, 1, look);
        EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
        ASSERT_EQ(map_data.lines.size(), 8u);
        for (int i = 4; i < 8; ++i) {
            const LineDef& line = map_data.lines[i];
            // The remaining side must be the line's first, whichever side of the line it was on
            // before.
            EXPECT_EQ(line.side2, -1);
            // The value is 33: 1 for impassable plus 32 for secret, with the two-sided bit 4
            // cleared.
            EXPECT_EQ(line.flags, 1 | 0x20) << "impassable, not two-sided, the rest kept";
            ASSERT_GE(line.side1, 0);
            EXPECT_EQ(name_of(map_data.sides[line.side1].middle_texture), c.middle);
        }
    }
}

TEST_F(ObjectsHeal, WhatTheDeleteDidNotTouchIsLeftAsItWas) {
    // An unused side, an unused sector and an open room away from the deleted line.
    two_rooms();
    build_side(0);
    build_sector();
    // Two lines on three vertexes cannot close an area, so this sector has faults before the
    // delete.
    int open = build_sector();
    int v = build_vertex(400, 0);
    int w = build_vertex(400, 100);
    int x = build_vertex(500, 100);
    build_line(v, w, build_side(open));
    build_line(w, x, build_side(open));
    // A full copy is needed, as the delete alters map_data in place.
    MapData before = map_data;
    std::size_t faults = soundness_faults(before).size();
    edit_delete_one(OBJ_LINE, 2, default_look());
    EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
    // With no new faults, an equal count means that none of the old ones was mended either.
    EXPECT_EQ(soundness_faults(map_data).size(), faults);
    EXPECT_EQ(map_data.sectors.size(), 3u);   // the two rooms joined; the others stay
}

}  // namespace
