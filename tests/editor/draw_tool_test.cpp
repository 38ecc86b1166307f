// Drawing with the pointer from the editor: Space opens the drawing at the pointer, clicks
// and Space add snapped points, a click on the first point closes a room, a click back on
// the map's lines ends a drawing that met them before, Backspace and Esc take points back
// and drop the drawing, Enter applies an open one.
#include "editor/draw_tool.h"

#include <gtest/gtest.h>

#include "check/soundness.h"
#include "edit/drawing_geometry.h"
#include "edit/objects.h"
#include "editor/commands.h"
#include "editor/state.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "shell/settings.h"
#include "support/drawing_check.h"
#include "support/editor_commands.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/run_program.h"
#include "ui/screen_probe.h"

namespace {

// At scale 1/8 centred on (0, 0), screen (320 + x / 8, 240 - y / 8) shows map (x, y).
class DrawTool : public EditorCommandsTest {
protected:
    void start_at(const char* script, int sx, int sy) {
        script_start(script);
        pointer.x = static_cast<int16_t>(sx);
        pointer.y = static_cast<int16_t>(sy);
    }
};

TEST_F(DrawTool, ClicksDrawARoomClosedOnItsFirstPoint) {
    EditorState& st = editor_state;
    st.view.grid = 32;
    st.redraw = false;
    // (0, 0) to (0, 128), (128, 128), (128, 0), then a click a few units off the first point.
    start_at("mouse 320 224 1\nmouse 320 224 0\nmouse 336 224 1\nmouse 336 224 0\n"
             "mouse 337 241 1\nmouse 337 241 0\nmouse 321 241 1\nmouse 321 241 0",
             320, 240);
    MapData before = map_data;
    EXPECT_FALSE(editor_dispatch(st, KEY_SPACE));
    EXPECT_TRUE(script_consumed());
    EXPECT_TRUE(st.redraw);
    EXPECT_EQ(map_line_count(), 4);
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_side_count(), 4);
    EXPECT_EQ(map_data.vertexes[2].x, 128);   // snapped to the grid: 17 pixels is 136 units
    EXPECT_EQ(map_data.vertexes[2].y, 128);
    EXPECT_EQ(drawing_fault(before), "");
    EXPECT_EQ(st.mode, OBJ_THING);   // the mode stays
}

TEST_F(DrawTool, FromAWallBackOntoTheMapsLinesEndsAndSplitsTheRoom) {
    EditorState& st = editor_state;
    build_square(0, 0, 256);
    // From the south wall at (128, 0) to the north wall at (128, 256): one click.
    start_at("mouse 336 208 1\nmouse 336 208 0", 336, 240);
    MapData before = map_data;
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_sector_count(), 2);
    EXPECT_EQ(map_line_count(), 7);
    EXPECT_EQ(drawing_fault(before), "");
}

TEST_F(DrawTool, FromTheVoidASecondPointOnTheMapsLinesEndsTheDrawing) {
    EditorState& st = editor_state;
    st.view.grid = 64;
    build_square(0, 0, 256);
    // Start at (384, 64), go to the east wall at (256, 64), then to (256, 192) on it: the
    // second point on the wall ends the drawing. Nothing is closed (the drawing is open at
    // (384, 64)): the line in the void is dropped, and a box says so (a key closes it); the
    // room's wall stays split where the drawing met it.
    start_at("mouse 352 232\nkey Space\nmouse 352 216\nkey Space\nkey Space", 368, 232);
    MapData before = map_data;
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(drawing_fault(before), "");
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_line_count(), 4 + 2);   // the wall in three, nothing in the void
}

// The voidlines setting: an open drawing from a room's east wall out into the void and back
// onto the wall closes an area there, a new sector with "sector" (the wall two-sided between
// them) and dropped with "drop" (the wall stays split where the drawing met it); a line in
// the void that closes nothing is dropped with either. A box tells every drop (its key
// closes it).
TEST_F(DrawTool, TheVoidLinesSettingDecidesAnAreaClosedInTheVoid) {
    struct Case {
        const char* voidlines;
        bool closes;   // the drawing against the wall, else the lone line
        int sectors, lines, dropped;
    };
    const Case cases[] = {
        {"sector", true, 2, 4 + 2 + 3, 0},
        {"drop", true, 1, 4 + 2, 3},
        {"sector", false, 1, 4, 1},
        {"drop", false, 1, 4, 1},
    };
    const std::string voidlines = settings.voidlines;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.voidlines) + (c.closes ? ", against the wall" : ", alone"));
        map_builder_reset();
        EditorState& st = editor_state;
        st.view.grid = 64;
        settings.voidlines = c.voidlines;
        build_square(0, 0, 256);
        // (256, 64) on the wall, (384, 64), (384, 192), back on the wall at (256, 192); or
        // (384, 64) to (384, 192) and Enter.
        std::string script = c.closes ? "mouse 368 232\nkey Space\nmouse 368 216\nkey Space\n"
                                        "mouse 352 216\nkey Space\n"
                                      : "mouse 368 216\nkey Space\nkey Enter\n";
        if (c.dropped > 0) {
            script += "key Space\n";
        }
        start_at(script.c_str(), c.closes ? 352 : 368, 232);
        MapData before = map_data;
        editor_dispatch(st, KEY_SPACE);
        EXPECT_TRUE(script_consumed());
        EXPECT_EQ(map_sector_count(), c.sectors);
        EXPECT_EQ(map_line_count(), c.lines);
        EXPECT_EQ(drawing_dropped_lines(), c.dropped);
        EXPECT_EQ(drawing_fault(before), "");
        EXPECT_EQ(check_soundness_kinds(), SoundnessKinds{});
    }
    settings.voidlines = voidlines;
}

TEST_F(DrawTool, BackspaceEscAndEnter) {
    EditorState& st = editor_state;
    st.view.grid = 32;
    build_square(0, 0, 256);
    MapSnapshot unchanged = map_snapshot();
    // A point placed with Space, taken back, then the drawing dropped.
    start_at("mouse 300 260\nkey Space\nkey Backspace\nkey Esc", 280, 260);
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_difference(unchanged, map_snapshot()), "");
    // Backspace on the only point drops the drawing too.
    start_at("key Backspace", 280, 260);
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_difference(unchanged, map_snapshot()), "");
    // Two points out in the void and Enter: the line would have no side, so it is dropped
    // and a box says so.
    start_at("mouse 280 200\nkey Space\nkey Enter\nkey Space", 280, 260);
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_difference(unchanged, map_snapshot()), "");
    EXPECT_EQ(drawing_dropped_lines(), 1);
}

TEST_F(DrawTool, WithoutAMouseTheArrowsMoveThePointer) {
    EditorState& st = editor_state;
    st.view.grid = 64;
    // In a room, so that the line drawn is kept. Two steps right are 14 pixels, 112 units:
    // the grid point (128, 0).
    build_square(-512, -512, 1024);
    start_at("nomouse\nkey Right Right Space Enter", 320, 240);
    ASSERT_FALSE(pointer.has_mouse);
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    ASSERT_EQ(map_line_count(), 5);
    EXPECT_EQ(map_data.vertexes[map_data.lines[4].vertex2].x, 128);
    EXPECT_EQ(map_data.vertexes[map_data.lines[4].vertex2].y, 0);
}

TEST_F(DrawTool, ZoomingWhileDrawingKeepsTheDrawing) {
    EditorState& st = editor_state;
    st.view.grid = 64;
    // In a room, so that the line is kept. Zoomed in about the start (0, 0) from 1/8 to
    // 1/7: 70 pixels right are 490 units, the grid point 512 (at 1/8 they would be 560, the
    // grid point 576).
    build_square(-1024, -1024, 2048);
    start_at("key =\nmouse 390 240\nkey Space Enter", 320, 240);
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    EXPECT_FLOAT_EQ(st.view.scale, 1.0f / 7);
    ASSERT_EQ(map_line_count(), 5);
    EXPECT_EQ(map_data.vertexes[map_data.lines[4].vertex1].x, 0);
    EXPECT_EQ(map_data.vertexes[map_data.lines[4].vertex2].x, 512);
}

TEST_F(DrawTool, ThePointerAtTheScreenEdgeScrollsTheMapUnderTheDrawing) {
    EditorState& st = editor_state;
    st.view.grid = 0;
    // A room reaching east, so that the view may follow and the line drawn is kept.
    build_square(-256, -4096, 8448);
    // From (0, 0) the pointer goes to the east edge and stays for a few passes; each pass
    // there moves the view 14 pixels (112 units) east. The point is then placed where the
    // pointer stands in the view as it ended.
    start_at("mouse 636 240\nwait 6\nkey Space Enter", 320, 240);
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    EXPECT_GT(st.view.origin_x, 0);
    EXPECT_EQ(st.view.origin_x % 112, 0);
    EXPECT_EQ(st.view.origin_y, 0);
    ASSERT_EQ(map_line_count(), 5);
    const LineDef& l = map_data.lines[4];
    EXPECT_EQ(map_data.vertexes[l.vertex1].x, 0);
    EXPECT_EQ(map_data.vertexes[l.vertex2].x, view_map_x(636));
    EXPECT_GT(map_data.vertexes[l.vertex2].x, 2528);   // beyond the first screen's edge
}

TEST_F(DrawTool, ARefusedDrawingIsShownInABoxAndChangesNothing) {
    EditorState& st = editor_state;
    build_square(0, 0, 256);
    while (map_data.vertexes.size() < static_cast<std::size_t>(MAP_VANILLA_RECORD_LIMIT)) {
        map_data.vertexes.push_back(Vertex{-5000, -5000});
    }
    MapSnapshot unchanged = map_snapshot();
    // The box waits for one key (Esc here) and the drawing loop is over.
    start_at("mouse 400 200\nkey Space Enter\nwait 2\nkey Esc", 360, 200);
    testing::internal::CaptureStderr();
    editor_dispatch(st, KEY_SPACE);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(script_consumed());
    EXPECT_NE(told.find("more than"), std::string::npos) << told;
    EXPECT_EQ(map_difference(unchanged, map_snapshot()), "");
}

TEST_F(DrawTool, RubberLineIsDrawnInXorAndGoneAfterwards) {
    EditorState& st = editor_state;
    // While drawing, the rubber line from the start (320, 240) to the pointer (400, 240) is
    // on the screen; after Esc nothing of it is left.
    std::string shot = fixture_temp_dir() + "/drawing.png";
    std::string script = "mouse 400 240\nwait 3\nshot " + shot + "\nkey Esc";
    start_at(script.c_str(), 320, 240);
    Screen blank = screen_copy();
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    Screenshot during = read_screenshot(shot);
    ASSERT_EQ(during.width, GFX_WIDTH);
    EXPECT_NE(during.at(360, 240), blank[240 * GFX_WIDTH + 360]);
    EXPECT_NE(during.at(401, 237), blank[237 * GFX_WIDTH + 401]);   // the mark's top edge
    // Nothing but the coordinate readout differs afterwards.
    Screen after = screen_copy();
    for (int y = 4; y <= 12; ++y) {
        for (int x = 470; x <= 590; ++x) {
            after[y * GFX_WIDTH + x] = blank[y * GFX_WIDTH + x];
        }
    }
    EXPECT_EQ(after, blank);
}

TEST_F(DrawTool, TheCoordinateReadoutFollowsThePointerWhileDrawing) {
    EditorState& st = editor_state;
    // A rubber line from (0, 0) up through the readout's place: painting the readout under
    // it must leave no trace of the line when the drawing is dropped.
    std::string dir = fixture_temp_dir();
    std::string first = dir + "/first.png";
    std::string second = dir + "/second.png";
    std::string script = "mouse 400 200\nwait 3\nshot " + first +
                         "\nmouse 530 2\nwait 3\nmouse 160 400\nwait 3\nshot " + second +
                         "\nkey Esc";
    start_at(script.c_str(), 320, 240);
    Screen blank = screen_copy();
    editor_dispatch(st, KEY_SPACE);
    EXPECT_TRUE(script_consumed());
    auto as_screen = [](const Screenshot& shot) {
        Screen screen(static_cast<std::size_t>(GFX_WIDTH * GFX_HEIGHT));
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            for (int x = 0; x < GFX_WIDTH; ++x) {
                screen[static_cast<std::size_t>(y * GFX_WIDTH + x)] =
                    static_cast<uint8_t>(shot.at(x, y));
            }
        }
        return screen;
    };
    Screenshot shot1 = read_screenshot(first);
    Screenshot shot2 = read_screenshot(second);
    ASSERT_EQ(shot1.width, GFX_WIDTH);
    ASSERT_EQ(shot2.width, GFX_WIDTH);
    // At scale 1/8 around (0, 0): screen (400, 200) is map (640, 320), (160, 400) is
    // (-1280, -1280).
    EXPECT_TRUE(text_at(as_screen(shot1), 470, 4, "640, 320", 1));
    Screen later = as_screen(shot2);
    EXPECT_TRUE(text_at(later, 470, 4, "-1280, -1280", 1));
    // Above the readout's text the bar is whole: the line through it went with the picture.
    for (int x = 470; x <= 590; ++x) {
        EXPECT_EQ(screen_at(later, x, 12), 7) << x;
    }
}

}  // namespace
