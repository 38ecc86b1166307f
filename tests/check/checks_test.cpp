// The map checks' findings on small built maps: closure marks, heights and first sides,
// the cross-reference repairs, the texture gaps and their fills, and the name lists.
#include "check/checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/check_maps.h"
#include "support/map_builder.h"
#include "support/map_invariant.h"

namespace {

using Log = std::vector<std::string>;

class Checks : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        map_builder_reset();
        texture_catalogue = {};
    }
};

// The findings' messages in order.
Log messages(const std::vector<CheckFinding>& found) {
    Log log;
    for (const CheckFinding& f : found) {
        log.push_back(f.message);
    }
    return log;
}

// The objects that stand for the findings, in order.
std::vector<std::pair<int, int>> objects(const std::vector<CheckFinding>& found) {
    std::vector<std::pair<int, int>> shown;
    for (const CheckFinding& f : found) {
        shown.emplace_back(f.kind, f.number);
    }
    return shown;
}

std::string field(const char (&name)[8]) {
    return std::string(name, strnlen(name, 8));
}

// ---- sectors: closure, heights, first sides ----

TEST_F(Checks, ClosureMarksOnSquares) {
    struct Room {
        int x;
        bool on_second;
        int missing;
    };
    struct Case {
        const char* what;
        std::vector<Room> rooms;
        Log reports;
    };
    const Case cases[] = {
        {"closed, first sides", {{0, false, -1}}, {}},
        {"closed, second sides", {{0, true, -1}}, {}},
        // The removed north line ran from vertex 1 to vertex 2: vertex 1 keeps only an
        // arriving line (mark 2), vertex 2 only a leaving one (mark 1). No line starts at
        // 1 or ends at 2, so the room's own lines touching them are named.
        {"first sides, north removed",
         {{0, false, 1}},
         {"Sector 0 not closed, see Line 0", "Sector 0 not closed, see Line 1"}},
        {"first sides, west removed",
         {{0, false, 0}},
         {"Sector 0 not closed, see Line 2", "Sector 0 not closed, see Line 0"}},
        // On second sides the line that ends at the mark-1 vertex is the room's own.
        {"second sides, north removed",
         {{0, true, 1}},
         {"Sector 0 not closed, see Line 0", "Sector 0 not closed, see Line 1"}},
        {"second sides, south removed",
         {{0, true, 3}},
         {"Sector 0 not closed, see Line 0", "Sector 0 not closed, see Line 2"}},
        {"two rooms in sector order",
         {{0, false, 1}, {512, false, 0}},
         {"Sector 0 not closed, see Line 0", "Sector 0 not closed, see Line 1",
          "Sector 1 not closed, see Line 5", "Sector 1 not closed, see Line 3"}},
    };
    for (const Case& c : cases) {
        map_builder_reset();
        for (const Room& r : c.rooms) {
            square_room(r.x, r.on_second, r.missing);
        }
        Log log = messages(check_sectors());
        // Lines of second-side rooms have no first side; those reports come after.
        std::erase_if(log, [](const std::string& m) { return m.find("1st Side") != m.npos; });
        EXPECT_EQ(log, c.reports) << c.what;
    }
}

TEST_F(Checks, ClosureNamesALineOfTheMapEndingAtTheOpenEnd) {
    // Room 0 without its north edge; room 1 above it shares vertexes 1 and 2 and is closed.
    square_room(0, false, 1);
    int room = build_sector();
    int nw = build_vertex(0, 256);
    int ne = build_vertex(128, 256);
    build_line(1, nw, build_side(room));    // line 3 starts at vertex 1
    build_line(nw, ne, build_side(room));
    build_line(ne, 2, build_side(room));    // line 5 ends at vertex 2
    build_line(2, 1, build_side(room));
    EXPECT_EQ(messages(check_sectors()),
              (Log{"Sector 0 not closed, see Line 3", "Sector 0 not closed, see Line 5"}));
}

TEST_F(Checks, HeightsAndFirstSides) {
    struct Case {
        int floor, ceil;
        bool reported;
    };
    const Case cases[] = {{64, 0, true}, {0, 0, false}, {0, 128, false}, {-8, -16, true}};
    for (const Case& c : cases) {
        map_builder_reset();
        int s = square_room(0, false, -1);
        map_data.sectors[s].floor_height = static_cast<int16_t>(c.floor);
        map_data.sectors[s].ceil_height = static_cast<int16_t>(c.ceil);
        Log expected;
        if (c.reported) {
            expected.push_back("Sector 0 has Ceil Lower than floor");
        }
        EXPECT_EQ(messages(check_sectors()), expected) << c.floor << "/" << c.ceil;
    }
    // A line with no sides at all belongs to no sector's border.
    build_line(build_vertex(500, 500), build_vertex(600, 500));
    EXPECT_EQ(messages(check_sectors()), (Log{"Sector 0 has Ceil Lower than floor",
                                           "Line 4 has no 1st Side"}));
}

TEST_F(Checks, SectorFindingsNameTheObjectToShow) {
    square_room(0, false, 1);                                  // two open ends
    int low = square_room(512, false, -1);
    map_data.sectors[low].floor_height = 64;                   // above its ceiling
    map_data.sectors[low].ceil_height = 0;
    build_line(build_vertex(900, 900), build_vertex(950, 900));
    EXPECT_EQ(objects(check_sectors()), (std::vector<std::pair<int, int>>{
                                            {OBJ_LINE, 0}, {OBJ_LINE, 1}, {OBJ_SECTOR, low},
                                            {OBJ_LINE, 7}}));
}

TEST_F(Checks, EmptyMapPassesEveryCheck) {
    EXPECT_EQ(messages(check_sectors()), Log{});
    check_xrefs();
    EXPECT_EQ(check_texture_gap(0).line, -1);
    EXPECT_EQ(messages(check_texture_names()), Log{});
    EXPECT_FALSE(map_data.changed);
}

// ---- cross-references ----

TEST_F(Checks, XrefsKeepTheLowerOfDuplicateLines) {
    for (int i = 0; i < 8; ++i) {
        build_vertex(i * 64, (i % 3) * 64);
    }
    build_line(0, 1);   // 0
    build_line(3, 7);   // 1: stays
    build_line(1, 2);   // 2
    build_line(7, 3);   // 3: the same two vertexes the other way round
    build_line(3, 7);   // 4: and once more
    build_line(2, 3);   // 5
    build_line(3, 4);   // 6
    build_line(4, 5);   // 7
    build_line(5, 6);   // 8
    build_line(6, 7);   // 9
    check_xrefs();
    std::vector<std::pair<int, int>> ends;
    for (const LineDef& l : map_data.lines) {
        ends.emplace_back(l.vertex1, l.vertex2);
    }
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{
                        {0, 1}, {3, 7}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}));
    EXPECT_EQ(map_vertex_count(), 8);
    EXPECT_TRUE(map_data.changed);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(Checks, XrefsRemoveZeroLengthLinesAndTheirLoneVertexes) {
    int a = build_vertex(10, 10);
    int b = build_vertex(10, 10);   // the same place as a
    int c = build_vertex(100, 10);
    int d = build_vertex(100, 100);
    int e = build_vertex(300, 300);
    build_line(a, b);   // 0: zero length, line 0 included
    build_line(b, c);   // 1
    build_line(c, d);   // 2
    build_line(e, e);   // 3: one vertex at both ends; e is left alone afterwards
    build_line(d, b);   // 4
    check_xrefs();
    // Lines 1, 2 and 4 stay; a and e go, so b, c, d become vertexes 0, 1, 2.
    std::vector<std::pair<int, int>> ends;
    for (const LineDef& l : map_data.lines) {
        ends.emplace_back(l.vertex1, l.vertex2);
    }
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}}));
    ASSERT_EQ(map_vertex_count(), 3);
    EXPECT_EQ(map_data.vertexes[0].x, 10);
    EXPECT_EQ(map_data.vertexes[1].x, 100);
    EXPECT_EQ(map_data.vertexes[2].y, 100);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(Checks, XrefsSetTheTwoSidedFlagFromTheSides) {
    int s = build_sector();
    struct Case {
        bool second_side;
        int flags_in, flags_out;
    };
    const Case cases[] = {
        {true, 0x0001, 0x0005}, {true, 0x0004, 0x0004}, {false, 0x0004, 0x0000},
        {false, 0x0205, 0x0201}, {false, 0x0001, 0x0001}, {true, 0xFFFB, 0xFFFF},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        int v1 = build_vertex(static_cast<int>(i) * 64, 0);
        int v2 = build_vertex(static_cast<int>(i) * 64, 64);
        int side1 = build_side(s);
        int side2 = cases[i].second_side ? build_side(s) : -1;
        build_line(v1, v2, side1, side2, cases[i].flags_in);
    }
    check_xrefs();
    ASSERT_EQ(map_line_count(), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(map_data.lines[i].flags, cases[i].flags_out) << "line " << i;
    }
    // Corrected flags are a change to save.
    EXPECT_TRUE(map_data.changed);
    map_data.changed = false;
    check_xrefs();
    EXPECT_FALSE(map_data.changed);
}

TEST_F(Checks, XrefsLeaveASoundMapAlone) {
    square_room(0, false, -1);
    square_room(512, true, -1);
    build_vertex(-500, -500);   // a lone vertex goes
    MapData before = map_data;
    check_xrefs();
    EXPECT_EQ(map_vertex_count(), 8);
    EXPECT_EQ(map_line_count(), 8);
    EXPECT_EQ(std::memcmp(map_data.lines.data(), before.lines.data(), 8 * sizeof(LineDef)), 0);
    EXPECT_TRUE(map_data.changed);
    map_data.changed = false;
    check_xrefs();
    EXPECT_FALSE(map_data.changed);
}

// ---- missing textures ----

TEST_F(Checks, TextureGapsFromALineOnAndTheirFills) {
    // Line 0 joins the rooms, the higher ceiling on its first side; lines 1 and 2 are
    // one-sided on the one side 2.
    two_rooms(0, 128, "CEIL3_5", 0, 96, "CEIL3_5");
    int shared = build_side(0, "-");
    build_line(build_vertex(64, 0), build_vertex(64, 64), shared);
    build_line(build_vertex(128, 0), build_vertex(128, 64), shared);
    struct Case {
        int from;
        int line, side;
        CheckWall wall;
        const char* text;
    };
    const Case cases[] = {
        {-5, 0, 0, CHECK_UPPER, "Line 0, Side 0 has no Up texture"},
        {0, 0, 0, CHECK_UPPER, "Line 0, Side 0 has no Up texture"},
        {1, 1, 2, CHECK_MIDDLE, "Line 1, Side 2 has no Mid texture"},
        {2, 2, 2, CHECK_MIDDLE, "Line 2, Side 2 has no Mid texture"},
        {3, -1, -1, CHECK_MIDDLE, ""},
        {99, -1, -1, CHECK_MIDDLE, ""},
    };
    for (const Case& c : cases) {
        TextureGap gap = check_texture_gap(c.from);
        EXPECT_EQ(gap.line, c.line) << c.from;
        if (gap.line >= 0) {
            EXPECT_EQ(gap.side, c.side) << c.from;
            EXPECT_EQ(gap.wall, c.wall) << c.from;
            EXPECT_EQ(check_texture_gap_text(gap), c.text) << c.from;
        }
    }
    EXPECT_FALSE(map_data.changed);

    // A fill writes the gap's own texture, cut to 8 characters; the side that line 1 and
    // line 2 share is no gap of line 2 once filled.
    check_texture_fill(check_texture_gap(0), "UPPERTEXTURE");
    EXPECT_EQ(field(map_data.sides[0].upper_texture), "UPPERTEX");
    EXPECT_EQ(field(map_data.sides[0].lower_texture), "-");
    EXPECT_EQ(field(map_data.sides[0].middle_texture), "-");
    EXPECT_TRUE(map_data.changed);
    check_texture_fill(check_texture_gap(1), "MID");
    EXPECT_EQ(std::memcmp(map_data.sides[2].middle_texture, "MID\0\0\0\0\0", 8), 0);
    EXPECT_EQ(check_texture_gap(0).line, -1);
}

// ---- texture names ----

TEST_F(Checks, TextureNamesAgainstTheLists) {
    name_lists_map();
    std::vector<CheckFinding> found = check_texture_names();
    EXPECT_EQ(messages(found),
              (Log{"Sector 1, Name NOCEIL not flat texture",
                   "Sector 2, Name NOFLOOR not flat texture",
                   "Sector 3, Name F_SKY not flat texture",
                   "Side 1, Name BADLOW not wall texture",
                   "Side 3, Name STARTAN not wall texture", "Side 4, Name  not wall texture",
                   "Side 5, Name BADUP not wall texture"}));
    // A side is shown by the line that carries it, by nothing when it is on no line.
    EXPECT_EQ(objects(found), (std::vector<std::pair<int, int>>{{OBJ_SECTOR, 1},
                                                                {OBJ_SECTOR, 2},
                                                                {OBJ_SECTOR, 3},
                                                                {OBJ_LINE, 1},
                                                                {0, -1},
                                                                {0, -1},
                                                                {0, -1}}));
    EXPECT_FALSE(map_data.changed);
}

TEST_F(Checks, TextureNamesOfEightCharactersAndOddBytes) {
    texture_catalogue.flats = {"FLOOR0_1"};
    texture_catalogue.textures = {"-", "BIGDOOR1", "SW1BRN1", "w\xe9irdo"};
    build_sector(0, 128, 160, "FLOOR0_1", "floor0_1");
    build_side(0, "BIGDOOR1");
    build_side(0, "sw1brn1");
    build_side(0, "W\xe9IRDO");   // only ASCII letters fold
    build_side(0, "W\xc9IRDO");
    // Bytes after a name's end are not part of it.
    int n = build_side(0, "SW1BRN1");
    map_data.sides[n].middle_texture[7] = 'X';
    n = build_side(0, "BIGDOOR");
    map_data.sides[n].middle_texture[7] = '\0';
    EXPECT_EQ(messages(check_texture_names()),
              (Log{"Side 3, Name W\xc9IRDO not wall texture",
                   "Side 4, Name SW1BRN1X not wall texture",
                   "Side 5, Name BIGDOOR not wall texture"}));
}

}  // namespace
