// The map view: both transforms with their truncation, the zoom ladder and its limits,
// zooming about the pointer, paging and edge scrolling against the bounding box, object
// positions and grid snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/state.h"
#include "editor/view.h"
#include "map/object_kind.h"
#include "platform/input.h"
#include "support/map_builder.h"
#include "support/script_input.h"

namespace {

void view_set(float scale, int ox, int oy) {
    editor_state = {};
    editor_state.view.scale = scale;
    editor_state.view.origin_x = static_cast<int16_t>(ox);
    editor_state.view.origin_y = static_cast<int16_t>(oy);
}

TEST(ViewTransform, TruncatesTowardZeroInBothDirections) {
    view_set(0.125f, 100, -50);
    EXPECT_EQ(view_map_x(0), -2460);   // -320 * 8 + 100
    EXPECT_EQ(view_map_x(639), 2652);  // 319 * 8 + 100
    EXPECT_EQ(view_map_y(0), 1870);    // y grows north: the top row is the largest y
    EXPECT_EQ(view_map_y(480), -1970);
    struct Case {
        int mx;
        int sx;
    };
    // 7 units are 0.875 pixels and -7 units -0.875: both truncate to the centre column.
    for (Case c : {Case{100, 320}, Case{107, 320}, Case{108, 321}, Case{93, 320},
                   Case{92, 319}, Case{84, 318}}) {
        EXPECT_EQ(view_screen_x(c.mx), c.sx) << c.mx;
    }
    EXPECT_EQ(view_screen_y(-50), 240);
    EXPECT_EQ(view_screen_y(-43), 240);
    EXPECT_EQ(view_screen_y(-42), 239);
    EXPECT_EQ(view_screen_y(-58), 241);
}

TEST(ViewTransform, ScreenCoordinatesKeepTheirRangeAtScaleFour) {
    // The far corner of the map seen from the opposite corner lies 65535 units away: in
    // 16-bit arithmetic the difference would wrap to -1 and the point would land on screen.
    view_set(4.0f, -32768, 32767);
    EXPECT_EQ(view_screen_x(32767), 65535 * 4 + 320);
    EXPECT_EQ(view_screen_y(-32768), 65535 * 4 + 240);
    EXPECT_EQ(view_screen_x(-32768), 320);
    // And back: at scale 1/167 the screen spans more than the whole map range.
    view_set(1.0f / 167, 0, 0);
    EXPECT_EQ(view_map_x(640), static_cast<int>(320 / (1.0f / 167)));
    EXPECT_GT(view_map_x(640), 32767);
}

TEST(ViewZoom, LadderSteps) {
    struct Case {
        float from;
        int key;
        float to;
    };
    const Case cases[] = {
        {0.125f, '-', static_cast<float>(1.0 / 9)},
        {0.5f, '=', 1.0f},
        {1.0f, '=', 2.0f},
        {2.0f, '=', 4.0f},
        {4.0f, '=', 4.0f},   // the largest scale
        {1.0f, '-', 0.5f},
        {4.0f, '-', 2.0f},
        {0.5f, '-', static_cast<float>(1.0 / 3)},
        {static_cast<float>(1.0 / 3), '=', 0.5f},
        {0.125f, '0', 0.1f},
        {0.1f, '=', static_cast<float>(1.0 / 9)},
        {4.0f, '1', 1.0f},
        {4.0f, '7', static_cast<float>(1.0 / 7)},
        {static_cast<float>(1.0 / 166), '-', static_cast<float>(1.0 / 167)},
        {static_cast<float>(1.0 / 167), '-', static_cast<float>(1.0 / 167)},   // the smallest
        {0.125f, 'x', 0.125f},   // not a zoom key
    };
    for (const Case& c : cases) {
        view_set(c.from, 0, 0);
        view_zoom(c.key);
        EXPECT_EQ(editor_state.view.scale, c.to) << c.from << " " << static_cast<char>(c.key);
    }
}

TEST(ViewZoom, WalksEveryReciprocalDownToTheLimitAndBack) {
    view_set(4.0f, 0, 0);
    pointer = {};
    const float top[] = {2.0f, 1.0f, 0.5f};
    for (float expected : top) {
        view_zoom('-');
        EXPECT_EQ(editor_state.view.scale, expected);
    }
    // Every 1/n from 1/3 to 1/167 in turn and back, each the float nearest to 1/n: float
    // rounding must not build up over the walk (it would leave the way back just short of
    // 1, 2 and 4).
    for (int n = 3; n <= 167; ++n) {
        view_zoom('-');
        ASSERT_EQ(editor_state.view.scale, static_cast<float>(1.0 / n)) << n;
    }
    view_zoom('-');
    EXPECT_EQ(editor_state.view.scale, static_cast<float>(1.0 / 167));
    for (int n = 166; n >= 1; --n) {
        view_zoom('=');
        ASSERT_EQ(editor_state.view.scale, static_cast<float>(1.0 / n)) << n;
    }
    view_zoom('=');
    view_zoom('=');
    EXPECT_EQ(editor_state.view.scale, 4.0f);
}

TEST(ViewZoom, KeepsTheMapPointUnderThePointer) {
    struct Pointer {
        int16_t x;
        int16_t y;
    };
    const float starts[] = {0.125f, 0.1f, 0.5f, 1.0f, 2.0f, static_cast<float>(1.0 / 7)};
    for (Pointer p : {Pointer{500, 100}, Pointer{3, 470}, Pointer{320, 17}, Pointer{639, 479}}) {
        for (float start : starts) {
            for (int key : {'=', '-', '0', '3', '9'}) {
                view_set(start, 1000, -700);
                pointer.x = p.x;
                pointer.y = p.y;
                int mx = view_map_x(p.x);
                int my = view_map_y(p.y);
                view_zoom(key);
                EXPECT_EQ(view_map_x(p.x), mx) << p.x << "," << p.y << " " << start << " "
                                               << static_cast<char>(key);
                EXPECT_EQ(view_map_y(p.y), my) << p.x << "," << p.y << " " << start << " "
                                               << static_cast<char>(key);
            }
        }
    }
    pointer = {};
}

TEST(ViewZoom, AtTheCentreOrAtALimitTheOriginStays) {
    view_set(0.125f, 1234, -321);
    pointer.x = 320;
    pointer.y = 240;
    view_zoom('=');
    EXPECT_EQ(editor_state.view.origin_x, 1234);
    EXPECT_EQ(editor_state.view.origin_y, -321);

    pointer.x = 10;
    pointer.y = 400;
    view_set(4.0f, 1234, -321);
    view_zoom('=');
    EXPECT_EQ(editor_state.view.origin_x, 1234);
    EXPECT_EQ(editor_state.view.origin_y, -321);
    view_set(static_cast<float>(1.0 / 167), 1234, -321);
    view_zoom('-');
    EXPECT_EQ(editor_state.view.origin_x, 1234);
    EXPECT_EQ(editor_state.view.origin_y, -321);
    pointer = {};
}

TEST(ViewZoom, OriginNeverWrapsPastTheMapRange) {
    // Zooming in near the right edge of the coordinate range moves the origin further right
    // than 16 bits reach; it stops at the last coordinate instead of jumping to the far west.
    view_set(static_cast<float>(1.0 / 100), 32000, 0);
    pointer.x = 639;
    pointer.y = 240;
    view_zoom('9');
    EXPECT_EQ(editor_state.view.origin_x, 32767);
    pointer = {};
}

TEST(ViewPan, PagesOnlyWhileTheCentreIsInsideTheBoundingBox) {
    map_builder_reset();
    // A new map: the box keeps its initial values (min 32767, max -32767) and every
    // condition fails.
    view_set(0.125f, 0, 0);
    for (KeyCode k : {KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END}) {
        EXPECT_FALSE(view_pan(k));
    }
    EXPECT_EQ(editor_state.view.origin_x, 0);
    EXPECT_EQ(editor_state.view.origin_y, 0);

    build_vertex(-1000, -1000);
    build_vertex(1000, 1000);
    view_set(0.5f, 0, 0);
    EXPECT_TRUE(view_pan(KEY_PGUP));
    EXPECT_EQ(editor_state.view.origin_y, 480);
    EXPECT_TRUE(view_pan(KEY_PGUP));
    EXPECT_EQ(editor_state.view.origin_y, 960);
    EXPECT_TRUE(view_pan(KEY_PGUP));   // 960 < 1000: one more page
    EXPECT_EQ(editor_state.view.origin_y, 1440);
    EXPECT_FALSE(view_pan(KEY_PGUP));
    EXPECT_TRUE(view_pan(KEY_PGDN));
    EXPECT_EQ(editor_state.view.origin_y, 960);
    EXPECT_TRUE(view_pan(KEY_END));
    EXPECT_EQ(editor_state.view.origin_x, 640);
    EXPECT_TRUE(view_pan(KEY_HOME));
    EXPECT_TRUE(view_pan(KEY_HOME));
    EXPECT_EQ(editor_state.view.origin_x, -640);
    EXPECT_FALSE(view_pan(KEY_F1));

    // At the smallest scale half a screen is 40080 units: the origin stops at the range.
    map_builder_reset();
    build_vertex(-32768, -32768);
    build_vertex(32767, 32767);
    view_set(static_cast<float>(1.0 / 167), 0, 30000);
    EXPECT_TRUE(view_pan(KEY_PGUP));
    EXPECT_EQ(editor_state.view.origin_y, 32767);
    map_builder_reset();
}

TEST(ViewEdgeScroll, PushesThePointerBackAndScrollsUnlessScrollLock) {
    map_builder_reset();
    build_vertex(-1000, -1000);
    build_vertex(1000, 1000);
    ScriptedInput script("wait 1\nkey ScrollLock\nwait 5\n");
    struct Case {
        int16_t px, py;     // pointer before
        int16_t ex, ey;     // pointer after
        int dx, dy;         // origin change at scale 1/8 (14 pixels are 112 units)
    };
    const Case cases[] = {
        {320, 3, 320, 10, 0, 112},   {320, 477, 320, 470, 0, -112},
        {2, 240, 9, 240, -112, 0},   {637, 240, 630, 240, 112, 0},
        {1, 1, 8, 8, -112, 112},     {320, 8, 320, 8, 0, 0},   // 8 is not near the edge
        {632, 472, 632, 472, 0, 0},
    };
    for (bool locked : {false, true}) {
        if (locked) {
            key_peek();   // passes the wait
            key_peek();   // reaches ScrollLock
            ASSERT_NE(key_shift_state() & SHIFT_SCROLL_LOCK, 0);
        }
        for (const Case& c : cases) {
            view_set(0.125f, 0, 0);
            pointer.x = c.px;
            pointer.y = c.py;
            bool moved = view_edge_scroll();
            EXPECT_EQ(pointer.x, c.ex);
            EXPECT_EQ(pointer.y, c.ey);
            int dx = locked ? 0 : c.dx;
            int dy = locked ? 0 : c.dy;
            EXPECT_EQ(editor_state.view.origin_x, dx) << c.px << "," << c.py << " " << locked;
            EXPECT_EQ(editor_state.view.origin_y, dy) << c.px << "," << c.py << " " << locked;
            EXPECT_EQ(moved, dx != 0 || dy != 0);
        }
    }
    map_builder_reset();
}

TEST(ViewEdgeScroll, StopsAtTheBoundingBoxSide) {
    map_builder_reset();
    build_vertex(-1000, -1000);
    build_vertex(1000, 1000);
    ScriptedInput script("wait 5\n");
    // Past the box's side the view no longer follows, though the pointer is still pushed.
    view_set(0.125f, 1000, 0);
    pointer.x = 637;
    pointer.y = 240;
    EXPECT_FALSE(view_edge_scroll());
    EXPECT_EQ(pointer.x, 630);
    EXPECT_EQ(editor_state.view.origin_x, 1000);
    pointer.x = 2;
    EXPECT_TRUE(view_edge_scroll());
    EXPECT_EQ(editor_state.view.origin_x, 1000 - 112);
    map_builder_reset();
}

TEST(ViewObjectPosition, EachKind) {
    map_builder_reset();
    int room = build_square(0, 0, 128);   // lines 0-3, vertexes 0-3
    build_thing(-5, 7);
    int v4 = build_vertex(-3, 1);
    build_line(v4, 0);                    // line 4 from (-3, 1) to (0, 0)
    int empty = build_sector();
    int16_t x = 99;
    int16_t y = 99;
    ASSERT_TRUE(object_position(OBJ_THING, 0, &x, &y));
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
    ASSERT_TRUE(object_position(OBJ_VERTEX, 2, &x, &y));
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 128);
    ASSERT_TRUE(object_position(OBJ_LINE, 4, &x, &y));
    EXPECT_EQ(x, -1);   // -3 / 2 truncates toward zero
    EXPECT_EQ(y, 0);
    // Eight end points of the square: mean (64, 64).
    ASSERT_TRUE(object_position(OBJ_SECTOR, room, &x, &y));
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 64);
    // A sector no line borders: the bounding box's centre ((-3 + 128) / 2, (0 + 128) / 2).
    ASSERT_TRUE(object_position(OBJ_SECTOR, empty, &x, &y));
    EXPECT_EQ(x, 62);
    EXPECT_EQ(y, 64);
    // No position: outputs untouched.
    x = 11;
    y = 12;
    EXPECT_FALSE(object_position(OBJ_SIDE, 0, &x, &y));
    EXPECT_FALSE(object_position(OBJ_THING, 1, &x, &y));
    EXPECT_FALSE(object_position(OBJ_LINE, -1, &x, &y));
    EXPECT_FALSE(object_position(OBJ_SECTOR, 9, &x, &y));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    map_builder_reset();
}

TEST(ViewObjectPosition, SectorMeanRoundsAndCentringMovesThePointer) {
    map_builder_reset();
    int s = build_sector();
    int a = build_vertex(0, 0);
    int b = build_vertex(3, 0);
    int c = build_vertex(3, 3);
    build_line(a, b, build_side(s));
    build_line(b, c, build_side(s));
    // Points (0,0) (3,0) (3,0) (3,3): x = (9 + 2) / 4 = 2, y = (3 + 2) / 4 = 1.
    int16_t x = 0;
    int16_t y = 0;
    ASSERT_TRUE(object_position(OBJ_SECTOR, s, &x, &y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);

    view_set(0.125f, 500, 500);
    pointer.x = 17;
    pointer.y = 400;
    view_centre_on_object(OBJ_SECTOR, s);
    EXPECT_EQ(editor_state.view.origin_x, 2);
    EXPECT_EQ(editor_state.view.origin_y, 1);
    EXPECT_EQ(pointer.x, 320);
    EXPECT_EQ(pointer.y, 240);
    // A side has no position: the view stays.
    view_centre_on_object(OBJ_SIDE, 0);
    EXPECT_EQ(editor_state.view.origin_x, 2);
    pointer = {};
    map_builder_reset();
}

TEST(ViewSnap, NearestMultipleTiesUp) {
    struct Case {
        int v, grid, expected;
    };
    for (Case c : {Case{47, 32, 32}, Case{48, 32, 64}, Case{-17, 32, -32}, Case{-16, 32, 0},
                   Case{16, 32, 32}, Case{-48, 32, -32}, Case{7, 8, 8}, Case{3, 8, 0},
                   Case{123, 0, 123}}) {
        EXPECT_EQ(view_snap(c.v, c.grid), c.expected) << c.v << " " << c.grid;
    }
}

}  // namespace
