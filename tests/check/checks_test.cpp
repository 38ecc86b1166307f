// The map checks on small built maps: closure marks, heights and first sides, the
// cross-reference repairs, the texture reports and fills, the name lists, the report box
// and its keys, the counts box and the player-start question.
#include "check/checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/state.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "shell/settings.h"
#include "support/map_builder.h"
#include "support/map_invariant.h"
#include "ui/screen_probe.h"

namespace {

using Log = std::vector<std::string>;

class Checks : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        input_reset();
        input_script_end_hook = nullptr;
    }
    static void reset() {
        map_builder_reset();
        editor_state = {};
        check_state = {};
        settings = {};
        texture_catalogue = {};
    }
};

// Runs a check without waiting for keys (every report answered "go on") and returns its
// reports in order.
Log counted(void (*check)()) {
    check_state = {};
    check_state.counting = true;
    check_state.keep_log = true;
    check();
    Log log = check_state.log;
    EXPECT_EQ(check_state.reports, static_cast<int>(log.size()));
    check_state = {};
    return log;
}

// Runs a check with scripted keys, keeping its reports.
Log scripted(void (*check)(), const std::string& keys) {
    script_start(keys);
    check_state = {};
    check_state.keep_log = true;
    check();
    EXPECT_TRUE(script_consumed()) << keys;
    return check_state.log;
}

std::string field(const char (&name)[8]) {
    return std::string(name, strnlen(name, 8));
}

// A 128-unit square room: corners SW, NW, NE, SE as four new vertexes and its edges west,
// north, east, south as lines. The lines run clockwise with the room on their first side,
// or with `on_second` the other way round with the room on their second side. The edge
// numbered `missing` (0-3) is left out. Returns the room's sector.
int square_room(int x, bool on_second, int missing) {
    int sector = build_sector();
    int v[4] = {build_vertex(x, 0), build_vertex(x, 128), build_vertex(x + 128, 128),
                build_vertex(x + 128, 0)};
    for (int k = 0; k < 4; ++k) {
        if (k == missing) {
            continue;
        }
        int a = v[k];
        int b = v[(k + 1) % 4];
        if (on_second) {
            build_line(b, a, -1, build_side(sector), 4);
        } else {
            build_line(a, b, build_side(sector));
        }
    }
    return sector;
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
        Log log = counted(check_sectors);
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
    EXPECT_EQ(counted(check_sectors),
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
        EXPECT_EQ(counted(check_sectors), expected) << c.floor << "/" << c.ceil;
    }
    // A line with no sides at all belongs to no sector's border.
    build_line(build_vertex(500, 500), build_vertex(600, 500));
    EXPECT_EQ(counted(check_sectors), (Log{"Sector 0 has Ceil Lower than floor",
                                           "Line 4 has no 1st Side"}));
}

TEST_F(Checks, SectorReportsWaitForKeysAndEscShowsTheObject) {
    square_room(0, false, 1);                                  // two open ends
    int low = square_room(512, false, -1);
    map_data.sectors[low].floor_height = 64;                   // above its ceiling
    map_data.sectors[low].ceil_height = 0;
    build_line(build_vertex(900, 900), build_vertex(950, 900));

    // Esc on the first report: its line is shown and nothing else is reported.
    Log log = scripted(check_sectors, "key Esc");
    EXPECT_EQ(log, (Log{"Sector 0 not closed, see Line 0"}));
    EXPECT_EQ(check_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_state.shown_number, 0);

    log = scripted(check_sectors, "key Space a Esc");
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(check_state.shown_kind, OBJ_SECTOR);
    EXPECT_EQ(check_state.shown_number, low);
    // The view is centred on the sector: the mean of its lines' ends.
    EXPECT_EQ(editor_state.view.origin_x, 512 + 64);
    EXPECT_EQ(editor_state.view.origin_y, 64);

    log = scripted(check_sectors, "key Space Space Space Esc");
    EXPECT_EQ(log.back(), "Line 7 has no 1st Side");
    EXPECT_EQ(check_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_state.shown_number, 7);

    // Going on past every report shows nothing.
    log = scripted(check_sectors, "key Space Space Space Space");
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(check_state.shown_kind, 0);
}

TEST_F(Checks, EmptyMapPassesEveryCheck) {
    for (void (*check)() : {check_sectors, check_xrefs, check_textures, check_texture_names}) {
        EXPECT_EQ(counted(check), Log{});
    }
    EXPECT_FALSE(map_data.map_modified);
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
    EXPECT_TRUE(map_data.map_modified);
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
    EXPECT_TRUE(map_data.map_modified);
    map_data.map_modified = false;
    check_xrefs();
    EXPECT_FALSE(map_data.map_modified);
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
    EXPECT_TRUE(map_data.map_modified);
    map_data.map_modified = false;
    check_xrefs();
    EXPECT_FALSE(map_data.map_modified);
}

// ---- missing textures ----

// Sector 0 and sector 1 meet at line 0, whose first side (side 0) lies in sector 0 and
// second side (side 1) in sector 1; every texture of both sides is "-".
void two_rooms(int floor0, int ceil0, const char* sky0, int floor1, int ceil1,
               const char* sky1) {
    build_sector(floor0, ceil0, 160, "FLOOR4_8", sky0);
    build_sector(floor1, ceil1, 160, "FLOOR4_8", sky1);
    int side0 = build_side(0, "-");
    int side1 = build_side(1, "-");
    int v0 = build_vertex(0, 0);
    build_line(v0, build_vertex(0, 128), side0, side1, 4);
}

TEST_F(Checks, TexturesWhereSectorsMeet) {
    settings.uptex = "UPTEX";
    settings.lowtex = "LOWTEX";
    struct Case {
        const char* what;
        int floor0, ceil0;
        const char* sky0;
        int floor1, ceil1;
        const char* sky1;
        const char* report;   // "" for none
        int side;             // the side filled
        bool upper;           // its upper texture, else its lower one
    };
    const Case cases[] = {
        {"ceiling 128 beside 96", 0, 128, "CEIL3_5", 0, 96, "CEIL3_5",
         "Line 0, Side 0 has no Up texture | Use texture UPTEX?", 0, true},
        {"ceiling 96 beside 128", 0, 96, "CEIL3_5", 0, 128, "CEIL3_5",
         "Line 0, Side 1 has no Up texture | Use texture UPTEX?", 1, true},
        {"both skies", 0, 128, "F_SKY1", 0, 96, "F_SKY1", "", -1, false},
        {"one sky", 0, 128, "F_SKY1", 0, 96, "CEIL3_5",
         "Line 0, Side 0 has no Up texture | Use texture UPTEX?", 0, true},
        {"floor 0 beside 24", 0, 128, "CEIL3_5", 24, 128, "CEIL3_5",
         "Line 0, Side 0 has no Low texture | Use texture LOWTEX?", 0, false},
        {"floor 24 beside 0", 24, 128, "CEIL3_5", 0, 128, "CEIL3_5",
         "Line 0, Side 1 has no Low texture | Use texture LOWTEX?", 1, false},
        {"floor 0 beside 24 under skies", 0, 128, "F_SKY1", 24, 128, "F_SKY1",
         "Line 0, Side 0 has no Low texture | Use texture LOWTEX?", 0, false},
        {"same heights", 8, 128, "CEIL3_5", 8, 128, "CEIL3_5", "", -1, false},
    };
    for (const Case& c : cases) {
        map_builder_reset();
        two_rooms(c.floor0, c.ceil0, c.sky0, c.floor1, c.ceil1, c.sky1);
        Log expected;
        if (*c.report != '\0') {
            expected.push_back(c.report);
        }
        EXPECT_EQ(counted(check_textures), expected) << c.what;
        for (int s = 0; s < 2; ++s) {
            const SideDef& side = map_data.sides[s];
            bool filled = s == c.side;
            EXPECT_EQ(field(side.upper_texture), filled && c.upper ? "UPTEX" : "-") << c.what;
            EXPECT_EQ(field(side.lower_texture), filled && !c.upper ? "LOWTEX" : "-") << c.what;
            EXPECT_EQ(field(side.middle_texture), "-") << c.what;
        }
        EXPECT_EQ(map_data.map_modified, c.side >= 0) << c.what;
        // A texture in place is not missing.
        EXPECT_EQ(counted(check_textures), Log{}) << c.what;
    }
}

TEST_F(Checks, TexturesOneUpperOrLowerReportPerLine) {
    two_rooms(0, 128, "CEIL3_5", 24, 96, "CEIL3_5");
    EXPECT_EQ(counted(check_textures),
              (Log{"Line 0, Side 0 has no Up texture | Use texture GRAYBIG?"}));
    EXPECT_EQ(counted(check_textures),
              (Log{"Line 0, Side 0 has no Low texture | Use texture GRAYBIG?"}));
    EXPECT_EQ(field(map_data.sides[0].upper_texture), "GRAYBIG");
    EXPECT_EQ(field(map_data.sides[0].lower_texture), "GRAYBIG");
}

TEST_F(Checks, MissingMiddleTextureOfferedAndWritten) {
    int s = build_sector();
    build_line(build_vertex(0, 0), build_vertex(0, 64), build_side(s, "-"));
    build_line(build_vertex(64, 0), build_vertex(64, 64), build_side(s, "-"));

    // Esc: nothing written, the line shown, the check over.
    Log log = scripted(check_textures, "key Esc");
    EXPECT_EQ(log, (Log{"Line 0, Side 0 has no Mid texture | Use texture GRAYBIG?"}));
    EXPECT_EQ(field(map_data.sides[0].middle_texture), "-");
    EXPECT_EQ(check_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_state.shown_number, 0);
    EXPECT_FALSE(map_data.map_modified);

    // Any other key writes the setting and goes on to the next line.
    log = scripted(check_textures, "key Enter Esc");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Line 1, Side 1 has no Mid texture | Use texture GRAYBIG?");
    EXPECT_EQ(field(map_data.sides[0].middle_texture), "GRAYBIG");
    EXPECT_EQ(field(map_data.sides[1].middle_texture), "-");
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_EQ(check_state.shown_number, 1);

    // A setting longer than a name's 8 characters is cut to them.
    settings.midtex = "ABCDEFGHIJ";
    EXPECT_EQ(counted(check_textures).size(), 1u);
    EXPECT_EQ(std::memcmp(map_data.sides[1].middle_texture, "ABCDEFGH", 8), 0);
}

// ---- texture names ----

TEST_F(Checks, TextureNamesAgainstTheLists) {
    texture_catalogue.flats = {"CEIL3_5", "FLOOR4_8", "F_SKY1"};
    texture_catalogue.textures = {"-", "STARTAN3"};
    build_sector(0, 128, 160, "floor4_8", "Ceil3_5");   // 0: lower case passes
    build_sector(0, 128, 160, "NOFLOOR", "NOCEIL");     // 1: the ceiling is named
    build_sector(0, 128, 160, "NOFLOOR", "F_SKY1");     // 2: then the floor
    build_sector(0, 128, 160, "FLOOR4", "F_SKY");       // 3: prefixes are other names
    auto side = [](const char* upper, const char* lower, const char* middle) {
        int n = build_side(0, middle);
        build_name(map_data.sides[n].upper_texture, upper);
        build_name(map_data.sides[n].lower_texture, lower);
        return n;
    };
    side("-", "-", "STARTAN3");          // 0
    side("-", "BADLOW", "BADMID");       // 1: the lower texture comes first
    side("startan3", "-", "-");          // 2
    side("-", "-", "STARTAN");           // 3
    side("", "-", "-");                  // 4: an empty name is no name of the list
    side("BADUP", "BADLOW", "-");        // 5
    build_line(build_vertex(0, 0), build_vertex(0, 64), 0);
    build_line(build_vertex(64, 0), build_vertex(64, 64), 2, 1);
    EXPECT_EQ(counted(check_texture_names),
              (Log{"Sector 1, Name NOCEIL not flat texture",
                   "Sector 2, Name NOFLOOR not flat texture",
                   "Sector 3, Name F_SKY not flat texture",
                   "Side 1, Name BADLOW not wall texture",
                   "Side 3, Name STARTAN not wall texture", "Side 4, Name  not wall texture",
                   "Side 5, Name BADUP not wall texture"}));
    EXPECT_FALSE(map_data.map_modified);

    // Esc on a sector shows it; on a side, the line that carries the side.
    scripted(check_texture_names, "key Space Esc");
    EXPECT_EQ(check_state.shown_kind, OBJ_SECTOR);
    EXPECT_EQ(check_state.shown_number, 2);
    scripted(check_texture_names, "key Space Space Space Esc");
    EXPECT_EQ(check_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_state.shown_number, 1);
    // Side 3 is on no line: nothing to show.
    scripted(check_texture_names, "key Space Space Space Space Esc");
    EXPECT_EQ(check_state.shown_kind, 0);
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
    EXPECT_EQ(counted(check_texture_names),
              (Log{"Side 3, Name W\xc9IRDO not wall texture",
                   "Side 4, Name SW1BRN1X not wall texture",
                   "Side 5, Name BIGDOOR not wall texture"}));
}

// ---- the boxes ----

TEST_F(Checks, ReportBoxLayout) {
    struct Case {
        std::string m1, m2;   // m2 "" for none
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"Sector 3 not closed, see Line 12", "", 149, 209, 491, 272},
        {"Line 0, Side 0 has no Mid texture", "Use texture GRAYBIG?", 149, 204, 491, 277},
        {std::string(50, 'M'), "", 109, 209, 531, 272},
        {"short", std::string(44, 'W'), 133, 204, 507, 277},
    };
    for (const Case& c : cases) {
        script_start("key Esc");
        check_state = {};
        EXPECT_TRUE(check_report(c.m1.c_str(), c.m2.empty() ? nullptr : c.m2.c_str()));
        EXPECT_TRUE(script_consumed());
        Screen s = screen_copy();
        EXPECT_EQ(screen_at(s, c.left, c.top), 15) << c.m1;
        EXPECT_EQ(screen_at(s, c.right, c.bottom), 8) << c.m1;
        EXPECT_EQ(screen_at(s, c.right + 1, c.bottom), PROBE_BACKGROUND) << c.m1;
        EXPECT_EQ(screen_at(s, c.left - 1, c.top), PROBE_BACKGROUND) << c.m1;
        EXPECT_EQ(screen_at(s, c.left, c.bottom + 1), PROBE_BACKGROUND) << c.m1;
        EXPECT_TRUE(text_at(s, c.left + 10, c.top + 18, c.m1, 15));
        if (!c.m2.empty()) {
            EXPECT_TRUE(text_at(s, c.left + 10, c.top + 28, c.m2, 15));
        }
        EXPECT_TRUE(text_at(s, c.left + 10, c.top + 48, "Esc see object, other key continue",
                            14));
        EXPECT_EQ(check_state.reports, 1);
    }
    // Any other key puts the wait box over the report.
    script_start("key x");
    EXPECT_FALSE(check_report("Sector 3 not closed, see Line 12", nullptr));
    EXPECT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 244, 230, "Checking objs, wait", 0));
    EXPECT_EQ(screen_at(s, 234, 225), 15);
    EXPECT_EQ(screen_at(s, 434, 243), 8);
}

TEST_F(Checks, CountsBoxWaitsForOneKey) {
    for (int i = 0; i < 3; ++i) {
        build_thing(i * 10, 0);
    }
    square_room(0, false, -1);
    square_room(256, false, 2);
    script_start("key q");
    check_counts();
    EXPECT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_EQ(screen_at(s, 195, 195), 15);
    EXPECT_EQ(screen_at(s, 430, 280), 8);
    EXPECT_TRUE(text_at(s, 215, 215, "Things:                3", 0));
    EXPECT_TRUE(text_at(s, 215, 225, "Vertices:              8", 0));
    EXPECT_TRUE(text_at(s, 215, 235, "Lines:                 7", 0));
    EXPECT_TRUE(text_at(s, 215, 245, "Sides:                 7", 0));
    EXPECT_TRUE(text_at(s, 215, 255, "Sectors:               2", 0));
}

// ---- the menu and the player start ----

TEST_F(Checks, MenuRunsTheChosenCheck) {
    int a = build_vertex(0, 0);
    int b = build_vertex(0, 64);
    build_line(a, b);
    build_line(b, a);
    script_start("key Esc");
    check_menu(-1, -1);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_line_count(), 2);

    script_start("key 3");
    check_menu(282, 19);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_line_count(), 1);

    // "Sectors": the one line has no first side; Esc shows it.
    script_start("key 2 Esc");
    check_state = {};
    check_menu(282, 19);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(check_state.reports, 1);
    EXPECT_EQ(check_state.shown_kind, OBJ_LINE);

    script_start("key 1 Enter");
    check_menu(-1, -1);
    EXPECT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), 215, 235, "Lines:                 1", 0));
}

TEST_F(Checks, PlayerStartBeforeSaving) {
    struct Case {
        std::vector<int> types;
        const char* keys;   // "" when nothing is asked
        bool save;
    };
    const Case cases[] = {
        {{1}, "", true},       {{3004, 2, 1}, "", true}, {{}, "key y", true},
        {{}, "key n", false},  {{2, 3, 4}, "key Y", false}, {{11}, "key Enter", false},
    };
    for (const Case& c : cases) {
        map_builder_reset();
        for (int t : c.types) {
            build_thing(0, 0, t);
        }
        script_start(c.keys);
        EXPECT_EQ(check_player_start(), c.save) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        if (*c.keys != '\0') {
            EXPECT_TRUE(text_at(screen_copy(), 200, 228, "Warning: no player 1, Save?", 15));
        }
    }
}

}  // namespace
