// The desktop window that shows the raster device (SDL2). Only src/platform includes SDL.
#pragma once

#include <cstdint>

// Opens the resizable "Plotwerk" window (not under PLOTWERK_SCRIPT); false when it cannot.
bool window_open();
void window_close();
// Shows the screen in the window when it changed since the last present, at most about 60
// times a second. Called whenever the program polls or waits for input.
void window_present();
