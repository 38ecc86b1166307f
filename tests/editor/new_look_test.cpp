// Where the editor makes sides and sectors without a template, they take the settings' look:
// Ins in sectors mode, a line without a first side made part of a new sector, a drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/commands.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "shell/settings.h"
#include "support/editor_commands.h"
#include "support/map_builder.h"
#include "ui/screen_probe.h"

namespace {

constexpr KeyCode KEY_SPACE = 0x3920;

std::string name_of(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

// Settings with every new-object field off its default.
class NewLookCommands : public EditorCommandsTest {
protected:
    void SetUp() override {
        EditorCommandsTest::SetUp();
        settings = {};
        settings.midtex = "MID";
        settings.floortex = "FLOOR0_1";
        settings.ceiltex = "CEIL1_1";
        settings.floorheight = -8;
        settings.ceilheight = 72;
    }
    void TearDown() override {
        EditorCommandsTest::TearDown();
        settings = {};
    }
    static void expect_sector_look(int s) {
        SCOPED_TRACE(s);
        ASSERT_GE(s, 0);
        ASSERT_LT(s, map_sector_count());
        const Sector& sector = map_data.sectors[static_cast<std::size_t>(s)];
        EXPECT_EQ(sector.floor_height, -8);
        EXPECT_EQ(sector.ceil_height, 72);
        EXPECT_EQ(name_of(sector.floor_texture), "FLOOR0_1");
        EXPECT_EQ(name_of(sector.ceil_texture), "CEIL1_1");
    }
};

TEST_F(NewLookCommands, InsertInSectorsModeAndOnSidelessLines) {
    EditorState& st = editor_state;
    st.mode = OBJ_SECTOR;
    editor_dispatch(st, KEY_INS);
    ASSERT_EQ(map_sector_count(), 1);
    expect_sector_look(0);

    // A line without sides gets a first side of the settings' middle texture in the new
    // sector, which takes the settings' heights and flats (no side faces another sector).
    map_builder_reset();
    build_line(build_vertex(0, 0), build_vertex(0, 64));
    st = {};
    st.mode = OBJ_LINE;
    selection_add(st.selection, 0);
    editor_dispatch(st, KEY_INS);
    ASSERT_EQ(map_sector_count(), 1);
    expect_sector_look(0);
    ASSERT_EQ(map_side_count(), 1);
    EXPECT_EQ(name_of(map_data.sides[0].middle_texture), "MID");
}

TEST_F(NewLookCommands, ADrawnRoom) {
    EditorState& st = editor_state;
    st.view.grid = 32;
    // At scale 1/8 centred on (0, 0): a room (0, 0), (0, 128), (128, 128), (128, 0), closed
    // by a click beside its first point.
    script_start("mouse 320 224 1\nmouse 320 224 0\nmouse 336 224 1\nmouse 336 224 0\n"
                 "mouse 337 241 1\nmouse 337 241 0\nmouse 321 241 1\nmouse 321 241 0");
    pointer.x = 320;
    pointer.y = 240;
    editor_dispatch(st, KEY_SPACE);
    ASSERT_TRUE(script_consumed());
    ASSERT_EQ(map_sector_count(), 1);
    expect_sector_look(0);
    ASSERT_EQ(map_side_count(), 4);
    for (const SideDef& side : map_data.sides) {
        EXPECT_EQ(name_of(side.middle_texture), "MID");
    }
}

}  // namespace
