// The 640x480 16-colour raster device every other module draws on.
// Colours are indexes 0-15 of the standard VGA palette, which never changes.
#pragma once

#include <cstdint>

constexpr int GFX_WIDTH = 640;
constexpr int GFX_HEIGHT = 480;

enum : int { GFX_COPY_PUT = 0, GFX_XOR_PUT = 1 };

// Opens the screen (a window, or memory alone under PLOTWERK_SCRIPT) for one editing period.
void gfx_open();
// Closes it; harmless when it is not open. The console has the terminal again.
void gfx_close();
bool gfx_is_open();

void cleardevice();                          // whole screen to colour 0
void setcolor(int colour);                   // colour for lines, circles, outlines and text
int getcolor();
void setwritemode(int mode);                 // GFX_COPY_PUT or GFX_XOR_PUT (lines only)
void setlinestyle(int thickness);            // solid, width 1 or 3
void line(int x1, int y1, int x2, int y2);   // clipped to the screen
void circle(int x, int y, int radius);
// An overlay for XOR lines drawn while the picture under them is still being drawn in copy
// mode: between begin and end, lines in XOR mode go into the overlay instead of the screen,
// and end XORs the overlay's rows top..bottom-1 onto the screen and empties it. Since XOR
// drawings commute, the screen ends as if they had all been drawn after the picture.
// Copy-mode drawing in between keeps what the overlay holds; cleardevice empties it too.
void gfx_overlay_begin();
void gfx_overlay_end(int top, int bottom);
// `line` in the current colour, and the same line at width 3 XORed with `value` into the
// overlay, both in one walk along it. Meant for copy mode at width 1 inside an overlay;
// otherwise it is the two lines drawn one after the other in the current settings.
void line_and_overlay(int x1, int y1, int x2, int y2, int value);
// A thin line XORed with `value` into the overlay (onto the screen outside an overlay),
// clipped, whatever the current colour, width and write mode.
void overlay_line(int x1, int y1, int x2, int y2, int value);
void setfillstyle(int colour);               // solid fill colour for bar and bar3d
void bar(int left, int top, int right, int bottom);     // filled, no outline, inclusive
void bar3d(int left, int top, int right, int bottom);   // filled, outlined in the colour
void outtextxy(int x, int y, const char* text);         // 8x8 CP437 glyphs, top left at x, y
void putpixel(int x, int y, int colour);

// The screen as it stands: GFX_WIDTH * GFX_HEIGHT colour indexes, row by row.
const uint8_t* gfx_pixels();
int getpixel(int x, int y);
// Goes up by one on every drawing call, so a window knows when the screen changed since it
// last showed it.
uint32_t gfx_generation();
// Writes the screen as a PNG in the exact palette colours; false when it cannot.
bool gfx_write_png(const char* path);
// The palette colour of an index as 0xRRGGBB (colour 14 is 0xFFFF55).
uint32_t gfx_palette_rgb(int colour);
