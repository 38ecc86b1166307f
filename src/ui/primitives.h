// The drawing pieces every box, dialog and menu is made of: raised panels, sunken input
// fields, flat bars, text lines at a text cursor, and the soft pointer drawn when there is
// no mouse. Everything draws straight over the screen; nothing underneath is saved.
#pragma once

#include <cstdint>

// Where the next ui_printf line goes when its caller passes a negative position.
struct TextCursor {
    int16_t x = 0;   // screen pixels; zero at program start
    int16_t y = 0;   // set to (x, y + 10) of the line just printed
};

extern TextCursor ui_text_cursor;

// The longest text ui_printf draws; longer formatted texts are cut to this many characters.
constexpr int UI_PRINTF_MAX = 119;

// A light-grey panel outlined in dark grey, white top and left edges, and an inner bevel when
// it is more than 20 pixels high. Hides the mouse cursor first (it stays hidden for the
// caller's drawing) and leaves the current colour 0.
void ui_raised_box(int x1, int y1, int x2, int y2);

// An input field: the raised box with its corners exchanged (white bottom and right edges)
// filled black inside. Leaves the current colour 0 and the fill colour black.
void ui_sunken_field(int x1, int y1, int x2, int y2);

// A solid rectangle in the current drawing colour, no outline (clears text before new text).
void ui_flat_bar(int x1, int y1, int x2, int y2);

// printf-formatted text, top left at (x, y) in the current colour; a negative x or y takes the
// text cursor's, and the cursor then moves to (x, y + 10).
void ui_printf(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The arrow drawn in XOR and colour 15 at the pointer's position; drawing it a second time at
// the same place removes it. Leaves copy mode.
void ui_soft_pointer();
