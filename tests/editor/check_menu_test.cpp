// The checker in the editor: the report boxes and their keys, Esc showing the object, the
// texture fills offered from the settings, the counts box, the Check map menu and the
// player-start question.
#include "editor/check_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/state.h"
#include "map/catalogue.h"
#include "wad/directory.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "shell/settings.h"
#include "support/check_maps.h"
#include "support/map_builder.h"
#include "ui/screen_probe.h"

namespace {

using Log = std::vector<std::string>;

class CheckMenu : public ::testing::Test {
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
        check_menu_state = {};
        settings = {};
        texture_catalogue = {};
    }
};

// Runs a check without waiting for keys (every report answered "go on") and returns its
// reports in order.
Log counted(void (*check)()) {
    check_menu_state = {};
    check_menu_state.counting = true;
    check_menu_state.keep_log = true;
    check();
    Log log = check_menu_state.log;
    EXPECT_EQ(check_menu_state.reports, static_cast<int>(log.size()));
    check_menu_state = {};
    return log;
}

// Runs a check with scripted keys, keeping its reports.
Log scripted(void (*check)(), const std::string& keys) {
    script_start(keys);
    check_menu_state = {};
    check_menu_state.keep_log = true;
    check();
    EXPECT_TRUE(script_consumed()) << keys;
    return check_menu_state.log;
}

std::string field(const char (&name)[8]) {
    return std::string(name, strnlen(name, 8));
}

// ---- reports and Esc ----

TEST_F(CheckMenu, SectorReportsWaitForKeysAndEscShowsTheObject) {
    square_room(0, false, 1);                                  // two open ends
    int low = square_room(512, false, -1);
    map_data.sectors[low].floor_height = 64;                   // above its ceiling
    map_data.sectors[low].ceil_height = 0;
    build_line(build_vertex(900, 900), build_vertex(950, 900));

    // Esc on the first report: its line is shown and nothing else is reported.
    Log log = scripted(check_menu_sectors, "key Esc");
    EXPECT_EQ(log, (Log{"Sector 0 not closed, see Line 0"}));
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_menu_state.shown_number, 0);

    log = scripted(check_menu_sectors, "key Space a Esc");
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_SECTOR);
    EXPECT_EQ(check_menu_state.shown_number, low);
    // The view is centred on the sector: the mean of its lines' ends.
    EXPECT_EQ(editor_state.view.origin_x, 512 + 64);
    EXPECT_EQ(editor_state.view.origin_y, 64);

    log = scripted(check_menu_sectors, "key Space Space Space Esc");
    EXPECT_EQ(log.back(), "Line 7 has no 1st Side");
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_menu_state.shown_number, 7);

    // Going on past every report shows nothing and ends with the count in a box that
    // waits for a key.
    log = scripted(check_menu_sectors, "key Space Space Space Space Enter");
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(check_menu_state.shown_kind, 0);
    EXPECT_EQ(check_menu_state.last_summary, "Sectors: 4 problems found");
    EXPECT_TRUE(text_at(screen_copy(), 200, 238, "Sectors: 4 problems found", 15));
}

// ---- texture names ----

TEST_F(CheckMenu, TextureNamesEscShowsTheSectorOrTheLineOfTheSide) {
    name_lists_map();
    // Esc on a sector shows it; on a side, the line that carries the side.
    scripted(check_menu_texture_names, "key Space Esc");
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_SECTOR);
    EXPECT_EQ(check_menu_state.shown_number, 2);
    scripted(check_menu_texture_names, "key Space Space Space Esc");
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_menu_state.shown_number, 1);
    // Side 3 is on no line: nothing to show.
    scripted(check_menu_texture_names, "key Space Space Space Space Esc");
    EXPECT_EQ(check_menu_state.shown_kind, 0);
}

// ---- missing textures ----

TEST_F(CheckMenu, TexturesWhereSectorsMeet) {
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
        EXPECT_EQ(counted(check_menu_textures), expected) << c.what;
        for (int s = 0; s < 2; ++s) {
            const SideDef& side = map_data.sides[s];
            bool filled = s == c.side;
            EXPECT_EQ(field(side.upper_texture), filled && c.upper ? "UPTEX" : "-") << c.what;
            EXPECT_EQ(field(side.lower_texture), filled && !c.upper ? "LOWTEX" : "-") << c.what;
            EXPECT_EQ(field(side.middle_texture), "-") << c.what;
        }
        EXPECT_EQ(map_data.changed, c.side >= 0) << c.what;
        // A texture in place is not missing.
        EXPECT_EQ(counted(check_menu_textures), Log{}) << c.what;
    }
}

TEST_F(CheckMenu, TexturesOneUpperOrLowerReportPerLine) {
    two_rooms(0, 128, "CEIL3_5", 24, 96, "CEIL3_5");
    EXPECT_EQ(counted(check_menu_textures),
              (Log{"Line 0, Side 0 has no Up texture | Use texture GRAYBIG?"}));
    EXPECT_EQ(counted(check_menu_textures),
              (Log{"Line 0, Side 0 has no Low texture | Use texture GRAYBIG?"}));
    EXPECT_EQ(field(map_data.sides[0].upper_texture), "GRAYBIG");
    EXPECT_EQ(field(map_data.sides[0].lower_texture), "GRAYBIG");
}

TEST_F(CheckMenu, MissingMiddleTextureOfferedAndWritten) {
    int s = build_sector();
    build_line(build_vertex(0, 0), build_vertex(0, 64), build_side(s, "-"));
    build_line(build_vertex(64, 0), build_vertex(64, 64), build_side(s, "-"));

    // Esc: nothing written, the line shown, the check over.
    Log log = scripted(check_menu_textures, "key Esc");
    EXPECT_EQ(log, (Log{"Line 0, Side 0 has no Mid texture | Use texture GRAYBIG?"}));
    EXPECT_EQ(field(map_data.sides[0].middle_texture), "-");
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_menu_state.shown_number, 0);
    EXPECT_FALSE(map_data.changed);

    // Only y writes the setting and goes on to the next line; other keys do nothing.
    log = scripted(check_menu_textures, "key Enter Space x Y y Esc");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Line 1, Side 1 has no Mid texture | Use texture GRAYBIG?");
    EXPECT_EQ(field(map_data.sides[0].middle_texture), "GRAYBIG");
    EXPECT_EQ(field(map_data.sides[1].middle_texture), "-");
    EXPECT_TRUE(map_data.changed);
    EXPECT_EQ(check_menu_state.shown_number, 1);

    // A setting longer than a name's 8 characters is cut to them.
    settings.midtex = "ABCDEFGHIJ";
    EXPECT_EQ(counted(check_menu_textures).size(), 1u);
    EXPECT_EQ(std::memcmp(map_data.sides[1].middle_texture, "ABCDEFGH", 8), 0);
}

TEST_F(CheckMenu, TextureAnswersSkipFillAllAndTheLastLineSaysWhatWasDone) {
    int s = build_sector();
    for (int x : {0, 64, 128}) {
        build_line(build_vertex(x, 0), build_vertex(x, 64), build_side(s, "-"));
    }
    // n skips line 0; a fills line 1 and line 2 without asking again.
    Log log = scripted(check_menu_textures, "key n a Enter");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(field(map_data.sides[0].middle_texture), "-");
    EXPECT_EQ(field(map_data.sides[1].middle_texture), "GRAYBIG");
    EXPECT_EQ(field(map_data.sides[2].middle_texture), "GRAYBIG");
    EXPECT_EQ(check_menu_state.last_summary, "Missing textures: 2 filled, 1 skipped");
    EXPECT_TRUE(text_at(screen_copy(), 200, 238, "Missing textures: 2 filled, 1 skipped", 15));

    log = scripted(check_menu_textures, "key y Enter");
    EXPECT_EQ(log.size(), 1u);
    log = scripted(check_menu_textures, "key Enter");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(check_menu_state.last_summary, "Missing textures: none found");
}

// ---- the boxes ----

TEST_F(CheckMenu, ReportBoxLayout) {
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
        check_menu_state = {};
        EXPECT_TRUE(check_menu_report(c.m1.c_str(), c.m2.empty() ? nullptr : c.m2.c_str()));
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
        EXPECT_EQ(check_menu_state.reports, 1);
    }
    // Any other key puts the wait box over the report.
    script_start("key x");
    EXPECT_FALSE(check_menu_report("Sector 3 not closed, see Line 12", nullptr));
    EXPECT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 244, 230, "Checking objs, wait", 0));
    EXPECT_EQ(screen_at(s, 234, 225), 15);
    EXPECT_EQ(screen_at(s, 434, 243), 8);
}

TEST_F(CheckMenu, CountsBoxWaitsForOneKey) {
    for (int i = 0; i < 3; ++i) {
        build_thing(i * 10, 0);
    }
    square_room(0, false, -1);
    square_room(256, false, 2);
    script_start("key q");
    check_menu_counts();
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

// The engine limits are measured on the lumps the map was saved to: a map never saved has
// none, a map changed since says its figures are the saved map's. (The figures themselves:
// tests/map/engine_limits_test.cpp and, through the program, extended_nodes_e2e_test.cpp.)
TEST_F(CheckMenu, EngineLimitsNameWhatTheyMeasure) {
    square_room(0, false, -1);
    auto counted = []() {
        check_menu_state = {};
        check_menu_state.counting = true;
        check_menu_state.keep_log = true;
        check_menu_limits();
        return check_menu_state.log;
    };
    const Log unsaved = counted();
    EXPECT_EQ(unsaved, Log{"The map has not been saved: there are no lumps to measure"});

    LumpRef marker;
    std::memcpy(marker.name, "MAP01", 5);
    map_data.marker = &marker;
    map_data.map_modified = true;
    const Log changed = counted();
    map_data.marker = nullptr;
    ASSERT_EQ(changed.size(), 12u);
    EXPECT_EQ(changed[0], "MAP01 as last saved (changed since), level vanilla");
    EXPECT_EQ(changed[1], "no nodes: no game plays the map");
    EXPECT_EQ(changed[2], "segs       not built");
}

// ---- the menu and the player start ----

TEST_F(CheckMenu, MenuRunsTheChosenCheck) {
    int a = build_vertex(0, 0);
    int b = build_vertex(0, 64);
    build_line(a, b);
    build_line(b, a);
    script_start("key Esc");
    check_menu(-1, -1);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_line_count(), 2);

    script_start("key 3 Enter");
    check_menu(282, 19);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_line_count(), 1);
    EXPECT_EQ(check_menu_state.last_summary, "Xreferences: 1 lines, 0 vertexes removed");
    script_start("key 3 Enter");
    check_menu(282, 19);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(check_menu_state.last_summary, "Xreferences: none found");

    // "Sectors": the one line has no first side; Esc shows it.
    script_start("key 2 Esc");
    check_menu_state = {};
    check_menu(282, 19);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(check_menu_state.reports, 1);
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_LINE);

    script_start("key 1 Enter");
    check_menu(-1, -1);
    EXPECT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), 215, 235, "Lines:                 1", 0));
}

TEST_F(CheckMenu, SoundnessFromTheMenuShowsTheVertexWhereASectorIsOpen) {
    square_room(0, false, 1);   // the north edge left out: open at vertexes 1 and 2
    script_start("key 8 Esc");
    check_menu(-1, -1);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_VERTEX);
    EXPECT_EQ(check_menu_state.shown_number, 1);

    // A sound map says so, and a key ends the check.
    map_builder_reset();
    square_room(0, false, -1);
    Log log = scripted(check_menu_soundness, "key Space");
    EXPECT_EQ(log, (Log{"The map is sound"}));
}

TEST_F(CheckMenu, PlayerStartBeforeSaving) {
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
        EXPECT_EQ(check_menu_player_start(), c.save) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        if (*c.keys != '\0') {
            EXPECT_TRUE(text_at(screen_copy(), 200, 228, "Warning: no player 1, Save?", 15));
        }
    }
}

}  // namespace

// The Check map menu's sixth row checks against the map's own level; Esc on a report
// shows its object.
TEST_F(CheckMenu, LevelFeaturesFollowTheMapsLevelAndShowTheObject) {
    build_line(build_vertex(0, 0), build_vertex(8, 0), build_side(build_sector()));
    map_data.lines[0].type = 15409;
    map_data.lines[0].tag = 1;
    map_data.feature_level = FeatureLevel::vanilla;
    EXPECT_EQ(scripted([] { check_menu(-1, -1); }, "key 6 Esc"),
              Log{"Line 0: type 15409 needs boom"});
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_LINE);
    EXPECT_EQ(check_menu_state.shown_number, 0);
    map_data.feature_level = FeatureLevel::boom;
    EXPECT_EQ(counted(check_menu_level_features), Log{});
}
