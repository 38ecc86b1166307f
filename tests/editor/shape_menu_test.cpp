// The Insert Sectors menu driven by keys: sizes raised to their minimums, its title, the
// enclosing sector found at the point, the floor and ceiling asked for stairs outside, the
// settings' look on what it builds, cancels anywhere, and a refusal shown in a box.
#include "editor/shape_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "edit/objects.h"
#include "map/map_data.h"
#include "shell/settings.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/map_positions.h"
#include "ui/screen_probe.h"

namespace {

std::string name_of(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

class ShapeMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        map_builder_reset();
        edit_state = {};
        settings = {};
        // Distinct names, so that a texture in the wrong place shows.
        settings.midtex = "MID";
        settings.lowtex = "LOW";
        settings.uptex = "UP";
    }
    void TearDown() override {
        map_builder_reset();
        edit_state = {};
        settings = {};
        input_script_end_hook = nullptr;
        input_reset();
    }
    // A large room (sector 0) from (-1024, -1024) to (1024, 1024), floor 0, ceiling 128.
    static int enclosing_room() { return build_square(-1024, -1024, 2048); }
};

TEST_F(ShapeMenuTest, MenuRaisesSizesToTheirMinimums) {
    // Width 5 is built 8 wide; the height keeps its 256.
    script_start("key 1 5 Enter Enter");
    shape_menu(-1, -1, 0, 0);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(vertex_positions(0),
              (std::vector<Position>{{-4, -128}, {4, -128}, {4, 128}, {-4, 128}}));
    EXPECT_EQ(map_sector_count(), 1);

    // A polygon of 2 sides is built with 3, radius 0 with 8.
    map_builder_reset();
    script_start("key 2 2 Tab 0 Enter");
    shape_menu(220, 19, 0, 0);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(vertex_positions(0), (std::vector<Position>{{8, 0}, {-3, 6}, {-4, -6}}));
    EXPECT_EQ(map_line_count(), 3);
}

TEST_F(ShapeMenuTest, MenuTitledWhenCentred) {
    script_start("key Esc");
    shape_menu(-1, -1, 0, 0);
    ASSERT_TRUE(script_consumed());
    // Width 12 (the title's length - 2), three items: x = (640 - 96 - 53) / 2 = 245,
    // y = (480 - 30 - 28) / 2 = 211.
    EXPECT_TRUE(text_at(screen_copy(), 255, 217, "Insert Sectors", 14));
    script_start("key Esc");
    shape_menu(220, 19, 0, 0);
    ASSERT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), 246, 27, "- Rectangle", 0));
}

TEST_F(ShapeMenuTest, MenuFindsTheEnclosingSector) {
    int e = enclosing_room();
    script_start("key 1 Enter Enter");   // the default 256 x 256, as a pillar
    shape_menu(-1, -1, 100, 100);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_data.sides.back().sector, e);
    // Stairs inside ask two dialogs only and take the room's heights.
    map_data.sectors[e].floor_height = -40;
    script_start("key 3 2 Enter Enter Enter Enter");
    shape_menu(-1, -1, -500, -500);
    ASSERT_TRUE(script_consumed());
    ASSERT_EQ(map_sector_count(), 3);
    EXPECT_EQ(map_data.sectors[1].floor_height, -40 + 24);
    EXPECT_EQ(map_data.sectors[2].floor_height, -40 + 48);
    EXPECT_EQ(map_data.sectors[2].ceil_height, 128);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(ShapeMenuTest, MenuStairsOutsideAskFloorAndCeiling) {
    script_start("key 3 Enter Enter Enter Enter - 1 6 Tab 9 6 Enter");
    shape_menu(-1, -1, 5000, 5000);
    ASSERT_TRUE(script_consumed());
    ASSERT_EQ(map_sector_count(), 8);
    EXPECT_EQ(map_data.sectors[0].floor_height, -16);
    EXPECT_EQ(map_data.sectors[0].ceil_height, 96);
    EXPECT_EQ(map_data.sectors[7].floor_height, -16 + 7 * 24);
    EXPECT_EQ(map_data.sectors[7].ceil_height, 96 + 7 * 24);
}

TEST_F(ShapeMenuTest, MenuCancelledAnywhereLeavesTheMapUnchanged) {
    build_square(0, 0, 64);
    map_data.changed = false;
    MapSnapshot before = map_snapshot();
    for (const char* keys : {"key Esc", "key 1 Esc", "key 2 Enter Esc", "key 3 Esc",
                             "key 3 Enter Enter Esc", "key 3 Enter Enter Enter Enter Esc"}) {
        script_start(keys);
        shape_menu(-1, -1, 5000, 5000);
        ASSERT_TRUE(script_consumed()) << keys;
        EXPECT_EQ(map_difference(before, map_snapshot()), "") << keys;
        EXPECT_FALSE(map_data.changed) << keys;
    }
}

TEST_F(ShapeMenuTest, MenuShowsARefusal) {
    script_start("key 1 Enter Enter Space");
    shape_menu(-1, -1, 32700, 0);
    ASSERT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), 200, 238, "Not done: past the map's edge", 15));
    EXPECT_EQ(map_vertex_count(), 0);
}

TEST_F(ShapeMenuTest, MenuBuildsWithTheSettingsLook) {
    settings.floortex = "FLOOR0_1";
    settings.ceiltex = "CEIL1_1";
    settings.floorheight = -8;
    settings.ceilheight = 72;
    script_start("key 1 Enter Enter");   // the default 256 x 256 in the void
    shape_menu(-1, -1, 0, 0);
    ASSERT_TRUE(script_consumed());
    ASSERT_EQ(map_sector_count(), 1);
    const Sector& s = map_data.sectors[0];
    EXPECT_EQ(s.floor_height, -8);
    EXPECT_EQ(s.ceil_height, 72);
    EXPECT_EQ(name_of(s.floor_texture), "FLOOR0_1");
    EXPECT_EQ(name_of(s.ceil_texture), "CEIL1_1");
    ASSERT_EQ(map_side_count(), 4);
    EXPECT_EQ(name_of(map_data.sides[0].middle_texture), "MID");
    // Stairs outside show the step textures on the risers between steps.
    map_builder_reset();
    script_start("key 3 2 Enter Enter Enter Enter Enter Enter");
    shape_menu(-1, -1, 5000, 5000);
    ASSERT_TRUE(script_consumed());
    ASSERT_EQ(map_sector_count(), 2);
    const LineDef& riser = map_data.lines[3];
    ASSERT_GE(riser.side2, 0);
    EXPECT_EQ(name_of(map_data.sides[riser.side1].lower_texture), "LOW");
    EXPECT_EQ(name_of(map_data.sides[riser.side2].upper_texture), "UP");
}

}  // namespace
