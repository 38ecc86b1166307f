// The grid-of-rooms generator of the growth benchmarks: its sizes against the record limit,
// every side facing its own room, and a node builder taking the largest map as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "map/writer.h"
#include "map/map_id.h"
#include "support/grid_map.h"
#include "support/map_invariant.h"
#include "support/run_program.h"
#include "support/wad_reader.h"

namespace {

// The room a map point lies in, or -1 outside the grid.
int room_at(int n, double x, double y) {
    double origin = -n * GRID_ROOM_SIZE / 2.0;
    int c = static_cast<int>(std::floor((x - origin) / GRID_ROOM_SIZE));
    int r = static_cast<int>(std::floor((y - origin) / GRID_ROOM_SIZE));
    if (r < 0 || c < 0 || r >= n || c >= n) {
        return -1;
    }
    return r * n + c;
}

int side_room(int side) {
    return side < 0 ? -1 : map_data.sides[static_cast<std::size_t>(side)].sector;
}

}  // namespace

TEST(GridMap, SizesStayWithinTheirShareOfTheRecordLimit) {
    struct Case { double fraction; int rooms_per_row; };
    for (Case c : {Case{0.125, 31}, Case{0.25, 45}, Case{0.5, 63}, Case{1.0, 90}}) {
        SCOPED_TRACE(c.fraction);
        int n = grid_map_rooms_per_row(c.fraction);
        EXPECT_EQ(n, c.rooms_per_row);
        grid_map_build(n);
        EXPECT_EQ(map_invariant_fault(), "");
        EXPECT_EQ(map_data.sectors.size(), static_cast<std::size_t>(n * n));
        EXPECT_EQ(map_data.sides.size(), static_cast<std::size_t>(4 * n * n));
        EXPECT_EQ(map_data.things.size(), static_cast<std::size_t>(4 * n * n));
        EXPECT_EQ(map_data.lines.size(), static_cast<std::size_t>(2 * n * (n + 1)));
        EXPECT_LE(map_data.sides.size(), c.fraction * MAP_VANILLA_RECORD_LIMIT);
        // The next size up would pass the share.
        EXPECT_GT(4.0 * (n + 1) * (n + 1), c.fraction * MAP_VANILLA_RECORD_LIMIT);
    }
}

// An exact count of sides: rooms of four, the rest split outer walls, in a grid no narrower
// than about 1 by 4 (a count of rooms that is prime still gets one).
TEST(GridMap, ExactSideCountsInANearlySquareGrid) {
    struct Case { int sides; int rooms; int splits; };
    for (Case c : {Case{4, 1, 0}, Case{7, 1, 3}, Case{1001, 250, 1}, Case{32767, 8190, 7}}) {
        SCOPED_TRACE(c.sides);
        grid_map_build_sides(c.sides);
        EXPECT_EQ(map_invariant_fault(), "");
        EXPECT_EQ(map_data.sides.size(), static_cast<std::size_t>(c.sides));
        EXPECT_EQ(map_data.sectors.size(), static_cast<std::size_t>(c.rooms));
        const int width = map_data.max_x - map_data.min_x;
        const int height = map_data.max_y - map_data.min_y;
        EXPECT_LE(std::max(width, height), 4 * std::min(width, height) + GRID_ROOM_SIZE);
        // Each split is a line and a vertex more than the grid's.
        const int n = width / GRID_ROOM_SIZE;
        const int rows = height / GRID_ROOM_SIZE;
        EXPECT_EQ(n * rows, c.rooms);
        EXPECT_EQ(map_data.lines.size(), static_cast<std::size_t>(2 * c.rooms + n + rows + c.splits));
        EXPECT_EQ(map_data.vertexes.size(), static_cast<std::size_t>((n + 1) * (rows + 1) + c.splits));
    }
}

TEST(GridMap, EverySideFacesItsOwnRoomAndOuterWallsAreOneSided) {
    const int n = 9;
    grid_map_build(n);
    int tagged_lines = 0;
    for (const LineDef& l : map_data.lines) {
        const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        double mx = (a.x + b.x) / 2.0;
        double my = (a.y + b.y) / 2.0;
        // The right of v1 -> v2 is (dy, -dx).
        double rx = (b.y - a.y) / 16.0;
        double ry = (a.x - b.x) / 16.0;
        EXPECT_EQ(side_room(l.side1), room_at(n, mx + rx, my + ry));
        EXPECT_EQ(side_room(l.side2), room_at(n, mx - rx, my - ry));
        EXPECT_EQ(l.flags, l.side2 < 0 ? 1 : 4);
        tagged_lines += l.tag > 0;
    }
    EXPECT_GT(tagged_lines, 0);
    EXPECT_EQ(map_data.things[0].type, 1);
}

TEST(GridMap, NodeBuilderTakesTheMapAtTheRecordLimit) {
    std::string dir = fresh_dir("grid_zdbsp");
    grid_map_build(grid_map_rooms_per_row(1.0));
    map_id = {};
    map_id.episode = 0;   // MAP01
    std::vector<uint8_t> bytes = map_file_bytes();
    std::string in = dir + "/grid.wad";
    std::string out = dir + "/nodes.wad";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    int code = run_tool({"zdbsp", "-o", out, in}, dir + "/zdbsp.log");
    if (code == -1) {
        GTEST_SKIP() << "zdbsp could not be run";
    }
    ASSERT_EQ(code, 0) << read_text_file(dir + "/zdbsp.log");
    WadRead built = wad_read_file(out);
    ASSERT_TRUE(built.valid);
    int marker = built.find("MAP01");
    ASSERT_GE(marker, 0);
    for (const char* lump : {"NODES", "SSECTORS", "SEGS"}) {
        int at = built.find(lump, marker);
        ASSERT_GT(at, marker) << lump;
        EXPECT_GT(built.entries[static_cast<std::size_t>(at)].size, 0) << lump;
    }
    // The builder keeps the map's sides: none was found unclosed or dropped.
    EXPECT_EQ(built.lump("SIDEDEFS", marker).size(), map_data.sides.size() * 30);
    map_builder_reset();
}
