// Insert, delete, copy, move and sector-from-lines on small built maps, with the map's
// reference invariant checked after every operation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/selection_lists.h"

namespace {

// A name that fills the field has no terminating zero, so strnlen stops at 8 bytes rather than
// reading on into the next field; shorter names end at their first zero.
std::string name_of(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

// Two rooms side by side: A (sector 0) from x 0 to 100, B (sector 1) from 100 to 200.
// Lines 0, 1 and 3 border only A, line 2 is the shared edge, lines 4-6 border only B. With
// `b_on_first` the shared line runs north with B on its first side; otherwise it runs south
// with A on its first side and B on its second.
void build_two_rooms(bool b_on_first) {
    // The two lights, 160 and 200, work as name tags: after a delete has renumbered the sectors, a
    // test can still tell which room it is looking at.
    int a = build_sector(0, 128, 160);
    int b = build_sector(16, 96, 200);
    int v0 = build_vertex(0, 0);
    int v1 = build_vertex(0, 100);
    int v2 = build_vertex(100, 100);
    int v3 = build_vertex(100, 0);
    int v4 = build_vertex(200, 100);
    int v5 = build_vertex(200, 0);
    build_line(v0, v1, build_side(a));
    build_line(v1, v2, build_side(a));
    if (b_on_first) {
        // The two sides are made in separate statements because C++ leaves the evaluation order of
        // function arguments open. This way the shared line's first side is side 2 and its second
        // is side 3 in both variants, and the map has eight sides, four to a room.
        int sb = build_side(b);
        int sa = build_side(a);
        build_line(v3, v2, sb, sa, 4);
    } else {
        int sa = build_side(a);
        int sb = build_side(b);
        build_line(v2, v3, sa, sb, 4);
    }
    build_line(v3, v0, build_side(a));
    build_line(v2, v4, build_side(b));
    build_line(v4, v5, build_side(b));
    build_line(v5, v3, build_side(b));
}

// The operations work on the global map_data and edit_state, so every test has to begin with both
// cleared. edit_state matters to the move tests, since it holds the reference point from which the
// next move is measured.
class Objects : public ::testing::Test {
protected:
    void SetUp() override {
        map_builder_reset();
        edit_state = {};
    }
    void TearDown() override { map_builder_reset(); }
};

TEST_F(Objects, InsertWithoutTemplateTakesTheDefaults) {
    NewLook look;
    look.midtex = "LONGNAME9";   // cut to the 8-character field
    look.floortex = "FLOOR0_1";
    look.ceiltex = "CEIL1_1";
    look.floorheight = -8;
    look.ceilheight = 72;

    // Template -1 asks for the defaults. The objects below are inserted in an order that matters:
    // the side takes the last sector, so the sector comes before it, and the line takes vertexes 0
    // and 1, so both vertexes come before it.
    ASSERT_TRUE(edit_insert(OBJ_THING, -1, 12, -34, look).ok);
    EXPECT_TRUE(map_data.changed);
    const Thing& t = map_data.things[0];
    EXPECT_EQ((std::vector<int>{t.x, t.y, t.type, t.angle, t.flags}),
              (std::vector<int>{12, -34, 1, 90, 7}));

    ASSERT_TRUE(edit_insert(OBJ_SECTOR, -1, 0, 0, look).ok);
    const Sector& s = map_data.sectors[0];
    EXPECT_EQ((std::vector<int>{s.floor_height, s.ceil_height, s.light, s.type, s.tag}),
              (std::vector<int>{-8, 72, 255, 0, 0}));
    EXPECT_EQ(name_of(s.floor_texture), "FLOOR0_1");
    EXPECT_EQ(name_of(s.ceil_texture), "CEIL1_1");
    // "CEIL1_1" has seven characters, so the byte at index 7 is the one left to be zeroed.
    EXPECT_EQ(s.ceil_texture[7], 0);   // the rest of the field is zero bytes

    ASSERT_TRUE(edit_insert(OBJ_SIDE, -1, 0, 0, look).ok);
    const SideDef& d = map_data.sides[0];
    EXPECT_EQ(name_of(d.upper_texture), "-");
    EXPECT_EQ(name_of(d.lower_texture), "-");
    EXPECT_EQ(name_of(d.middle_texture), "LONGNAME");
    EXPECT_EQ(d.sector, 0);   // the last sector
    EXPECT_EQ(d.x_offset, 0);

    ASSERT_TRUE(edit_insert(OBJ_VERTEX, -1, 40, 50, look).ok);
    ASSERT_TRUE(edit_insert(OBJ_VERTEX, -1, -60, 70, look).ok);
    // The box covers the two inserted vertexes and nothing else: its lower y is 50, where counting
    // the origin as well would have given 0.
    EXPECT_EQ((std::vector<int>{map_data.min_x, map_data.min_y, map_data.max_x, map_data.max_y}),
              (std::vector<int>{-60, 50, 40, 70}));
    ASSERT_TRUE(edit_insert(OBJ_LINE, -1, 0, 0, look).ok);
    const LineDef& l = map_data.lines[0];
    // A default line runs from vertex 0 to vertex 1, with -1 for both sides because it has none
    // yet.
    EXPECT_EQ((std::vector<int>{l.vertex1, l.vertex2, l.side1, l.side2, l.flags, l.type, l.tag}),
              (std::vector<int>{0, 1, -1, -1, 0, 0, 0}));
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(Objects, InsertLineIntoAMapWithoutVertexesLeavesItsEndUnset) {
    ASSERT_TRUE(edit_insert(OBJ_LINE, -1, 0, 0, LOOK_UNUSED).ok);
    // The default ends stay within the vertexes there are, so with none the second end becomes -1.
    // The first is still 0, which names no vertex here either.
    EXPECT_EQ(map_data.lines[0].vertex1, 0);
    EXPECT_EQ(map_data.lines[0].vertex2, -1);
    EXPECT_NE(map_invariant_fault(), "");   // the checker sees it ...
    // The argument is the number of the line that may have unset ends. Deleting that line below
    // makes the map pass the check again without the exemption.
    EXPECT_EQ(map_invariant_fault(0), "");  // ... and allows it for this one line
    edit_delete_one(OBJ_LINE, 0);
    EXPECT_EQ(map_invariant_fault(), "");
    EXPECT_TRUE(map_data.lines.empty());
}

TEST_F(Objects, InsertWithTemplateCopiesItsFields) {
    build_two_rooms(false);
    build_thing(5, 6, 3004);
    map_data.things[0].angle = 270;
    map_data.things[0].flags = 12;
    ASSERT_TRUE(edit_insert(OBJ_THING, 0, 100, 200, LOOK_UNUSED).ok);
    // The reference is taken after the insert, because appending to a vector may move its records
    // and leave an earlier reference dangling. Position comes from the arguments, (100, 200) and
    // not the template's (5, 6), while type, angle and flags come from thing 0.
    const Thing& t = map_data.things[1];
    EXPECT_EQ((std::vector<int>{t.x, t.y, t.type, t.angle, t.flags}),
              (std::vector<int>{100, 200, 3004, 270, 12}));
    ASSERT_TRUE(edit_insert(OBJ_LINE, 2, 0, 0, LOOK_UNUSED).ok);
    EXPECT_EQ(std::memcmp(&map_data.lines.back(), &map_data.lines[2], sizeof(LineDef)), 0);
    ASSERT_TRUE(edit_insert(OBJ_SIDE, 3, 0, 0, LOOK_UNUSED).ok);
    EXPECT_EQ(std::memcmp(&map_data.sides.back(), &map_data.sides[3], sizeof(SideDef)), 0);
    ASSERT_TRUE(edit_insert(OBJ_SECTOR, 1, 0, 0, LOOK_UNUSED).ok);
    EXPECT_EQ(std::memcmp(&map_data.sectors.back(), &map_data.sectors[1], sizeof(Sector)), 0);
    // A number that names no object gives the defaults.
    ASSERT_TRUE(edit_insert(OBJ_THING, 99, 0, 0, LOOK_UNUSED).ok);
    EXPECT_EQ(map_data.things.back().type, 1);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(Objects, DeletingTheOnlyThingReleasesTheArray) {
    build_thing(0, 0);
    edit_delete_one(OBJ_THING, 0);
    EXPECT_TRUE(map_data.things.empty());
    // An empty vector normally keeps its storage, so the capacity is checked as well as the size.
    // The insert that follows shows that the released array can grow again.
    EXPECT_EQ(map_data.things.capacity(), 0u);
    EXPECT_TRUE(map_data.changed);
    ASSERT_TRUE(edit_insert(OBJ_THING, -1, 3, 4, LOOK_UNUSED).ok);
    EXPECT_EQ(map_data.things.size(), 1u);
}

TEST_F(Objects, DeletingThingsRenumbersTheListBeingConsumed) {
    // Going through 2 first is the harder order. Once thing 2 is gone, the old thing 5 is number
    // 4, and a list entry still reading 5 would remove type 106 instead of 105. Both orders must
    // leave the same five things.
    for (const std::vector<int>& order : {std::vector<int>{2, 5}, std::vector<int>{5, 2}}) {
        map_builder_reset();
        for (int i = 0; i < 7; ++i) {
            build_thing(i, 0, 100 + i);
        }
        SelectionList list = list_reading(order);
        edit_delete(OBJ_THING, list);
        EXPECT_TRUE(selection_empty(list));
        std::vector<int> types;
        for (const Thing& t : map_data.things) {
            types.push_back(t.type);
        }
        EXPECT_EQ(types, (std::vector<int>{100, 101, 103, 104, 106}));
    }
}

TEST_F(Objects, DeletingAnEmptyListChangesNothing) {
    build_two_rooms(false);
    MapSnapshot before = map_snapshot();
    for (int kind : {int{OBJ_THING}, int{OBJ_LINE}, int{OBJ_SIDE}, int{OBJ_VERTEX},
                     int{OBJ_SECTOR}}) {
        SelectionList empty;
        edit_delete(kind, empty);
        // No array here holds 500 objects, so this list is not empty but names nothing, and must
        // have as little effect as the empty one.
        SelectionList nothing_named = list_reading({500});
        edit_delete(kind, nothing_named);
        ASSERT_TRUE(edit_copy(kind, empty).ok);
    }
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    // The builders leave the changed flag unset, so a true value here could only come from the
    // calls above.
    EXPECT_FALSE(map_data.changed);
}

// The four lines of a square without sides or sector, SW, NW, NE, SE from vertex 0 on:
// the renumbering of deletes, with no sector to heal.
void build_bare_square(int size) {
    // Unlike function arguments, the entries of a braced list are evaluated from left to right, so
    // the corners reliably get numbers 0 to 3 in this order.
    int v[4] = {build_vertex(0, 0), build_vertex(0, size), build_vertex(size, size),
                build_vertex(size, 0)};
    for (int k = 0; k < 4; ++k) {
        // The remainder closes the loop: for k = 3 the line runs from vertex 3 back to vertex 0.
        build_line(v[k], v[(k + 1) % 4]);
    }
}

TEST_F(Objects, DeletingAVertexOfASquare) {
    build_bare_square(64);
    edit_delete_one(OBJ_VERTEX, 1);
    EXPECT_EQ(map_invariant_fault(), "");
    ASSERT_EQ(map_data.lines.size(), 2u);
    // The lines that were 2 -> 3 and 3 -> 0 now read 1 -> 2 and 2 -> 0.
    EXPECT_EQ(map_data.lines[0].vertex1, 1);
    EXPECT_EQ(map_data.lines[0].vertex2, 2);
    EXPECT_EQ(map_data.lines[1].vertex1, 2);
    EXPECT_EQ(map_data.lines[1].vertex2, 0);
    EXPECT_EQ(map_data.vertexes.size(), 3u);   // no lone-vertex pass on behalf of a vertex
    EXPECT_TRUE(map_data.changed);
}

TEST_F(Objects, DeletingALineTakesEveryLoneVertex) {
    build_bare_square(64);
    build_vertex(500, 500);   // unconnected, vertex 4
    edit_delete_one(OBJ_LINE, 0);   // 0 -> 1, both ends still used by other lines
    EXPECT_EQ(map_invariant_fault(), "");
    EXPECT_EQ(map_data.lines.size(), 3u);
    ASSERT_EQ(map_data.vertexes.size(), 4u);
    // Vertex 3 is still the south-east corner at x 64, so the vertex that went was number 4, the
    // unconnected one, although the deleted line had nothing to do with it.
    EXPECT_EQ(map_data.vertexes[3].x, 64);
    // Two lines in one go: the vertex both used goes too, and the others are renumbered.
    SelectionList list = list_reading({0, 1});   // were lines 1 -> 2 and 2 -> 3
    edit_delete(OBJ_LINE, list);
    EXPECT_EQ(map_invariant_fault(), "");
    ASSERT_EQ(map_data.lines.size(), 1u);
    ASSERT_EQ(map_data.vertexes.size(), 2u);
    EXPECT_EQ(map_data.lines[0].vertex1, 1);
    EXPECT_EQ(map_data.lines[0].vertex2, 0);
    EXPECT_EQ(map_data.vertexes[1].x, 64);
    EXPECT_EQ(map_data.vertexes[1].y, 0);
}

TEST_F(Objects, DeleteLoneVertexesKeepsUsedOnes) {
    // This lone vertex is made before the square, so it is number 0 and the square's corners are 1
    // to 4. Removing it shifts every line end down by one, which a lone vertex at the end of the
    // array would not show.
    build_vertex(-5, -5);
    build_square(0, 0, 64);
    build_vertex(500, 500);
    edit_delete_lone_vertexes();
    EXPECT_EQ(map_invariant_fault(), "");
    ASSERT_EQ(map_data.vertexes.size(), 4u);
    EXPECT_EQ(map_data.lines[0].vertex1, 0);
    EXPECT_EQ(map_data.vertexes[0].x, 0);
    EXPECT_TRUE(map_data.changed);
    // The first pass set the flag, so it has to be cleared for the second pass to prove that it
    // leaves the map alone.
    map_data.changed = false;
    edit_delete_lone_vertexes();   // none left: nothing changes
    EXPECT_FALSE(map_data.changed);
}

TEST_F(Objects, DeletingSidesGivenAsFourThenTwo) {
    for (int i = 0; i < 7; ++i) {
        build_side(-1);
        // The offset records each side's original number, so the survivors can be recognised after
        // renumbering.
        map_data.sides.back().x_offset = static_cast<int16_t>(i);
    }
    build_vertex(0, 0);
    build_vertex(0, 10);
    for (int i = 0; i < 7; ++i) {
        build_line(0, 1, i, 6 - i);
    }
    SelectionList list = list_reading({4, 2});
    edit_delete(OBJ_SIDE, list);
    EXPECT_EQ(map_invariant_fault(), "");
    std::vector<int> offsets, firsts, seconds;
    for (const SideDef& s : map_data.sides) {
        offsets.push_back(s.x_offset);
    }
    for (const LineDef& l : map_data.lines) {
        firsts.push_back(l.side1);
        seconds.push_back(l.side2);
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 3, 5, 6}));
    EXPECT_EQ(firsts, (std::vector<int>{0, 1, -1, 2, -1, 3, 4}));
    EXPECT_EQ(seconds, (std::vector<int>{4, 3, -1, 2, -1, 1, 0}));
}

TEST_F(Objects, DeletingASectorKeepsTheSharedLineFacingTheOther) {
    for (bool b_on_first : {false, true}) {
        SCOPED_TRACE(b_on_first ? "B on the shared line's first side" : "B on its second side");
        map_builder_reset();
        build_two_rooms(b_on_first);
        // Sector 0's four sides go with it, which leaves the shared line one side. If that is its
        // second side, the line must be turned round as well as have its sides swapped, or the
        // side would face away from B. Both variants have to end in the same state.
        edit_delete_one(OBJ_SECTOR, 0);
        EXPECT_EQ(map_invariant_fault(), "");
        ASSERT_EQ(map_data.sectors.size(), 1u);
        EXPECT_EQ(map_data.sectors[0].light, 200);   // B is what is left
        EXPECT_EQ(map_data.sides.size(), 4u);
        for (const SideDef& s : map_data.sides) {
            // B was sector 1 and is now sector 0, so its sides must have been renumbered along
            // with it.
            EXPECT_EQ(s.sector, 0);
        }
        // A's outer lines went, and with them the two vertexes only they used.
        ASSERT_EQ(map_data.lines.size(), 4u);
        ASSERT_EQ(map_data.vertexes.size(), 4u);
        // The corners at x 0 were vertexes 0 and 1. With them gone, the old vertex 2 at (100, 100)
        // moves down to number 0.
        EXPECT_EQ(map_data.vertexes[0].x, 100);
        // The shared line is one-sided now, its remaining side first, running north so
        // that side faces east into B.
        const LineDef& shared = map_data.lines[0];
        EXPECT_GE(shared.side1, 0);
        EXPECT_EQ(shared.side2, -1);
        EXPECT_EQ(map_data.vertexes[shared.vertex1].y, 0);
        EXPECT_EQ(map_data.vertexes[shared.vertex2].y, 100);
    }
}

TEST_F(Objects, DeletingBothRoomsLeavesAnEmptyMap) {
    build_two_rooms(false);
    build_thing(50, 50);
    // The higher number comes first here, and the shared line belongs to both rooms, so it loses
    // its sides to two deletions in one call.
    SelectionList list = list_reading({1, 0});
    edit_delete(OBJ_SECTOR, list);
    EXPECT_EQ(map_invariant_fault(), "");
    EXPECT_TRUE(map_data.sectors.empty());
    EXPECT_TRUE(map_data.sides.empty());
    EXPECT_TRUE(map_data.lines.empty());
    EXPECT_TRUE(map_data.vertexes.empty());
    // Things hold no sector number, so the one standing inside room A survives the room.
    EXPECT_EQ(map_data.things.size(), 1u);
}

TEST_F(Objects, DeletingASectorAlsoSweepsSidelessLinesAndReversesSecondOnlyLines) {
    build_square(0, 0, 64);                 // sector 0, lines 0-3
    int other = build_sector();             // sector 1, bordered by nothing
    int v = build_vertex(300, 0);
    int w = build_vertex(300, 50);
    build_line(v, w);                       // line 4: no sides at all
    build_line(w, v, -1, build_side(0));    // line 5: only a second side, in sector 0
    build_vertex(900, 900);                 // lone
    edit_delete_one(OBJ_SECTOR, other);
    EXPECT_EQ(map_invariant_fault(), "");
    // Line 4 had no side and goes with its vertexes' lone pass; line 5 is reversed.
    ASSERT_EQ(map_data.lines.size(), 5u);
    EXPECT_EQ(map_data.lines[4].side1, 4);
    EXPECT_EQ(map_data.lines[4].side2, -1);
    EXPECT_EQ(map_data.vertexes[map_data.lines[4].vertex1].y, 0);
    // The sideless line's two vertexes stay because the reversed line still uses them. Only the
    // vertex at (900, 900) goes, from seven down to six.
    EXPECT_EQ(map_data.vertexes.size(), 6u);   // the lone vertex went in that pass too
}

TEST_F(Objects, CopyingTwoLinesThatShareAVertexMakesThreeVertexes) {
    int a = build_vertex(0, 0);
    int b = build_vertex(0, 50);
    int c = build_vertex(50, 50);
    build_line(a, b, build_side(-1));
    build_line(b, c, build_side(-1));
    SelectionList list = list_reading({0, 1});
    ASSERT_TRUE(edit_copy(OBJ_LINE, list).ok);
    EXPECT_EQ(map_invariant_fault(), "");
    // The list now names the copies in place of the originals and in the same order, so the next
    // operation on it acts on the copies.
    EXPECT_EQ(from_head(list), (std::vector<int>{2, 3}));
    // Three old vertexes plus three new ones: b is copied once though both lines use it, so the
    // copied lines still meet, at vertex 4. Copying the ends line by line would give seven
    // vertexes and two loose lines.
    ASSERT_EQ(map_data.vertexes.size(), 6u);
    // Vertexes met a, b, c are copied last-met first: c' = 3, b' = 4, a' = 5.
    EXPECT_EQ(map_data.vertexes[3].x, 50);
    EXPECT_EQ(map_data.vertexes[4].y, 50);
    EXPECT_EQ(map_data.vertexes[5].y, 0);
    EXPECT_EQ(map_data.lines[2].vertex1, 5);
    EXPECT_EQ(map_data.lines[2].vertex2, 4);
    EXPECT_EQ(map_data.lines[3].vertex1, 4);
    EXPECT_EQ(map_data.lines[3].vertex2, 3);
    // The copies have sides of their own, copies of the originals'.
    EXPECT_EQ(map_data.lines[2].side1, 2);
    EXPECT_EQ(map_data.lines[3].side1, 3);
    ASSERT_EQ(map_data.sides.size(), 4u);
    EXPECT_EQ(std::memcmp(&map_data.sides[2], &map_data.sides[0], sizeof(SideDef)), 0);
    std::memset(map_data.sides[2].middle_texture, 0, 8);   // retexturing a copy
    // The name fills all eight bytes and has no terminator, so the length is passed explicitly.
    EXPECT_EQ(std::string(map_data.sides[0].middle_texture, 8), "STARTAN3");   // leaves the original alone
    EXPECT_TRUE(map_data.changed);
}

TEST_F(Objects, CopyingThingsAndVertexesInPlaceKeepsTheListOrder) {
    build_thing(1, 2, 11);
    build_thing(3, 4, 22);
    build_thing(5, 6, 33);
    // With 2 ahead of 0, list order and number order differ. The first copy, thing 3, must come
    // from thing 2 and have type 33.
    SelectionList list = list_reading({2, 0});
    ASSERT_TRUE(edit_copy(OBJ_THING, list).ok);
    EXPECT_EQ(from_head(list), (std::vector<int>{3, 4}));
    EXPECT_EQ(map_data.things[3].type, 33);
    EXPECT_EQ(map_data.things[3].x, 5);
    EXPECT_EQ(map_data.things[4].type, 11);
    build_vertex(7, 8);
    SelectionList vertex = list_reading({0});
    ASSERT_TRUE(edit_copy(OBJ_VERTEX, vertex).ok);
    EXPECT_EQ(from_head(vertex), (std::vector<int>{1}));
    EXPECT_EQ(map_data.vertexes[1].x, 7);
    EXPECT_EQ(map_data.vertexes[1].y, 8);
}

TEST_F(Objects, NumbersThatNameNothingAreIgnored) {
    build_thing(1, 2, 11);
    SelectionList list = list_reading({7, 0, -3});
    ASSERT_TRUE(edit_copy(OBJ_THING, list).ok);
    EXPECT_EQ(from_head(list), (std::vector<int>{1}));   // the copy of thing 0, and nothing else
    ASSERT_EQ(map_data.things.size(), 2u);
    // A move with an empty list moves nothing and sets the reference point, here (0, 0), from
    // which the next move is measured.
    edit_move(OBJ_THING, {}, 0, 0, 0);
    SelectionList moved = list_reading({5, 1});
    EXPECT_EQ(edit_move(OBJ_THING, moved, 10, 0, 0), 1);
    // Thing 1 is the copy of thing 0 and began at x 1 as well, so a shift of 10 gives 11. The 5 in
    // the list names nothing and does not stop the valid entry from moving.
    EXPECT_EQ(map_data.things[1].x, 11);
    EXPECT_EQ(map_data.things[0].x, 1);
    build_square(0, 0, 64);
    SelectionList lines = list_reading({2, 40});
    EXPECT_EQ(edit_sector_from_lines(lines, default_look()).sector, 1);
    EXPECT_EQ(map_data.sides.size(), 5u);   // one new side, for line 2 only
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(Objects, CopyingAClosedSectorGivesItsOwnLinesSidesAndVertexes) {
    build_square(0, 0, 64);
    SelectionList list = list_reading({0});
    ASSERT_TRUE(edit_copy(OBJ_SECTOR, list).ok);
    EXPECT_EQ(map_invariant_fault(), "");
    EXPECT_EQ(from_head(list), (std::vector<int>{1}));
    ASSERT_EQ(map_data.sectors.size(), 2u);
    ASSERT_EQ(map_data.lines.size(), 8u);
    ASSERT_EQ(map_data.sides.size(), 8u);
    ASSERT_EQ(map_data.vertexes.size(), 8u);
    for (int i = 4; i < 8; ++i) {
        const LineDef& copy = map_data.lines[i];
        // The originals hold vertexes 0 to 3 and sides 0 to 3, so numbers from 4 up prove that the
        // copy shares neither with them. Otherwise moving the copy would drag the original along.
        EXPECT_GE(copy.vertex1, 4);
        EXPECT_GE(copy.vertex2, 4);
        EXPECT_GE(copy.side1, 4);
        EXPECT_EQ(copy.side2, -1);
        EXPECT_EQ(map_data.sides[copy.side1].sector, 1);
    }
    // Lying on top of the original: the lines met last are copied first, so new line 4 is
    // the copy of line 3 (3 -> 0) and so on.
    for (int i = 4; i < 8; ++i) {
        const LineDef& copy = map_data.lines[i];
        const LineDef& old = map_data.lines[7 - i];
        EXPECT_EQ(map_data.vertexes[copy.vertex1].x, map_data.vertexes[old.vertex1].x);
        EXPECT_EQ(map_data.vertexes[copy.vertex1].y, map_data.vertexes[old.vertex1].y);
        EXPECT_EQ(map_data.vertexes[copy.vertex2].x, map_data.vertexes[old.vertex2].x);
        EXPECT_EQ(map_data.vertexes[copy.vertex2].y, map_data.vertexes[old.vertex2].y);
    }
}

TEST_F(Objects, CopiedSectorStillFacesItsOldSurroundings) {
    build_two_rooms(false);
    SelectionList list = list_reading({0});
    ASSERT_TRUE(edit_copy(OBJ_SECTOR, list).ok);
    EXPECT_EQ(map_invariant_fault(), "");
    EXPECT_EQ(from_head(list), (std::vector<int>{2}));
    ASSERT_EQ(map_data.lines.size(), 11u);    // A's four lines copied
    ASSERT_EQ(map_data.sides.size(), 13u);    // five sides: the shared line has two
    ASSERT_EQ(map_data.vertexes.size(), 10u);
    int facing_new = 0;
    int facing_b = 0;
    for (int i = 7; i < 11; ++i) {
        for (int side : {map_data.lines[i].side1, map_data.lines[i].side2}) {
            if (side >= 0) {
                // The original map had sides 0 to 7, so a copied line may refer only to sides made
                // by this copy.
                ASSERT_GE(side, 8);
                facing_new += map_data.sides[side].sector == 2 ? 1 : 0;
                facing_b += map_data.sides[side].sector == 1 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(facing_new, 4);
    // Only A was copied, so the copy of the shared line keeps its far side facing B, sector 1,
    // while its near side and the three outer lines' sides face the new sector 2.
    EXPECT_EQ(facing_b, 1);
}

TEST_F(Objects, MoveRoundsToTheGrid) {
    struct Case {
        int x;
        int expected;
    };
    // With a grid of 32 the target goes to the nearest multiple, and a tie goes up, also below
    // zero. Adding half a grid and rounding down gives 48 + 16 = 64, so 64, and -17 + 16 = -1, so
    // -32. Division that truncates toward zero would wrongly turn -17 into 0.
    for (Case c : {Case{47, 32}, Case{48, 64}, Case{-17, -32}, Case{-16, 0}, Case{16, 32},
                   Case{0, 0}}) {
        map_builder_reset();
        build_vertex(0, 0);
        // This sets the same starting point of (0, 0) for every case. The call returns 1 though no
        // object has moved.
        EXPECT_EQ(edit_move(OBJ_VERTEX, {}, 0, 0, 0), 1);
        SelectionList list = list_reading({0});
        edit_move(OBJ_VERTEX, list, c.x, 5, 32);
        EXPECT_EQ(map_data.vertexes[0].x, c.expected) << "x " << c.x;
        EXPECT_EQ(map_data.vertexes[0].y, 0) << "y 5 rounds to 0";
        // The reference point keeps the rounded position, not the raw one: for x 47 it is 32. The
        // next move is then measured from where the object really went.
        EXPECT_EQ(edit_state.move_x, c.expected);
    }
}

TEST_F(Objects, MoveToTheSamePlaceTwiceChangesNothingTheSecondTime) {
    build_thing(10, 10);
    SelectionList list = list_reading({0});
    edit_move(OBJ_THING, {}, 100, 100, 0);
    EXPECT_FALSE(map_data.changed);   // setting the reference point changes no object
    // The shift is the difference from the reference point: (130, 90) less (100, 100) is (30,
    // -10), which takes (10, 10) to (40, 0). Grid 0 means no rounding, since 130 is used as it
    // stands.
    EXPECT_EQ(edit_move(OBJ_THING, list, 130, 90, 0), 1);
    EXPECT_EQ(map_data.things[0].x, 40);
    EXPECT_EQ(map_data.things[0].y, 0);
    EXPECT_TRUE(map_data.changed);
    map_data.changed = false;
    // The first move left the reference point at (130, 90), so the shift is now zero and the call
    // returns 0 without setting the changed flag.
    EXPECT_EQ(edit_move(OBJ_THING, list, 130, 90, 0), 0);
    EXPECT_EQ(map_data.things[0].x, 40);
    EXPECT_FALSE(map_data.changed);
}

TEST_F(Objects, MovingLinesAndSectorsMovesEachVertexOnce) {
    build_two_rooms(false);
    edit_move(OBJ_LINE, {}, 0, 0, 0);
    SelectionList lines = list_reading({0, 1});   // share vertex 1
    // Three vertexes move and the result is still 1: it says that the move was made, not how many
    // objects it touched. Vertex 1 belongs to both lines and must go to x 10, not 20.
    EXPECT_EQ(edit_move(OBJ_LINE, lines, 10, 0, 0), 1);
    EXPECT_EQ(map_data.vertexes[0].x, 10);
    EXPECT_EQ(map_data.vertexes[1].x, 10);
    EXPECT_EQ(map_data.vertexes[2].x, 110);
    EXPECT_EQ(map_data.vertexes[3].x, 100);
    SelectionList sector = list_reading({1});
    // The reference point is at x 10 after the first move, so only y shifts here, by 7. B's lines
    // use vertexes 2 to 5, including the two on the shared edge, which A therefore follows.
    EXPECT_EQ(edit_move(OBJ_SECTOR, sector, 10, 7, 0), 1);
    std::vector<int> ys;
    for (const Vertex& v : map_data.vertexes) {
        ys.push_back(v.y);
    }
    EXPECT_EQ(ys, (std::vector<int>{0, 100, 107, 7, 107, 7}));
    EXPECT_EQ(map_data.max_y, 100);   // the bounding box stays
}

TEST_F(Objects, MoveThatWouldWrapACoordinateIsNotMade) {
    build_vertex(32000, -32000);
    build_vertex(0, 0);
    SelectionList list = list_reading({0, 1});
    edit_move(OBJ_VERTEX, {}, 0, 0, 0);
    // Coordinates are 16-bit, and 32000 + 1000 = 33000 is above 32767. The whole move is refused,
    // so vertex 1, which would have fitted, stays put too and the shape is not torn.
    EXPECT_EQ(edit_move(OBJ_VERTEX, list, 1000, 0, 0), 0);
    EXPECT_EQ(map_data.vertexes[0].x, 32000);
    EXPECT_EQ(map_data.vertexes[1].x, 0);
    EXPECT_EQ(edit_state.move_x, 0);   // the drag goes on from where it was
    // This reaches both ends of the range exactly: 32000 + 767 = 32767 and -32000 - 768 = -32768.
    // It also depends on the refused move having left the reference point at 0; from 1000 the
    // shift in x would have been -233.
    EXPECT_EQ(edit_move(OBJ_VERTEX, list, 767, -768, 0), 1);
    EXPECT_EQ(map_data.vertexes[0].x, 32767);
    EXPECT_EQ(map_data.vertexes[0].y, -32768);
}

TEST_F(Objects, SectorFromLinesFacingSectorThree) {
    for (int i = 0; i < 3; ++i) {
        build_sector(0, 100, 100 + i);
    }
    int three = build_square(0, 0, 64);
    ASSERT_EQ(three, 3);
    // Type and tag are made nonzero so that the zeros expected in the new sector show that these
    // two fields are not taken over with the heights, light and textures.
    map_data.sectors[3].type = 9;
    map_data.sectors[3].tag = 5;
    map_data.lines[2].flags = 0x201;
    SelectionList list = list_reading({0, 1, 2, 3});
    int made = edit_sector_from_lines(list, default_look()).sector;
    EXPECT_EQ(map_invariant_fault(), "");
    ASSERT_EQ(made, 4);
    EXPECT_EQ(from_head(list), (std::vector<int>{0, 1, 2, 3}));   // left as it was
    // Both references are taken after the call, because adding a sector may move the array.
    const Sector& s = map_data.sectors[4];
    const Sector& old = map_data.sectors[3];
    EXPECT_EQ(s.floor_height, old.floor_height);
    EXPECT_EQ(s.ceil_height, old.ceil_height);
    EXPECT_EQ(s.light, old.light);
    EXPECT_EQ(name_of(s.floor_texture), name_of(old.floor_texture));
    EXPECT_EQ(name_of(s.ceil_texture), name_of(old.ceil_texture));
    EXPECT_EQ(s.type, 0);
    EXPECT_EQ(s.tag, 0);
    for (int i = 0; i < 4; ++i) {
        const LineDef& line = map_data.lines[i];
        EXPECT_EQ(line.flags, 4) << i;
        ASSERT_GE(line.side2, 4) << i;
        EXPECT_EQ(map_data.sides[line.side2].sector, 4);
        EXPECT_EQ(name_of(map_data.sides[line.side2].middle_texture), "-");
        EXPECT_EQ(name_of(map_data.sides[line.side1].middle_texture), "-");
    }
    // New sides are made walking the list from its head.
    EXPECT_EQ(map_data.lines[0].side2, 4);
    EXPECT_EQ(map_data.lines[3].side2, 7);
    EXPECT_TRUE(map_data.changed);
}

TEST_F(Objects, SectorFromSidelessLines) {
    build_sector(8, 64, 90);
    build_line(build_vertex(0, 0), build_vertex(0, 64), -1, -1, 0x21);
    build_line(1, build_vertex(64, 64), -1, -1, 0);
    SelectionList list = list_reading({1, 0});
    const NewLook look = default_look();
    int made = edit_sector_from_lines(list, look).sector;
    EXPECT_EQ(map_invariant_fault(), "");
    ASSERT_EQ(made, 1);
    // These lines face no sector, so there is none to take a look from. The existing sector 0,
    // with floor 8 and ceiling 64, is not used in its place.
    EXPECT_EQ(map_data.sectors[1].floor_height, look.floorheight);   // defaults kept
    EXPECT_EQ(map_data.sectors[1].ceil_height, look.ceilheight);
    // A line that had no side gets the new one as its first and stays one-sided, so its flags are
    // kept and its middle texture is the look's, not "-".
    EXPECT_EQ(map_data.lines[0].flags, 0x21);
    EXPECT_EQ(map_data.lines[0].side1, 1);
    EXPECT_EQ(map_data.lines[1].side1, 0);
    EXPECT_EQ(map_data.lines[0].side2, -1);
    EXPECT_EQ(name_of(map_data.sides[0].middle_texture), look.midtex);
    EXPECT_EQ(map_data.sides[0].sector, 1);
}

TEST_F(Objects, ALevelIsAllowedOnlyWhileEveryCountFitsItsNumbering) {
    map_builder_reset();
    build_square(0, 0, 64);
    // 40000 lies between the two limits: too many for vanilla's 32767, yet within what boom and
    // mbf21 can number.
    map_data.sides.resize(40000, map_data.sides[0]);
    EXPECT_TRUE(edit_level_fits(FeatureLevel::boom).ok);
    EXPECT_TRUE(edit_level_fits(FeatureLevel::mbf21).ok);
    const Status vanilla = edit_level_fits(FeatureLevel::vanilla);
    EXPECT_FALSE(vanilla.ok);
    EXPECT_EQ(vanilla.message, "Not done: the map holds 40000 sides, more than 32767 for vanilla");
    // Exactly at the limit is still allowed; the check refuses only a count above it.
    map_data.sides.resize(32767);
    EXPECT_TRUE(edit_level_fits(FeatureLevel::vanilla).ok);
}

TEST_F(Objects, RecordLimitRefusesBeforeChangingAnything) {
    // Each case fills one array close to the limit and then runs an operation that needs more room
    // than is left. Lambdas without captures convert to plain function pointers, so they work on
    // the global map and take the limit as an argument.
    struct Case {
        const char* what;
        void (*fill)(int limit);
        Status (*operation)();
    };
    static const Case cases[] = {
        {"thing insert", [](int limit) { map_data.things.resize(limit); },
         [] { return edit_insert(OBJ_THING, -1, 0, 0, LOOK_UNUSED); }},
        {"line insert", [](int limit) { map_data.lines.resize(limit, map_data.lines[0]); },
         [] { return edit_insert(OBJ_LINE, 0, 0, 0, LOOK_UNUSED); }},
        {"thing copy",
         [](int limit) { map_data.things.resize(limit - 1); },
         [] {
             // One slot is free and two copies are wanted, so the first would fit and the second
             // would not. The refusal must come before the first is made.
             SelectionList list = list_reading({0, 1});
             return edit_copy(OBJ_THING, list);
         }},
        {"line copy needing three vertexes",
         [](int limit) { map_data.vertexes.resize(limit - 2); },
         [] {
             SelectionList list = list_reading({0, 1});
             return edit_copy(OBJ_LINE, list);
         }},
        {"sector copy needing four sides",
         [](int limit) { map_data.sides.resize(limit - 3); },
         [] {
             // The square's four lines have one side apiece, so the copy needs four sides where
             // three are free.
             SelectionList list = list_reading({0});
             return edit_copy(OBJ_SECTOR, list);
         }},
        {"sector from lines without room for a sector",
         [](int limit) { map_data.sectors.resize(limit, map_data.sectors[0]); },
         [] {
             SelectionList list = list_reading({0});
             return edit_sector_from_lines(list, default_look()).status;
         }},
        {"sector from lines without room for the sides",
         [](int limit) { map_data.sides.resize(limit - 1, map_data.sides[0]); },
         [] {
             // There is room for the new sector and for one side, but two lines need two sides.
             // Making the sector first and then failing would leave it behind.
             SelectionList list = list_reading({0, 1});
             return edit_sector_from_lines(list, default_look()).status;
         }},
    };
    // The map's level sets the limit: vanilla's signed numbers, boom's unsigned ones.
    for (FeatureLevel level : {FeatureLevel::vanilla, FeatureLevel::boom}) {
        const int limit = feature_level_record_limit(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + feature_level_name(level));
            map_builder_reset();
            map_data.feature_level = level;
            build_square(0, 0, 64);
            c.fill(limit);
            // The snapshot is taken after the filling, so any difference comes from the refused
            // operation, including records it might have added before giving up.
            MapSnapshot before = map_snapshot();
            testing::internal::CaptureStderr();
            const Status refused = c.operation();
            std::string told = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(refused.ok);
            EXPECT_EQ(map_difference(before, map_snapshot()), "");
            EXPECT_FALSE(map_data.changed);
            // The message has to state the limit of the map's own level, which differs between the
            // two rounds.
            EXPECT_NE(refused.message.find(std::to_string(limit)), std::string::npos)
                << refused.message;
            EXPECT_EQ(told, "") << "the model tells no one; the editor says the refusal";
        }
        // One record short of the limit still fits.
        map_builder_reset();
        map_data.feature_level = level;
        // From limit - 1 one insert brings the count exactly to the limit, which shows that the
        // refusals above do not start a record too early.
        map_data.things.resize(static_cast<std::size_t>(limit) - 1);
        EXPECT_TRUE(edit_insert(OBJ_THING, -1, 0, 0, LOOK_UNUSED).ok);
        EXPECT_EQ(map_data.things.size(), static_cast<std::size_t>(limit));
    }
}

}  // namespace
