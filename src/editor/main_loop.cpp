// The editor's main loop.
#include "editor/editor.h"

#include <cstdio>

#include "map/map_data.h"
#include "platform/gfx.h"
#include "platform/input.h"

namespace {

// The pointer position and the last key, in the bar at the top.
void show_readout(int16_t x, int16_t y, int buttons, KeyCode key) {
    char text[64];
    std::snprintf(text, sizeof text, "%3d, %3d  buttons %d  key %04X", x, y, buttons, key);
    setfillstyle(7);
    bar(200, 4, 639, 12);
    setcolor(1);
    outtextxy(200, 4, text);
}

}  // namespace

// Until the loop proper exists, an editing period shows that screen, keys and pointer
// work: a bar with the pointer position and the last key, until Esc; then it releases
// the map it was given.
void editor_run() {
    pointer_show(true);
    cleardevice();
    setfillstyle(7);
    bar(0, 0, 639, 16);
    setcolor(0);
    outtextxy(8, 4, "Plotwerk");
    setcolor(15);
    line(0, 20, 639, 20);
    line(0, 479, 639, 479);
    line(0, 20, 0, 479);
    line(639, 20, 639, 479);
    setcolor(14);
    outtextxy(240, 236, "Esc returns to the console");
    int16_t x = pointer.x;
    int16_t y = pointer.y;
    int buttons = 0;
    KeyCode key = 0;
    show_readout(x, y, buttons, key);
    pointer_show(false);
    for (;;) {
        int16_t new_x = x;
        int16_t new_y = y;
        int new_buttons = buttons;
        if (pointer.has_mouse) {
            pointer_read(&new_x, &new_y, &new_buttons);
        }
        bool changed = new_x != x || new_y != y || new_buttons != buttons;
        if (key_peek()) {
            key = key_read();
            changed = true;
        }
        if (changed) {
            x = new_x;
            y = new_y;
            buttons = new_buttons;
            pointer_show(true);
            show_readout(x, y, buttons, key);
            pointer_show(false);
        }
        if ((key & 0xFF) == 0x1B) {
            break;
        }
    }
    pointer_show(true);
    map_free();
}
