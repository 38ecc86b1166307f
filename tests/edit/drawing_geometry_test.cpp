// Drawing lines and sectors: a table of drawings into small rooms (in the void, across,
// against, crossing and inside a sector, along lines and through vertexes), each checked by
// the independent checker and by zdbsp; the sectors, sides and textures the main cases
// give; refusals that change nothing; snapping.
#include "edit/drawing_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "map/writer.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/default_look.h"
#include "support/drawing_check.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/wad_fixture.h"

namespace {

std::string name_of(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

// The line joining the two points, -1 when none does.
int line_at(int x1, int y1, int x2, int y2) {
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        const LineDef& l = map_data.lines[i];
        const Vertex& a = map_data.vertexes[l.vertex1];
        const Vertex& b = map_data.vertexes[l.vertex2];
        if ((a.x == x1 && a.y == y1 && b.x == x2 && b.y == y2) ||
            (a.x == x2 && a.y == y2 && b.x == x1 && b.y == y1)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int sector_of(int side) { return side < 0 ? -1 : map_data.sides[side].sector; }

struct DrawCase {
    const char* name;
    std::function<void()> setup;            // the rooms drawn into
    std::vector<DrawPoint> points;
    bool closed;
    int lines, sides, sectors, vertexes;    // the counts afterwards
};

// A 256 room (sector 0) with its south-west corner at the origin: vertexes 0-3, lines 0-3
// (west, north, east, south).
void big_room() { build_square(0, 0, 256); }
// Two 128 rooms side by side sharing the wall at x = 128 (two-sided, flags 4).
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

// The big room with a pillar in it (one-sided walls facing the room, void inside) and a
// second room east of it across open space.
void room_with_pillar_and_neighbour() {
    big_room();
    int v0 = build_vertex(100, 100), v1 = build_vertex(140, 100), v2 = build_vertex(140, 140),
        v3 = build_vertex(100, 140);
    build_line(v0, v1, build_side(0));
    build_line(v1, v2, build_side(0));
    build_line(v2, v3, build_side(0));
    build_line(v3, v0, build_side(0));
    build_square(384, 0, 256);
}

const DrawCase kCases[] = {
    {"square in the void", [] {}, {{0, 0}, {0, 128}, {128, 128}, {128, 0}}, true, 4, 4, 1, 4},
    {"line across a sector", big_room, {{128, 0, 3}, {128, 256, 1}}, false, 7, 8, 2, 6},
    {"square against a wall", big_room, {{256, 0}, {384, 0}, {384, 256}, {256, 256}}, true, 7, 8, 2, 6},
    {"square crossing a wall", big_room, {{192, 64}, {320, 64}, {320, 192}, {192, 192}}, true, 12, 16, 3, 10},
    {"pillar inside a room", big_room, {{64, 64}, {64, 128}, {128, 128}, {128, 64}}, true, 8, 12, 2, 8},
    {"room inside a room, drawn anticlockwise", big_room, {{64, 64}, {128, 64}, {128, 128}, {64, 128}}, true, 8, 12, 2, 8},
    {"along an existing line", big_room, {{0, 0}, {0, 256}}, false, 4, 4, 1, 4},
    {"along a line and past both ends", big_room, {{0, -64}, {0, 320}}, false, 4, 4, 1, 4},
    {"from an existing vertex into the void", big_room, {{256, 256}, {384, 384}}, false, 4, 4, 1, 4},
    {"crossing at existing vertexes", big_room, {{-64, -64}, {320, 320}}, false, 5, 6, 2, 4},
    {"from the void across a room into the void", big_room, {{-64, 128}, {320, 128}}, false, 7, 8, 2, 6},
    {"corridor between two walls", big_room, {{256, 64, 2}, {384, 64}, {384, 192}, {256, 192, 2}}, false, 9, 10, 2, 8},
    {"collinear overlap with a shared wall", two_rooms, {{128, -64}, {128, 192}}, false, 7, 8, 2, 6},
    {"across two rooms and their shared wall", two_rooms, {{64, 0, 3}, {64, 64}, {192, 64}, {192, 0, 6}}, false, 14, 20, 4, 11},
    {"self-crossing bow tie in the void", [] {}, {{0, 0}, {128, 128}, {128, 0}, {0, 128}}, true, 6, 6, 2, 5},
    {"dangling line into a room", big_room, {{0, 128, 0}, {128, 128}}, false, 6, 7, 1, 6},
    {"courtyard around a room", big_room, {{-64, -64}, {-64, 320}, {320, 320}, {320, -64}}, true, 8, 12, 2, 8},
    {"courtyard around a room with a pillar and a room beside it", room_with_pillar_and_neighbour,
     {{-64, -64}, {-64, 320}, {704, 320}, {704, -64}}, true, 16, 24, 3, 16},
};

TEST(Drawing, AnOpenDrawingDropsWhatLiesInTheVoidAndCountsIt) {
    // From the void across a room into the void: the room is split, the two ends outside
    // close nothing and go; a line wholly in the void goes alone.
    map_builder_reset();
    big_room();
    MapData before = map_data;
    ASSERT_TRUE(drawing_apply({{-64, 128}, {320, 128}}, false, default_look()).ok);
    EXPECT_EQ(drawing_dropped_lines(), 2);
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
    for (const LineDef& l : map_data.lines) {
        EXPECT_GE(l.side1, 0);
    }
    before = map_data;
    ASSERT_TRUE(
        drawing_apply({{-500, -500}, {-400, -300}, {-300, -500}}, false, default_look()).ok);
    EXPECT_EQ(drawing_dropped_lines(), 2);
    EXPECT_EQ(map_data.lines.size(), before.lines.size());
    EXPECT_EQ(map_data.vertexes.size(), before.vertexes.size());
    EXPECT_EQ(map_data.min_x, before.min_x) << "the box shrinks back with the vertexes";
    ASSERT_TRUE(drawing_apply({{0, 0}, {0, 256}}, false, default_look()).ok);
    EXPECT_EQ(drawing_dropped_lines(), 0) << "a count of its own for each drawing";
}

TEST(Drawing, ASectorOverTwoAreasStaysOneWhereTheDrawingClosesNothing) {
    // From the west wall to the line across: the west half is cut in two, but each part
    // still opens onto the east half through the line, so all of it stays sector 0.
    room_across_joined_line();
    MapData before = map_data;
    ASSERT_TRUE(drawing_apply({{0, 128}, {128, 128}}, false, default_look()).ok);
    EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
    EXPECT_EQ(map_data.sectors.size(), 1u);
    for (const SideDef& side : map_data.sides) {
        EXPECT_EQ(side.sector, 0);
    }
    // A drawing across the line too: the north halves stay joined through it, and so do
    // the south halves; the two are sectors 0 and 1, one on both sides of each piece.
    room_across_joined_line();
    before = map_data;
    ASSERT_TRUE(drawing_apply({{0, 128}, {256, 128}}, false, default_look()).ok);
    EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
    ASSERT_EQ(map_data.sectors.size(), 2u);
    std::vector<int> piece_sectors;
    for (const LineDef& l : map_data.lines) {
        const Vertex& a = map_data.vertexes[l.vertex1];
        const Vertex& b = map_data.vertexes[l.vertex2];
        if (a.x == 128 && b.x == 128) {   // the two pieces of the line across
            EXPECT_EQ(map_data.sides[l.side1].sector, map_data.sides[l.side2].sector);
            piece_sectors.push_back(map_data.sides[l.side1].sector);
        }
    }
    ASSERT_EQ(piece_sectors.size(), 2u);
    EXPECT_NE(piece_sectors[0], piece_sectors[1]);
    // A square closed inside one half is an area of its own and gets a sector.
    before = map_data;
    ASSERT_TRUE(
        drawing_apply({{16, 160}, {16, 192}, {48, 192}, {48, 160}}, true, default_look()).ok);
    EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
    EXPECT_EQ(map_data.sectors.size(), 3u);
}

// Names the case in test output instead of its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class DrawingTable : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawingTable, KeepsTheMapSound) {
    const DrawCase& c = GetParam();
    map_builder_reset();
    c.setup();
    MapData before = map_data;
    const Status drawn = drawing_apply(c.points, c.closed, default_look());
    ASSERT_TRUE(drawn.ok) << drawn.message;
    EXPECT_EQ(drawing_fault(before), "");
    EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
    EXPECT_EQ(static_cast<int>(map_data.lines.size()), c.lines);
    EXPECT_EQ(static_cast<int>(map_data.sides.size()), c.sides);
    EXPECT_EQ(static_cast<int>(map_data.sectors.size()), c.sectors);
    EXPECT_EQ(static_cast<int>(map_data.vertexes.size()), c.vertexes);

    // zdbsp builds nodes for every drawing that made a sector.
    if (!map_data.sectors.empty()) {
        std::string dir = fixture_temp_dir();
        std::string wad = dir + "/drawn.wad";
        map_id = MapIdState{0, 0, 1};
        std::vector<uint8_t> bytes = map_file_bytes();
        std::FILE* f = std::fopen(wad.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        EXPECT_TRUE(zdbsp_builds(wad, dir + "/nodes.wad"));
        std::filesystem::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DrawCase>& param_info) {
                             std::string n;
                             for (const char* p = param_info.param.name; *p != 0; ++p) {
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return n;
                         });

TEST(Drawing, SquareInTheVoidGetsTheNewSectorLooksAndWallsFacingIn) {
    map_builder_reset();
    NewLook look = default_look();
    look.floorheight = 8;
    look.ceilheight = 200;
    look.floortex = "FLAT5";
    look.midtex = "STONE2";
    // Drawn anticlockwise: the lines must still face in.
    ASSERT_TRUE(drawing_apply({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, true, look).ok);
    ASSERT_EQ(map_data.sectors.size(), 1u);
    const Sector& s = map_data.sectors[0];
    EXPECT_EQ(s.floor_height, 8);
    EXPECT_EQ(s.ceil_height, 200);
    EXPECT_EQ(name_of(s.floor_texture), "FLAT5");
    EXPECT_EQ(name_of(s.ceil_texture), "F_SKY1");
    EXPECT_EQ(s.light, 255);
    for (const LineDef& l : map_data.lines) {
        ASSERT_GE(l.side1, 0);
        EXPECT_EQ(l.side2, -1);
        EXPECT_EQ(name_of(map_data.sides[l.side1].middle_texture), "STONE2");
        EXPECT_EQ(name_of(map_data.sides[l.side1].upper_texture), "-");
        EXPECT_EQ(l.flags, 1);
    }
}

TEST(Drawing, SplitCopiesTheSectorAndTheCutLineIsTwoSided) {
    map_builder_reset();
    int room = build_square(0, 0, 256);
    map_data.sectors[room].type = 9;
    map_data.sectors[room].tag = 5;
    ASSERT_TRUE(drawing_apply({{128, 0, 3}, {128, 256, 1}}, false, default_look()).ok);
    ASSERT_EQ(map_data.sectors.size(), 2u);
    EXPECT_EQ(std::memcmp(&map_data.sectors[0], &map_data.sectors[1], sizeof(Sector)), 0);
    int cut = line_at(128, 0, 128, 256);
    ASSERT_GE(cut, 0);
    const LineDef& l = map_data.lines[cut];
    EXPECT_EQ(l.flags, 4);
    EXPECT_NE(sector_of(l.side1), sector_of(l.side2));
    EXPECT_EQ(name_of(map_data.sides[l.side1].middle_texture), "-");
    EXPECT_EQ(name_of(map_data.sides[l.side2].middle_texture), "-");
    // The split walls keep their textures, each piece on sides of its own.
    int south_west = line_at(0, 0, 128, 0);
    int south_east = line_at(128, 0, 256, 0);
    ASSERT_GE(south_west, 0);
    ASSERT_GE(south_east, 0);
    EXPECT_NE(map_data.lines[south_west].side1, map_data.lines[south_east].side1);
    EXPECT_EQ(name_of(map_data.sides[map_data.lines[south_east].side1].middle_texture), "STARTAN3");
    EXPECT_NE(sector_of(map_data.lines[south_west].side1), sector_of(map_data.lines[south_east].side1));
}

TEST(Drawing, WallBetweenOldAndNewRoomKeepsItsTextureWhereHeightsDiffer) {
    map_builder_reset();
    NewLook look = default_look();
    look.floorheight = 32;   // the new room's floor is higher than the old room's (0)
    build_square(0, 0, 256);
    ASSERT_TRUE(drawing_apply({{256, 0}, {384, 0}, {384, 256}, {256, 256}}, true, look).ok);
    int wall = line_at(256, 0, 256, 256);
    ASSERT_GE(wall, 0);
    const LineDef& l = map_data.lines[wall];
    ASSERT_GE(l.side2, 0);
    EXPECT_EQ(l.flags & 4, 4);
    EXPECT_EQ(l.flags & 1, 0);
    const SideDef& old_side = map_data.sides[l.side1];
    EXPECT_EQ(sector_of(l.side1), 0);
    EXPECT_EQ(name_of(old_side.middle_texture), "-");
    EXPECT_EQ(name_of(old_side.lower_texture), "STARTAN3");   // the step up, in the old wall's texture
    EXPECT_EQ(name_of(map_data.sides[l.side2].lower_texture), "-");
}

TEST(Drawing, ATwoSidedLineCutByTheDrawingKeepsItsMiddleTextureAndFlags) {
    map_builder_reset();
    // Two rooms joined by a grate: a two-sided line with a middle texture, flags 4 | 1.
    int west = build_sector(0, 128);
    int east = build_sector(0, 128);
    int v0 = build_vertex(0, 0), v1 = build_vertex(0, 128), v2 = build_vertex(128, 128),
        v3 = build_vertex(128, 0), v4 = build_vertex(256, 128), v5 = build_vertex(256, 0);
    build_line(v0, v1, build_side(west));
    build_line(v1, v2, build_side(west));
    int grate = build_line(v2, v3, build_side(west, "MIDGRATE"), build_side(east, "MIDGRATE"), 5);
    build_line(v3, v0, build_side(west));
    build_line(v2, v4, build_side(east));
    build_line(v4, v5, build_side(east));
    build_line(v5, v3, build_side(east));
    MapData before = map_data;
    // Across the west room from its west wall to the grate: the grate is split, its lower
    // piece's west side moves to the new sector.
    ASSERT_TRUE(drawing_apply({{0, 64, 0}, {128, 64, grate}}, false, default_look()).ok);
    EXPECT_EQ(drawing_fault(before), "");
    for (int piece : {line_at(128, 128, 128, 64), line_at(128, 64, 128, 0)}) {
        ASSERT_GE(piece, 0);
        const LineDef& l = map_data.lines[piece];
        EXPECT_EQ(l.flags, 5);
        EXPECT_EQ(name_of(map_data.sides[l.side1].middle_texture), "MIDGRATE");
        EXPECT_EQ(name_of(map_data.sides[l.side2].middle_texture), "MIDGRATE");
    }
}

TEST(Drawing, LineAcrossARoomMovesAPillarIntoThePartAroundIt) {
    map_builder_reset();
    build_square(0, 0, 256);
    // A pillar (sides facing out into the room) near the east wall.
    int v0 = build_vertex(200, 100), v1 = build_vertex(220, 100), v2 = build_vertex(220, 120),
        v3 = build_vertex(200, 120);
    build_line(v0, v1, build_side(0));
    build_line(v1, v2, build_side(0));
    build_line(v2, v3, build_side(0));
    build_line(v3, v0, build_side(0));
    MapData before = map_data;
    ASSERT_TRUE(drawing_apply({{160, 0, 3}, {160, 256, 1}}, false, default_look()).ok);
    EXPECT_EQ(drawing_fault(before), "");
    int pillar_sector = sector_of(map_data.lines[4].side1);
    int east_wall_sector = sector_of(map_data.lines[2].side1);
    EXPECT_EQ(pillar_sector, east_wall_sector);
}

TEST(Drawing, RefusalsChangeNothing) {
    struct Refused {
        const char* name;
        std::function<void()> setup;
        std::vector<DrawPoint> points;
        bool closed;
        const char* message_part;
    };
    const Refused cases[] = {
        {"off the coordinate range", big_room, {{0, 0}, {40000, 0}}, false, "reach"},
        {"one point", big_room, {{10, 10}, {10, 10}}, false, "two points"},
        {"record limit",
         [] {
             big_room();
             while (map_data.vertexes.size() < static_cast<std::size_t>(MAP_VANILLA_RECORD_LIMIT)) {
                 map_data.vertexes.push_back(Vertex{1000, 1000});
             }
         },
         {{300, 300}, {300, 400}, {400, 400}}, true, "more than"},
        // The drawing crosses the long, shallow wall (0, 0)-(1000, 10) at (15, 0.15), which
        // rounds to (15, 0): the wall's far piece then runs a hair lower and crosses the
        // line at x 901 that stays just under the wall, far outside the drawing.
        {"a cut line's far piece",
         [] {
             int s = build_sector();
             int v[4] = {build_vertex(0, 0), build_vertex(1000, 10), build_vertex(1000, -50),
                         build_vertex(0, -50)};
             for (int k = 0; k < 4; ++k) {
                 build_line(v[k], v[(k + 1) % 4], build_side(s));
             }
             build_line(build_vertex(901, 9), build_vertex(901, 4), build_side(s, "-"),
                        build_side(s, "-"), 4);
         },
         {{15, -20}, {15, 20}}, false, "too close"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        map_builder_reset();
        c.setup();
        map_data.changed = false;
        MapSnapshot before = map_snapshot();
        const Status drawn = drawing_apply(c.points, c.closed, default_look());
        EXPECT_FALSE(drawn.ok);
        EXPECT_NE(drawn.message.find(c.message_part), std::string::npos) << drawn.message;
        EXPECT_EQ(map_difference(before, map_snapshot()), "");
        EXPECT_FALSE(map_data.changed);
    }
}

// The checker the tests lean on finds the faults it is there for.
TEST(Drawing, CheckerFindsOpenSectorsWrongSidesAndRepeatedLines) {
    struct Fault {
        const char* name;
        std::function<void()> spoil;
        const char* message_part;
    };
    const Fault faults[] = {
        {"a wall gone", [] { map_data.lines.erase(map_data.lines.begin()); }, "not closed"},
        {"a pillar whose sides face into it",
         [] {
             int v0 = build_vertex(100, 100), v1 = build_vertex(120, 100),
                 v2 = build_vertex(120, 120), v3 = build_vertex(100, 120);
             build_line(v0, v3, build_side(0));
             build_line(v3, v2, build_side(0));
             build_line(v2, v1, build_side(0));
             build_line(v1, v0, build_side(0));
         },
         "which is not there"},
        {"a line repeated",
         [] {
             LineDef again = map_data.lines[0];
             again.side1 = -1;   // without sides, so that only the repetition is wrong
             map_data.lines.push_back(again);
         },
         "two lines join"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        map_builder_reset();
        build_square(0, 0, 256);
        MapData before = map_data;
        f.spoil();
        std::string fault = drawing_fault(before);
        EXPECT_NE(fault.find(f.message_part), std::string::npos) << fault;
    }
}

TEST(Drawing, SnapPrefersVertexThenLineThenGrid) {
    map_builder_reset();
    build_square(0, 0, 256);
    DrawPoint v = drawing_snap(252, 5, 8, 32);
    EXPECT_EQ(v.x, 256);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.line, -1);
    DrawPoint on = drawing_snap(101, 5, 8, 32);   // near the south wall (line 3)
    EXPECT_EQ(on.x, 101);
    EXPECT_EQ(on.y, 0);
    EXPECT_EQ(on.line, 3);
    DrawPoint grid = drawing_snap(101, 50, 8, 32);
    EXPECT_EQ(grid.x, 96);
    EXPECT_EQ(grid.y, 64);
    DrawPoint below = drawing_snap(-17, -47, 8, 32);
    EXPECT_EQ(below.x, -32);
    EXPECT_EQ(below.y, -32);
    DrawPoint free = drawing_snap(101, 50, 8, 0);
    EXPECT_EQ(free.x, 101);
    EXPECT_EQ(free.y, 50);
}

}  // namespace

// The findings of soundness_new_faults except lines touching at (128, 128) on vertexes of
// their own: where a map keeps two vertexes on one place, its lines there touch so already.
std::vector<std::string> new_faults_but_at_the_place(const MapData& before) {
    std::vector<std::string> kept;
    for (const std::string& text : soundness_new_faults(before, map_data)) {
        int m = -1;
        int n = -1;
        if (std::sscanf(text.c_str(), "lines %d and %d cross, touch", &m, &n) == 2) {
            auto at_place = [](int line) {
                const LineDef& l = map_data.lines[static_cast<std::size_t>(line)];
                for (int v : {l.vertex1, l.vertex2}) {
                    const Vertex& p = map_data.vertexes[static_cast<std::size_t>(v)];
                    if (p.x == 128 && p.y == 128) {
                        return v;
                    }
                }
                return -1;
            };
            const int a = at_place(m);
            const int b = at_place(n);
            if (a >= 0 && b >= 0 && a != b) {
                continue;
            }
        }
        kept.push_back(text);
    }
    return kept;
}

// Two rooms whose corners meet at (128, 128) on two vertexes, never merged (the south-west
// room and the north-east one, either built first). A drawing from, to or through that place
// joins each room's lines at that room's own vertex there, as on a map whose corners are one
// vertex, and adds no vertex there; one that runs there between the two rooms' lines cannot
// close its areas around either vertex and is refused.
TEST(Drawing, VertexesOnOnePlaceJoinTheLinesTheDrawingMeets) {
    struct Unmerged {
        const char* name;
        std::vector<DrawPoint> points;
        int sectors;   // afterwards; -1 when refused
    };
    const Unmerged cases[] = {
        {"from the place across the south-west room", {{128, 128}, {0, 0}}, 3},
        {"from the place across the north-east room", {{128, 128}, {256, 256}}, 3},
        {"across the south-west room to the place", {{0, 0}, {128, 128}}, 3},
        {"across the north-east room to the place", {{256, 256}, {128, 128}}, 3},
        {"through the place across both rooms", {{0, 0}, {256, 256}}, 4},
        {"from the place along the south-west room's east wall", {{128, 128}, {128, 0}}, 2},
        {"from the place along the north-east room's west wall", {{128, 128}, {128, 256}}, 2},
        {"from the void through the place", {{64, 192}, {192, 64}}, -1},
    };
    for (bool south_west_first : {true, false}) {
        for (const Unmerged& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (south_west_first ? ", south-west built first" : ", north-east built first"));
            map_builder_reset();
            build_square(south_west_first ? 0 : 128, south_west_first ? 0 : 128, 128);
            build_square(south_west_first ? 128 : 0, south_west_first ? 128 : 0, 128);
            // The south-west room's north-east corner and the other's south-west corner.
            const int south_west_corner = south_west_first ? 2 : 6;
            const int north_east_corner = south_west_first ? 4 : 0;
            const MapData before = map_data;
            const MapSnapshot snapshot = map_snapshot();
            const Status drawn = drawing_apply(c.points, false, default_look());
            if (c.sectors < 0) {
                EXPECT_FALSE(drawn.ok);
                EXPECT_NE(drawn.message.find("merge them"), std::string::npos) << drawn.message;
                EXPECT_EQ(map_difference(snapshot, map_snapshot()), "");
                continue;
            }
            if (!drawn.ok) {
                ADD_FAILURE() << drawn.message;
                continue;
            }
            EXPECT_EQ(new_faults_but_at_the_place(before), std::vector<std::string>{});
            EXPECT_EQ(drawing_fault(before), "");
            EXPECT_EQ(static_cast<int>(map_data.sectors.size()), c.sectors);
            EXPECT_EQ(map_data.vertexes.size(), before.vertexes.size());
            for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
                const LineDef& l = map_data.lines[n];
                const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
                const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
                if ((a.x != 128 || a.y != 128) && (b.x != 128 || b.y != 128)) {
                    continue;
                }
                // A line at the place that runs south or west of it is the south-west room's.
                const Vertex& far = a.x == 128 && a.y == 128 ? b : a;
                const int corner = far.x < 128 || far.y < 128 ? south_west_corner : north_east_corner;
                EXPECT_TRUE(l.vertex1 == corner || l.vertex2 == corner)
                    << "line " << n << " runs " << l.vertex1 << " to " << l.vertex2;
            }
        }
    }
}
