// The misc operations and sector shapes from the editor: F8 and F9 centred with their
// titles, Alt+I and Alt+O under their menu-bar titles, the pointer's map point for shapes,
// the highlight dropped after a merge, and lines split where a vertex drag ends.
#include <gtest/gtest.h>

#include "editor/commands.h"
#include "editor/menubar.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/editor_commands.h"
#include "support/map_builder.h"
#include "support/map_invariant.h"
#include "ui/screen_probe.h"

namespace {

class MiscCommands : public EditorCommandsTest {};

TEST_F(MiscCommands, F8CentresTheMiscMenuWithItsTitle) {
    EditorState& st = editor_state;
    st.redraw = false;
    script_start("key Esc");
    EXPECT_FALSE(editor_dispatch(st, KEY_F8));
    EXPECT_TRUE(script_consumed());
    EXPECT_TRUE(st.redraw);
    EXPECT_TRUE(text_at(screen_copy(), 239, 222, "Misc Operations", 14));
}

TEST_F(MiscCommands, AltIOpensTheMiscMenuUnderItsTitle) {
    build_square(0, 0, 64);
    map_data.lines[0].tag = 1;
    EditorState& st = editor_state;
    st.mode = OBJ_LINE;
    st.redraw = false;
    script_start("key Esc");
    EXPECT_EQ(menubar_run(st, KEY_ALT_I), 0);
    EXPECT_TRUE(script_consumed());
    EXPECT_TRUE(st.redraw);
    Screen s = screen_copy();
    EXPECT_EQ(screen_at(s, 178, 19), 15);
    EXPECT_EQ(screen_at(s, 177, 19), PROBE_BACKGROUND);
    EXPECT_TRUE(text_at(s, 188, 27, "1", 15));   // first item, no title row above it
}

TEST_F(MiscCommands, MergingSectorsDropsTheHighlightAndKeepsTheSelection) {
    build_square(0, 0, 64);
    build_square(200, 0, 64);
    build_square(400, 0, 64);
    EditorState& st = editor_state;
    st.mode = OBJ_SECTOR;
    selection_add(st.selection, 0);
    selection_add(st.selection, 2);
    st.highlighted = 2;
    st.shown_highlight = 2;
    script_start("key 3");
    editor_dispatch(st, KEY_F8);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_sector_count(), 2);
    EXPECT_EQ(selection_count(st.selection), 1);
    EXPECT_EQ(selection_head(st.selection), 1);   // sector 2 under its new number
    EXPECT_EQ(st.highlighted, -1);                // 2 names nothing now
    EXPECT_EQ(st.shown_highlight, -1);

    // A split only adds: the highlight stays.
    st.mode = OBJ_LINE;
    selection_free(st.selection);
    selection_add(st.selection, 0);
    st.highlighted = 3;
    script_start("key 3");
    editor_dispatch(st, KEY_F8);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_line_count(), 13);   // the merge kept all 12 lines
    EXPECT_EQ(st.highlighted, 3);
}

TEST_F(MiscCommands, F9BuildsAtThePointersMapPoint) {
    EditorState& st = editor_state;   // scale 1/8, centred on (0, 0)
    st.redraw = false;
    script_start("key 1 6 4 Enter 6 4 Enter");
    pointer.x = 328;   // 8 pixels right and up of the centre: (64, 64) on the map
    pointer.y = 232;
    EXPECT_FALSE(editor_dispatch(st, KEY_F9));
    EXPECT_TRUE(script_consumed());
    EXPECT_TRUE(st.redraw);
    ASSERT_EQ(map_vertex_count(), 4);
    EXPECT_EQ(map_data.vertexes[0].x, 32);
    EXPECT_EQ(map_data.vertexes[0].y, 32);
    EXPECT_EQ(map_data.vertexes[2].x, 96);
    EXPECT_EQ(map_data.vertexes[2].y, 96);
    EXPECT_EQ(map_sector_count(), 1);

    // Inside that rectangle a second one is a pillar in it.
    script_start("key 1 8 Enter 8 Enter");
    pointer.x = 328;
    pointer.y = 232;
    editor_dispatch(st, KEY_F9);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_data.sides.back().sector, 0);
    EXPECT_EQ(map_invariant_fault(), "");

    script_start("key Esc");
    editor_dispatch(st, KEY_F9);
    EXPECT_TRUE(script_consumed());
    EXPECT_TRUE(text_at(screen_copy(), 255, 217, "Insert Sectors", 14));
}

TEST_F(MiscCommands, F9TakesTheNearestGridPointWhileTheGridIsOn) {
    EditorState& st = editor_state;   // scale 1/8, centred on (0, 0)
    for (int grid : {0, 64}) {
        SCOPED_TRACE(grid);
        map_builder_reset();
        st.view.grid = static_cast<int16_t>(grid);
        script_start("key 1 6 4 Enter 6 4 Enter");
        pointer.x = 329;   // (72, 56) on the map
        pointer.y = 233;
        editor_dispatch(st, KEY_F9);
        EXPECT_TRUE(script_consumed());
        ASSERT_EQ(map_vertex_count(), 4);
        // A 64 square centred on (64, 64) with the grid, on (72, 56) without.
        EXPECT_EQ(map_data.vertexes[0].x, grid > 0 ? 32 : 40);
        EXPECT_EQ(map_data.vertexes[0].y, grid > 0 ? 32 : 24);
    }
}

TEST_F(MiscCommands, AltOOpensTheShapeMenuUnderItsTitle) {
    EditorState& st = editor_state;
    script_start("key Esc");
    EXPECT_EQ(menubar_run(st, KEY_ALT_O), 0);
    EXPECT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_EQ(screen_at(s, 220, 19), 15);
    EXPECT_EQ(screen_at(s, 219, 19), PROBE_BACKGROUND);
    EXPECT_TRUE(text_at(s, 230, 27, "1", 15));
    EXPECT_EQ(map_vertex_count(), 0);
}

TEST_F(MiscCommands, EndOfAVertexDragSplitsTheLinesItTouches) {
    int s = build_sector();
    build_vertex(0, 0);
    build_vertex(64, 0);
    build_line(0, 1, build_side(s));
    int dropped = build_vertex(30, 2);
    EditorState& st = editor_state;
    st.mode = OBJ_VERTEX;
    st.dragging = true;
    st.highlighted = dropped;   // dragged alone: the selection is empty
    editor_dispatch(st, KEY_DRAG);
    EXPECT_FALSE(st.dragging);
    EXPECT_TRUE(selection_contains(st.selection, dropped));
    ASSERT_EQ(map_line_count(), 2);
    EXPECT_EQ(map_data.lines[0].vertex2, dropped);
    EXPECT_EQ(map_data.lines[1].vertex1, dropped);
    EXPECT_EQ(map_data.lines[1].vertex2, 1);
    EXPECT_EQ(map_invariant_fault(), "");

    // In lines mode the end of a drag splits nothing.
    build_vertex(32, -2);
    st.mode = OBJ_LINE;
    st.dragging = true;
    st.highlighted = 0;
    editor_dispatch(st, KEY_DRAG);
    EXPECT_EQ(map_line_count(), 2);
}

}  // namespace
