// Opening and closing the screen of an editing period: the raster in memory, and the window
// that shows it unless a script drives the program.
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "platform/window.h"

void gfx_open() {
    raster_open();
    gfx_layer_clear();
    // Under a script the screen lives in memory alone.
    if (!input_script_active()) {
        window_open();
    }
}

void gfx_close() {
    window_close();
    raster_close();
    gfx_layer_clear();
}
