// Boxes, fields, bars, text lines and the soft pointer: the pieces every menu and dialog is
// drawn with. Colours: box face 7, shadow 8, light edge 15.
#include "ui/primitives.h"

#include <cstdarg>
#include <cstdio>

#include "platform/gfx.h"
#include "platform/input.h"

TextCursor ui_text_cursor;

void ui_raised_box(int x1, int y1, int x2, int y2) {
    pointer_show(true);
    setcolor(8);
    setfillstyle(7);
    bar3d(x1, y1, x2, y2);
    // Low boxes (a field, a menu row) look cleaner without the inner bevel.
    if (y2 - y1 > 20) {
        setcolor(8);
        line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
        line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
        setcolor(15);
        line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
        line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
    }
    setcolor(15);
    line(x1, y1, x2, y1);
    line(x1, y1, x1, y2);
    setcolor(0);
}

// The corners exchanged put the white edges at the bottom and right, so the field looks
// pressed in; its negative height also leaves out the bevel.
void ui_sunken_field(int x1, int y1, int x2, int y2) {
    ui_raised_box(x2, y2, x1, y1);
    setfillstyle(0);
    bar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    setcolor(0);
}

void ui_flat_bar(int x1, int y1, int x2, int y2) {
    setfillstyle(getcolor());
    bar(x1, y1, x2, y2);
}

void ui_printf(int x, int y, const char* format, ...) {
    char text[UI_PRINTF_MAX + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (x < 0) {
        x = ui_text_cursor.x;
    }
    if (y < 0) {
        y = ui_text_cursor.y;
    }
    outtextxy(x, y, text);
    ui_text_cursor.x = static_cast<int16_t>(x);
    ui_text_cursor.y = static_cast<int16_t>(y + 10);
}

void ui_soft_pointer() {
    int px = pointer.x;
    int py = pointer.y;
    setwritemode(GFX_XOR_PUT);
    setcolor(15);
    line(px, py, px + 7, py + 16);
    line(px, py, px, py + 11);
    line(px, py, px + 8, py + 8);
    setwritemode(GFX_COPY_PUT);
}
