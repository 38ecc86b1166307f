// The editor's commands, driven through the main loop with scripted keys and mouse on small
// built maps: quit and its question, drag, select and rubber band, delete, copy, search,
// insert with its dialogs and refusals, and the keys that only change the loop state.
#include <gtest/gtest.h>

#include <string>

#include "edit/objects.h"
#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "support/editor_script.h"
#include "support/map_builder.h"
#include "support/map_invariant.h"
#include "support/script_input.h"
#include "ui/screen_probe.h"

namespace {

TEST(EditorQuit, EscAsksOnlyWhenTheMapChanged) {
    editor_room_with_things();
    EXPECT_TRUE(editor_run_script("key Esc\n")) << "no question on an unchanged map";
    EXPECT_TRUE(map_data.things.empty()) << "the map is released on quitting";

    editor_room_with_things();
    // Ins changes the map; "n" declines, so the editor runs on until the script ends.
    EXPECT_FALSE(editor_run_script("key Ins\nkey Esc\nkey n\n"));
    EXPECT_TRUE(text_at(screen_copy(), 200, 228, "Quit without save?", 15));
    EXPECT_EQ(map_data.things.size(), 4u);

    editor_room_with_things();
    EXPECT_TRUE(editor_run_script("key Ins\nkey Esc\nkey y\n"));
    EXPECT_TRUE(map_data.things.empty());

    // An upper-case Y is no yes.
    editor_room_with_things();
    EXPECT_FALSE(editor_run_script("key Ins\nkey Esc\nkey Y\n"));
    EXPECT_EQ(map_data.things.size(), 4u);

    // Choosing another map asks the same question first.
    editor_room_with_things();
    EXPECT_FALSE(editor_run_script("key Ins\nkey e\nkey n\n"));
    EXPECT_TRUE(text_at(screen_copy(), 200, 228, "Quit without save?", 15));
    EXPECT_EQ(map_data.things.size(), 4u);
}

TEST(EditorQuit, EscOrEWithABandOpenOnlyDiscardTheBand) {
    for (const char* key : {"key Esc\n", "key e\n"}) {
        editor_room_with_things();
        // The left button stays down, so the band stays open until the key.
        EXPECT_FALSE(
            editor_run_script(std::string("key 1\n") + editor_mouse(10, 10, 1) + key + "key l\n"));
        EXPECT_FALSE(editor_state.banding) << key;
        EXPECT_EQ(editor_state.mode, OBJ_LINE) << key << ": the editor went on";
        EXPECT_EQ(map_data.things.size(), 3u) << key;
    }
}

TEST(EditorDrag, EscWhileDraggingKeepsTheMovedObjectsAndASecondEscAsks) {
    editor_room_with_things();
    std::string script =
        "key 1\n" + editor_mouse(32, 32) + "key d\n" + editor_mouse(64, 0) + "key Esc\n";
    EXPECT_FALSE(editor_run_script(script));
    EXPECT_FALSE(editor_state.dragging);
    EXPECT_EQ(map_data.things[0].x, 64);
    EXPECT_EQ(map_data.things[0].y, 0);
    EXPECT_TRUE(map_data.map_modified);

    editor_room_with_things();
    EXPECT_FALSE(editor_run_script(script + "key Esc\nkey n\n"));
    EXPECT_TRUE(text_at(screen_copy(), 200, 228, "Quit without save?", 15));
    EXPECT_EQ(map_data.things[0].x, 64);
}

TEST(EditorDrag, DroppedVertexSplitsTheLineItLandsOn) {
    map_builder_reset();
    build_square(0, 0, 128);
    build_vertex(64, 160);   // vertex 4, above the north wall (line 1)
    std::string script =
        "key 1\nkey v\n" + editor_mouse(64, 160) + "key d\n" + editor_mouse(64, 128) + "key d\n";
    EXPECT_FALSE(editor_run_script(script));
    EXPECT_EQ(map_data.vertexes[4].x, 64);
    EXPECT_EQ(map_data.vertexes[4].y, 128);
    ASSERT_EQ(map_data.lines.size(), 5u);
    int ending_at_4 = 0;
    for (const LineDef& l : map_data.lines) {
        ending_at_4 += (l.vertex1 == 4) + (l.vertex2 == 4);
    }
    EXPECT_EQ(ending_at_4, 2) << "the north wall now runs through the dropped vertex";
    EXPECT_EQ(map_invariant_fault(), "");
    EXPECT_TRUE(selection_contains(editor_state.selection, 4));
}

TEST(EditorSelect, ClickTogglesAndTheBandAddsWhatItSwept) {
    editor_room_with_things();
    // Pressed over empty floor at the south-west corner, released past the two southern
    // things: both are selected, the last found leads.
    std::string band = "key 1\n" + editor_mouse(10, 60) + editor_mouse(10, 60, 1) +
                       editor_mouse(110, 10, 1) + editor_mouse(110, 10, 0);
    EXPECT_FALSE(editor_run_script(band));
    EXPECT_EQ(selection_count(editor_state.selection), 2);
    EXPECT_TRUE(selection_contains(editor_state.selection, 0));
    EXPECT_TRUE(selection_contains(editor_state.selection, 1));
    EXPECT_EQ(editor_state.highlighted, 1);
    EXPECT_FALSE(editor_state.banding);

    // A click beside a selected thing takes it out again; the band it opens holds nothing.
    editor_room_with_things();
    EXPECT_FALSE(editor_run_script(band + editor_mouse(98, 34) + editor_mouse(98, 34, 1) +
                                   editor_mouse(98, 34, 0)));
    EXPECT_EQ(selection_count(editor_state.selection), 1);
    EXPECT_TRUE(selection_contains(editor_state.selection, 0));
}

TEST(EditorDelete, SelectionWithoutTheHighlightedObjectIsWhatGoes) {
    editor_room_with_things();
    std::string script = "key 1\n" + editor_mouse(32, 32) + editor_mouse(32, 32, 1) +
                         editor_mouse(32, 32, 0) + editor_mouse(64, 96) + "key Del\n";
    EXPECT_FALSE(editor_run_script(script));
    ASSERT_EQ(map_data.things.size(), 2u);
    EXPECT_EQ(map_data.things[0].type, 3004);
    EXPECT_EQ(map_data.things[1].type, 2001) << "the highlighted thing stays";
    EXPECT_EQ(editor_state.highlighted, -1);

    // With nothing selected the highlighted object goes.
    editor_room_with_things();
    EXPECT_FALSE(editor_run_script("key 1\n" + editor_mouse(64, 96) + "key Del\n"));
    ASSERT_EQ(map_data.things.size(), 2u);
    EXPECT_EQ(map_data.things[1].type, 3004);
}

TEST(EditorCopy, CopiesFollowThePointerUntilDropped) {
    editor_room_with_things();
    std::string script =
        "key 1\n" + editor_mouse(96, 32) + "key o\n" + editor_mouse(96, 0) + "key d\n";
    EXPECT_FALSE(editor_run_script(script));
    ASSERT_EQ(map_data.things.size(), 4u);
    EXPECT_EQ(map_data.things[1].x, 96);
    EXPECT_EQ(map_data.things[1].y, 32) << "the original stays";
    EXPECT_EQ(map_data.things[3].x, 96);
    EXPECT_EQ(map_data.things[3].y, 0);
    EXPECT_EQ(map_data.things[3].type, 3004);
    EXPECT_FALSE(editor_state.dragging);
    EXPECT_EQ(editor_state.highlighted, 3);
}

TEST(EditorCommands, EnterDeleteAndCopyNeedAHighlightedObject) {
    editor_room_with_things();
    editor_state = {};
    selection_add(editor_state.selection, 0);
    selection_add(editor_state.selection, 1);
    for (KeyCode key : {KeyCode{0x186F}, KEY_ENTER, KEY_DEL}) {
        EXPECT_FALSE(editor_dispatch(editor_state, key));
        EXPECT_EQ(map_data.things.size(), 3u) << key;
        EXPECT_EQ(selection_count(editor_state.selection), 2) << key;
        EXPECT_FALSE(editor_state.dragging) << key;
        EXPECT_FALSE(map_data.changed) << key;
    }
    selection_free(editor_state.selection);
}

TEST(EditorCommands, ModeKeysClearSelectionAndTabNeverReachesSides) {
    map_builder_reset();
    editor_state = {};
    const int tab_walk[] = {OBJ_VERTEX, OBJ_LINE, OBJ_SECTOR, OBJ_THING, OBJ_VERTEX};
    for (int expected : tab_walk) {
        selection_add(editor_state.selection, 3);
        editor_state.highlighted = 3;
        editor_state.shown_highlight = 3;
        editor_state.dragging = true;
        editor_dispatch(editor_state, KEY_TAB);
        EXPECT_EQ(editor_state.mode, expected);
        EXPECT_TRUE(selection_empty(editor_state.selection));
        EXPECT_EQ(editor_state.highlighted, -1);
        EXPECT_EQ(editor_state.shown_highlight, -1);
        EXPECT_FALSE(editor_state.dragging);
    }
    struct Case {
        KeyCode key;
        int mode;   // from vertexes mode
    };
    for (Case c : {Case{0x1474, OBJ_THING}, Case{0x266C, OBJ_LINE}, Case{0x1F73, OBJ_SECTOR},
                   Case{0x2F76, OBJ_VERTEX}, Case{0x2E63, OBJ_VERTEX}, Case{0x2E43, OBJ_VERTEX}}) {
        editor_state.mode = OBJ_VERTEX;
        selection_add(editor_state.selection, 1);
        editor_dispatch(editor_state, c.key);
        EXPECT_EQ(editor_state.mode, c.mode) << c.key;
        // An upper-case C is no command: the selection stays.
        EXPECT_EQ(selection_empty(editor_state.selection), c.key != 0x2E43) << c.key;
        selection_free(editor_state.selection);
    }
}

TEST(EditorCommands, GridCyclesThroughItsStepsBackToNone) {
    editor_state = {};
    const int steps[] = {256, 128, 64, 32, 16, 8, 0};
    for (int step : steps) {
        editor_state.redraw = false;
        editor_dispatch(editor_state, 0x2267);
        EXPECT_EQ(editor_state.view.grid, step);
        EXPECT_TRUE(editor_state.redraw);
    }
    editor_dispatch(editor_state, 0x2247);   // "G": characters match in lower case only
    EXPECT_EQ(editor_state.view.grid, 0);
}

TEST(EditorCommands, ZoomPointerAndPagingKeys) {
    editor_room_with_things();
    editor_start();
    input_reset();
    pointer.x = 320;
    pointer.y = 240;
    editor_dispatch(editor_state, 0x0231);   // "1"
    EXPECT_EQ(editor_state.view.scale, 1.0f);
    editor_dispatch(editor_state, 0x0D3D);   // "="
    EXPECT_EQ(editor_state.view.scale, 2.0f);
    editor_dispatch(editor_state, 0x4A2D);   // keypad minus
    EXPECT_EQ(editor_state.view.scale, 1.0f);
    editor_dispatch(editor_state, 0x0D2B);   // "+" is not bound
    EXPECT_EQ(editor_state.view.scale, 1.0f);

    editor_state.redraw = false;
    editor_dispatch(editor_state, KEY_UP);
    editor_dispatch(editor_state, KEY_LEFT);
    editor_dispatch(editor_state, KEY_LEFT);
    EXPECT_EQ(pointer.y, 233);
    EXPECT_EQ(pointer.x, 306);
    editor_dispatch(editor_state, KEY_DOWN);
    editor_dispatch(editor_state, KEY_RIGHT);
    EXPECT_EQ(pointer.y, 240);
    EXPECT_EQ(pointer.x, 313);
    EXPECT_FALSE(editor_state.redraw) << "moving the pointer redraws nothing";

    // PgUp moves half a screen while the centre is below the top of the map, then stops.
    editor_dispatch(editor_state, KEY_PGUP);
    EXPECT_EQ(editor_state.view.origin_y, 64 + 240);
    EXPECT_TRUE(editor_state.redraw);
    editor_state.redraw = false;
    editor_dispatch(editor_state, KEY_PGUP);
    EXPECT_EQ(editor_state.view.origin_y, 64 + 240);
    EXPECT_FALSE(editor_state.redraw);
    input_reset();
}

TEST(EditorCommands, ArrowKeysMoveTheMousePointerToo) {
    editor_room_with_things();
    // 14 pixels west of thing 2; two steps right put the pointer on it, and the mouse
    // reading of the next pass keeps it there.
    EditorSpot s = editor_spot(64, 96);
    std::string script = "key 1\nmouse " + std::to_string(s.x - 14) + " " + std::to_string(s.y) +
                         "\nkey Right\nkey Right\nkey Del\n";
    EXPECT_FALSE(editor_run_script(script));
    ASSERT_EQ(map_data.things.size(), 2u);
    EXPECT_EQ(map_data.things[0].type, 1);
    EXPECT_EQ(map_data.things[1].type, 3004);

    // Without a mouse they move the editor's own pointer: five steps up from the centre
    // (64, 64) reach (64, 99), within the pick box of thing 2.
    editor_room_with_things();
    EXPECT_FALSE(editor_run_script("nomouse\nkey 1\nkey Up Up Up Up Up\nkey Del\n"));
    ASSERT_EQ(map_data.things.size(), 2u);
    EXPECT_EQ(map_data.things[1].type, 3004);
}

TEST(EditorSearch, CentresOnTheNumberGivenAndIgnoresOnesBeyondTheLast) {
    struct Case {
        const char* answer;   // keys typed into the number entry
        int highlighted;      // afterwards
        int origin_x;
        int origin_y;
    };
    // Before the search thing 0 is highlighted: at the starting scale the pointer's pick box
    // at the centre (64, 64) reaches it.
    for (Case c : {Case{"text 2\nkey Enter\n", 2, 64, 96}, Case{"text 3\nkey Enter\n", 0, 64, 64},
                   Case{"text -1\nkey Enter\n", 0, 64, 64}, Case{"text 1\nkey Esc\n", 0, 64, 64}}) {
        editor_room_with_things();
        EXPECT_FALSE(editor_run_script(std::string("key r\n") + c.answer));
        EXPECT_EQ(editor_state.highlighted, c.highlighted) << c.answer;
        EXPECT_EQ(editor_state.view.origin_x, c.origin_x) << c.answer;
        EXPECT_EQ(editor_state.view.origin_y, c.origin_y) << c.answer;
    }
}

// In a boom map past 32767 things the entry takes the five digits of the last one.
TEST(EditorSearch, FindsAThingNumberedPastSignedNumbers) {
    editor_room_with_things();
    map_data.feature_level = FeatureLevel::boom;
    map_data.things.resize(40001, map_data.things[0]);
    map_data.things[40000].x = 64;
    map_data.things[40000].y = 96;
    EXPECT_FALSE(editor_run_script("key r\ntext 40000\nkey Enter\n"));
    EXPECT_EQ(editor_state.highlighted, 40000);
    EXPECT_EQ(editor_state.view.origin_x, 64);
    EXPECT_EQ(editor_state.view.origin_y, 96);
}

TEST(EditorInsert, ThingOnTheGridCopiedFromTheHighlightedOne) {
    editor_room_with_things();
    // Grid 64; the pointer on thing 1 at (96, 32), which snaps to (128, 64).
    EXPECT_FALSE(
        editor_run_script("key 1\nkey g\nkey g\nkey g\n" + editor_mouse(96, 32) + "key Ins\n"));
    ASSERT_EQ(map_data.things.size(), 4u);
    EXPECT_EQ(map_data.things[3].x, 128);
    EXPECT_EQ(map_data.things[3].y, 64);
    EXPECT_EQ(map_data.things[3].type, 3004);
    EXPECT_EQ(editor_state.highlighted, 3);

    // Without a grid the point under the pointer is taken as it is.
    editor_room_with_things();
    EXPECT_FALSE(editor_run_script("key 1\n" + editor_mouse(101, 37) + "key Ins\n"));
    ASSERT_EQ(map_data.things.size(), 4u);
    EXPECT_EQ(map_data.things[3].x, 101);
    EXPECT_EQ(map_data.things[3].y, 37);
}

TEST(EditorInsert, LineAsksForBothVertexesWithinRange) {
    map_builder_reset();
    build_square(0, 0, 128);
    // The pointer on line 0 (vertex 0 to 1) makes it the template. 9 names no vertex: the
    // dialog stays on the second field, where 2 replaces it. "t" then reaches the editor.
    std::string script = "key 1\nkey l\n" + editor_mouse(0, 64) +
                         "key Ins\nkey Enter\ntext 9\nkey Enter\ntext 2\nkey Enter\nkey t\n";
    EXPECT_FALSE(editor_run_script(script));
    ASSERT_EQ(map_data.lines.size(), 5u);
    EXPECT_EQ(map_data.lines[4].vertex1, 0);
    EXPECT_EQ(map_data.lines[4].vertex2, 2);
    EXPECT_EQ(map_data.lines[4].side1, map_data.lines[0].side1);
    EXPECT_EQ(editor_state.view.scale, 1.0f) << "no digit reached the editor";
    EXPECT_EQ(editor_state.mode, OBJ_THING);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST(EditorInsert, LineWithOneVertexAcceptsOnlyVertexZero) {
    map_builder_reset();
    build_vertex(10, 10);
    // 3 is out of range although the dialog's bound of 0 checks nothing: it is asked again,
    // with the values as typed, and takes 0.
    std::string script = "key l\nkey Ins\nkey Enter\ntext 3\nkey Enter\n"
                         "key Enter\ntext 0\nkey Enter\nkey t\n";
    EXPECT_FALSE(editor_run_script(script));
    ASSERT_EQ(map_data.lines.size(), 1u);
    EXPECT_EQ(map_data.lines[0].vertex1, 0);
    EXPECT_EQ(map_data.lines[0].vertex2, 0);
    EXPECT_EQ(editor_state.view.scale, 0.125f);
    EXPECT_EQ(editor_state.mode, OBJ_THING);
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST(EditorInsert, LineWithoutVertexesAddsNothingAndAsksNothing) {
    map_builder_reset();
    build_thing(0, 0);
    EXPECT_FALSE(editor_run_script("key l\nkey Ins\nkey t\n"));
    EXPECT_TRUE(map_data.lines.empty());
    EXPECT_FALSE(map_data.map_modified);
    EXPECT_EQ(editor_state.mode, OBJ_THING) << "\"t\" reached the editor, no dialog took it";
}

TEST(EditorInsert, CancelledLineLeavesTheMapAsItWas) {
    map_builder_reset();
    build_square(0, 0, 128);
    build_vertex(200, 200);   // placed for the next line, used by none yet
    EXPECT_FALSE(editor_run_script("key l\nkey Ins\nkey Esc\n"));
    EXPECT_EQ(map_data.lines.size(), 4u);
    EXPECT_EQ(map_data.vertexes.size(), 5u) << "the unused vertex survives the cancel";
    EXPECT_FALSE(map_data.map_modified);
    EXPECT_EQ(editor_state.highlighted, -1);
}

TEST(EditorInsert, SelectedLinesBecomeASectorInSectorsMode) {
    map_builder_reset();
    build_square(0, 0, 128);
    // The band from outside the south-west corner past the north-east one takes all four.
    std::string script = "key 1\nkey l\n" + editor_mouse(-10, -10) + editor_mouse(-10, -10, 1) +
                         editor_mouse(140, 140, 1) + editor_mouse(140, 140, 0) + "key Ins\n";
    EXPECT_FALSE(editor_run_script(script));
    EXPECT_EQ(editor_state.mode, OBJ_SECTOR);
    ASSERT_EQ(map_data.sectors.size(), 2u);
    EXPECT_EQ(editor_state.highlighted, 1);
    EXPECT_EQ(selection_count(editor_state.selection), 1);
    EXPECT_TRUE(selection_contains(editor_state.selection, 1));
    for (const LineDef& l : map_data.lines) {
        ASSERT_GE(l.side2, 0);
        EXPECT_EQ(map_data.sides[static_cast<std::size_t>(l.side2)].sector, 1);
    }
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST(EditorInsert, InsertAndCopyAtTheRecordLimitAreRefusedWithAMessage) {
    for (const char* keys : {"key Ins\nkey Space\n", "key o\nkey Space\n"}) {
        map_builder_reset();
        map_data.things.resize(MAP_VANILLA_RECORD_LIMIT);   // all at (0, 0), under the pointer
        edit_state = {};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(editor_run_script(std::string("key 1\n") + editor_mouse(0, 0) + keys));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(map_data.things.size(), static_cast<std::size_t>(MAP_VANILLA_RECORD_LIMIT)) << keys;
        EXPECT_FALSE(map_data.map_modified) << keys;
        EXPECT_FALSE(editor_state.dragging) << keys;
        EXPECT_TRUE(selection_empty(editor_state.selection)) << keys;
        const std::string refusal = "Not done: the map would hold more than 32767 things";
        EXPECT_NE(told.find(refusal + "\n"), std::string::npos) << keys << told;
        EXPECT_TRUE(text_at(screen_copy(), 200, 238, refusal, 15)) << keys;
    }
    map_builder_reset();
}

}  // namespace
