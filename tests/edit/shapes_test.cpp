// Sector shapes: rectangles, polygons and stairs outside and inside an enclosing sector,
// every line's ends, flags, sides and textures, which way every side faces, and their
// refusals.
#include "edit/shapes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "edit/objects.h"
#include "edit/search.h"
#include "map/object_kind.h"
#include "map/writer.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/default_look.h"
#include "support/drawing_check.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/map_positions.h"
#include "support/wad_fixture.h"

namespace {

std::string name_of(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

std::string side_text(int side) {
    if (side < 0) {
        return "";
    }
    const SideDef& s = map_data.sides[side];
    return " [" + std::to_string(s.sector) + ":" + name_of(s.upper_texture) + "/" +
           name_of(s.lower_texture) + "/" + name_of(s.middle_texture) + "]";
}

// Each line from `first` on as "start>end fFLAGS [sector:upper/lower/middle]..." with the
// vertex numbers counted from `first_vertex`.
std::vector<std::string> lines_text(int first, int first_vertex) {
    std::vector<std::string> out;
    for (std::size_t i = static_cast<std::size_t>(first); i < map_data.lines.size(); ++i) {
        const LineDef& l = map_data.lines[i];
        out.push_back(std::to_string(l.vertex1 - first_vertex) + ">" +
                      std::to_string(l.vertex2 - first_vertex) + " f" +
                      std::to_string(l.flags) + side_text(l.side1) + side_text(l.side2));
    }
    return out;
}

// Checks that every line from `first` on has on its right (first side) and left (second
// side, or none) the sectors `region` names for points 2 units to either side of its
// middle; `region` answers -2 where no side may be.
std::string facing_fault(int first, const std::function<int(double, double)>& region) {
    for (std::size_t i = static_cast<std::size_t>(first); i < map_data.lines.size(); ++i) {
        const LineDef& l = map_data.lines[i];
        const Vertex& a = map_data.vertexes[l.vertex1];
        const Vertex& b = map_data.vertexes[l.vertex2];
        double dx = b.x - a.x;
        double dy = b.y - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        double mx = (a.x + b.x) / 2.0;
        double my = (a.y + b.y) / 2.0;
        // The right of a line running (dx, dy) lies along (dy, -dx).
        int right = region(mx + 2 * dy / length, my - 2 * dx / length);
        int left = region(mx - 2 * dy / length, my + 2 * dx / length);
        int first_sector = l.side1 < 0 ? -2 : map_data.sides[l.side1].sector;
        int second_sector = l.side2 < 0 ? -2 : map_data.sides[l.side2].sector;
        if (first_sector != right || second_sector != left) {
            return "line " + std::to_string(i) + " faces " + std::to_string(first_sector) +
                   "/" + std::to_string(second_sector) + ", region " + std::to_string(right) +
                   "/" + std::to_string(left);
        }
    }
    return "";
}

// The default look with distinct wall names, so that a texture in the wrong place shows.
NewLook shapes_look() {
    NewLook look = default_look();
    look.midtex = "MID";
    look.lowtex = "LOW";
    look.uptex = "UP";
    return look;
}

class ShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        map_builder_reset();
        edit_state = {};
    }
    void TearDown() override {
        map_builder_reset();
        edit_state = {};
    }
    // A large room (sector 0) from (-1024, -1024) to (1024, 1024), floor 0, ceiling 128.
    static int enclosing_room() { return build_square(-1024, -1024, 2048); }
};

// ---- rectangle ----

TEST_F(ShapesTest, RectangleOutsideIsASectorWithItsSidesFacingIn) {
    ASSERT_TRUE(shape_rectangle(0, 0, 257, 100, -1, shapes_look()).ok);
    // Width 257 at cx 0: x0 = 0 - 128, so it spans -128 to 129.
    EXPECT_EQ(vertex_positions(0),
              (std::vector<Position>{{-128, -50}, {129, -50}, {129, 50}, {-128, 50}}));
    ASSERT_EQ(map_sector_count(), 1);
    const Sector& s = map_data.sectors[0];
    EXPECT_EQ(s.floor_height, shapes_look().floorheight);
    EXPECT_EQ(s.ceil_height, shapes_look().ceilheight);
    EXPECT_EQ(name_of(s.floor_texture), shapes_look().floortex);
    EXPECT_EQ(name_of(s.ceil_texture), shapes_look().ceiltex);
    EXPECT_EQ(s.light, 255);
    EXPECT_EQ(lines_text(0, 0), (std::vector<std::string>{"3>2 f0 [0:-/-/MID]",
                                                          "2>1 f0 [0:-/-/MID]",
                                                          "1>0 f0 [0:-/-/MID]",
                                                          "0>3 f0 [0:-/-/MID]"}));
    EXPECT_EQ(facing_fault(0,
                           [](double x, double y) {
                               return x > -128 && x < 129 && y > -50 && y < 50 ? 0 : -2;
                           }),
              "");
    EXPECT_TRUE(map_data.changed);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(ShapesTest, RectangleInsideIsAPillarFacingTheEnclosingSector) {
    int e = enclosing_room();
    ASSERT_TRUE(shape_rectangle(10, 20, 64, 32, e, shapes_look()).ok);
    EXPECT_EQ(map_sector_count(), 1);   // no sector added
    EXPECT_EQ(map_vertex_count(), 8);
    EXPECT_EQ(map_side_count(), 8);
    EXPECT_EQ(vertex_positions(4),
              (std::vector<Position>{{-22, 4}, {42, 4}, {42, 36}, {-22, 36}}));
    EXPECT_EQ(lines_text(4, 4), (std::vector<std::string>{"0>1 f0 [0:-/-/MID]",
                                                          "1>2 f0 [0:-/-/MID]",
                                                          "2>3 f0 [0:-/-/MID]",
                                                          "3>0 f0 [0:-/-/MID]"}));
    EXPECT_EQ(facing_fault(4,
                           [](double x, double y) {
                               return x > -22 && x < 42 && y > 4 && y < 36 ? -2 : 0;
                           }),
              "");
    EXPECT_EQ(map_invariant_fault(), "");
}

// ---- polygon ----

TEST_F(ShapesTest, PolygonVertexesUseTheirTwoFactors) {
    struct Case {
        int n, r;
        std::vector<Position> want;
    };
    const Case cases[] = {
        // Values a hair below whole numbers truncate: 99, not 100.
        {4, 100, {{100, 0}, {0, 99}, {-99, 0}, {0, -99}}},
        {8, 256, {{256, 0}, {181, 181}, {0, 255}, {-180, 181},
                  {-255, 0}, {-181, -181}, {0, -255}, {180, -181}}},
    };
    for (const Case& c : cases) {
        map_builder_reset();
        shape_polygon_vertexes(0, 0, c.n, c.r);
        EXPECT_EQ(vertex_positions(0), c.want) << c.n;
        EXPECT_EQ(map_line_count(), 0);
    }
    map_builder_reset();
    shape_polygon_vertexes(1000, -50, 4, 100);
    EXPECT_EQ(vertex_positions(0),
              (std::vector<Position>{{1100, -50}, {1000, 49}, {901, -50}, {1000, -149}}));
}

TEST_F(ShapesTest, PolygonOutsideAndInside) {
    ASSERT_TRUE(shape_polygon(0, 0, 4, 100, -1, shapes_look()).ok);
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(lines_text(0, 0), (std::vector<std::string>{"1>0 f0 [0:-/-/MID]",
                                                          "2>1 f0 [0:-/-/MID]",
                                                          "3>2 f0 [0:-/-/MID]",
                                                          "0>3 f0 [0:-/-/MID]"}));
    // The diamond |x| + |y| < 99.
    auto diamond = [](double x, double y) { return std::abs(x) + std::abs(y) < 99 ? 0 : -2; };
    EXPECT_EQ(facing_fault(0, diamond), "");

    map_builder_reset();
    int e = enclosing_room();
    ASSERT_TRUE(shape_polygon(0, 0, 5, 200, e, shapes_look()).ok);
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_vertex_count(), 9);
    EXPECT_EQ(lines_text(4, 4), (std::vector<std::string>{"0>1 f0 [0:-/-/MID]",
                                                          "1>2 f0 [0:-/-/MID]",
                                                          "2>3 f0 [0:-/-/MID]",
                                                          "3>4 f0 [0:-/-/MID]",
                                                          "4>0 f0 [0:-/-/MID]"}));
    EXPECT_EQ(map_invariant_fault(), "");
}

// ---- stairs ----

TEST_F(ShapesTest, StairsOutsideClimbWithTheirOwnHeights) {
    ASSERT_TRUE(shape_stairs(0, 0, 2, 24, 128, 32, 0, 512, -1, shapes_look()).ok);
    // x0 = -64, y0 = 0 - 2 * 32: the front pair, then each step's back pair.
    EXPECT_EQ(vertex_positions(0), (std::vector<Position>{{-64, -64}, {64, -64}, {-64, -32},
                                                       {64, -32}, {-64, 0}, {64, 0}}));
    ASSERT_EQ(map_sector_count(), 2);
    EXPECT_EQ(map_data.sectors[0].floor_height, 0);
    EXPECT_EQ(map_data.sectors[0].ceil_height, 512);
    EXPECT_EQ(map_data.sectors[1].floor_height, 24);
    EXPECT_EQ(map_data.sectors[1].ceil_height, 536);
    EXPECT_EQ(lines_text(0, 0), (std::vector<std::string>{
                                    "1>0 f0 [0:-/-/MID]",              // front
                                    "3>1 f0 [0:-/-/MID]",              // right edge
                                    "0>2 f0 [0:-/-/MID]",              // left edge
                                    "2>3 f4 [0:-/LOW/-] [1:UP/-/-]",   // back, to step 1
                                    "5>3 f0 [1:-/-/MID]",
                                    "2>4 f0 [1:-/-/MID]",
                                    "4>5 f0 [1:-/-/MID]",              // back of the last
                                }));
    auto steps = [](double x, double y) {
        return x > -64 && x < 64 && y > -64 && y < 0 ? (y < -32 ? 0 : 1) : -2;
    };
    EXPECT_EQ(facing_fault(0, steps), "");
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(ShapesTest, StairsInsideAreJoinedToTheEnclosingSector) {
    int e = enclosing_room();   // floor 0, ceiling 128
    ASSERT_TRUE(shape_stairs(0, 96, 3, 16, 5, 32, 999, 999, e, shapes_look()).ok);
    // Width 5: x0 = 0 - 2, so the flight spans -2 to 3; y0 = 96 - 3 * 32 = 0.
    EXPECT_EQ(vertex_positions(4), (std::vector<Position>{{-2, 0}, {3, 0}, {-2, 32}, {3, 32},
                                                       {-2, 64}, {3, 64}, {-2, 96}, {3, 96}}));
    ASSERT_EQ(map_sector_count(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map_data.sectors[1 + i].floor_height, 16 * (i + 1));
        EXPECT_EQ(map_data.sectors[1 + i].ceil_height, 128);
    }
    EXPECT_EQ(lines_text(4, 4), (std::vector<std::string>{
                                    "0>1 f4 [0:-/LOW/-] [1:-/-/-]",   // front
                                    "1>3 f4 [0:-/LOW/-] [1:-/-/-]",   // right edge
                                    "2>0 f4 [0:-/LOW/-] [1:-/-/-]",   // left edge
                                    "2>3 f4 [1:-/LOW/-] [2:-/-/-]",   // back
                                    "3>5 f4 [0:-/LOW/-] [2:-/-/-]",
                                    "4>2 f4 [0:-/LOW/-] [2:-/-/-]",
                                    "4>5 f4 [2:-/LOW/-] [3:-/-/-]",
                                    "5>7 f4 [0:-/LOW/-] [3:-/-/-]",
                                    "6>4 f4 [0:-/LOW/-] [3:-/-/-]",
                                    "6>7 f4 [3:-/-/-] [0:-/MID/-]",   // back of the last
                                }));
    auto steps = [](double x, double y) {
        return x > -2 && x < 3 && y > 0 && y < 96 ? 1 + static_cast<int>(y / 32) : 0;
    };
    EXPECT_EQ(facing_fault(4, steps), "");
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(ShapesTest, StairsCounts) {
    for (int steps : {2, 3, 8, 64}) {
        for (bool inside : {false, true}) {
            map_builder_reset();
            int e = inside ? enclosing_room() : -1;
            MapSnapshot before = map_snapshot();
            ASSERT_TRUE(shape_stairs(100, 900, steps, 8, 64, 16, 0, 256, e, shapes_look()).ok);
            long added_vertexes = map_vertex_count() - static_cast<long>(before.vertexes.size());
            long added_lines = map_line_count() - static_cast<long>(before.lines.size());
            long added_sides = map_side_count() - static_cast<long>(before.sides.size());
            long added_sectors = map_sector_count() - static_cast<long>(before.sectors.size());
            EXPECT_EQ(added_vertexes, 2 * steps + 2) << steps << inside;
            EXPECT_EQ(added_sectors, steps) << steps << inside;
            EXPECT_EQ(added_lines, 3 * steps + 1) << steps << inside;
            EXPECT_EQ(added_sides, inside ? 6 * steps + 2 : 4 * steps) << steps << inside;
            int two_sided = 0;
            for (std::size_t i = before.lines.size(); i < map_data.lines.size(); ++i) {
                two_sided += map_data.lines[i].side2 >= 0 ? 1 : 0;
            }
            EXPECT_EQ(two_sided, inside ? 3 * steps + 1 : steps - 1) << steps << inside;
            EXPECT_EQ(map_invariant_fault(), "");
        }
    }
}

TEST_F(ShapesTest, ShapesPastTheLimitsAreRefusedWithNothingAdded) {
    struct Case {
        const char* what;
        std::function<Status()> build;
        const char* refusal;
    };
    build_square(0, 0, 64);
    const Case cases[] = {
        {"rectangle off the east edge",
         [] { return shape_rectangle(32700, 0, 200, 64, -1, shapes_look()); },
         "Not done: past the map's edge"},
        {"polygon off the south edge",
         [] { return shape_polygon(0, -32700, 8, 256, -1, shapes_look()); },
         "Not done: past the map's edge"},
        {"stairs reaching below the map",
         [] { return shape_stairs(0, -30000, 64, 8, 64, 256, 0, 256, -1, shapes_look()); },
         "Not done: past the map's edge"},
        {"stairs climbing past 32767",
         [] { return shape_stairs(0, 0, 64, 80, 64, 16, 30000, 32000, -1, shapes_look()); },
         "Not done: heights out of range"},
        {"polygon of two sides", [] { return shape_polygon(0, 0, 2, 100, -1, shapes_look()); },
         "Not done: shape too small"},
        // Rounded to whole units, corners this close coincide or turn back on each other.
        {"polygon of 32 sides within 2 units",
         [] { return shape_polygon(-5042, 8452, 32, 2, -1, shapes_look()); },
         "Not done: shape too small"},
        {"polygon of 32 sides within 4 units",
         [] { return shape_polygon(0, 500, 32, 4, -1, shapes_look()); },
         "Not done: shape too small"},
    };
    for (const Case& c : cases) {
        map_data.changed = false;
        MapSnapshot before = map_snapshot();
        const Status built = c.build();
        EXPECT_FALSE(built.ok) << c.what;
        EXPECT_EQ(built.message, c.refusal) << c.what;
        EXPECT_EQ(map_difference(before, map_snapshot()), "") << c.what;
        EXPECT_FALSE(map_data.changed) << c.what;
    }
    // The record limit: a map with 32767 vertexes takes no further shape.
    map_data.vertexes.resize(MAP_VANILLA_RECORD_LIMIT);
    MapSnapshot full = map_snapshot();
    const Status rectangle = shape_rectangle(500, 500, 64, 64, -1, shapes_look());
    EXPECT_FALSE(rectangle.ok);
    EXPECT_EQ(rectangle.message, "Not done: over 32767 vertexes");
    EXPECT_FALSE(shape_stairs(500, 500, 2, 8, 64, 16, 0, 128, -1, shapes_look()).ok);
    EXPECT_EQ(map_difference(full, map_snapshot()), "");
    // Sides run out first for stairs inside a sector: 6N + 2 of them.
    map_builder_reset();
    int e = enclosing_room();
    SideDef filler = map_data.sides[0];
    map_data.sides.resize(MAP_VANILLA_RECORD_LIMIT - 6 * 4 - 1, filler);
    const Status stairs = shape_stairs(0, 0, 4, 8, 64, 16, 0, 128, e, shapes_look());
    EXPECT_FALSE(stairs.ok);
    EXPECT_EQ(stairs.message, "Not done: over 32767 sides");
    map_data.sides.pop_back();
    EXPECT_TRUE(shape_stairs(0, 0, 4, 8, 64, 16, 0, 128, e, shapes_look()).ok);
    EXPECT_EQ(map_side_count(), MAP_VANILLA_RECORD_LIMIT);
}

// Shapes against or across the map's lines join them as a drawing does: a rectangle over a
// room's east wall splits the wall, and each part of it becomes a sector of its own.
TEST(ShapeJoin, RectangleAndPolygonAcrossAWallJoinIt) {
    for (bool polygon : {false, true}) {
        SCOPED_TRACE(polygon ? "polygon" : "rectangle");
        map_builder_reset();
        build_square(0, 0, 256);
        MapData before = map_data;
        ASSERT_TRUE(polygon ? shape_polygon(256, 128, 6, 64, 0, default_look()).ok
                            : shape_rectangle(256, 128, 128, 64, 0, default_look()).ok);
        EXPECT_EQ(drawing_fault(before), "");
        EXPECT_EQ(map_sector_count(), 3);   // the room, its part inside the shape, the new part
        EXPECT_GT(map_line_count(), 4 + (polygon ? 6 : 4));   // the wall was split
    }
    // A shape around a room, touching none of its walls, takes it in: the walls face the new
    // sector outside them.
    for (bool polygon : {false, true}) {
        SCOPED_TRACE(polygon ? "polygon around" : "rectangle around");
        map_builder_reset();
        build_square(0, 0, 256);
        MapData before = map_data;
        ASSERT_TRUE(polygon ? shape_polygon(128, 128, 8, 400, -1, default_look()).ok
                            : shape_rectangle(128, 128, 512, 512, -1, default_look()).ok);
        EXPECT_EQ(drawing_fault(before), "");
        EXPECT_EQ(map_sector_count(), 2);
        for (int n = 0; n < 4; ++n) {
            ASSERT_GE(map_data.lines[n].side2, 0) << n;
            EXPECT_EQ(map_data.sides[map_data.lines[n].side2].sector, 1) << n;
        }
    }
    // Touching nothing, a shape inside a sector stays a pillar as before.
    map_builder_reset();
    build_square(0, 0, 256);
    ASSERT_TRUE(shape_rectangle(128, 128, 64, 64, 0, default_look()).ok);
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_side_count(), 8);
}

// ---- stairs over the map's lines ----

// Two 128 rooms side by side sharing a two-sided wall at x = 128: the west one (sector 0,
// floor 0, ceiling 128) and the east one (sector 1, floor 16, ceiling 112).
void two_rooms() {
    int west = build_sector(0, 128);
    int east = build_sector(16, 112);
    int v0 = build_vertex(0, 0), v1 = build_vertex(0, 128), v2 = build_vertex(128, 128),
        v3 = build_vertex(128, 0), v4 = build_vertex(256, 128), v5 = build_vertex(256, 0);
    build_line(v0, v1, build_side(west));
    build_line(v1, v2, build_side(west));
    build_line(v2, v3, build_side(west, "-"), build_side(east, "-"), 4);
    build_line(v3, v0, build_side(west));
    build_line(v2, v4, build_side(east));
    build_line(v4, v5, build_side(east));
    build_line(v5, v3, build_side(east));
}

// A 64 room at the origin (sector 0) whose sector has a second part, a 64 room at x = 512.
void room_of_two_parts() {
    build_square(0, 0, 64);
    int v0 = build_vertex(512, 0), v1 = build_vertex(512, 64), v2 = build_vertex(576, 64),
        v3 = build_vertex(576, 0);
    build_line(v0, v1, build_side(0));
    build_line(v1, v2, build_side(0));
    build_line(v2, v3, build_side(0));
    build_line(v3, v0, build_side(0));
}

// The one sector holding the point, -1 for none, -2 when several claim it.
int sector_at(double x, double y) {
    int found = -1;
    for (int s = 0; s < map_sector_count(); ++s) {
        if (point_in_sector(map_data, x, y, s)) {
            found = found == -1 ? s : -2;
        }
    }
    return found;
}

bool texture_unset(const char (&field)[8]) {
    return field[0] == 0 || (field[0] == '-' && field[1] == 0);
}

// The first line with a side in one of `sectors` where a lower or upper part shows without a
// texture, or a wall without a middle one; "" when none.
std::string texture_fault(const std::set<int>& sectors) {
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        const LineDef& l = map_data.lines[i];
        int s1 = l.side1 < 0 ? -1 : map_data.sides[l.side1].sector;
        int s2 = l.side2 < 0 ? -1 : map_data.sides[l.side2].sector;
        if (sectors.count(s1) == 0 && sectors.count(s2) == 0) {
            continue;
        }
        if (s2 < 0) {
            if (texture_unset(map_data.sides[l.side1].middle_texture)) {
                return "wall " + std::to_string(i) + " has no middle texture";
            }
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            const SideDef& side = map_data.sides[k == 0 ? l.side1 : l.side2];
            const Sector& mine = map_data.sectors[k == 0 ? s1 : s2];
            const Sector& theirs = map_data.sectors[k == 0 ? s2 : s1];
            if ((mine.floor_height < theirs.floor_height && texture_unset(side.lower_texture)) ||
                (mine.ceil_height > theirs.ceil_height && texture_unset(side.upper_texture))) {
                return "line " + std::to_string(i) + " shows a part without a texture";
            }
        }
    }
    return "";
}

struct Heights {
    double x, y;          // a point
    int floor, ceiling;   // the heights of the sector there
};

struct StairsCase {
    const char* name;
    std::function<void()> setup;
    int cx, cy, steps, rise, width, depth, floor, ceiling, e;   // shape_stairs' arguments
    int first_floor, first_ceiling;   // of the front step
    bool ceiling_climbs;              // each step's ceiling rises with its floor
    std::vector<Heights> kept;        // points around the flight that keep their heights
};

void PrintTo(const StairsCase& c, std::ostream* os) { *os << c.name; }

const StairsCase kStairs[] = {
    // x 224 to 288 over the east wall at 256, y 64 to 192: half of each step in the room.
    {"inside a room crossing its wall", [] { build_square(0, 0, 256); },
     256, 192, 4, 16, 64, 32, 0, 0, 0, 16, 128, false,
     {{128.5, 128.5, 0, 128}, {240.5, 32.5, 0, 128}}},
    // x 256 to 384 in the void against the room's east wall.
    {"in the void against a wall", [] { build_square(0, 0, 256); },
     320, 192, 4, 16, 128, 32, 8, 136, -1, 8, 136, true, {{128.5, 128.5, 0, 128}}},
    // x 0 to 64 inside the room along its west wall.
    {"inside a room against its wall", [] { build_square(0, 0, 256); },
     32, 192, 3, 24, 64, 32, 0, 0, 0, 24, 128, false,
     {{128.5, 128.5, 0, 128}, {32.5, 16.5, 0, 128}}},
    // x 64 to 192 over the shared wall at 128, y 16 to 112; heights from the west room.
    {"across two rooms and their shared wall", two_rooms,
     128, 112, 3, 8, 128, 32, 0, 0, 0, 8, 128, false,
     {{32.5, 64.5, 0, 128}, {224.5, 64.5, 16, 112}, {127.5, 8.5, 0, 128}, {129.5, 8.5, 16, 112}}},
    // x 0 to 128, y 0 to 160 in the void over a room at 32..96 x 48..112 that touches no
    // edge of the flight: the risers cross its walls, and its parts become parts of the steps.
    {"in the void over a room within the flight", [] { build_square(32, 48, 64); },
     64, 160, 5, 16, 128, 32, 0, 128, -1, 0, 128, true, {}},
    // x 8 to 100, y 4 to 60: the step is most of the room, the part at x = 512 stays as it was.
    {"over a room whose sector has a second part", room_of_two_parts,
     54, 60, 1, 16, 92, 56, 0, 0, 0, 16, 128, false, {{4.5, 32.5, 0, 128}, {544.5, 32.5, 0, 128}}},
};

class StairsJoin : public ::testing::TestWithParam<StairsCase> {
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

TEST_P(StairsJoin, StepsJoinTheLinesTheyMeetAndClimb) {
    const StairsCase& c = GetParam();
    c.setup();
    MapData before = map_data;
    const Status built = shape_stairs(c.cx, c.cy, c.steps, c.rise, c.width, c.depth, c.floor,
                                      c.ceiling, c.e, default_look());
    ASSERT_TRUE(built.ok) << built.message;
    EXPECT_EQ(drawing_fault(before), "");
    EXPECT_TRUE(map_data.changed);
    // Each step, across its whole width (over whatever wall it crosses), has its heights.
    int x0 = c.cx - c.width / 2;
    std::set<int> step_sectors;
    for (int i = 0; i < c.steps; ++i) {
        double y = c.cy - (c.steps - i - 0.5) * c.depth + 0.25;
        for (double x : {x0 + 1.5, x0 + c.width / 2.0 + 0.5, x0 + c.width - 1.5}) {
            int s = sector_at(x, y);
            ASSERT_GE(s, 0) << "step " << i << " at " << x << "," << y;
            step_sectors.insert(s);
            EXPECT_EQ(map_data.sectors[s].floor_height, c.first_floor + i * c.rise) << "step " << i;
            EXPECT_EQ(map_data.sectors[s].ceil_height,
                      c.first_ceiling + (c.ceiling_climbs ? i * c.rise : 0))
                << "step " << i;
            EXPECT_EQ(map_data.sectors[s].light, 255) << "step " << i;
        }
    }
    for (const Heights& k : c.kept) {
        int s = sector_at(k.x, k.y);
        ASSERT_GE(s, 0) << k.x << "," << k.y;
        EXPECT_EQ(step_sectors.count(s), 0u) << k.x << "," << k.y;
        EXPECT_EQ(map_data.sectors[s].floor_height, k.floor) << k.x << "," << k.y;
        EXPECT_EQ(map_data.sectors[s].ceil_height, k.ceiling) << k.x << "," << k.y;
    }
    EXPECT_EQ(texture_fault(step_sectors), "");

    std::string dir = fixture_temp_dir();
    std::string wad = dir + "/stairs.wad";
    map_id = MapIdState{0, 0, 1};
    std::vector<uint8_t> bytes = map_file_bytes();
    std::FILE* f = std::fopen(wad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_TRUE(zdbsp_builds(wad, dir + "/nodes.wad"));
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, StairsJoin, ::testing::ValuesIn(kStairs),
                         [](const ::testing::TestParamInfo<StairsCase>& param_info) {
                             std::string n;
                             for (const char* p = param_info.param.name; *p != 0; ++p) {
                                 n += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
                             }
                             return n;
                         });

// A flight whose later step cannot be drawn is refused whole: the steps drawn before it are
// taken back and the map is exactly as it was.
TEST(StairsJoinRefused, ALateStepRefusedTakesBackTheWholeFlight) {
    map_builder_reset();
    build_square(0, 0, 256);
    SideDef filler = map_data.sides[0];
    // Room for one step over the wall, not for four.
    map_data.sides.resize(MAP_VANILLA_RECORD_LIMIT - 12, filler);
    map_data.changed = false;
    MapSnapshot before = map_snapshot();
    const Status flight = shape_stairs(256, 192, 4, 16, 64, 32, 0, 128, 0, default_look());
    EXPECT_FALSE(flight.ok);
    EXPECT_NE(flight.message.find("32767 sides"), std::string::npos) << flight.message;
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    EXPECT_FALSE(map_data.changed);
    const Status step = shape_stairs(256, 96, 1, 16, 64, 32, 0, 128, 0, default_look());
    EXPECT_TRUE(step.ok) << step.message;
    map_builder_reset();
}

// Flights of random size laid near random vertexes of freedoom2 MAP01 and MAP12, in the sector
// found at their reference point as the menu finds it: each is built with the map left sound
// and the middle of each step's front edge at the step's heights, or refused with the map
// unchanged. zdbsp builds nodes for each map afterwards.
TEST(StairsJoinRandom, Freedoom2Maps) {
    for (int number : {1, 12}) {
        SCOPED_TRACE(number);
        if (!freedoom2_load(number)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        std::mt19937 rng(static_cast<unsigned>(number) * 31u);
        int built = 0;
        for (int round = 0; round < 25; ++round) {
            const Vertex& v = map_data.vertexes[rng() % map_data.vertexes.size()];
            int cx = v.x + static_cast<int>(rng() % 129) - 64;
            int cy = v.y + static_cast<int>(rng() % 129) - 64;
            int steps = 2 + static_cast<int>(rng() % 6);
            int rise = 8 * (1 + static_cast<int>(rng() % 3));
            int width = 32 + static_cast<int>(rng() % 160);
            int depth = 16 + static_cast<int>(rng() % 48);
            int e = search_first_in_box(OBJ_SECTOR, cx, cy, cx, cy);
            int first_floor = e >= 0 ? map_data.sectors[e].floor_height + rise : 0;
            int first_ceiling = e >= 0 ? map_data.sectors[e].ceil_height : 256;
            MapData before = map_data;
            MapSnapshot before_snapshot = map_snapshot();
            edit_state = {};
            std::string what = "round " + std::to_string(round) + " at " + std::to_string(cx) +
                               "," + std::to_string(cy);
            if (!shape_stairs(cx, cy, steps, rise, width, depth, 0, 256, e, default_look()).ok) {
                EXPECT_EQ(map_difference(before_snapshot, map_snapshot()), "") << what;
                continue;
            }
            ++built;
            std::string fault = drawing_fault(before);
            ASSERT_EQ(fault, "") << what;
            int x0 = cx - width / 2;
            for (int i = 0; i < steps; ++i) {
                int s = sector_at(x0 + width / 2.0 + 0.375, cy - (steps - i) * depth + 0.5);
                ASSERT_GE(s, 0) << what << " step " << i;
                EXPECT_EQ(map_data.sectors[s].floor_height, first_floor + i * rise)
                    << what << " step " << i;
                EXPECT_EQ(map_data.sectors[s].ceil_height, first_ceiling + (e >= 0 ? 0 : i * rise))
                    << what << " step " << i;
            }
        }
        EXPECT_GT(built, 10);
        std::string dir = fixture_temp_dir();
        std::string wad = dir + "/stairs.wad";
        map_id = MapIdState{0, 0, 1};
        std::vector<uint8_t> bytes = map_file_bytes();
        std::FILE* f = std::fopen(wad.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        EXPECT_TRUE(zdbsp_builds(wad, dir + "/nodes.wad"));
        std::filesystem::remove_all(dir);
        map_free();
    }
    map_builder_reset();
    edit_state = {};
}

}  // namespace
