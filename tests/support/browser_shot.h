// Checks of the texture browser's screenshots: a cell's thumbnail shown texel for texel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "props/texture_browser.h"
#include "support/screen_rgb.h"

// The two squares of the checkerboard that shows through see-through texels.
constexpr uint32_t BROWSER_CHECK_LIGHT = 0x9C9C9C;
constexpr uint32_t BROWSER_CHECK_DARK = 0x646464;

// Top left of the thumbnail area of grid cell `slot` (0 top left, row by row).
inline int browser_thumb_left(int slot) {
    return BROWSER_GRID_LEFT + (slot % BROWSER_COLUMNS) * BROWSER_CELL_WIDTH + BROWSER_THUMB_DX;
}
inline int browser_thumb_top(int slot) {
    return BROWSER_GRID_TOP + (slot / BROWSER_COLUMNS) * BROWSER_CELL_HEIGHT + BROWSER_THUMB_DY;
}

// The browser's cell `slot` of the first page shows `name`'s thumbnail, texel for texel,
// with a checkerboard where the texture is see-through.
inline void expect_thumbnail_shown(const RgbShot& shot, int slot, BrowserKind kind,
                            const std::string& name) {
    const Thumbnail& thumb = browser_thumbnail(kind, name);
    const Picture& p = thumb.picture;
    int left = browser_thumb_left(slot);
    int top = browser_thumb_top(slot);
    int wrong = 0;
    int opaque = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            uint32_t texel = p.pixels[static_cast<std::size_t>(y * p.width + x)];
            if ((texel >> 24) != 0) {
                wrong += shot.at(left + x, top + y) != (texel & 0xFFFFFFu);
                ++opaque;
            } else {
                uint32_t shown = shot.at(left + x, top + y);
                wrong += shown != BROWSER_CHECK_LIGHT && shown != BROWSER_CHECK_DARK;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << name;
    EXPECT_GT(opaque, std::min(100, p.width * p.height / 2)) << name << " shows almost nothing";
}
