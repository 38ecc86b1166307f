// The edit menus driven by scripted keys in-process: every cascade for things, vertexes,
// sectors, lines and sides, the cancel rules of each entry, Esc at every level, and the
// map's references kept sound after every change.
#include "props/edit_menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "edit/objects.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "shell/settings.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/run_program.h"
#include "support/selection_lists.h"
#include "ui/screen_probe.h"
#include "vocab/lines.h"

namespace {

// Runs the edit menus over `numbers` with the scripted `keys` from the editor's origin
// (0, 30); the script must be used up exactly and the map left sound. A field menu stays
// open after a value is set: an Esc that leaves it is added, and is left unread where the
// script's own keys already left the menus.
void run_edit(int mode, std::initializer_list<int> numbers, const std::string& keys) {
    script_start(keys + "\nkey Esc");
    edit_objects(0, 30, mode, list_reading(numbers));
    KeyCode next = key_read();
    EXPECT_TRUE(next == KEY_F10 || (next == KEY_ESC && script_consumed())) << keys;
    EXPECT_EQ(map_invariant_fault(), "") << keys;
}

std::string name_of(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

// Each script leaves the cascade somewhere with Esc (or a value its entry counts as
// cancelled): nothing changes and no change is reported.
void expect_cancelled(int mode, std::initializer_list<int> numbers,
                      std::initializer_list<const char*> scripts) {
    for (const char* keys : scripts) {
        MapSnapshot before = map_snapshot();
        map_data.changed = false;
        run_edit(mode, numbers, keys);
        EXPECT_EQ(map_difference(before, map_snapshot()), "") << keys;
        EXPECT_FALSE(map_data.changed) << keys;
    }
}

// ---- things ----

void three_things() {
    map_builder_reset();
    build_thing(100, 100, 3004);
    build_thing(150, 120, 9);
    build_thing(-40, 7, 1);
}

TEST(EditThings, TypeByClassGoesToEveryListedThing) {
    three_things();
    run_edit(OBJ_THING, {0, 1, 2}, "key 1 2 4");   // Type, Enemy, Imp
    for (const Thing& t : map_data.things) {
        EXPECT_EQ(t.type, 3001);
    }
    EXPECT_TRUE(map_data.changed);
}

TEST(EditThings, TheClassMenusOpenBesideTheirRows) {
    three_things();
    // Special; the type menu then waits for a key the script does not have, with the menus
    // as they stand on the screen.
    script_start("key 1 9");
    EXPECT_THROW(edit_objects(0, 30, OBJ_THING, list_reading({0})), ScriptRanDry);
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 10, 36, "Edit Thing 0", 14));
    EXPECT_TRUE(text_at(s, 52, 70, "Choose Class", 14));
    EXPECT_EQ(screen_at(s, 84, 168), 15);   // the type menu's corner at (x + 84, y + 138)
    EXPECT_EQ(screen_at(s, 83, 168), 7);
}

TEST(EditThings, AngleAndSkillRows) {
    struct Case {
        const char* keys;
        int flags1, flags2;   // before
        int after1, after2;
        int angle;            // expected angle of both, -1 when untouched (starts 0)
    };
    const Case cases[] = {
        {"key 2 8", 7, 7, 7, 7, 315},
        {"key 2 3", 7, 7, 7, 7, 90},
        // Skill bits 2; every other bit kept (bit 5 is Boom's not-in-deathmatch, bit 8 one no
        // level names).
        {"key 3 2", 29, 33, 26, 34, 0},
        {"key 3 1", 0x120, 0, 0x121, 1, 0},
        {"key 3 7", 0, 24, 7, 31, 0},
        {"key 3 8", 8, 0, 0, 8, 0},        // each thing's deaf bit flips on its own
        {"key 3 9", 16, 7, 0, 23, 0},
        {"key 3 Up Enter\ntext 40\nkey Enter", 7, 1, 40, 40, 0},   // Enter decimal
        {"key 3 Up Enter\ntext 5\nkey Enter", 7, 1, 5, 5, 0},
    };
    for (const Case& c : cases) {
        three_things();
        map_data.things[0].flags = static_cast<int16_t>(c.flags1);
        map_data.things[1].flags = static_cast<int16_t>(c.flags2);
        run_edit(OBJ_THING, {0, 1}, c.keys);
        EXPECT_EQ(map_data.things[0].flags, c.after1) << c.keys;
        EXPECT_EQ(map_data.things[1].flags, c.after2) << c.keys;
        EXPECT_EQ(map_data.things[0].angle, c.angle) << c.keys;
        EXPECT_EQ(map_data.things[1].angle, c.angle) << c.keys;
        EXPECT_EQ(map_data.things[2].flags, 7) << c.keys;   // not listed
        EXPECT_TRUE(map_data.changed) << c.keys;
    }
}

TEST(EditThings, CoordsMoveTheFirstToThePointAndKeepTheOthersOffsets) {
    three_things();
    run_edit(OBJ_THING, {0, 1}, "key 4\ntext 0\nkey Enter\ntext 0\nkey Enter");
    EXPECT_EQ(map_data.things[0].x, 0);
    EXPECT_EQ(map_data.things[0].y, 0);
    EXPECT_EQ(map_data.things[1].x, 50);
    EXPECT_EQ(map_data.things[1].y, 20);
    EXPECT_EQ(map_data.things[2].x, -40);
    EXPECT_TRUE(map_data.changed);
}

TEST(EditThings, CoordsThatWouldCarryAThingPastTheMapsRangeMoveNothing) {
    three_things();
    map_data.things[1].x = 32000;
    // The first thing from x 100 to 1000 would take the second to 32900, past 32767.
    expect_cancelled(OBJ_THING, {0, 1}, {"key 4\ntext 1000\nkey Enter\ntext 0\nkey Enter"});
    // Within the range the same offsets are kept.
    run_edit(OBJ_THING, {0, 1}, "key 4\ntext 867\nkey Enter\ntext 0\nkey Enter");
    EXPECT_EQ(map_data.things[1].x, 32767);
    EXPECT_EQ(map_data.things[0].x, 867);
}

TEST(EditThings, EscAtEveryLevelAndCancellingEntriesChangeNothing) {
    three_things();
    expect_cancelled(OBJ_THING, {0, 1, 2},
                     {"key Esc", "key 1 Esc", "key 1 2 Esc", "key 1 9 Esc", "key 2 Esc",
                      "key 3 Esc", "key 3 Up Enter Esc", "key 3 Up Enter\ntext 0\nkey Enter",
                      "key 3 Up Enter\ntext -3\nkey Enter", "key 4 Esc",
                      "key 4\ntext 5\nkey Enter Esc"});
}

// ---- vertexes ----

TEST(EditVertexes, CoordsRunAtOnceAndMoveTheListedVertexes) {
    map_builder_reset();
    build_vertex(5, 5);
    build_vertex(-5, 0);
    build_vertex(1000, 1000);
    run_edit(OBJ_VERTEX, {0}, "text 10\nkey Enter\ntext 20\nkey Enter");
    EXPECT_EQ(map_data.vertexes[0].x, 10);
    EXPECT_EQ(map_data.vertexes[0].y, 20);
    EXPECT_EQ(map_data.vertexes[1].x, -5);
    run_edit(OBJ_VERTEX, {1, 0}, "text 0\nkey Enter\ntext 0\nkey Enter");
    EXPECT_EQ(map_data.vertexes[1].x, 0);
    EXPECT_EQ(map_data.vertexes[1].y, 0);
    EXPECT_EQ(map_data.vertexes[0].x, 15);
    EXPECT_EQ(map_data.vertexes[0].y, 20);
    EXPECT_TRUE(map_data.changed);
    expect_cancelled(OBJ_VERTEX, {0, 1}, {"key Esc", "text 3\nkey Enter Esc"});
}

// ---- sectors ----

void two_sectors() {
    map_builder_reset();
    build_sector(0, 128, 160, "LONGFLAT", "F_SKY1");
    build_sector(16, 96, 200, "FLAT19", "CEIL3_5");
    texture_catalogue.flats = {"CEIL3_5", "F_SKY1", "FLAT19", "LONGFLAT", "NUKAGE1"};
}

TEST(EditSectors, NumberFieldsAreStoredAsTypedWithinTheirCancelRules) {
    struct Case {
        const char* keys;
        int16_t Sector::*field;
        int expected;
    };
    const Case cases[] = {
        {"key 1\ntext -32700\nkey Enter", &Sector::floor_height, -32700},
        {"key 2\ntext 4000\nkey Enter", &Sector::ceil_height, 4000},
        {"key 5\ntext 300\nkey Enter", &Sector::light, 300},   // above the shown range
        {"key 7\ntext 0\nkey Enter", &Sector::tag, 0},
        {"key 7\ntext 12\nkey Enter", &Sector::tag, 12},
        {"key 6 1", &Sector::type, 0},
        {"key 6 7", &Sector::type, 7},
        {"key 6 9", &Sector::type, 9},
        {"key 6 Up Up Up Enter", &Sector::type, 16},   // row 15
        {"key 6 Up Up Enter", &Sector::type, 17},      // row 16
        {"key 6 Up Enter\ntext 6\nkey Enter", &Sector::type, 6},
    };
    for (const Case& c : cases) {
        two_sectors();
        map_data.sectors[0].tag = 3;
        map_data.sectors[0].type = 4;
        map_data.sectors[1].type = 4;
        run_edit(OBJ_SECTOR, {1, 0}, c.keys);
        EXPECT_EQ(map_data.sectors[0].*c.field, c.expected) << c.keys;
        EXPECT_EQ(map_data.sectors[1].*c.field, c.expected) << c.keys;
        EXPECT_TRUE(map_data.changed) << c.keys;
    }
}

TEST(EditSectors, FlatsAreOfferedAndWrittenWhole) {
    two_sectors();
    // The chooser starts on the first sector's 8-character name; Enter takes it as it is.
    run_edit(OBJ_SECTOR, {0, 1}, "key 3 Enter");
    EXPECT_EQ(name_of(map_data.sectors[1].floor_texture), "LONGFLAT");
    EXPECT_EQ(name_of(map_data.sectors[0].floor_texture), "LONGFLAT");
    run_edit(OBJ_SECTOR, {0, 1}, "key 4\ntext nukage1\nkey Enter");
    for (const Sector& s : map_data.sectors) {
        EXPECT_EQ(name_of(s.ceil_texture), "NUKAGE1");
        EXPECT_EQ(s.ceil_texture[7], 0);   // zero bytes after the name
    }
    EXPECT_TRUE(map_data.changed);
}

TEST(EditSectors, EscAtEveryLevelAndCancellingEntriesChangeNothing) {
    two_sectors();
    expect_cancelled(
        OBJ_SECTOR, {0, 1},
        {"key Esc", "key 1 Esc", "key 1\ntext -32767\nkey Enter Esc", "key 2 Esc", "key 3 Esc",
         "key 4 Esc", "key 5 Esc", "key 5\ntext -1\nkey Enter", "key 6 Esc",
         "key 6 Up Enter Esc", "key 6 Up Enter\ntext -2\nkey Enter", "key 7 Esc",
         "key 7\ntext -4\nkey Enter"});
}

// ---- lines ----

// Three rooms' worth of references: 100 vertexes, 300 sides, 40 sectors; lines 0-3 with
// sides 0-3 (line 0 also has second side 4), lines 4 and 5 without sides.
void line_map() {
    map_builder_reset();
    for (int i = 0; i < 40; i++) {
        build_sector();
    }
    for (int i = 0; i < 100; i++) {
        build_vertex(i * 8, i % 7);
    }
    for (int i = 0; i < 300; i++) {
        build_side(i % 40);
    }
    build_line(0, 1, 0, 4);
    build_line(1, 2, 1);
    build_line(2, 3, 2);
    build_line(3, 4, 3, -1, 0);
    build_line(4, 5, -1, -1, 1);
    build_line(5, 6, -1, -1, 0x201);
    texture_catalogue.textures = {"-", "BIGDOOR2", "STARTAN3"};
    settings = Settings{};
}

TEST(EditLines, FlagRowsMarkTheFirstLinesBitsAndFlipEachLinesOwn) {
    line_map();
    map_data.lines[2].flags = 0x0124;
    EXPECT_EQ(std::string(edit_flag_row(2, 3)), "\x04 2s");
    EXPECT_EQ(std::string(edit_flag_row(2, 1)), "  Impassable");
    EXPECT_EQ(std::string(edit_flag_row(2, 6)), "\x04 Secret");
    EXPECT_EQ(std::string(edit_flag_row(2, 7)), "  Block sound");
    run_edit(OBJ_LINE, {2, 3}, "key 1 1 1");   // Edit Line, Flags, Impassable
    EXPECT_EQ(map_data.lines[2].flags, 0x0125);   // the high byte stays
    EXPECT_EQ(map_data.lines[3].flags, 1);
    run_edit(OBJ_LINE, {1, 3}, "key 1 1 1");
    EXPECT_EQ(map_data.lines[1].flags, 0);
    EXPECT_EQ(map_data.lines[3].flags, 0);
    EXPECT_TRUE(map_data.changed);
}

// The flag menus list the map level's own flags after vanilla's and show bits no level
// names in a last row that changes nothing; rows past the ninth are reached from the end.
TEST(EditLevelFlags, TheLevelsFlagsFlipAndUnnamedBitsStay) {
    struct Case {
        int mode;
        FeatureLevel level;
        int before;
        const char* keys;
        int after;   // both listed objects, each starting from `before`
    };
    const Case cases[] = {
        {OBJ_LINE, FeatureLevel::boom, 0x0004, "key 1 1 8", 0x0204},
        {OBJ_LINE, FeatureLevel::mbf21, 0x0C04, "key 1 1 9", 0x1C04},
        {OBJ_LINE, FeatureLevel::mbf21, 0x0C04, "key 1 1 Up Up Enter", 0x2C04},
        {OBJ_LINE, FeatureLevel::mbf21, 0x0C04, "key 1 1 Up Enter", 0x0C04},   // the kept row
        {OBJ_LINE, FeatureLevel::vanilla, 0x0C04, "key 1 1 8", 0x0C04},  // vanilla: kept row
        {OBJ_LINE, FeatureLevel::vanilla, 0x2201, "key 1 1 1", 0x2200},
        {OBJ_THING, FeatureLevel::mbf, 0x0007, "key 3 Up Up Up Enter", 0x0027},
        {OBJ_THING, FeatureLevel::mbf, 0x0027, "key 3 Up Up Enter", 0x0067},
        {OBJ_THING, FeatureLevel::mbf, 0x0007, "key 3 Up Enter", 0x0087},
        {OBJ_THING, FeatureLevel::boom, 0x0107, "key 3 Up Enter", 0x0107},   // no friendly: kept row
        {OBJ_THING, FeatureLevel::vanilla, 0x01A7, "key 3 4", 0x01A4},
    };
    for (const Case& c : cases) {
        line_map();
        build_thing(0, 0, 3004);
        build_thing(8, 0, 3004);
        map_data.feature_level = c.level;
        map_data.changed = false;
        for (int n : {0, 1}) {
            if (c.mode == OBJ_LINE) {
                map_data.lines[static_cast<std::size_t>(n)].flags = static_cast<uint16_t>(c.before);
            } else {
                map_data.things[static_cast<std::size_t>(n)].flags = static_cast<int16_t>(c.before);
            }
        }
        run_edit(c.mode, {0, 1}, c.keys);
        for (int n : {0, 1}) {
            const int after = c.mode == OBJ_LINE
                                  ? map_data.lines[static_cast<std::size_t>(n)].flags
                                  : static_cast<uint16_t>(map_data.things[static_cast<std::size_t>(n)].flags);
            EXPECT_EQ(after, c.after) << c.keys << " at " << feature_level_name(c.level);
        }
        EXPECT_EQ(map_data.changed, c.after != c.before) << c.keys;
    }
    map_data.feature_level = FeatureLevel::vanilla;
}

int row_of(const VocabTypeGroup& group, int type) {
    for (int i = 0; i < group.count; i++) {
        if (group.types[i] == type) {
            return i + 1;
        }
    }
    return 0;
}

TEST(EditLines, TypeTagVertexesAndSideNumbers) {
    std::string ceils72 = "key 1 2 4";
    for (int i = 1; i < row_of(LINEDEF_TYPE_CATEGORIES[2], 72); i++) {
        ceils72 += " Down";
    }
    ceils72 += " Enter";
    struct Case {
        std::string keys;
        int (*field)(const LineDef&);
        int expected;
    };
    auto type = [](const LineDef& l) -> int { return l.type; };
    auto tag = [](const LineDef& l) -> int { return l.tag; };
    auto vertex1 = [](const LineDef& l) -> int { return l.vertex1; };
    auto vertex2 = [](const LineDef& l) -> int { return l.vertex2; };
    auto side1 = [](const LineDef& l) -> int { return l.side1; };
    auto side2 = [](const LineDef& l) -> int { return l.side2; };
    const Case cases[] = {
        {ceils72, type, 72},
        {"key 1 2 1", type, 0},
        {"key 1 2 Up Enter\ntext 25\nkey Enter", type, 25},
        {"key 1 3\ntext 5\nkey Enter", tag, 5},
        {"key 1 4\ntext 3\nkey Enter\ntext 99\nkey Enter", vertex1, 3},
        {"key 1 4\ntext 3\nkey Enter\ntext 99\nkey Enter", vertex2, 99},
        // Out of range keeps the dialog open; once both are valid, Enter closes it.
        {"key 1 4\ntext 3\nkey Enter\ntext 150\nkey Enter Backspace Backspace Enter",
         vertex2, 1},
        {"key 1 5\ntext 299\nkey Enter", side1, 299},
        {"key 1 5\ntext -1\nkey Enter", side1, -1},   // detaches
        {"key 1 6\ntext 7\nkey Enter", side2, 7},
    };
    for (const Case& c : cases) {
        line_map();
        map_data.lines[1].tag = 9;
        map_data.lines[1].type = 1;
        run_edit(OBJ_LINE, {1, 2}, c.keys);
        EXPECT_EQ(c.field(map_data.lines[1]), c.expected) << c.keys;
        EXPECT_EQ(c.field(map_data.lines[2]), c.expected) << c.keys;
        EXPECT_TRUE(map_data.changed) << c.keys;
    }
}

// A boom map numbers its objects past 32767: the side and vertex prompts take five digits.
TEST(EditLines, ObjectNumbersOfALargeMapTakeFiveDigits) {
    line_map();
    map_data.feature_level = FeatureLevel::boom;
    map_data.sides.resize(40001, map_data.sides[0]);
    map_data.vertexes.resize(40001, map_data.vertexes[0]);
    run_edit(OBJ_LINE, {1}, "key 1 5\ntext 40000\nkey Enter");
    EXPECT_EQ(map_data.lines[1].side1, 40000);
    run_edit(OBJ_LINE, {1}, "key 1 4\ntext 39999\nkey Enter\ntext 40000\nkey Enter");
    EXPECT_EQ(map_data.lines[1].vertex1, 39999);
    EXPECT_EQ(map_data.lines[1].vertex2, 40000);
}

TEST(EditLines, EscAndNumbersThatNameNothingChangeNothing) {
    line_map();
    expect_cancelled(
        OBJ_LINE, {1, 2},
        {"key Esc", "key 1 Esc", "key 1 1 Esc", "key 1 2 Esc", "key 1 2 4 Esc",
         "key 1 2 8 Esc", "key 1 2 Up Enter Esc", "key 1 2 Up Enter\ntext -1\nkey Enter",
         "key 1 3 Esc", "key 1 3\ntext -7\nkey Enter", "key 1 4 Esc",
         "key 1 4\ntext 3\nkey Enter\ntext 150\nkey Enter Esc", "key 1 5 Esc",
         "key 1 5\ntext 300\nkey Enter", "key 1 5\ntext -2\nkey Enter",
         "key 1 6\ntext 300\nkey Enter",
         // The side editor and its entries.
         "key 2 Esc", "key 2 1 Esc", "key 2 2 Esc", "key 2 3 Esc", "key 2 4 Esc",
         "key 2 4\ntext -32767\nkey Enter Esc", "key 2 5 Esc", "key 2 6 Esc",
         "key 2 6\ntext 40\nkey Enter", "key 2 6\ntext -1\nkey Enter"});
    // A first line with a second side opens the side editor on row 3.
    expect_cancelled(OBJ_LINE, {0, 1}, {"key 3 Esc", "key 3 1 Esc", "key 3 6 Esc"});
}

TEST(EditSides, Edit2ndSideOnAMixedSelectionReachesEachLinesSide) {
    line_map();
    script_start("key 3 4\ntext 16\nkey Enter Esc");   // Edit 2nd Side, Xoffset
    edit_objects(0, 30, OBJ_LINE, list_reading({0, 1, 2}));
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 26, 58, "- Edit 2nd Side", 15));   // the chosen row
    // The side shown is the last contributed one: line 2's first side.
    EXPECT_TRUE(text_at(s, 52, 90, "Edit Side 2", 14));
    EXPECT_EQ(map_data.sides[4].x_offset, 16);   // line 0's second side
    EXPECT_EQ(map_data.sides[1].x_offset, 16);   // the others' first sides
    EXPECT_EQ(map_data.sides[2].x_offset, 16);
    EXPECT_EQ(map_data.sides[0].x_offset, 0);    // line 0's first side
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST(EditSides, TexturesOffsetsAndSectorGoToEverySideOfTheList) {
    struct Case {
        const char* keys;
        int side;            // a side the change reaches
        const char* middle;  // its middle texture afterwards
        const char* upper;
        int y_offset;
        int sector;
    };
    const Case cases[] = {
        {"key 2 1\ntext -\nkey Enter", 1, "-", "-", 0, 1},
        {"key 2 2\ntext bigdoor2\nkey Enter", 2, "STARTAN3", "BIGDOOR2", 0, 2},
        {"key 2 5\ntext -32700\nkey Enter", 1, "STARTAN3", "-", -32700, 1},
        {"key 2 6\ntext 39\nkey Enter", 2, "STARTAN3", "-", 0, 39},
        {"key 2 6\ntext 0\nkey Enter", 1, "STARTAN3", "-", 0, 0},
    };
    for (const Case& c : cases) {
        line_map();
        run_edit(OBJ_LINE, {1, 2}, c.keys);   // Edit 1st Side of lines 1 and 2
        const SideDef& side = map_data.sides[static_cast<std::size_t>(c.side)];
        EXPECT_EQ(name_of(side.middle_texture), c.middle) << c.keys;
        EXPECT_EQ(name_of(side.upper_texture), c.upper) << c.keys;
        EXPECT_EQ(side.y_offset, c.y_offset) << c.keys;
        EXPECT_EQ(side.sector, c.sector) << c.keys;
        EXPECT_EQ(map_snapshot().sides[1].y_offset, map_data.sides[2].y_offset) << c.keys;
        EXPECT_EQ(map_data.sides[3].sector, 3) << c.keys;   // line 3's side is not listed
        EXPECT_TRUE(map_data.changed) << c.keys;
    }
}

TEST(AddSides, Add2ndSideMakesAOneSidedLineTwoSided) {
    line_map();
    map_data.lines[3].flags = 1;
    run_edit(OBJ_LINE, {3}, "key 3");
    const LineDef& l = map_data.lines[3];
    EXPECT_EQ(l.side2, 300);
    EXPECT_EQ(l.flags, 4);
    EXPECT_EQ(name_of(map_data.sides[3].middle_texture), "-");
    EXPECT_EQ(name_of(map_data.sides[300].middle_texture), "-");
    EXPECT_EQ(name_of(map_data.sides[300].upper_texture), "-");
    EXPECT_EQ(map_data.sides[300].sector, 39);   // the last sector
    EXPECT_TRUE(map_data.changed);
}

TEST(AddSides, Add2ndSideInListOrderOverLinesWithAndWithoutSides) {
    line_map();
    // Line 3 is one-sided, 4 has no side (so it gets a first), 0 has both.
    run_edit(OBJ_LINE, {3, 4, 0, 5}, "key 3");
    EXPECT_EQ(map_data.lines[3].side2, 300);
    EXPECT_EQ(map_data.lines[4].side1, 301);
    EXPECT_EQ(map_data.lines[4].side2, -1);
    EXPECT_EQ(map_data.lines[4].flags, 1);   // a new first side leaves the flags
    EXPECT_EQ(map_data.lines[5].side1, 302);
    EXPECT_EQ(map_data.lines[0].side2, 4);
    EXPECT_EQ(map_data.sides.size(), 303u);
    EXPECT_EQ(name_of(map_data.sides[301].middle_texture), "GRAYBIG");
}

TEST(AddSides, Add1stSideOnlyWhereTheFirstLineHasNone) {
    line_map();
    run_edit(OBJ_LINE, {4, 1, 5}, "key 2");
    EXPECT_EQ(map_data.lines[4].side1, 300);
    EXPECT_EQ(map_data.lines[5].side1, 301);
    EXPECT_EQ(map_data.lines[1].side1, 1);
    EXPECT_EQ(map_data.lines[5].flags, 0x201);
    EXPECT_EQ(map_data.sides.size(), 302u);
    EXPECT_TRUE(map_data.changed);
    // With a first side on the first line the row edits sides instead: nothing is added.
    expect_cancelled(OBJ_LINE, {1, 5}, {"key 2 Esc"});
}

TEST(AddSides, HighByteOfTheFlagsWordStaysWhenALineBecomesTwoSided) {
    line_map();
    map_data.lines[3].flags = 0x0221;
    run_edit(OBJ_LINE, {3}, "key 3");
    EXPECT_EQ(map_data.lines[3].flags, 0x0204);
}

TEST(AddSides, NoSideIsAddedPastTheRecordLimit) {
    line_map();
    map_data.sides.resize(MAP_VANILLA_RECORD_LIMIT - 1);
    // Two sides are wanted and one fits: neither is added, and a message says so.
    MapSnapshot before = map_snapshot();
    map_data.changed = false;
    testing::internal::CaptureStderr();
    run_edit(OBJ_LINE, {4, 5}, "key 2 Space");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    EXPECT_FALSE(map_data.changed);
    EXPECT_NE(told.find("32767 sides"), std::string::npos) << told;
    run_edit(OBJ_LINE, {4}, "key 2");
    EXPECT_EQ(map_data.lines[4].side1, MAP_VANILLA_RECORD_LIMIT - 1);
    EXPECT_EQ(map_data.sides.size(), static_cast<std::size_t>(MAP_VANILLA_RECORD_LIMIT));
}

// ---- the entry point ----

TEST(EditObjects, EmptyListsNumbersThatNameNothingAndOtherModesOpenNothing) {
    three_things();
    MapSnapshot before = map_snapshot();
    map_data.changed = false;
    for (int mode : {int{OBJ_SIDE}, 0, 7}) {
        run_edit(mode, {0}, "");
    }
    run_edit(OBJ_THING, {}, "");
    run_edit(OBJ_THING, {3, 40}, "");
    run_edit(OBJ_LINE, {0}, "");
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    EXPECT_FALSE(map_data.changed);
    // A number naming nothing is skipped; the first real object leads.
    run_edit(OBJ_THING, {9, 1, 0}, "key 2 5");
    EXPECT_EQ(map_data.things[1].angle, 180);
    EXPECT_EQ(map_data.things[0].angle, 180);
    EXPECT_EQ(map_data.things[2].angle, 0);
}

TEST(EditObjects, ModifiedFlagAlreadySetStaysSetOnCancel) {
    three_things();
    map_data.changed = true;
    run_edit(OBJ_THING, {0}, "key 1 Esc");
    EXPECT_TRUE(map_data.changed);
}

}  // namespace

// ---- the Boom dialogs ----

// Above vanilla the line type menu ends with the added types and the generalized dialog,
// one row per field, each from its list, the last row giving the number; the sector type
// menu ends with the dialog of the effect and Boom's bits; the thing class menu ends with
// the things the level added.
TEST(BoomDialogs, TypesAreBuiltFieldByFieldAndKeepWhatNoRowShows) {
    struct Case {
        int mode;
        FeatureLevel level;
        int before;
        const char* keys;
        int after;
    };
    const Case cases[] = {
        // Generalized, Door; trigger WR, speed Fast, kind Open-Stay; use.
        {OBJ_LINE, FeatureLevel::boom, 0, "key 1 2 Up Enter 3 1 2 2 3 3 2 6", 15409},
        // The edited type's fields stay when its class is chosen again: delay 30 s.
        {OBJ_LINE, FeatureLevel::mbf21, 15409, "key 1 2 Up Enter 3 5 4 6", 15409 + (3 << 8)},
        // Another class starts from its range's first value: floor, up, crush.
        {OBJ_LINE, FeatureLevel::boom, 15409, "key 1 2 Up Enter 1 4 2 7 2 8", 0x6000 + 64 + 4096},
        {OBJ_LINE, FeatureLevel::boom, 7, "key 1 2 Up Enter 3 1 2 Esc", 7},
        // Added types: the first group's first type, and the last group's last at mbf21.
        {OBJ_LINE, FeatureLevel::boom, 0, "key 1 2 Up Up Enter 1 1", 78},
        {OBJ_LINE, FeatureLevel::mbf21, 0, "key 1 2 Up Up Enter 6 Up Enter", 1026},
        // Sector: damage 10 %, friction; the unnamed bit 0x0400 and the effect stay.
        {OBJ_SECTOR, FeatureLevel::boom, 0x0400 | 9, "key 6 Up Enter 2 3 4 2 6",
         0x0400 | 9 | 0x40 | 0x100},
        // At mbf21: alternate damage mode, kill grounded, effect Blink 1s.
        {OBJ_SECTOR, FeatureLevel::mbf21, 0, "key 6 Up Enter 6 2 7 2 1 4 8",
         3 | 0x1000 | 0x2000},
        // Boom keeps an MBF21 bit it has no row for.
        {OBJ_SECTOR, FeatureLevel::boom, 0x2000, "key 6 Up Enter 3 2 6", 0x2000 | 0x80},
        {OBJ_SECTOR, FeatureLevel::boom, 5, "key 6 Up Enter 3 2 Esc", 5},
        // Things: the added things of the level follow the classes.
        {OBJ_THING, FeatureLevel::boom, 3004, "key 1 Up Enter 2", 5002},
        {OBJ_THING, FeatureLevel::mbf, 3004, "key 1 Up Enter 1", 888},
    };
    for (const Case& c : cases) {
        line_map();
        map_data.feature_level = c.level;
        map_data.changed = false;
        build_thing(0, 0, c.before);
        build_thing(8, 0, c.before);
        auto type_of = [&c](int n) -> int16_t& {
            const auto i = static_cast<std::size_t>(n);
            return c.mode == OBJ_LINE     ? map_data.lines[i].type
                   : c.mode == OBJ_SECTOR ? map_data.sectors[i].type
                                          : map_data.things[i].type;
        };
        for (int n : {0, 1}) {
            type_of(n) = static_cast<int16_t>(c.before);
        }
        run_edit(c.mode, {0, 1}, c.keys);
        for (int n : {0, 1}) {
            const int after = type_of(n);
            EXPECT_EQ(after, c.after) << c.keys << " at " << feature_level_name(c.level);
        }
        EXPECT_EQ(map_data.changed, c.after != c.before) << c.keys;
    }
    map_data.feature_level = FeatureLevel::vanilla;
}

// A choice list a dialog opens is gone once a value is chosen from it: the screen outside
// the dialog's box is what it was when the dialog was first drawn. The trigger and effect
// lists run below the dialogs' boxes, so a list left drawn shows there.
TEST(BoomDialogs, AChoiceListIsGoneOnceAValueIsChosen) {
    struct Case {
        int mode;
        FeatureLevel level;
        const char* open;     // keys that open the dialog
        const char* choose;   // keys that open a list below the box and choose from it
        int below;            // the first screen row under the dialog's box
    };
    const Case cases[] = {
        {OBJ_LINE, FeatureLevel::boom, "key 1 2 Up Enter 3", "key 1 8", 215},
        {OBJ_SECTOR, FeatureLevel::mbf21, "key 6 Up Enter", "key 1 9", 225},
    };
    const std::string dir = fresh_dir("boom_dialog_lists");
    for (const Case& c : cases) {
        line_map();
        map_data.feature_level = c.level;
        const std::string first = dir + "/first.png";
        const std::string after = dir + "/after.png";
        run_edit(c.mode, {0}, std::string(c.open) + "\nshot " + first + "\n" + c.choose +
                                  "\nshot " + after + "\nkey Esc\n");
        const Screenshot a = read_screenshot(first);
        const Screenshot b = read_screenshot(after);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        int differ = 0;
        for (int y = c.below; y < GFX_HEIGHT; ++y) {
            for (int x = 0; x < GFX_WIDTH; ++x) {
                differ += a.at(x, y) != b.at(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differ, 0) << c.open;
    }
    map_data.feature_level = FeatureLevel::vanilla;
}
