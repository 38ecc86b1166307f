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

// The true-colour layer: one 0xAARRGGBB pixel per screen pixel over the 16-colour picture.
// Where a layer pixel's alpha is 0 the picture shows; elsewhere the layer's colour does.
// The picture under it is never touched, so closing what the layer shows (gfx_layer_clear)
// brings back exactly the picture that was there. The window, gfx_shown_rgb and the PNG
// writer show the two together. Opening and closing the screen clears the layer.
void gfx_layer_clear();
// Whether any layer pixel was set since the last clear.
bool gfx_layer_in_use();
// Sets the layer pixels of the rectangle (inclusive, clipped) to `argb`; alpha 0 clears them.
void gfx_layer_bar(int left, int top, int right, int bottom, uint32_t argb);
// Copies a w x h block of 0xAARRGGBB pixels with its top left at (x, y), clipped; pixels
// whose alpha is 0 leave the layer as it is (transparent texels keep what lies under them).
void gfx_layer_blit(int x, int y, int w, int h, const uint32_t* argb);
// 8x8 glyphs as outtextxy draws them, in the opaque colour 0xRRGGBB.
void gfx_layer_text(int x, int y, const char* text, uint32_t rgb);
// The layer's pixel (0 when off the screen).
uint32_t gfx_layer_pixel(int x, int y);
// The colour the window shows at a screen pixel, 0xRRGGBB: the layer's where it is set,
// the picture's palette colour elsewhere.
uint32_t gfx_shown_rgb(int x, int y);
