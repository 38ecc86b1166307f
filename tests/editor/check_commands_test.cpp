// The checker from the editor: F10 and the menu bar's Check menu, the editor's numbers
// dropped after the cross-reference repair, and the player-start question before saving.
#include <gtest/gtest.h>

#include "editor/check_menu.h"
#include "editor/commands.h"
#include "editor/menubar.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/editor_commands.h"
#include "support/map_builder.h"
#include "ui/screen_probe.h"

namespace {

class CheckCommands : public EditorCommandsTest {
protected:
    void SetUp() override {
        EditorCommandsTest::SetUp();
        check_menu_state = {};
    }
};

// Lines 0 and 2 join the same two vertexes; line 1 is kept.
void duplicate_lines() {
    int a = build_vertex(0, 0);
    int b = build_vertex(0, 64);
    int c = build_vertex(64, 64);
    build_line(a, b);
    build_line(b, c);
    build_line(b, a);
}

TEST_F(CheckCommands, F10CentresTheMenuWithItsTitleAndXrefsDropTheNumbers) {
    duplicate_lines();
    EditorState& st = editor_state;
    st.mode = OBJ_LINE;
    selection_add(st.selection, 2);
    selection_add(st.selection, 1);
    st.highlighted = 2;
    st.shown_highlight = 2;
    st.redraw = false;
    script_start("key 3 Enter");
    EXPECT_FALSE(editor_dispatch(st, KEY_F10));
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_line_count(), 2);
    // Line 2 is gone and line 1 kept its number, but no number is trusted afterwards.
    EXPECT_TRUE(selection_empty(st.selection));
    EXPECT_EQ(st.highlighted, -1);
    EXPECT_EQ(st.shown_highlight, -1);
    EXPECT_TRUE(st.redraw);

    script_start("key Esc");
    editor_dispatch(st, KEY_F10);
    EXPECT_TRUE(script_consumed());
    Screen s = screen_copy();
    // Eight entries, soundness last: centred, the box runs from y 186 to 286.
    EXPECT_TRUE(text_at(s, 239, 192, "Check map", 14));
    EXPECT_EQ(screen_at(s, 229, 186), 15);
}

TEST_F(CheckCommands, AltCOpensTheMenuUnderItsTitle) {
    build_sector(64, 0);   // floor above ceiling
    EditorState& st = editor_state;
    st.redraw = false;
    script_start("key 2 Esc");
    EXPECT_EQ(menubar_run(st, KEY_ALT_C), 0);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(check_menu_state.shown_kind, OBJ_SECTOR);
    EXPECT_TRUE(st.redraw);
    Screen s = screen_copy();
    // The report box covers the middle of the screen, not the menu's top left corner.
    EXPECT_EQ(screen_at(s, 282, 19), 15);
    EXPECT_EQ(screen_at(s, 281, 19), PROBE_BACKGROUND);
    EXPECT_TRUE(text_at(s, 292, 27, "1", 15));   // first item, no title row above it
}

TEST_F(CheckCommands, SavingAsksWithoutAPlayerStart) {
    struct Case {
        bool player;
        const char* keys;   // the question's answer, then Esc for the save dialog
    };
    const Case cases[] = {
        {false, "key n"},           // refused: the save dialog is never shown
        {false, "key y Esc"},       // confirmed: the save dialog comes, Esc leaves it
        {true, "key Esc"},          // nothing asked
    };
    for (const Case& c : cases) {
        map_builder_reset();
        if (c.player) {
            build_thing(0, 0, 1);
        }
        build_thing(10, 0, 2);
        map_data.map_modified = true;
        script_start(c.keys);
        EXPECT_FALSE(editor_dispatch(editor_state, KEY_F2)) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        EXPECT_TRUE(map_data.map_modified) << c.keys;
        EXPECT_EQ(map_thing_count(), c.player ? 2 : 1) << c.keys;
    }
}

}  // namespace
