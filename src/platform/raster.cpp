// The in-memory 640x480 screen of colour indexes.
#include "platform/gfx.h"

#include <cstring>

namespace {
struct RasterState {
    uint8_t pixels[GFX_WIDTH * GFX_HEIGHT] = {};   // colour index per pixel, row by row
    bool open = false;                             // between gfx_open and gfx_close
};
RasterState raster;
}  // namespace

bool gfx_is_open() {
    return raster.open;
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
}

void gfx_close() {
    raster.open = false;
}
