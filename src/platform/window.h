// The desktop window that shows the raster device (SDL2). Only src/platform includes SDL.
#pragma once

#include <cstdint>

// Opens the resizable "Plotwerk" window (not under PLOTWERK_SCRIPT); false when it cannot.
bool window_open();
void window_close();
// Closes the window and lets go of the display altogether (at exit, and in tests before the
// display they used goes away); the next window_open connects afresh.
void window_shutdown();
bool window_is_open();
// Shows the screen in the window when it changed since the last present, at most about 60
// times a second. Called whenever the program polls or waits for input.
void window_present();
// The window must be drawn again at the next present (it was uncovered or resized).
void window_invalidate();
// Milliseconds until a present held back by the rate limit may happen; -1 when none is due.
int window_present_due_ms();
// The screen pixel under a window position (window coordinates, as mouse events give
// them), kept on the screen.
void window_mouse_to_screen(int wx, int wy, int16_t* sx, int16_t* sy);
// Puts the system's mouse pointer over a screen pixel; the window position it went to.
void window_warp_mouse(int sx, int sy, int* wx, int* wy);
// Whether a window position lies on the picture, not on the black bars around it.
bool window_picture_contains(int wx, int wy);
// Whether a window position lies on the window's outermost rows or columns, where SDL puts
// a pointer that has just left the window.
bool window_on_border(int wx, int wy);
// The window has the keyboard's input focus; the system's pointer is over the window.
bool window_has_focus();
bool window_has_pointer();
// Desktop full screen on or off (the picture stays 4:3 inside it, letterboxed).
void window_toggle_fullscreen();
// The picture's scale: a whole multiple of 640x480, the largest that fits the window and is
// at most `scale` (0 for no limit), so that every screen pixel is the same square of window
// pixels; a window too small for 640x480 shrinks the picture to fit. Also the size the
// window opens at, where the desktop has room. Kept until changed.
void window_set_scale(int scale);
// The window's title ("MAP01 — rooms.wad — Plotwerk"), now and for windows opened later.
void window_set_title(const char* title);

// Where the 640x480 screen stands inside a window: by window_layout the largest 4:3
// rectangle that fits, by window_layout_scaled the largest whole multiple (at most `scale`,
// 0 for no limit) or, when even 640x480 does not fit, window_layout's; centred, the rest
// black.
struct WindowLayout {
    int x = 0;     // left edge of the screen in the window
    int y = 0;     // top edge
    int w = 640;   // width the screen is shown at
    int h = 480;   // height
};

WindowLayout window_layout(int window_w, int window_h);
WindowLayout window_layout_scaled(int window_w, int window_h, int scale);
// A window position as a screen pixel (clamped to 0..639, 0..479) and back (the first
// window position that shows the pixel).
void window_layout_to_screen(const WindowLayout& layout, int wx, int wy, int16_t* sx,
                             int16_t* sy);
void window_layout_from_screen(const WindowLayout& layout, int sx, int sy, int* wx, int* wy);
// Whether a window position lies on the picture of the layout.
bool window_layout_contains(const WindowLayout& layout, int wx, int wy);
// The whole-number scale a new window is opened at: 2 when twice the screen fits the usable
// desktop area (with room for the window's frame), else 1.
int window_default_scale(int usable_w, int usable_h);
