// The raster device's own start and end, below the screen that shows it: gfx_open and
// gfx_close (platform/screen.cpp) call them and open or close the window around them.
#pragma once

// Clears the pixels to colour 0 and resets the drawing state for a new editing period.
void raster_open();
// Marks the raster closed; its pixels stay as they were.
void raster_close();
