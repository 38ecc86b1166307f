// The screen primitives pixel for pixel: the raised box with and without its bevel, the
// sunken field, the flat bar, text lines at the text cursor and the soft pointer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/input.h"
#include "support/screen_copy.h"
#include "support/script_input.h"
#include "ui/primitives.h"

namespace {
// The device in its opening state and the text cursor as it starts.
void screen_and_cursor_reset() {
    screen_reset();
    ui_text_cursor = {};
}

// What a raised box from (x1, y1) to (x2, y2), x1 < x2 and y1 < y2, shows at (x, y).
int raised_box_pixel(int x1, int y1, int x2, int y2, int x, int y) {
    if (y == y1 || x == x1) {
        return 15;   // the light top and left edges, drawn last
    }
    if (y == y2 || x == x2) {
        return 8;    // the dark outline at the bottom and right
    }
    if (y2 - y1 > 20) {
        // The light inner lines are drawn after the dark ones and win where they meet.
        if (x == x1 + 1 || y == y1 + 1) {
            return 15;
        }
        if (y == y2 - 1 || x == x2 - 1) {
            return 8;
        }
    }
    return 7;
}
}  // namespace

TEST(UiBoxes, RaisedBoxHasTheInnerBevelOnlyWhenMoreThan20High) {
    ScriptedInput script("key a\n");
    pointer_reset();
    pointer_show(false);
    for (int height : {20, 21, 40, 5}) {
        screen_and_cursor_reset();
        screen_noise(static_cast<uint32_t>(height));
        Screen before = screen_copy();
        int x1 = 50, y1 = 60, x2 = 150, y2 = 60 + height;
        ui_raised_box(x1, y1, x2, y2);
        EXPECT_EQ(getcolor(), 0);
        int wrong = 0;
        for (int y = y1 - 3; y <= y2 + 3; ++y) {
            for (int x = x1 - 3; x <= x2 + 3; ++x) {
                bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
                int want = inside ? raised_box_pixel(x1, y1, x2, y2, x, y)
                                  : before[static_cast<std::size_t>(y * GFX_WIDTH + x)];
                wrong += getpixel(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << "height " << height;
        // The bevel's own pixels, spelled out for the two heights that matter.
        if (height == 21) {
            EXPECT_EQ(getpixel(x1 + 1, y1 + 5), 15);
            EXPECT_EQ(getpixel(x1 + 5, y1 + 1), 15);
            EXPECT_EQ(getpixel(x2 - 1, y1 + 5), 8);
            EXPECT_EQ(getpixel(x1 + 5, y2 - 1), 8);
        } else if (height == 20) {
            EXPECT_EQ(getpixel(x1 + 1, y1 + 5), 7);
            EXPECT_EQ(getpixel(x1 + 5, y1 + 1), 7);
            EXPECT_EQ(getpixel(x2 - 1, y1 + 5), 7);
            EXPECT_EQ(getpixel(x1 + 5, y2 - 1), 7);
        }
    }
    // The mouse cursor is hidden for the caller's drawing.
    EXPECT_FALSE(pointer_visible());
}

TEST(UiBoxes, SunkenFieldIsDarkAboveLightBelowAndBlackInside) {
    ScriptedInput script("key a\n");
    pointer_reset();
    screen_and_cursor_reset();
    screen_noise(5u);
    ui_sunken_field(100, 100, 200, 140);   // tall enough that a bevel would show
    EXPECT_EQ(getcolor(), 0);
    for (int x = 100; x <= 200; ++x) {
        EXPECT_EQ(getpixel(x, 100), x == 200 ? 15 : 8) << x;   // top dark, meets the white right
        EXPECT_EQ(getpixel(x, 140), 15) << x;                   // bottom white
    }
    for (int y = 100; y <= 140; ++y) {
        EXPECT_EQ(getpixel(100, y), y == 140 ? 15 : 8) << y;   // left dark
        EXPECT_EQ(getpixel(200, y), 15) << y;                  // right white
    }
    int wrong = 0;
    for (int y = 101; y <= 139; ++y) {
        for (int x = 101; x <= 199; ++x) {
            wrong += getpixel(x, y) != 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The fill is black afterwards.
    bar(0, 0, 3, 3);
    EXPECT_EQ(getpixel(0, 0), 0);
}

TEST(UiBoxes, FlatBarFillsInTheCurrentColourWithoutOutline) {
    screen_and_cursor_reset();
    setcolor(3);
    setfillstyle(12);
    ui_flat_bar(10, 10, 20, 15);
    for (int y = 8; y <= 17; ++y) {
        for (int x = 8; x <= 22; ++x) {
            bool in = x >= 10 && x <= 20 && y >= 10 && y <= 15;
            EXPECT_EQ(getpixel(x, y), in ? 3 : 0) << x << "," << y;
        }
    }
}

TEST(UiText, PrintfFormatsAndMovesTheTextCursorDownTenPixels) {
    // What outtextxy draws for the same texts.
    screen_and_cursor_reset();
    setcolor(14);
    outtextxy(0, 0, "x=12 y=-7");
    outtextxy(0, 10, "second");
    outtextxy(200, 300, "placed");
    outtextxy(200, 310, "next");
    outtextxy(200, 50, "keeps y");
    Screen expected = screen_copy();

    screen_and_cursor_reset();
    setcolor(14);
    ui_printf(-1, -1, "x=%d y=%d", 12, -7);   // the very first text goes to (0, 0)
    ui_printf(-1, -1, "%s", "second");
    EXPECT_EQ(ui_text_cursor.x, 0);
    EXPECT_EQ(ui_text_cursor.y, 20);
    ui_printf(200, 300, "placed");
    ui_printf(-1, -1, "next");
    EXPECT_EQ(ui_text_cursor.x, 200);
    EXPECT_EQ(ui_text_cursor.y, 320);
    ui_text_cursor.y = 50;
    ui_printf(-5, -5, "keeps %c", 'y');   // each negative coordinate takes the cursor's
    EXPECT_EQ(screen_copy(), expected);
    EXPECT_EQ(ui_text_cursor.y, 60);
}

TEST(UiText, PrintfCutsLongTextsAt119Characters) {
    std::string line(300, 'M');
    screen_and_cursor_reset();
    outtextxy(0, 0, std::string(119, 'M').c_str());
    outtextxy(-119 * 8 + 600, 20, std::string(119, 'M').c_str());
    Screen expected = screen_copy();
    screen_and_cursor_reset();
    ui_printf(0, 0, "%s", line.c_str());
    // A text cursor left of the screen brings the cut into view: the 119th character ends
    // at x 600.
    ui_text_cursor.x = -119 * 8 + 600;
    ui_printf(-1, 20, "%s", line.c_str());
    EXPECT_EQ(screen_copy(), expected);
}

TEST(UiSoftPointer, DrawnTwiceLeavesTheScreenAsBefore) {
    ScriptedInput script("nomouse\nkey a\n");
    pointer_reset();
    for (auto [x, y] : {std::pair{320, 240}, std::pair{0, 0}, std::pair{635, 470}}) {
        screen_and_cursor_reset();
        screen_noise(11u);
        Screen before = screen_copy();
        pointer.x = static_cast<int16_t>(x);
        pointer.y = static_cast<int16_t>(y);
        setcolor(4);
        ui_soft_pointer();
        Screen shown = screen_copy();
        EXPECT_NE(shown, before);
        // The tip is XORed by three lines, the shaft ends by one.
        auto at = [&](const Screen& s, int px, int py) {
            return s[static_cast<std::size_t>(py * GFX_WIDTH + px)];
        };
        EXPECT_EQ(at(shown, x, y), at(before, x, y) ^ 15);
        if (x + 8 < GFX_WIDTH && y + 16 < GFX_HEIGHT) {
            EXPECT_EQ(at(shown, x, y + 11), at(before, x, y + 11) ^ 15);
            EXPECT_EQ(at(shown, x + 8, y + 8), at(before, x + 8, y + 8) ^ 15);
            EXPECT_EQ(at(shown, x + 7, y + 16), at(before, x + 7, y + 16) ^ 15);
        }
        ui_soft_pointer();
        EXPECT_EQ(screen_copy(), before);
        // Copy mode again afterwards.
        setcolor(2);
        line(x, y, x, y);
        EXPECT_EQ(getpixel(x, y), 2);
    }
}
