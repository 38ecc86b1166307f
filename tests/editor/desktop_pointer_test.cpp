// The editor's loop with a desktop mouse, in-process: edge scrolling only while the pointer
// is in the picture and not right after a menu, wheel notches as "=" and "-", the middle
// drag, the rubber band left on the screen until it moves, and every selection change
// shown at the next pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "edit/objects.h"
#include "edit/selection.h"
#include "editor/editor.h"
#include "editor/state.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "support/editor_room.h"
#include "support/map_builder.h"
#include "support/screen_copy.h"
#include "support/script_input.h"

namespace {

// The room of EditorRoomTest: it spans screen x 220..420 and y 140..340; things at screen
// (330, 230), (380, 230) and (270, 290).
struct DesktopFixture : EditorRoomTest {
    // Passes until `done` holds, at most `limit`; whether it came to hold.
    template <typename Done>
    bool pass_until(Done done, int limit = 40) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            editor_pass();
        }
        return done();
    }
};

TEST_F(DesktopFixture, EdgeScrollingOnlyWhileThePointerIsInThePicture) {
    start("wait 2\nmouse 2 240\nwait 4\nleave\nwait 40\nmouse 2 240\nwait 40\n");
    editor_pass();
    int16_t first = editor_state.view.origin_x;
    EXPECT_LT(first, 0);
    editor_pass();
    EXPECT_LT(editor_state.view.origin_x, first);
    // The pointer left the window at the left edge: its position stays there, the view
    // stays put.
    ASSERT_TRUE(pass_until([] { return !pointer_in_picture(); }));
    int16_t held = editor_state.view.origin_x;
    for (int i = 0; i < 10; ++i) {
        editor_pass();
        EXPECT_EQ(editor_state.view.origin_x, held);
    }
    EXPECT_EQ(pointer.x, 2);
    // Back at the edge, inside: it scrolls again.
    ASSERT_TRUE(pass_until([] { return pointer_in_picture(); }));
    editor_pass();
    EXPECT_LT(editor_state.view.origin_x, held);
}

TEST_F(DesktopFixture, AfterAMenuEdgeScrollingWaitsUntilThePointerLeftTheEdge) {
    // A click on "File" leaves the pointer in the top rows, the top scrolling edge; Esc
    // closes the menu without a choice.
    start("wait 2\nmouse 30 3 1\nmouse 30 3 0\nkey Esc\nwait 20\nmouse 300 240\nwait 2\n"
          "mouse 300 3\nwait 40\n");
    int16_t before = editor_state.view.origin_y;
    editor_pass();   // the click: the menu runs and closes within this pass
    EXPECT_TRUE(editor_state.edge_wait);
    for (int i = 0; i < 6; ++i) {
        editor_pass();
        EXPECT_EQ(editor_state.view.origin_y, before);
    }
    // Once the pointer has been away from the edge, the edge scrolls as ever.
    ASSERT_TRUE(pass_until([] { return pointer.x == 300 && pointer.y == 240; }));
    EXPECT_EQ(editor_state.view.origin_y, before);
    EXPECT_FALSE(editor_state.edge_wait);
    EXPECT_TRUE(pass_until([&] { return editor_state.view.origin_y > before; }));
}

TEST_F(DesktopFixture, WheelNotchesZoomAboutThePointerAsTheKeysDo) {
    start("wait 2\nmouse 400 300\nwait 2\nwheel 2\nwait 6\nwheel -3\nwait 40\n");
    ASSERT_TRUE(pass_until([] { return pointer.x == 400; }));
    int mx = view_map_x(400);
    int my = view_map_y(300);
    // Two notches up are "=" twice: 1, 2, 4; three down are "-" thrice: 2, 1, 1/2.
    ASSERT_TRUE(pass_until([] { return editor_state.view.scale == 4.0f; }));
    EXPECT_EQ(view_map_x(400), mx);
    EXPECT_EQ(view_map_y(300), my);
    ASSERT_TRUE(pass_until([] { return editor_state.view.scale == 0.5f; }));
    EXPECT_EQ(view_map_x(400), mx);
    EXPECT_EQ(view_map_y(300), my);
    for (int i = 0; i < 4; ++i) {
        editor_pass();
    }
    EXPECT_EQ(editor_state.view.scale, 0.5f);   // no notch left over
}

TEST_F(DesktopFixture, MiddleDragKeepsTheMapPointUnderThePointerWithinThePageKeysReach) {
    start("wait 2\nmouse 300 200 4\nwait 2\nmouse 340 260 4\nwait 2\nmouse 340 260 0\nwait 2\n"
          "mouse 620 240 4\nwait 2\nmouse 20 240 4\nwait 2\nmouse 20 240 0\nwait 4\n");
    int mx = view_map_x(300);
    int my = view_map_y(200);
    ASSERT_TRUE(pass_until([] { return pointer.x == 340; }));
    EXPECT_EQ(view_map_x(340), mx);
    EXPECT_EQ(view_map_y(260), my);
    // The middle button makes no key: nothing selected, no band, no drag.
    EXPECT_TRUE(selection_empty(editor_state.selection));
    EXPECT_FALSE(editor_state.banding);
    EXPECT_FALSE(editor_state.dragging);
    // Dragged 600 pixels west at scale 1 the centre would pass the box's east side by 640;
    // it stops half a screen (320) beyond it.
    ASSERT_TRUE(pass_until([] { return pointer.x == 20 && !editor_state.panning; }));
    EXPECT_EQ(editor_state.view.origin_x, 100 + 320);
}

TEST_F(DesktopFixture, TheBandStaysOnTheScreenAndLeavesItAsItFoundIt) {
    // Outside the room, where the screen is black: press, move with the button held, then
    // Esc discards the band.
    start("wait 2\nmouse 450 100\nwait 4\nmouse 450 100 1\nwait 4\nmouse 500 150 1\nwait 4\n"
          "mouse 520 170 1\nwait 4\nkey Esc\nwait 4\n");
    ASSERT_TRUE(pass_until([] { return pointer.x == 450; }));
    editor_pass();
    Screen before = screen_copy();
    ASSERT_TRUE(pass_until([] { return pointer.x == 500; }));
    editor_pass();
    ASSERT_TRUE(editor_state.banding);
    // The band, colour 3 in XOR over black, from the anchor to the pointer.
    EXPECT_EQ(getpixel(475, 100), 3);
    EXPECT_EQ(getpixel(500, 125), 3);
    EXPECT_EQ(getpixel(475, 150), 3);
    EXPECT_EQ(getpixel(450, 125), 3);
    ASSERT_TRUE(pass_until([] { return pointer.x == 520; }));
    editor_pass();
    EXPECT_EQ(getpixel(500, 125), 0);   // the old right side is gone
    EXPECT_EQ(getpixel(520, 125), 3);
    EXPECT_EQ(getpixel(510, 170), 3);
    ASSERT_TRUE(pass_until([] { return !editor_state.banding; }));
    editor_pass();
    // Apart from the coordinate readout, the screen is the one the band found.
    Screen after = screen_copy();
    int differing = 0;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            bool readout = x >= 470 && x <= 590 && y >= 4 && y <= 12;
            std::size_t i = static_cast<std::size_t>(y * GFX_WIDTH + x);
            differing += !readout && before[i] != after[i] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(DesktopFixture, TheBandInvertsEachPixelOfItsOutlineOnce) {
    // Right of the room the screen is black, so a pixel XORed once shows colour 3 and one
    // XORed twice is gone. The band is dragged from its anchor to each corner in turn, and
    // squeezed to one row, one column and one pixel.
    struct Case {
        int ax, ay;   // where the left button went down
        int px, py;   // where the pointer is while it is held
    };
    const Case cases[] = {
        {450, 100, 500, 150}, {500, 150, 450, 100}, {450, 150, 500, 100}, {500, 100, 450, 150},
        {450, 100, 520, 100}, {450, 100, 450, 160}, {450, 100, 451, 101}, {450, 100, 450, 100},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.ax) + "," + std::to_string(c.ay) + " to " +
                                  std::to_string(c.px) + "," + std::to_string(c.py);
        const std::string anchor = std::to_string(c.ax) + " " + std::to_string(c.ay);
        const std::string text = "wait 2\nmouse " + anchor + "\nwait 4\nmouse " + anchor +
                                 " 1\nwait 4\nmouse " + std::to_string(c.px) + " " +
                                 std::to_string(c.py) + " 1\nwait 4\n";
        script.reset();
        start(text.c_str());
        ASSERT_TRUE(pass_until([&] { return pointer.x == c.ax && pointer.y == c.ay; })) << where;
        editor_pass();
        Screen before = screen_copy();
        ASSERT_TRUE(pass_until([&] {
            return editor_state.band_shown && pointer.x == c.px && pointer.y == c.py;
        })) << where;
        Screen after = screen_copy();
        const int left = std::min(c.ax, c.px);
        const int right = std::max(c.ax, c.px);
        const int top = std::min(c.ay, c.py);
        const int bottom = std::max(c.ay, c.py);
        int wrong = 0;
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            for (int x = 0; x < GFX_WIDTH; ++x) {
                const bool readout = x >= 470 && x <= 590 && y >= 4 && y <= 12;
                const bool outline = x >= left && x <= right && y >= top && y <= bottom &&
                                     (x == left || x == right || y == top || y == bottom);
                const std::size_t i = static_cast<std::size_t>(y * GFX_WIDTH + x);
                const int expected = outline ? before[i] ^ 3 : before[i];
                if (!readout && after[i] != expected) {
                    if (++wrong <= 4) {
                        ADD_FAILURE() << where << ": pixel " << x << "," << y << " is "
                                      << int{after[i]} << ", not " << expected;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << where;
    }
}

TEST_F(DesktopFixture, SelectionChangesAreShownAtTheNextPass) {
    // A drag whose selection lacks the highlighted thing frees the selection.
    start("wait 2\nmouse 330 230\nwait 40\n");
    ASSERT_TRUE(pass_until([] { return editor_state.highlighted == 0; }));
    editor_pass();
    selection_add(editor_state.selection, 2);
    editor_state.dragging = true;
    edit_move(OBJ_THING, SelectionList{}, 10, 10, 0);   // the thing's own point: no move
    putpixel(600, 400, 9);                              // a mark a full redraw clears
    editor_pass();
    EXPECT_TRUE(selection_empty(editor_state.selection));
    EXPECT_NE(getpixel(600, 400), 9);
}

TEST_F(DesktopFixture, AVertexDroppedByTheKeyJoinsTheSelectionOnTheScreen) {
    start("wait 2\nmouse 220 340\nwait 4\nkey d\nwait 20\n");
    editor_state.mode = OBJ_VERTEX;
    ASSERT_TRUE(pass_until([] { return editor_state.highlighted == 0; }));
    editor_state.dragging = true;
    edit_move(OBJ_VERTEX, SelectionList{}, -100, -100, 0);
    ASSERT_TRUE(pass_until([] { return !editor_state.dragging; }));
    EXPECT_TRUE(selection_contains(editor_state.selection, 0));
    putpixel(600, 400, 9);
    editor_pass();
    EXPECT_NE(getpixel(600, 400), 9);
}

}  // namespace
