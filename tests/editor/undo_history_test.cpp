// Undo and redo in the editor, driven through the main loop with scripted keys and mouse:
// one step per action and per whole drag, the keys and the Edit menu rows, the selection
// brought back, map_modified following the history, texture fills one step each, and the
// history ending with the map it belongs to.
#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include <string>

#include "edit/objects.h"
#include "edit/undo_store.h"
#include "editor/editor.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "shell/settings.h"
#include "support/editor_script.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "ui/screen_probe.h"

namespace {

// A band from beyond the south-west corner to beyond the north-east one: everything.
std::string band_all() {
    return editor_mouse(-20, -20) + editor_mouse(-20, -20, 1) + editor_mouse(150, 150, 1) +
           editor_mouse(150, 150, 0);
}

TEST(EditorHistory, DeleteUndoneBringsBackMapAndSelectionAndRedoDeletesAgain) {
    editor_room_with_things();
    MapSnapshot start = map_snapshot();
    ASSERT_FALSE(editor_run_script("key 1\n" + band_all() + "key Del\nkey u\n"));
    EXPECT_EQ(map_difference(map_snapshot(), start), "");
    EXPECT_EQ(selection_count(editor_state.selection), 3) << "the band's three things";
    EXPECT_EQ(editor_state.highlighted, -1);
    EXPECT_FALSE(map_data.map_modified) << "back at the map as loaded";
    EXPECT_EQ(history_redo_text(), "Redo delete 3 things");
    EXPECT_EQ(history_undo_text(), "Undo");

    editor_room_with_things();
    ASSERT_FALSE(editor_run_script("key 1\n" + band_all() + "key Del\nkey Ctrl+Z\nkey Ctrl+Y\n"));
    EXPECT_TRUE(map_data.things.empty());
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_EQ(history_undo_text(), "Undo delete 3 things");
    EXPECT_FALSE(history_can_redo());
}

TEST(EditorHistory, EditStepsNameTheFieldAndTheCount) {
    // From the room's centre at scale 1: the three things, or sector 0 alone, or the four
    // lines, each edited through its menu.
    struct Case {
        const char* mode;
        const char* select;   // keys after the mode key, the pointer at the room's centre
        const char* edit;     // keys of the edit menu
        const char* label;
    };
    const Case cases[] = {
        {"s", "", "key Enter 1\ntext 8\nkey Enter Esc\n", "Undo floor height of 1 sector"},
        {"s", "", "key Enter 5\ntext 99\nkey Enter Esc\n", "Undo light of 1 sector"},
        {"t", "band", "key Enter 2 5 Esc\n", "Undo angle of 3 things"},
        {"l", "band", "key Enter 1 3\ntext 7\nkey Enter Esc\n", "Undo tag of 4 lines"},
        {"t", "band", "key Enter 4\ntext 10\nkey Tab\ntext 10\nkey Enter Esc\n",
         "Undo position of 3 things"},
        // Adding second sides sets two fields of each line: no one field to name.
        {"l", "band", "key Enter 3\n", "Undo edit 4 lines"},
    };
    for (const Case& c : cases) {
        editor_room_with_things();
        std::string script = std::string("key 1 ") + c.mode + "\n";
        script += std::string(c.select) == "band" ? band_all() : "";
        script += editor_mouse(64, 64) + "wait 2\n" + c.edit;
        ASSERT_FALSE(editor_run_script(script)) << c.label;
        EXPECT_EQ(history_undo_text(), c.label);
    }
}

TEST(EditorHistory, EditMenuNamesTheStepsAndGreysWhatCannotBeDone) {
    editor_room_with_things();
    ASSERT_FALSE(editor_run_script("key 1\n" + editor_mouse(32, 32) + "key Del\nkey Alt+E\n"));
    Screen s = screen_copy();
    // Keyed rows start 8 pixels under the menu's top (19), 10 apart; text at x 66 + 10.
    EXPECT_TRUE(text_at(s, 76, 77, "Undo delete", 0));
    EXPECT_TRUE(text_at(s, 76, 87, "Redo", 8)) << "nothing to redo: grey";

    // Its undo row carries the undo out as the key does.
    editor_room_with_things();
    MapSnapshot start = map_snapshot();
    ASSERT_FALSE(
        editor_run_script("key 1\n" + editor_mouse(32, 32) + "key Del\nkey Alt+E\nkey u\n"));
    EXPECT_EQ(map_difference(map_snapshot(), start), "");
}

TEST(EditorHistory, WholeDragWithItsSplitIsOneStep) {
    map_builder_reset();
    build_square(0, 0, 128);
    build_vertex(64, 200);  // vertex 4, above the north wall (line 1)
    MapSnapshot start = map_snapshot();
    // Dragged with the right button in several moves, a key on the way, dropped on the
    // north wall, which splits there.
    std::string script = "key 1\nkey v\n" + editor_mouse(64, 200) + editor_mouse(64, 200, 2) +
                         editor_mouse(64, 180, 2) + "wait 2\n" + editor_mouse(64, 160, 2) +
                         "key Right\n" + editor_mouse(64, 128, 2) + "wait 2\n" +
                         editor_mouse(64, 128, 0) + "wait 2\n";
    ASSERT_FALSE(editor_run_script(script));
    ASSERT_EQ(map_data.lines.size(), 5u) << "the wall was split";
    EXPECT_EQ(undo_history.steps.size(), 1u);
    EXPECT_EQ(history_undo_text(), "Undo move");

    // Each run is a new editing period: the same drag again, then undone.
    map_builder_reset();
    build_square(0, 0, 128);
    build_vertex(64, 200);
    ASSERT_FALSE(editor_run_script(script + "key u\n"));
    EXPECT_EQ(map_difference(map_snapshot(), start), "");
    EXPECT_EQ(map_invariant_fault(), "");
}

TEST(EditorHistory, CopyWithItsDragIsOneStepAndUndoWhileDraggingEndsTheDrag) {
    editor_room_with_things();
    MapSnapshot start = map_snapshot();
    ASSERT_FALSE(editor_run_script("key 1\n" + editor_mouse(32, 32) + "key o\n" +
                                   editor_mouse(40, 60) + "wait 2\n" + editor_mouse(50, 70) +
                                   "wait 2\nkey d\n"));
    ASSERT_EQ(map_data.things.size(), 4u);
    EXPECT_EQ(map_data.things[3].x, 50);
    EXPECT_EQ(undo_history.steps.size(), 1u);
    EXPECT_EQ(history_undo_text(), "Undo copy");

    editor_room_with_things();
    ASSERT_FALSE(editor_run_script("key 1\n" + editor_mouse(32, 32) + "key d\n" +
                                   editor_mouse(40, 60) + "wait 2\nkey Ctrl+Z\n" +
                                   editor_mouse(80, 80) + "wait 2\n"));
    EXPECT_FALSE(editor_state.dragging);
    EXPECT_EQ(map_difference(map_snapshot(), start), "") << "the drag so far was undone";
    EXPECT_EQ(history_redo_text(), "Redo move");
}

TEST(EditorHistory, UndoneToTheSavedStateQuitsWithoutAQuestion) {
    editor_room_with_things();
    EXPECT_TRUE(editor_run_script("key 1\n" + editor_mouse(32, 32) +
                                  "key Ins\nkey Ins\nkey u\nkey u\n"
                                  "key Esc\n"));
    EXPECT_FALSE(undo_history.active) << "leaving the editor ends the history";

    // One undo of two: still changed, so Esc asks.
    editor_room_with_things();
    EXPECT_FALSE(editor_run_script("key 1\n" + editor_mouse(32, 32) +
                                   "key Ins\nkey Ins\nkey u\nkey Esc\nkey n\n"));
    EXPECT_TRUE(text_at(screen_copy(), 200, 228, "Quit without save?", 15));
    EXPECT_EQ(map_data.things.size(), 4u);
}

TEST(EditorHistory, RefusedCancelledAndViewOnlyActionsRecordNothing) {
    editor_room_with_things();
    // A line's insert left at its dialog, a search, zoom, grid, paging, select and mode keys.
    ASSERT_FALSE(editor_run_script("key 1\nkey l\n" + editor_mouse(64, 128) +
                                   "key Ins\nkey Esc\nkey r\nkey Esc\nkey 2\nkey g\nkey PgUp\n"
                                   "key m\nkey m\nkey t\nkey F8\nkey Esc\n"));
    EXPECT_FALSE(history_can_undo());
    EXPECT_FALSE(map_data.map_modified);
}

TEST(EditorHistory, EachTextureFillAndTheCrossReferenceRepairAreStepsOfTheirOwn) {
    map_builder_reset();
    build_square(0, 0, 128);
    build_name(map_data.sides[0].middle_texture, "-");
    build_name(map_data.sides[2].middle_texture, "-");
    build_vertex(500, 500);  // no line uses it: the cross-reference repair removes it
    MapData two_missing = map_data;
    // Missing textures: both reports answered with y, which fills; Enter dismisses the
    // closing line.
    ASSERT_FALSE(editor_run_script("key F10\nkey 4\nkey y\nkey y\nkey Enter\n"));
    EXPECT_EQ(map_data.sides[0].middle_texture[0], 'G');
    EXPECT_EQ(map_data.sides[2].middle_texture[0], 'G');
    EXPECT_EQ(undo_history.steps.size(), 2u);
    EXPECT_EQ(history_undo_text(), "Undo texture fill");

    map_data = two_missing;
    ASSERT_FALSE(editor_run_script("key F10\nkey 4\nkey y\nkey y\nkey Enter\nkey u\n"));
    EXPECT_EQ(map_data.sides[0].middle_texture[0], 'G');
    EXPECT_EQ(map_data.sides[2].middle_texture[0], '-') << "only the last fill went back";

    map_builder_reset();
    build_square(0, 0, 128);
    build_vertex(500, 500);
    MapData lone_vertex = map_data;
    MapSnapshot start = map_snapshot();
    ASSERT_FALSE(editor_run_script("key F10\nkey 3\nkey Enter\n"));
    EXPECT_EQ(map_data.vertexes.size(), 4u);
    EXPECT_EQ(history_undo_text(), "Undo cross-reference repair");
    map_data = lone_vertex;
    ASSERT_FALSE(editor_run_script("key F10\nkey 3\nkey Enter\nkey Ctrl+Z\n"));
    EXPECT_EQ(map_difference(map_snapshot(), start), "");
}

TEST(EditorHistory, ChoosingAnotherMapClearsTheHistory) {
    editor_room_with_things();
    // "e", yes to quitting without saving, Esc in the map dialog: a new empty map again
    // (this map was never saved), with nothing to undo.
    ASSERT_FALSE(editor_run_script("key Ins\nkey e\nkey y\nkey Esc\n"));
    EXPECT_TRUE(undo_history.active);
    EXPECT_FALSE(history_can_undo());
    EXPECT_FALSE(map_data.map_modified);
}

TEST(EditorHistory, SettingUndomemOfNothingStillKeepsTheLastStep) {
    editor_room_with_things();
    settings.undomem = 0;
    ASSERT_FALSE(editor_run_script("key 1\n" + editor_mouse(32, 32) +
                                   "key Ins\nkey Ins\nkey Ins\nkey u\nkey u\n"));
    settings = {};
    EXPECT_EQ(map_data.things.size(), 5u) << "one insert undone, the older ones dropped";
    EXPECT_FALSE(history_can_undo());
    EXPECT_TRUE(map_data.map_modified);
}

// The recording point takes the operations' word that they changed the map and clears it;
// map_modified follows the history, and the word alone only when no history is kept.
TEST(UndoHistory, TheRecordingPointConsumesTheOperationsWord) {
    map_builder_reset();
    build_thing(0, 0);
    EditorState st;
    history_end();
    map_data.map_modified = false;
    map_data.changed = true;
    history_after_action(st, 0);
    EXPECT_TRUE(map_data.map_modified) << "no history: the word marks the map";
    EXPECT_FALSE(map_data.changed);

    history_start();
    history_before_action(st);
    map_data.changed = true;   // said, but the map is as loaded
    history_after_action(st, 0);
    EXPECT_FALSE(map_data.map_modified) << "the history decides";
    EXPECT_FALSE(map_data.changed);

    history_before_action(st);
    ASSERT_TRUE(edit_insert(OBJ_THING, -1, 64, 0, LOOK_UNUSED).ok);
    EXPECT_TRUE(map_data.changed);
    EXPECT_FALSE(map_data.map_modified) << "written at the recording point only";
    history_after_action(st, 0);
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_FALSE(map_data.changed);
    history_end();
    map_builder_reset();
}

}  // namespace

TEST(EditorHistory, ADrawingIsOneStepUndoneWholeAndRedone) {
    editor_room_with_things();
    MapSnapshot start = map_snapshot();
    // A square drawn in the void east of the room, point by point, closed on its first point.
    const std::string draw =
        "key 1\n" + editor_mouse(200, 0) + "key Space\n" + editor_mouse(200, 0, 1) +
        editor_mouse(200, 0) + editor_mouse(264, 0, 1) + editor_mouse(264, 0) +
        editor_mouse(264, 64, 1) + editor_mouse(264, 64) + editor_mouse(200, 64, 1) +
        editor_mouse(200, 64) + editor_mouse(200, 0, 1) + editor_mouse(200, 0) + "wait 2\n";
    ASSERT_FALSE(editor_run_script(draw));
    ASSERT_EQ(map_data.sectors.size(), 2u) << "the drawing made a sector";
    MapSnapshot drawn = map_snapshot();
    EXPECT_EQ(history_undo_text(), "Undo drawing");

    editor_room_with_things();
    ASSERT_FALSE(editor_run_script(draw + "key u\n"));
    EXPECT_EQ(map_difference(map_snapshot(), start), "");
    EXPECT_FALSE(map_data.map_modified);

    editor_room_with_things();
    ASSERT_FALSE(editor_run_script(draw + "key u\nkey Ctrl+Y\n"));
    EXPECT_EQ(map_difference(map_snapshot(), drawn), "");
}
