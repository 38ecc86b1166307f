// The in-memory screen for drawing tests: a copy of its pixels, the device put back in its
// opening state without opening a window, and random colours everywhere.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gfx.h"

using Screen = std::vector<uint8_t>;

inline Screen screen_copy() {
    const uint8_t* pixels = gfx_pixels();
    return Screen(pixels, pixels + GFX_WIDTH * GFX_HEIGHT);
}

// The device in its opening state: cleared, white pen and fill, copy mode, solid lines.
inline void screen_reset() {
    cleardevice();
    setcolor(15);
    setfillstyle(15);
    setwritemode(GFX_COPY_PUT);
    setlinestyle(1);
}

// Random colours everywhere, so that XOR and "leaves the rest alone" are visible.
inline void screen_noise(uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            putpixel(x, y, static_cast<int>(rng() & 15));
        }
    }
}
