// The info panels: every row text (as a table over small maps), the tag-partner search,
// the line length, the signed flags byte, and where panel_show draws what.
#include "props/panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/map_builder.h"
#include "ui/menu.h"
#include "ui/screen_probe.h"
#include "vocab/lines.h"

namespace {

// Flattens a panel into its title followed by its first count rows, so one EXPECT_EQ checks
// wording, order and number of rows together. The title comes along even when count is 0, which is
// why the missing-object checks look at count directly.
std::vector<std::string> texts(const PanelText& panel) {
    std::vector<std::string> all{panel.title};
    for (int i = 0; i < panel.count; i++) {
        all.emplace_back(panel.rows[i]);
    }
    return all;
}

using Texts = std::vector<std::string>;

// Flags 0x1C are 4 + 8 + 16, one word for each bit in rising order; flags 0 leave the row with its
// label and padding only. The angle is not rounded to the nearest compass point: 30 lies between 0
// and 45, and the row expected is SouthEast.
TEST(PanelText, ThingRows) {
    map_builder_reset();
    build_thing(10, -20, 3001);
    int odd = build_thing(0, 0, 23);   // no catalogue entry
    map_data.things[1].angle = 30;     // between the compass points
    map_data.things[1].flags = 0;
    map_data.things[0].angle = 90;
    map_data.things[0].flags = 0x1C;   // D45 Deaf Multi
    EXPECT_EQ(texts(panel_thing_text(0, false)),
              (Texts{"Thing 0", "Type:     Imp", "Angle:    North", "When:     D45 Deaf Multi",
                     "Coords:   (10,-20)"}));
    EXPECT_EQ(texts(panel_thing_text(odd, true)),
              (Texts{"Edit Thing 1", "Type:     23", "Angle:    SouthEast", "When:     ",
                     "Coords:   (0,0)"}));
    // The map holds things 0 and 1, so 2 is the first number past the end and -1 the usual "none".
    // Both must give a panel without rows instead of an index into the vector.
    EXPECT_EQ(panel_thing_text(2, false).count, 0);
    EXPECT_EQ(panel_thing_text(-1, false).count, 0);
}

TEST(PanelText, LineRowsFlagsByteLengthsAndTags) {
    map_builder_reset();
    int origin = build_vertex(0, 0);
    int v34 = build_vertex(3, 4);
    int v11 = build_vertex(1, 1);
    int far = build_vertex(-300, 200);
    int sides = build_side(build_sector());
    struct Case {
        int v1, v2;
        int flags;
        int type, tag;
        int sector_tag;   // tag of the one sector, the line's possible partner
        const char* flags_row;
        const char* type_row;
        const char* tag_row;
        const char* last_row;
    };
    // The lengths pin rounding to the nearest unit: (0,0) to (1,1) is 1.41 and reads 1, while
    // (0,0) to (-300,200) is 360.56 and reads 361. The tags pin the partner rule: 7 against a
    // sector tag of 7 adds that sector's number in brackets, 7 against 8 adds nothing, and 0
    // against 0 adds nothing although the tags are equal.
    const Case cases[] = {
        // Bits 2 and 7: the byte reads -124 and only the highest named bit is named.
        {origin, v34, 132, 1, 0, 0, "Flags: -124 2s", "Type:  1 DR Door", "Tag:   0",
         "2nd Side: -1 Length:5"},
        {origin, v11, 1, 0, 7, 7, "Flags: 1 Impassable", "Type:  0 ", "Tag:   7 (0)",
         "2nd Side: -1 Length:1"},
        {v34, v34, 0, 72, 7, 8, "Flags: 0 ", "Type:  72 ", "Tag:   7", "2nd Side: -1 Length:0"},
        // The high byte of the word is kept but not shown.
        {origin, far, 0x0204, 0, 0, 0, "Flags: 4 2s", "Type:  0 ", "Tag:   0",
         "2nd Side: -1 Length:361"},
    };
    for (const Case& c : cases) {
        // Clearing the lines makes each case's line number 0 again, which the expected title
        // relies on. The vertexes, the side and the sector are shared by all cases.
        map_data.lines.clear();
        map_data.sectors[0].tag = static_cast<int16_t>(c.sector_tag);
        build_line(c.v1, c.v2, sides, -1, c.flags);
        map_data.lines[0].type = static_cast<int16_t>(c.type);
        map_data.lines[0].tag = static_cast<int16_t>(c.tag);
        char vertexes[40];
        // The row shows vertex numbers, not coordinates.
        std::snprintf(vertexes, sizeof vertexes, "Vertexes: (%d,%d)", c.v1, c.v2);
        EXPECT_EQ(texts(panel_line_text(0, false, c.v1, c.v2)),
                  (Texts{"Line 0", c.flags_row, c.type_row, c.tag_row, vertexes, "1st Side: 0",
                         c.last_row}))
            << c.flags_row;
    }
    // The interactive form drops the length.
    EXPECT_EQ(texts(panel_line_text(0, true, 0, 0)).back(), "2nd Side: -1");
    EXPECT_EQ(texts(panel_line_text(0, true, 0, 0)).front(), "Edit Line 0");
    // Vertexes that do not exist give no length rather than a read outside the map.
    EXPECT_EQ(texts(panel_line_text(0, false, 0, 99)).back(), "2nd Side: -1 Length:0");
}

// The type rows follow the map's level: a name of the level, or the level a value needs.
TEST(PanelText, TypeRowsFollowTheMapsLevel) {
    map_builder_reset();
    build_line(build_vertex(0, 0), build_vertex(64, 0), build_side(build_sector()));
    build_thing(0, 0, 5001);
    map_data.lines[0].type = 15409;
    map_data.sectors[0].type = 0x80 | 0x20 | 1;
    map_data.things[0].flags = 0x0107 | 0x20;
    map_data.lines[0].flags = 0x1000 | 0x0200 | 0x0081;
    struct Case {
        FeatureLevel level;
        const char* flags;
        const char* line;
        const char* sector;
        const char* thing;
        const char* when;
    };
    const Case cases[] = {
        {FeatureLevel::vanilla, "Flags: -127 Impassable", "Type:  15409 (boom)",
         "Type:  161 (boom)", "Type:     (boom)", "Flags: (boom) +0x0100"},
        {FeatureLevel::boom, "Flags: 4737 Pass use", "Type:  15409 WR DrF OS1",
         "Type:  161 Blink Random D5 Sec", "Type:     Pusher", "Flags: !DM +0x0100"},
    };
    for (const Case& c : cases) {
        map_data.feature_level = c.level;
        EXPECT_EQ(texts(panel_line_text(0, false, 0, 1))[1], c.flags);
        EXPECT_EQ(texts(panel_line_text(0, false, 0, 1))[2], c.line);
        EXPECT_EQ(texts(panel_sector_text(0, false))[6], c.sector);
        EXPECT_EQ(texts(panel_thing_text(0, false))[1], c.thing);
        // The info panel gives the level's flags and kept bits a row below the skills;
        // the edit menu, wide enough for all of them, keeps them on one row.
        EXPECT_EQ(texts(panel_thing_text(0, false))[3], "When:     D2 D3 D45 ");
        EXPECT_EQ(texts(panel_thing_text(0, false))[4], c.when);
        EXPECT_EQ(texts(panel_thing_text(0, true))[3],
                  "When:     D2 D3 D45 " + std::string(c.when).substr(7));
    }
    map_data.feature_level = FeatureLevel::vanilla;
}

TEST(PanelText, SectorTagPartnerIsTheFirstLineCarryingTheTag) {
    map_builder_reset();
    // One vertex serves as both ends of every line, since only line numbers and tags matter to the
    // search.
    int v = build_vertex(0, 0);
    for (int i = 0; i < 41; i++) {
        build_line(v, v);
    }
    map_data.lines[40].tag = 7;
    map_data.lines[12].tag = 7;
    map_data.lines[3].tag = 9;
    // The negative height and the light level of 300 must be shown as stored, without clamping.
    build_sector(-8, 128, 300, "FLAT19", "F_SKY1");
    struct Case {
        int tag;
        const char* row;
    };
    const Case cases[] = {{0, "Tag:   0"}, {7, "Tag:   7 (12)"}, {9, "Tag:   9 (3)"},
                          {11, "Tag:   11"}};
    for (const Case& c : cases) {
        map_data.sectors[0].tag = static_cast<int16_t>(c.tag);
        map_data.sectors[0].type = 9;
        EXPECT_EQ(texts(panel_sector_text(0, false)),
                  (Texts{"Sector 0", "Floor height:  -8", "Ceil height:   128",
                         "Floor texture: FLAT19", "Ceil texture:  F_SKY1", "Light level:   300",
                         "Type:  9 Secret", c.row}));
    }
    // Lines with tag 0 are never partners of a sector with tag 0.
    EXPECT_EQ(std::string(panel_sector_text(0, true).title), "Edit Sector 0");
}

TEST(PanelText, SideRowsShowEightCharacterNamesWhole) {
    map_builder_reset();
    // Eight characters fill the whole field and leave no room for a closing zero, so the row has
    // to stop by length.
    int s = build_side(build_sector(), "MIDDLE88");
    SideDef& side = map_data.sides[static_cast<std::size_t>(s)];
    // The fields lie back to back: the upper name runs straight into the lower one.
    build_name(side.upper_texture, "UPPERTEX");
    // With a short name in the following field, a row that read on to the first zero byte would
    // show UPPERTEXLOW.
    build_name(side.lower_texture, "LOW");
    side.x_offset = -16;
    side.y_offset = 300;
    Texts rows{"Mid texture: MIDDLE88", "Up texture:  UPPERTEX", "Low texture: LOW",
               "Xoffset:     -16",      "Yoffset:     300",      "Sector:      0"};
    Texts first{"1st Side 0"};
    first.insert(first.end(), rows.begin(), rows.end());
    // The second argument asks for the interactive form, the third says whether the side is a
    // line's second one. The interactive title wins: with both set it is "Edit Side 0", without
    // 1st or 2nd.
    EXPECT_EQ(texts(panel_side_text(s, false, false)), first);
    EXPECT_EQ(texts(panel_side_text(s, false, true)).front(), "2nd Side 0");
    EXPECT_EQ(texts(panel_side_text(s, true, true)).front(), "Edit Side 0");
}

// ---- drawn panels ----

void two_rooms_map() {
    map_builder_reset();
    build_square(0, 0, 128);
    map_data.lines[1].side2 = static_cast<int>(build_side(0));
    map_data.lines[1].flags = 132;
    map_data.lines[2].side1 = -1;
}

TEST(PanelShow, LineWithOneSideShowsItAndTheEmptyBox) {
    two_rooms_map();
    script_start("");
    panel_show(OBJ_LINE, 0);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    // Panels are laid out upwards from a last row at y 455, with rows 10 apart and the title 12
    // above the first. Six line rows therefore start at 405 under a title at 393, four thing rows
    // put the title at 413, and seven sector rows put it at 383. The box begins 6 above the title,
    // here at 387.
    EXPECT_TRUE(text_at(s, 10, 393, "Line 0", 14));
    EXPECT_TRUE(text_at(s, 10, 405, "Flags: 1 Impassable", 0));
    EXPECT_TRUE(text_at(s, 10, 455, "2nd Side: -1 Length:128", 0));
    EXPECT_TRUE(text_at(s, 230, 393, "1st Side 0", 14));
    EXPECT_TRUE(text_at(s, 230, 455, "Sector:      0", 0));
    EXPECT_TRUE(text_at(s, 485, 422, "(No 2nd Side)", 8));
    EXPECT_EQ(screen_at(s, 218, 467), 8);   // the bottom edge of every panel
    EXPECT_EQ(screen_at(s, 218, 468), PROBE_BACKGROUND);
    EXPECT_EQ(screen_at(s, 0, 386), PROBE_BACKGROUND);
}

TEST(PanelShow, LineWithoutSidesShowsTwoEmptyBoxesAndTwoSidedLineBothSides) {
    two_rooms_map();
    script_start("");
    panel_show(OBJ_LINE, 2);
    Screen s = screen_copy();
    // The three boxes stand 220 pixels apart, so the texts of the second and third differ by 220
    // in x, for the empty boxes (265 and 485) as for the filled ones (230 and 450).
    EXPECT_TRUE(text_at(s, 265, 422, "(No 1st Side)", 8));
    EXPECT_TRUE(text_at(s, 485, 422, "(No 2nd Side)", 8));

    script_start("");
    panel_show(OBJ_LINE, 1);
    s = screen_copy();
    EXPECT_TRUE(text_at(s, 10, 405, "Flags: -124 2s", 0));
    EXPECT_TRUE(text_at(s, 230, 393, "1st Side 1", 14));
    EXPECT_TRUE(text_at(s, 450, 393, "2nd Side 4", 14));
    // The second side's box runs past the right edge; what fits is drawn.
    EXPECT_EQ(screen_at(s, 639, 467), 8);
    ASSERT_TRUE(script_consumed());
}

TEST(PanelShow, ThingVertexAndSectorPanelsSitOnTheBottomEdge) {
    two_rooms_map();
    build_thing(64, 32, 3004);
    script_start("");
    panel_show(OBJ_THING, 0);
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 10, 413, "Thing 0", 14));
    EXPECT_TRUE(text_at(s, 10, 455, "Coords:   (64,32)", 0));
    EXPECT_EQ(screen_at(s, 218, 467), 8);
    EXPECT_EQ(screen_at(s, 218, 406), PROBE_BACKGROUND);

    // Starting a script again also gives a fresh background. The check at (0, 436) needs that,
    // because the thing panel just drawn covers that pixel.
    script_start("");
    panel_show(OBJ_VERTEX, 2);
    s = screen_copy();
    // The vertex panel has its own layout, with text at x 5 and a single row 15 below the title,
    // so the spacing of the other panels does not apply.
    EXPECT_TRUE(text_at(s, 5, 442, "Vertex 2", 14));
    EXPECT_TRUE(text_at(s, 5, 457, "Coords:   (128,128)", 0));
    EXPECT_EQ(screen_at(s, 0, 437), 15);
    EXPECT_EQ(screen_at(s, 0, 436), PROBE_BACKGROUND);

    script_start("");
    panel_show(OBJ_SECTOR, 0);
    s = screen_copy();
    EXPECT_TRUE(text_at(s, 10, 383, "Sector 0", 14));
    EXPECT_TRUE(text_at(s, 10, 455, "Tag:   0", 0));
    ASSERT_TRUE(script_consumed());
}

TEST(PanelShow, RowsLongerThanThePanelEndAtItsEdge) {
    two_rooms_map();
    int thing = build_thing(64, 32, 3004);
    map_data.things[static_cast<std::size_t>(thing)].flags = 31;   // every option word
    // The line type with the longest name.
    int longest = 0;
    for (int type = 1; type < 300; ++type) {
        if (std::strlen(vocab_linedef_type_name(type)) >
            std::strlen(vocab_linedef_type_name(longest))) {
            longest = type;
        }
    }
    map_data.lines[0].type = static_cast<int16_t>(longest);
    std::string type_row = "Type:  " + std::to_string(longest) + " " +
                           vocab_linedef_type_name(longest);
    ASSERT_GT(type_row.size(), 25u);
    struct Case {
        int mode, object, row_y, panel_top;
        std::string row;
    };
    const Case cases[] = {
        {OBJ_THING, thing, 445, 407, "When:     D2 D3 D45 Deaf Multi"},
        {OBJ_LINE, 0, 415, 387, type_row},
    };
    for (const Case& c : cases) {
        script_start("");
        panel_show(c.mode, c.object);
        ASSERT_TRUE(script_consumed());
        Screen s = screen_copy();
        // The row's first 25 characters stand in the panel; nothing of it is printed past
        // the right edge, over the map's background.
        EXPECT_TRUE(text_at(s, 10, c.row_y, c.row.substr(0, 25), 0)) << c.row;
        EXPECT_EQ(colour_count(s, 10 + 25 * 8, c.row_y, 217, c.row_y + 7, 0), 0) << c.row;
        if (c.mode == OBJ_THING) {
            EXPECT_EQ(colour_count(s, 219, c.panel_top, GFX_WIDTH - 1, 467, PROBE_BACKGROUND),
                      (GFX_WIDTH - 219) * (467 - c.panel_top + 1));
        }
    }
    // A thing on every skill with the level's flags: the skill words fill the row, so the
    // flags stand on a row of their own and the panel grows upwards to the same bottom.
    map_data.feature_level = FeatureLevel::mbf;
    map_data.things[static_cast<std::size_t>(thing)].flags = 0xFF;
    script_start("");
    panel_show(OBJ_THING, thing);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 10, 435, "When:     D2 D3 D45 Deaf", 0));
    EXPECT_TRUE(text_at(s, 10, 445, "Flags: !DM !Coop Friend", 0));
    EXPECT_TRUE(text_at(s, 10, 455, "Coords:", 0));
    map_data.feature_level = FeatureLevel::vanilla;
    map_data.things[static_cast<std::size_t>(thing)].flags = 31;
    // The edit menus size themselves to their rows and keep them whole.
    PanelText edit = panel_thing_text(thing, true);
    EXPECT_STREQ(edit.rows[2], "When:     D2 D3 D45 Deaf Multi");
}

TEST(PanelShow, NothingIsDrawnWithoutAnObjectOrInAnotherMode) {
    two_rooms_map();
    struct Case {
        int mode, object;
    };
    // Besides the "none" number -1, these are modes without a panel, a thing in a map that has no
    // things, and for lines, vertexes and sectors the first number past the end.
    const Case cases[] = {{OBJ_THING, -1}, {OBJ_LINE, -1}, {OBJ_SIDE, 0},   {0, 0},
                          {OBJ_THING, 0},  {OBJ_LINE, 4},  {OBJ_VERTEX, 4}, {OBJ_SECTOR, 1}};
    for (const Case& c : cases) {
        script_start("");
        panel_show(c.mode, c.object);
        ASSERT_TRUE(script_consumed());
        Screen s = screen_copy();
        // Counting background over the whole screen makes a single stray pixel fail the case.
        EXPECT_EQ(colour_count(s, 0, 0, GFX_WIDTH - 1, GFX_HEIGHT - 1, PROBE_BACKGROUND),
                  GFX_WIDTH * GFX_HEIGHT)
            << c.mode << " " << c.object;
    }
}

TEST(PanelInteractive, TheChosenRowIsStoredAndReturned) {
    two_rooms_map();
    struct Case {
        const char* keys;
        int chosen;
    };
    // A digit picks its row at once; two Downs and Enter give 3 because the menu opens on row 1;
    // Esc counts as 0.
    const Case cases[] = {{"key 6", 6}, {"key Down Down Enter", 3}, {"key Esc", 0}};
    for (const Case& c : cases) {
        script_start(c.keys);
        // No menu returns -5, so a panel that forgot to store its result, even the 0 of Esc, would
        // be noticed.
        menu_last_choice = -5;
        EXPECT_EQ(panel_side(42, 84, 0, true, false), c.chosen) << c.keys;
        EXPECT_EQ(menu_last_choice, c.chosen) << c.keys;
        ASSERT_TRUE(script_consumed()) << c.keys;
        Screen s = screen_copy();
        // The menu stays on the screen after it returns, with its title 10 right of and 6 below
        // the given corner: (42, 84) becomes (52, 90).
        EXPECT_TRUE(text_at(s, 52, 90, "Edit Side 0", 14));
    }
    // A missing object runs no menu and reads no key.
    script_start("");
    // Starting from 3 shows that the call resets the stored choice to 0 and does not merely leave
    // an old value alone.
    menu_last_choice = 3;
    EXPECT_EQ(panel_sector(0, 30, 9, true), 0);
    EXPECT_EQ(menu_last_choice, 0);
    ASSERT_TRUE(script_consumed());
}

}  // namespace
