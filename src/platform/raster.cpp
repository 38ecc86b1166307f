// The in-memory 640x480 screen of colour indexes.
#include "platform/gfx.h"

#include <cstring>

#include "platform/input.h"
#include "platform/window.h"

namespace {
struct RasterState {
    uint8_t pixels[GFX_WIDTH * GFX_HEIGHT] = {};   // colour index per pixel, row by row
    bool open = false;                             // between gfx_open and gfx_close
    uint32_t generation = 0;                       // bumped by every drawing call
};
RasterState raster;
}  // namespace

bool gfx_is_open() {
    return raster.open;
}

uint32_t gfx_generation() {
    return raster.generation;
}

const uint8_t* gfx_pixels() {
    return raster.pixels;
}

int getpixel(int x, int y) {
    if (x < 0 || y < 0 || x >= GFX_WIDTH || y >= GFX_HEIGHT) {
        return 0;
    }
    return raster.pixels[y * GFX_WIDTH + x];
}

void gfx_open() {
    std::memset(raster.pixels, 0, sizeof raster.pixels);
    raster.open = true;
    ++raster.generation;
    // Under a script the screen lives in memory alone.
    if (!input_script_active()) {
        window_open();
    }
}

void gfx_close() {
    window_close();
    raster.open = false;
}
