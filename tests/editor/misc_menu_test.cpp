// The Misc Operations menu driven by keys: its title and items per mode, the free tag box,
// the rotate and scale dialog and its checks, the line and merge items, and a refused split
// shown in a box.
#include "editor/misc_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "edit/misc.h"
#include "edit/objects.h"
#include "map/object_kind.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/map_positions.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"
#include "support/selection_lists.h"
#include "ui/screen_probe.h"

namespace {

Position line_end(int line) {
    const Vertex& v = map_data.vertexes[map_data.lines[line].vertex2];
    return {v.x, v.y};
}

// Fills the line array to the record limit with copies of one far-off line from vertex 0
// to vertex 1.
void lines_fill_to_limit() {
    LineDef filler;
    filler.vertex1 = 0;
    filler.vertex2 = 1;
    map_data.lines.resize(MAP_VANILLA_RECORD_LIMIT, filler);
}

class MiscMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        map_builder_reset();
        edit_state = {};
    }
    void TearDown() override {
        map_builder_reset();
        edit_state = {};
        input_script_end_hook = nullptr;
        input_reset();
    }
};

// Where dialog_confirm without the prompt writes its message.
constexpr int MESSAGE_X = 200;
constexpr int MESSAGE_Y = 238;

TEST_F(MiscMenuTest, FreeTagMessage) {
    int room = build_square(0, 0, 64);
    map_data.lines[0].tag = 1;
    map_data.sectors[room].tag = 2;
    SelectionList selection;
    script_start("key 1 Space");
    misc_menu(-1, -1, OBJ_THING, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), MESSAGE_X, MESSAGE_Y, "Free tag number: 3", 15));
}

TEST_F(MiscMenuTest, TitledWhenCentredAndPlainOnTheMenuBar) {
    SelectionList selection;
    script_start("key Esc");
    misc_menu(-1, -1, OBJ_THING, selection);
    ASSERT_TRUE(script_consumed());
    // Width 16 ("Rotate and scale"), two items: x = (640 - 128 - 53) / 2, y = (480 - 48) / 2.
    EXPECT_TRUE(text_at(screen_copy(), 239, 222, "Misc Operations", 14));
    script_start("key Esc");
    misc_menu(178, 19, OBJ_LINE, selection);
    ASSERT_TRUE(script_consumed());
    // No title: the first row right under the box's top (black again once Esc left it).
    EXPECT_TRUE(text_at(screen_copy(), 204, 27, "- Free tag number", 0));
}

TEST_F(MiscMenuTest, NoFreeTagWhenEveryTagIsTaken) {
    map_data.lines.resize(MAP_VANILLA_RECORD_LIMIT);
    for (int i = 0; i < MAP_VANILLA_RECORD_LIMIT; ++i) {
        map_data.lines[static_cast<std::size_t>(i)].tag = static_cast<int16_t>(i + 1);
    }
    EXPECT_EQ(edit_free_tag(), 32768);
    SelectionList selection;
    script_start("key 1 Space");
    misc_menu(-1, -1, OBJ_THING, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), MESSAGE_X, MESSAGE_Y, "No free tag number", 15));
}

TEST_F(MiscMenuTest, ItemsPerMode) {
    // The third item exists outside things mode only, the fourth and fifth in lines mode.
    struct Case {
        int mode;
        int items;
    };
    const Case cases[] = {{OBJ_THING, 2}, {OBJ_VERTEX, 3}, {OBJ_SECTOR, 3}, {OBJ_LINE, 5}};
    for (const Case& c : cases) {
        for (int item = 3; item <= 6; ++item) {
            // A digit past the last item changes nothing, so Esc then leaves; a digit
            // within chooses at once and, with nothing selected, says so.
            bool chosen = item <= c.items;
            SelectionList selection;
            std::string keys = "key " + std::to_string(item) + (chosen ? " Space" : " Esc");
            script_start(keys);
            misc_menu(178, 19, c.mode, selection);
            ASSERT_TRUE(script_consumed()) << c.mode << " " << keys;
            bool shown = text_at(screen_copy(), MESSAGE_X, MESSAGE_Y, "must select objs", 15);
            EXPECT_EQ(shown, chosen)
                << c.mode << " " << keys;
        }
    }
}

TEST_F(MiscMenuTest, RotateNeedsTwoThingsOrVertexesButOneLine) {
    build_square(0, 0, 64);
    build_thing(0, 0);
    for (int mode : {OBJ_THING, OBJ_VERTEX}) {
        SelectionList selection = list_reading({0});
        script_start("key 2 Space");
        misc_menu(-1, -1, mode, selection);
        ASSERT_TRUE(script_consumed());
        EXPECT_TRUE(text_at(screen_copy(), MESSAGE_X, MESSAGE_Y, "must select 2+ objs", 15));
    }
    // One line is enough: the dialog opens, and Esc leaves everything as it was.
    MapSnapshot before = map_snapshot();
    SelectionList selection = list_reading({0});
    script_start("key 2 9 0 Esc");
    misc_menu(-1, -1, OBJ_LINE, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
}

TEST_F(MiscMenuTest, RotateDialogTurnsAndScales) {
    build_thing(0, 0);
    build_thing(100, 0);
    SelectionList selection = list_reading({0, 1});
    // Angle 90 typed in the first field, Enter; the scale keeps its 100, Enter.
    script_start("key 2 9 0 Enter Enter");
    misc_menu(-1, -1, OBJ_THING, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(thing_positions(), (std::vector<Position>{{50, -50}, {50, 50}}));
    // The first label carries the code-page-437 degree sign; the prompt centres the box.
    int length = static_cast<int>(
        std::strlen("Give the rotate angle (\370) and scale (%) for the object:"));
    EXPECT_TRUE(text_at(screen_copy(), 307 - 4 * length + 10, 228, "rotate angle (\370)", 0));
    // The bounds hold: 400 degrees keeps the dialog open until corrected.
    build_vertex(0, 0);
    build_vertex(64, 0);
    selection = list_reading({0, 1});
    script_start("key 2 4 0 0 Tab 5 0 Enter Tab 0 Enter Enter");
    misc_menu(-1, -1, OBJ_VERTEX, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(vertex_positions(), (std::vector<Position>{{16, 0}, {48, 0}}));
}

TEST_F(MiscMenuTest, LineItemsSplitFlipAndSwap) {
    int s = build_sector();
    build_vertex(0, 0);
    build_vertex(64, 0);
    int side = build_side(s);
    build_line(0, 1, side);
    SelectionList selection = list_reading({0});
    script_start("key 5");   // Swap Sides
    misc_menu(-1, -1, OBJ_LINE, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(map_data.lines[0].side2, side);
    EXPECT_EQ(map_data.lines[0].vertex1, 0);
    script_start("key 4");   // Flip Line
    misc_menu(-1, -1, OBJ_LINE, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(map_data.lines[0].side1, side);
    EXPECT_EQ(map_data.lines[0].vertex1, 1);
    script_start("key 3");   // Split Line
    misc_menu(-1, -1, OBJ_LINE, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(map_line_count(), 2);
    EXPECT_EQ(line_end(0), Position(32, 0));
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(MiscMenuTest, MergeItemsEmptyOrRenumberTheSelection) {
    build_square(0, 0, 64);
    build_square(200, 0, 64);
    build_square(400, 0, 64);
    SelectionList sectors = list_reading({2, 0});
    script_start("key 3");
    misc_menu(-1, -1, OBJ_SECTOR, sectors);
    ASSERT_TRUE(script_consumed());
    EXPECT_EQ(from_head(sectors), std::vector<int>{1});
    EXPECT_EQ(map_sector_count(), 2);

    SelectionList vertexes = list_reading({1, 0});
    script_start("key 3");
    misc_menu(-1, -1, OBJ_VERTEX, vertexes);
    ASSERT_TRUE(script_consumed());
    EXPECT_TRUE(selection_empty(vertexes));
    EXPECT_EQ(map_vertex_count(), 11);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST_F(MiscMenuTest, RefusedSplitIsShown) {
    build_vertex(5000, 5000);
    build_vertex(5010, 5000);
    lines_fill_to_limit();
    SelectionList selection = list_reading({0});
    script_start("key 3 Space");
    misc_menu(-1, -1, OBJ_LINE, selection);
    ASSERT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), MESSAGE_X, MESSAGE_Y, "Not done: over 32767 lines", 15));
    EXPECT_EQ(map_line_count(), MAP_VANILLA_RECORD_LIMIT);
}

}  // namespace

// A rotate and scale that takes lines across the lines around them is settled as a drag's
// drop is: joined into a sound map, or refused with the map as it was. The inner square of
// a room grown past the room's walls, or turned so its corners cross them.
TEST_F(MiscMenuTest, RotateAndScaleAcrossTheWallsAroundLeavesTheMapSound) {
    struct Case {
        const char* keys;   // the dialog's answers after the menu's item
        const char* what;
    };
    const Case cases[] = {
        {"key 2 0 Tab 5 0 0 Enter Enter", "grown to five times past the walls"},
        {"key 2 4 5 Tab 4 0 0 Enter Enter", "turned 45 degrees and grown four times"},
        {"key 2 3 0 Tab 1 5 0 Enter Enter", "turned and grown, still inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room_with_inner("-", "-");
        const MapData before = map_data;
        SelectionList selection = list_reading({1});
        script_start((std::string(c.keys) + "\nkey Space").c_str());
        misc_menu(-1, -1, OBJ_SECTOR, selection);
        EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
        // Joined, or turned where it stands: the map is never left as it was.
        EXPECT_TRUE(map_data.vertexes.size() != before.vertexes.size() ||
                    std::memcmp(map_data.vertexes.data(), before.vertexes.data(),
                                before.vertexes.size() * sizeof(Vertex)) != 0);
        input_script_end_hook = nullptr;
        input_reset();
    }
}

// Merged vertexes bring lines to the kept one that can cross the lines around it: the merge
// is settled as a drop is. Two rooms side by side: the east room's bottom corner (150, 0)
// merged into the west room's top-left corner (0, 100) takes its line across the shared wall.
TEST_F(MiscMenuTest, MergedVertexesLeaveTheMapSound) {
    two_rooms();
    const MapData before = map_data;
    SelectionList vertexes = list_reading({6, 1});
    script_start("key 3\nkey Space");
    misc_menu(-1, -1, OBJ_VERTEX, vertexes);
    EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
    EXPECT_TRUE(selection_empty(vertexes));
}
