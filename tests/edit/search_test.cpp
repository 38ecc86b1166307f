// Object searches: boxes in any corner order, the ray cast's tie, height and side rules,
// crossing arithmetic past 16 bits, lines against boxes, all objects in a box.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "edit/objects.h"
#include "edit/search.h"
#include "map/object_kind.h"
#include "support/map_builder.h"
#include "support/selection_lists.h"

namespace {

class Search : public ::testing::Test {
protected:
    void SetUp() override { map_builder_reset(); }
    void TearDown() override { map_builder_reset(); }
};

TEST_F(Search, SwappedCornersFindTheSameObjects) {
    build_thing(10, 10);
    build_thing(50, 60);
    build_thing(200, 200);
    build_square(0, 0, 100);   // vertexes (0,0) (0,100) (100,100) (100,0)
    struct Corners {
        int x0, y0, x1, y1;
    };
    for (int kind : {OBJ_THING, OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR}) {
        std::vector<int> first;
        std::vector<std::vector<int>> all;
        for (Corners c : {Corners{-5, -5, 120, 120}, Corners{120, 120, -5, -5},
                          Corners{-5, 120, 120, -5}, Corners{120, -5, -5, 120}}) {
            first.push_back(search_first_in_box(kind, c.x0, c.y0, c.x1, c.y1));
            all.push_back(from_head(search_all_in_box(kind, c.x0, c.y0, c.x1, c.y1)));
        }
        for (std::size_t i = 1; i < first.size(); ++i) {
            EXPECT_EQ(first[i], first[0]) << "kind " << kind;
            EXPECT_EQ(all[i], all[0]) << "kind " << kind;
        }
        EXPECT_FALSE(all[0].empty()) << "kind " << kind;
    }
    EXPECT_EQ(from_head(search_all_in_box(OBJ_THING, 120, 120, -5, -5)), (std::vector<int>{1, 0}));
    EXPECT_EQ(from_head(search_all_in_box(OBJ_VERTEX, 120, 120, -5, -5)),
              (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(Search, FirstInBoxIsTheLowestNumberAndBoundsAreInclusive) {
    build_thing(300, 300);
    build_thing(40, 40);
    build_thing(40, 40);
    EXPECT_EQ(search_first_in_box(OBJ_THING, 36, 36, 44, 44), 1);
    EXPECT_EQ(search_first_in_box(OBJ_THING, 40, 40, 40, 40), 1);   // zero-size box
    EXPECT_EQ(search_first_in_box(OBJ_THING, 41, 41, 50, 50), -1);
    build_vertex(-7, 3);
    EXPECT_EQ(search_first_in_box(OBJ_VERTEX, -7, 3, -10, 0), 0);
    EXPECT_EQ(search_first_in_box(OBJ_VERTEX, -6, 3, 0, 0), -1);
}

TEST_F(Search, SidesAndUnknownKindsFindNothing) {
    build_square(0, 0, 64);
    build_thing(5, 5);
    for (int kind : {int{OBJ_SIDE}, 0, 6, -1}) {
        EXPECT_EQ(search_first_in_box(kind, -10, -10, 100, 100), -1) << kind;
        EXPECT_TRUE(selection_empty(search_all_in_box(kind, -10, -10, 100, 100))) << kind;
        EXPECT_EQ(search_last_number(kind), -1) << kind;
    }
}

TEST_F(Search, LastNumberIsCountLessOne) {
    EXPECT_EQ(search_last_number(OBJ_LINE), -1);
    build_square(0, 0, 64);
    build_thing(1, 1);
    EXPECT_EQ(search_last_number(OBJ_THING), 0);
    EXPECT_EQ(search_last_number(OBJ_LINE), 3);
    EXPECT_EQ(search_last_number(OBJ_VERTEX), 3);
    EXPECT_EQ(search_last_number(OBJ_SECTOR), 0);
}

TEST_F(Search, RayCastFindsTheSectorAroundThePoint) {
    int room = build_square(0, 0, 100);
    int other = build_square(200, 0, 100);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 50, 50, 50, 50), room);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 250, 50, 250, 50), other);
    // The centre of the box is what counts: (40+60)/2, (30+70)/2.
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 40, 30, 60, 70), room);
    // West of the first room the ray meets its west edge, whose only side faces east:
    // the side facing the point is absent.
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, -50, 50, -50, 50), -1);
    // Right of every line.
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 400, 50, 400, 50), -1);
    // Above everything: no line is crossed.
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 50, 500, 50, 500), -1);
}

TEST_F(Search, RayCastTreatsAVertexAtTheRaysHeightAsBelow) {
    // Two lines running north, meeting at (100, 100); the side facing west is the second.
    int low = build_sector();
    int high = build_sector();
    int a = build_vertex(100, 0);
    int b = build_vertex(100, 100);
    int c = build_vertex(100, 200);
    build_line(a, b, -1, build_side(low));
    build_line(b, c, -1, build_side(high));
    struct Case {
        int y;
        int sector;
    };
    for (Case k : {Case{0, low}, Case{50, low}, Case{99, low}, Case{100, high}, Case{199, high},
                   Case{200, -1}, Case{-1, -1}}) {
        EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 0, k.y, 0, k.y), k.sector) << "y " << k.y;
    }
}

TEST_F(Search, RayCastTakesTheNearestCrossingAndTheLowerLineOnATie) {
    int first = build_sector();
    int second = build_sector();
    int near_sector = build_sector();
    int a = build_vertex(80, 0);
    int b = build_vertex(80, 100);
    build_line(a, b, -1, build_side(first));    // line 0
    build_line(a, b, -1, build_side(second));   // line 1, same crossing
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 0, 50, 0, 50), first);
    // A line nearer the point wins whatever its number; one left of the point does not count.
    int c = build_vertex(60, 0);
    int d = build_vertex(60, 100);
    build_line(c, d, -1, build_side(near_sector));
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 0, 50, 0, 50), near_sector);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 60, 50, 60, 50), near_sector);   // crossing = cx
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 61, 50, 61, 50), first);
    // Running south, the first side faces west.
    map_builder_reset();
    int south = build_sector();
    int e = build_vertex(10, 100);
    int f = build_vertex(10, 0);
    build_line(e, f, build_side(south), -1);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 0, 50, 0, 50), south);
}

TEST_F(Search, RayCastCrossingArithmeticPassesSixteenBits) {
    int sector = build_sector();
    int a = build_vertex(-8000, -8000);
    int b = build_vertex(8000, 8000);
    build_line(a, b, -1, build_side(sector));
    // The crossing at height 2000 is exactly x = 2000: found from x = 2000, not from 2001.
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 0, 2000, 0, 2000), sector);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 2000, 2000, 2000, 2000), sector);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 2001, 2000, 2001, 2000), -1);
    // The whole coordinate range: the product passes 32 bits.
    map_builder_reset();
    sector = build_sector();
    a = build_vertex(-32768, -32768);
    b = build_vertex(32767, 32767);
    build_line(a, b, -1, build_side(sector));
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 30000, 30000, 30000, 30000), sector);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 30001, 30000, 30001, 30000), -1);
}

// A closed ring of one-sided lines through `points` in order, each side given only when its
// sector is not -1: side1 faces the right of the walk, side2 its left.
void build_ring(std::initializer_list<std::pair<int, int>> points, int side1, int side2) {
    int first = static_cast<int>(map_data.vertexes.size());
    int n = static_cast<int>(points.size());
    for (auto [x, y] : points) {
        build_vertex(x, y);
    }
    for (int k = 0; k < n; ++k) {
        build_line(first + k, first + (k + 1) % n, side1 >= 0 ? build_side(side1) : -1,
                   side2 >= 0 ? build_side(side2) : -1);
    }
}

// Points level with corners, edges and vertexes of small rooms, where a ray cast from them
// meets lines at their ends. Each ring starts where the lower-numbered line at a shared
// corner is the one that does not face the point, so taking the lower number on a tie
// reads the wrong side.
TEST_F(Search, RayCastReadsPointsLevelWithCornersAndEdges) {
    struct Row {
        const char* what;
        int x, y;
        int sector;
    };
    struct Fixture {
        const char* name;
        void (*build)();
        std::vector<Row> rows;
    };
    const Fixture fixtures[] = {
        {"triangle (0,64) (64,64) (64,0)",
         [] { build_ring({{0, 64}, {64, 64}, {64, 0}}, build_sector(), -1); },
         {{"level with the corner east of it", 0, 0, -1},
          {"inside", 48, 32, 0},
          {"on the east edge", 64, 32, 0},
          {"on the slanted edge", 32, 32, -1},
          {"level with the top edge", -10, 64, -1},
          {"on the top edge", 10, 64, -1}}},
        {"concave: a V cut down from the top to (64,64)",
         [] {
             build_ring({{64, 64}, {96, 128}, {128, 128}, {128, 0}, {0, 0}, {0, 128}, {32, 128}},
                        build_sector(), -1);
         },
         {{"inside, level with the V's corner east of it", 16, 64, 0},
          {"in the V", 64, 96, -1},
          {"inside, east of the corner", 100, 64, 0},
          {"on the bottom edge", 16, 0, 0},
          {"level with the top edges", -16, 128, -1}}},
        {"room (0,0)-(256,256) with a void diamond and a triangle sector",
         [] {
             int room = build_square(0, 0, 256);
             // The diamond runs counter-clockwise from its south corner: sides face out.
             build_ring({{128, 96}, {160, 128}, {128, 160}, {96, 128}}, room, -1);
             build_ring({{16, 224}, {48, 224}, {48, 192}}, build_sector(), room);
         },
         {{"in the diamond", 128, 128, -1},
          {"level with the diamond's west vertex, the boundary passing through", 32, 128, 0},
          {"level with the diamond's south corner", 32, 96, 0},
          {"east of the diamond", 200, 128, 0},
          {"in the triangle", 44, 200, 1},
          {"level with the triangle's corner east of it", 8, 192, 0},
          {"on the triangle's east edge", 48, 208, 1}}},
        {"triangle (0,0) (64,0) (64,128) run counter-clockwise",
         [] { build_ring({{0, 0}, {64, 0}, {64, 128}}, -1, build_sector()); },
         // The slanted edge crosses y = 1 at x = 0.5.
         {{"just east of the slanted edge", 1, 1, 0},
          {"just west of the slanted edge", 0, 1, -1},
          {"on the slanted edge", 32, 64, -1}}},
        {"sliver between x = y/2 and x = 1 + y/2",
         [] { build_ring({{1, 0}, {65, 128}, {64, 128}, {0, 0}}, -1, build_sector()); },
         // At y = 1 the edges cross at x = 0.5 and 1.5.
         {{"west of both edges", 0, 1, -1},
          {"between the edges", 1, 1, 0},
          {"east of both edges", 2, 1, -1}}},
    };
    for (const Fixture& f : fixtures) {
        map_builder_reset();
        f.build();
        for (const Row& r : f.rows) {
            EXPECT_EQ(search_first_in_box(OBJ_SECTOR, r.x, r.y, r.x, r.y), r.sector)
                << f.name << ": " << r.what << " (" << r.x << ", " << r.y << ")";
        }
    }
}

TEST_F(Search, RayCastStillFindsASectorMovedPastTheBoundingBox) {
    int room = build_square(0, 0, 100);
    SelectionList list;
    selection_add(list, room);
    edit_move(OBJ_SECTOR, {}, 0, 0, 0);
    ASSERT_EQ(edit_move(OBJ_SECTOR, list, 1000, 0, 0), 1);
    EXPECT_EQ(map_data.max_x, 100);   // a move leaves the box as it was
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 1050, 50, 1050, 50), room);
}

TEST_F(Search, LineTouchesBox) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        bool touches;
    };
    // Box (0, 0) - (10, 10).
    const Case cases[] = {
        {"zero length inside", 5, 5, 5, 5, true},
        {"zero length outside", 15, 5, 15, 5, false},
        {"one end inside", 5, 5, 50, 50, true},
        {"horizontal on ymin across", -20, 0, 30, 0, true},
        {"horizontal on ymax across", 30, 10, -20, 10, true},
        {"horizontal just below", -20, -1, 30, -1, false},
        {"vertical through", 5, -20, 5, 30, true},
        {"diagonal through corners", -10, -10, 20, 20, true},
        {"diagonal missing the corner", -10, 5, 5, 20, false},
        {"diagonal clipping the corner", -1, 9, 3, 13, true},
        {"far away", 100, 100, 200, 300, false},
    };
    for (const Case& c : cases) {
        map_builder_reset();
        build_line(build_vertex(c.x1, c.y1), build_vertex(c.x2, c.y2));
        EXPECT_EQ(search_line_touches_box(0, 0, 0, 10, 10), c.touches) << c.what;
        EXPECT_EQ(search_first_in_box(OBJ_LINE, 10, 10, 0, 0), c.touches ? 0 : -1) << c.what;
    }
    EXPECT_FALSE(search_line_touches_box(1, 0, 0, 10, 10));    // no such line
    EXPECT_FALSE(search_line_touches_box(-1, 0, 0, 10, 10));
}

TEST_F(Search, LineWithoutEndVertexIsNeverFound) {
    // What a plain line insertion gives in a map without vertexes.
    edit_insert(OBJ_LINE, -1, 0, 0, LOOK_UNUSED);
    ASSERT_EQ(map_data.lines[0].vertex2, -1);
    EXPECT_EQ(search_first_in_box(OBJ_LINE, -100, -100, 100, 100), -1);
    EXPECT_EQ(search_first_in_box(OBJ_SECTOR, 0, 0, 0, 0), -1);
    EXPECT_TRUE(selection_empty(search_all_in_box(OBJ_LINE, -100, -100, 100, 100)));
}

TEST_F(Search, AllInBoxForLinesNeedsBothEnds) {
    build_square(0, 0, 100);
    build_line(build_vertex(50, 50), build_vertex(500, 50));   // line 4 leaves the box
    EXPECT_EQ(from_head(search_all_in_box(OBJ_LINE, -1, -1, 101, 101)),
              (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(from_head(search_all_in_box(OBJ_LINE, 0, 0, 100, 99)), (std::vector<int>{3}));
}

TEST_F(Search, AllInBoxForSectors) {
    EXPECT_TRUE(selection_empty(search_all_in_box(OBJ_SECTOR, -100, -100, 100, 100)));
    build_sector();
    build_sector();
    // Sectors that no line borders are always kept.
    EXPECT_EQ(from_head(search_all_in_box(OBJ_SECTOR, 5, 5, 5, 5)), (std::vector<int>{1, 0}));
    map_builder_reset();
    int a = build_square(0, 0, 100);
    int b = build_square(200, 0, 100);
    int lone = build_sector();
    EXPECT_EQ(from_head(search_all_in_box(OBJ_SECTOR, -10, -10, 110, 110)),
              (std::vector<int>{lone, a}));
    EXPECT_EQ(from_head(search_all_in_box(OBJ_SECTOR, -10, -10, 310, 110)),
              (std::vector<int>{lone, b, a}));
    // A line outside the box with a side in sector a takes a out, also through its second
    // side; a side with a negative sector takes nothing out.
    build_line(build_vertex(1000, 0), build_vertex(1000, 50), build_side(-1), build_side(a));
    EXPECT_EQ(from_head(search_all_in_box(OBJ_SECTOR, -10, -10, 310, 110)),
              (std::vector<int>{lone, b}));
}

}  // namespace
