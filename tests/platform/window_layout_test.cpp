// Where the 640x480 screen stands in windows of any size, and how window positions map to
// screen pixels and back.
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowLayout, LargestCentredFourByThreeRectangle) {
    struct Case {
        int w, h;
        WindowLayout expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},      {1280, 960, {0, 0, 1280, 960}},
        {1000, 480, {180, 0, 640, 480}},   {640, 1000, {0, 260, 640, 480}},
        {320, 240, {0, 0, 320, 240}},      {1920, 1080, {240, 0, 1440, 1080}},
        {801, 600, {0, 0, 800, 600}},      {3, 3, {0, 0, 3, 2}},
        {1, 1, {0, 0, 1, 1}},              {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        WindowLayout got = window_layout(c.w, c.h);
        EXPECT_EQ(got.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(got.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(got.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(got.h, c.expected.h) << c.w << "x" << c.h;
    }
}

TEST(WindowLayout, ScaledPictureIsTheLargestWholeMultipleThatFitsAndAtMostTheScaleAskedFor) {
    struct Case {
        int w, h, scale;
        WindowLayout expected;
    };
    const Case cases[] = {
        {1400, 1000, 0, {60, 20, 1280, 960}},    // auto: twice, with bars all round
        {1920, 1080, 0, {320, 60, 1280, 960}},
        {2560, 1440, 0, {320, 0, 1920, 1440}},   // three times
        {1279, 959, 0, {319, 239, 640, 480}},    // just short of twice: once
        {2560, 1440, 2, {640, 240, 1280, 960}},  // at most the scale asked for
        {1400, 1000, 3, {60, 20, 1280, 960}},    // asked for more than fits: what fits
        {1000, 480, 1, {180, 0, 640, 480}},
        {320, 240, 0, {0, 0, 320, 240}},         // smaller than the screen: shrunk to fit
        {0, 0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        WindowLayout got = window_layout_scaled(c.w, c.h, c.scale);
        EXPECT_EQ(got.x, c.expected.x) << c.w << "x" << c.h << " scale " << c.scale;
        EXPECT_EQ(got.y, c.expected.y) << c.w << "x" << c.h << " scale " << c.scale;
        EXPECT_EQ(got.w, c.expected.w) << c.w << "x" << c.h << " scale " << c.scale;
        EXPECT_EQ(got.h, c.expected.h) << c.w << "x" << c.h << " scale " << c.scale;
    }
}

TEST(WindowLayout, WindowPositionsToScreenPixels) {
    struct Case {
        int window_w, window_h, wx, wy;
        int16_t sx, sy;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 0, 0},         {640, 480, 639, 479, 639, 479},
        {1280, 960, 1, 1, 0, 0},        {1280, 960, 2, 3, 1, 1},
        {1280, 960, 1279, 959, 639, 479},
        {320, 240, 1, 1, 2, 2},         {320, 240, 319, 239, 638, 478},
        // letterboxed: the borders belong to the nearest edge of the screen
        {1000, 480, 179, 10, 0, 10},    {1000, 480, 180, 10, 0, 10},
        {1000, 480, 500, 240, 320, 240}, {1000, 480, 819, 10, 639, 10},
        {1000, 480, 990, 10, 639, 10},  {640, 1000, 5, 100, 5, 0},
        {640, 1000, 5, 900, 5, 479},    {1280, 960, -50, -50, 0, 0},
        {1280, 960, 5000, 5000, 639, 479},
    };
    for (const Case& c : cases) {
        int16_t sx = -1;
        int16_t sy = -1;
        window_layout_to_screen(window_layout(c.window_w, c.window_h), c.wx, c.wy, &sx, &sy);
        EXPECT_EQ(sx, c.sx) << c.window_w << "x" << c.window_h << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(sy, c.sy) << c.window_w << "x" << c.window_h << " at " << c.wx << "," << c.wy;
    }
}

TEST(WindowLayout, ScreenPixelsSurviveTheTripThroughTheWindow) {
    // pointer_move puts the system pointer at a pixel's window position; the motion event
    // that brings back must name the same pixel whenever the window is at least screen size.
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1000, 480}, {917, 1203}, {1921, 1080}};
    for (const auto& size : sizes) {
        WindowLayout layout = window_layout(size[0], size[1]);
        for (int s = 0; s < 640; ++s) {
            int wx = 0;
            int wy = 0;
            window_layout_from_screen(layout, s, s * 479 / 639, &wx, &wy);
            int16_t sx = 0;
            int16_t sy = 0;
            window_layout_to_screen(layout, wx, wy, &sx, &sy);
            ASSERT_EQ(sx, s) << size[0] << "x" << size[1];
            ASSERT_EQ(sy, s * 479 / 639) << size[0] << "x" << size[1];
        }
    }
    // A window smaller than the screen shows two pixels with one: the trip lands within one.
    WindowLayout small = window_layout(320, 240);
    for (int s = 0; s < 640; ++s) {
        int wx = 0;
        int wy = 0;
        window_layout_from_screen(small, s, 0, &wx, &wy);
        int16_t sx = 0;
        int16_t sy = 0;
        window_layout_to_screen(small, wx, wy, &sx, &sy);
        ASSERT_LE(std::abs(sx - s), 1) << s;
    }
}

TEST(WindowLayout, DoubleSizeOnlyWhereTheDesktopHasRoom) {
    EXPECT_EQ(window_default_scale(1920, 1050), 2);
    EXPECT_EQ(window_default_scale(2560, 1400), 2);
    EXPECT_EQ(window_default_scale(1280, 1024), 1);
    EXPECT_EQ(window_default_scale(1366, 740), 1);
    EXPECT_EQ(window_default_scale(1024, 768), 1);
    EXPECT_EQ(window_default_scale(0, 0), 1);
}

}  // namespace
