// Helpers for the menu and dialog tests: scripted keys and mouse in-process, a copy of
// the in-memory screen, and checks that a text stands at an exact place in one colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/input.h"
#include "support/screen_copy.h"

// Background the tests paint before a dialog, so that box edges stand out against it.
constexpr int PROBE_BACKGROUND = 4;

// Thrown when the code under test asks for more input than its script holds, so that the
// test fails instead of the whole test program ending.
struct ScriptRanDry {};

inline void script_ran_dry(ScriptEnd) {
    throw ScriptRanDry{};
}

// Loads `script` as the input and opens a fresh screen painted in PROBE_BACKGROUND.
// Every script ends with an F10 that script_consumed() expects to find still unread.
inline void script_start(const std::string& script) {
    input_reset();
    input_script_end_hook = script_ran_dry;
    ASSERT_TRUE(input_script_load_text((script + "\nkey F10\n").c_str())) << script;
    gfx_open();
    pointer_reset();
    cleardevice();
    setfillstyle(PROBE_BACKGROUND);
    bar(0, 0, GFX_WIDTH - 1, GFX_HEIGHT - 1);
    setcolor(0);
}

// True when the code under test read exactly the script's input and left the closing F10.
inline bool script_consumed() {
    return key_read() == KEY_F10;
}

inline int screen_at(const Screen& screen, int x, int y) {
    if (x < 0 || y < 0 || x >= GFX_WIDTH || y >= GFX_HEIGHT) {
        return -1;
    }
    return screen[static_cast<size_t>(y * GFX_WIDTH + x)];
}

// Whether `screen` shows `text` with its top left at (x, y) in `colour`: every pixel of the
// glyphs in that colour and no other pixel of the text's cells in it. The glyphs are found
// by drawing the text afresh, which wipes the live screen (the copy is what is checked).
inline testing::AssertionResult text_at(const Screen& screen, int x, int y,
                                        const std::string& text, int colour) {
    cleardevice();
    setwritemode(GFX_COPY_PUT);
    setcolor(1);
    outtextxy(x, y, text.c_str());
    int lit = 0;
    for (int py = y; py < y + 8; py++) {
        for (int px = x; px < x + 8 * static_cast<int>(text.size()); px++) {
            bool glyph = getpixel(px, py) == 1;
            int seen = screen_at(screen, px, py);
            if (glyph) {
                lit++;
            }
            if (glyph != (seen == colour)) {
                return testing::AssertionFailure()
                       << "\"" << text << "\" at (" << x << ", " << y << ") in colour " << colour
                       << ": pixel (" << px << ", " << py << ") is " << seen
                       << (glyph ? " inside a glyph" : " outside the glyphs");
            }
        }
    }
    if (lit == 0) {
        return testing::AssertionFailure() << "\"" << text << "\" has no visible glyphs";
    }
    return testing::AssertionSuccess();
}

// The number of pixels of `colour` in the inclusive rectangle.
inline int colour_count(const Screen& screen, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) {
            n += screen_at(screen, x, y) == colour ? 1 : 0;
        }
    }
    return n;
}
