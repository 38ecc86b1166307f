// Passes of the editor's loop in-process: mouse buttons turned into "m" and "d" (a release
// ends a drag before it closes a band), the drag step's rules for the selection, a pointer
// move that costs no full redraw, and dropping numbers after the map changed underneath.
#include <gtest/gtest.h>

#include <memory>

#include "edit/objects.h"
#include "edit/selection.h"
#include "editor/editor.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "support/editor_room.h"
#include "support/map_builder.h"
#include "support/script_input.h"
#include "vocab/things.h"

namespace {

// The room of EditorRoomTest: things at screen (330, 230), (380, 230) and (270, 290).
struct LoopFixture : EditorRoomTest {};

TEST_F(LoopFixture, ButtonsBecomeKeysAndAReleaseEndsTheDragFirst) {
    start("wait 2\nmouse 330 230 1\nmouse 330 230 0\nmouse 330 230 2\nmouse 330 230 0\n"
          "mouse 330 230 0\nwait 20\n");
    // Left press: "m" toggles the highlighted thing into the selection and opens a band.
    editor_pass();
    EXPECT_TRUE(editor_state.banding);
    EXPECT_TRUE(selection_contains(editor_state.selection, 0));
    // Release: "m" closes the band.
    editor_pass();
    EXPECT_FALSE(editor_state.banding);
    // Right press: "d" starts a drag; release ends it.
    editor_pass();
    EXPECT_TRUE(editor_state.dragging);
    editor_pass();
    EXPECT_FALSE(editor_state.dragging);
    // With both a drag and a band on, a release gives "d": the drag ends and so does the
    // band (the drag toggle closes it unselected), where "m" would have left the drag on.
    editor_state.dragging = true;
    editor_state.banding = true;
    editor_state.last_buttons = 3;
    editor_pass();
    EXPECT_FALSE(editor_state.dragging);
    EXPECT_FALSE(editor_state.banding);
    EXPECT_EQ(editor_state.last_buttons, 0);
}

TEST_F(LoopFixture, DragMovesTheHighlightedThingAloneWhenTheSelectionLacksIt) {
    start("wait 2\nmouse 330 230\nwait 20\n");
    editor_pass();
    ASSERT_EQ(editor_state.highlighted, 0);
    selection_add(editor_state.selection, 2);
    editor_state.dragging = true;
    // The reference point as the drag toggle sets it: the thing's own position.
    edit_move(OBJ_THING, SelectionList{}, 10, 10, 0);
    pointer_move(340, 200);   // map (20, 40)
    editor_pass();
    EXPECT_TRUE(selection_empty(editor_state.selection));   // dropped, not dragged along
    EXPECT_EQ(map_data.things[0].x, 20);
    EXPECT_EQ(map_data.things[0].y, 40);
    EXPECT_EQ(map_data.things[2].x, -50);
}

TEST_F(LoopFixture, DragPutsTheHighlightedObjectAtTheHeadOfTheSelection) {
    start("wait 2\nmouse 330 230\nwait 20\n");
    editor_pass();
    ASSERT_EQ(editor_state.highlighted, 0);
    selection_add(editor_state.selection, 0);
    selection_add(editor_state.selection, 1);   // head: 1
    editor_state.dragging = true;
    edit_move(OBJ_THING, SelectionList{}, 10, 10, 0);
    pointer_move(330, 220);   // 10 units north
    editor_pass();
    EXPECT_EQ(selection_head(editor_state.selection), 0);
    EXPECT_EQ(selection_count(editor_state.selection), 2);
    EXPECT_EQ(map_data.things[0].y, 20);
    EXPECT_EQ(map_data.things[1].y, 20);
    EXPECT_EQ(map_data.things[2].y, -50);
    // Nothing highlighted and nothing selected: the drag ends by itself.
    selection_free(editor_state.selection);
    editor_state.highlighted = -1;
    editor_pass();
    EXPECT_FALSE(editor_state.dragging);
}

TEST_F(LoopFixture, PointerMovesCostNoFullRedraw) {
    start("wait 2\nmouse 380 230\nmouse 270 290\nwait 20\n");
    // A mark a full redraw would clear.
    putpixel(600, 400, 9);
    editor_pass();
    EXPECT_EQ(editor_state.highlighted, 1);
    EXPECT_EQ(editor_state.shown_highlight, 1);
    editor_pass();
    EXPECT_EQ(editor_state.highlighted, 2);
    EXPECT_EQ(getpixel(600, 400), 9);
    // The highlight is on the screen around thing 2 and gone from thing 1: a highlighted
    // thing's square has half-size 3/2 of its radius.
    int r = vocab_thing_radius(1) * 3 / 2;
    EXPECT_EQ(getpixel(380, 230 - r), 0);
    EXPECT_EQ(getpixel(270, 290 - r), 14);
}

// A thing whose level flags take a fifth panel row, then one whose panel has four: the
// taller panel's top row does not stay over the map above the shorter one.
TEST_F(LoopFixture, AShorterPanelLeavesNothingOfTheTallerOneAboveIt) {
    start("wait 2\nmouse 330 230\nmouse 380 230\nwait 20\n");
    map_data.feature_level = FeatureLevel::boom;
    map_data.things[0].flags = 0x27;   // every skill, not in deathmatch
    editor_pass();
    ASSERT_EQ(editor_state.highlighted, 0);
    editor_pass();
    ASSERT_EQ(editor_state.highlighted, 1);
    // The strip between the five-row panel's top and the four-row one's is the map's black.
    int other = 0;
    for (int y = 397; y < 407; ++y) {
        for (int x = 0; x <= 218; ++x) {
            other += getpixel(x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0);
    map_data.feature_level = FeatureLevel::vanilla;
}

TEST_F(LoopFixture, ForgottenNumbersAreNeitherDrawnNorKept) {
    start("wait 2\nmouse 330 230\nwait 20\n");
    editor_pass();
    ASSERT_EQ(editor_state.highlighted, 0);
    selection_add(editor_state.selection, 1);
    // The map is replaced underneath: fewer things than the numbers held.
    map_data.things.resize(1);
    editor_forget_numbers();
    EXPECT_EQ(editor_state.highlighted, -1);
    EXPECT_EQ(editor_state.shown_highlight, -1);
    EXPECT_TRUE(selection_empty(editor_state.selection));
    EXPECT_TRUE(editor_state.redraw);
    pointer_move(600, 400);
    editor_pass();
    EXPECT_EQ(editor_state.highlighted, -1);
}

}  // namespace
