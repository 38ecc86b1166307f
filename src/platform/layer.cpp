// The true-colour layer over the 16-colour picture: its pixels, its drawing operations and
// the colour the two show together.
#include "platform/layer.h"

#include <cstring>

#include "platform/font.h"
#include "platform/gfx.h"

namespace {
// The single layer behind every function here. While in_use is false all pixels are 0, which lets
// a clear skip the memset and layer_pixels return null. The reverse does not hold: a bar of alpha
// 0 also sets in_use.
struct LayerState {
    uint32_t pixels[GFX_WIDTH * GFX_HEIGHT] = {};  // 0xAARRGGBB; alpha 0 lets the picture show
    bool in_use = false;                           // a pixel was set since the last clear
    uint32_t generation = 0;                       // bumped by every layer call that draws
};
LayerState layer;

bool on_screen(int x, int y) {
    return x >= 0 && y >= 0 && x < GFX_WIDTH && y < GFX_HEIGHT;
}
}  // namespace

uint32_t layer_generation() {
    return layer.generation;
}

const uint32_t* layer_pixels() {
    return layer.in_use ? layer.pixels : nullptr;
}

void gfx_layer_clear() {
    if (layer.in_use) {
        std::memset(layer.pixels, 0, sizeof layer.pixels);
        layer.in_use = false;
    }
    ++layer.generation;
}

bool gfx_layer_in_use() {
    return layer.in_use;
}

// Both corners are inclusive, so left -5 and right 3 fill columns 0 to 3. Pixels are replaced, not
// blended: an argb with alpha 0 uncovers the picture again.
void gfx_layer_bar(int left, int top, int right, int bottom, uint32_t argb) {
    ++layer.generation;
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right >= GFX_WIDTH ? GFX_WIDTH - 1 : right;
    bottom = bottom >= GFX_HEIGHT ? GFX_HEIGHT - 1 : bottom;
    if (left > right || top > bottom) {
        return;
    }
    layer.in_use = true;
    for (int y = top; y <= bottom; ++y) {
        uint32_t* row = layer.pixels + y * GFX_WIDTH;
        for (int x = left; x <= right; ++x) {
            row[x] = argb;
        }
    }
}

void gfx_layer_blit(int x, int y, int w, int h, const uint32_t* argb) {
    ++layer.generation;
    if (argb == nullptr || w <= 0 || h <= 0) {
        return;
    }
    // Only the part on the screen is walked: a wide sky placed far left costs nothing.
    int first_col = x < 0 ? -x : 0;
    int first_row = y < 0 ? -y : 0;
    // With x = GFX_WIDTH - 4 and w = 10 this gives 4, so columns 0 to 3 are copied. For an image
    // wholly off one side the end is not above the start, and nothing is copied.
    int last_col = x + w > GFX_WIDTH ? GFX_WIDTH - x : w;
    int last_row = y + h > GFX_HEIGHT ? GFX_HEIGHT - y : h;
    for (int row = first_row; row < last_row; ++row) {
        // Source rows are w pixels apart even when clipping copies fewer.
        const uint32_t* source = argb + static_cast<std::ptrdiff_t>(row) * w;
        uint32_t* target = layer.pixels + (y + row) * GFX_WIDTH + x;
        for (int col = first_col; col < last_col; ++col) {
            // Alpha 0 leaves the layer's earlier pixel; any other value is stored whole,
            // unblended.
            if ((source[col] >> 24) != 0) {
                target[col] = source[col];
                layer.in_use = true;
            }
        }
    }
}

void gfx_layer_text(int x, int y, const char* text, uint32_t rgb) {
    ++layer.generation;
    if (text == nullptr) {
        return;
    }
    uint32_t colour = 0xFF000000u | rgb;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;
         ++p, x += 8) {
        // x only grows, so the remaining characters are off screen too; those left of the screen
        // must still be stepped over.
        if (x >= GFX_WIDTH) {
            break;
        }
        const uint8_t* glyph = font_glyph(*p);
        if (glyph == nullptr) {
            return;
        }
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                // Bit 7 is the leftmost column: a row of 0x81 sets columns 0 and 7. Clear bits
                // leave the layer untouched.
                if ((glyph[row] & (0x80 >> col)) != 0 && on_screen(x + col, y + row)) {
                    layer.pixels[(y + row) * GFX_WIDTH + x + col] = colour;
                    layer.in_use = true;
                }
            }
        }
    }
}

uint32_t gfx_layer_pixel(int x, int y) {
    return on_screen(x, y) ? layer.pixels[y * GFX_WIDTH + x] : 0;
}

uint32_t gfx_shown_rgb(int x, int y) {
    if (!on_screen(x, y)) {
        return 0;
    }
    uint32_t over = layer.pixels[y * GFX_WIDTH + x];
    // Any nonzero alpha hides the picture completely: 0x01102030 shows as 0x102030.
    return (over >> 24) != 0 ? over & 0xFFFFFFu : gfx_palette_rgb(getpixel(x, y));
}
