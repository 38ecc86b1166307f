// Keyboard and pointer as the editor polls them: BIOS-style key codes and a mouse in
// 640x480 screen pixels.
#pragma once

#include <cstdint>

// Scan code in the high byte, character in the low byte (0 for function, cursor and
// Alt+letter keys).
using KeyCode = uint16_t;

constexpr KeyCode KEY_TAB = 0x0F09, KEY_ENTER = 0x1C0D, KEY_ESC = 0x011B, KEY_BACKSPACE = 0x0E08;
constexpr KeyCode KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F8 = 0x4200, KEY_F9 = 0x4300,
                  KEY_F10 = 0x4400;
constexpr KeyCode KEY_HOME = 0x4700, KEY_UP = 0x4800, KEY_PGUP = 0x4900, KEY_LEFT = 0x4B00,
                  KEY_RIGHT = 0x4D00, KEY_END = 0x4F00, KEY_DOWN = 0x5000, KEY_PGDN = 0x5100,
                  KEY_INS = 0x5200, KEY_DEL = 0x5300;
constexpr KeyCode KEY_ALT_F = 0x2100, KEY_ALT_E = 0x1200, KEY_ALT_M = 0x3200, KEY_ALT_I = 0x1700,
                  KEY_ALT_O = 0x1800, KEY_ALT_C = 0x2E00, KEY_ALT_H = 0x2300;

constexpr int SHIFT_ALT = 0x08;
constexpr int SHIFT_SCROLL_LOCK = 0x10;

struct PointerState {
    int16_t x = 320;           // screen pixels
    int16_t y = 240;
    bool has_mouse = false;    // set by pointer_reset
    bool soft_pointer = false; // the editor draws its own arrow (no mouse)
};

extern PointerState pointer;

bool key_peek();          // a key waits; removes nothing
KeyCode key_read();       // waits for and removes the next key
int key_shift_state();    // SHIFT_ALT held, SHIFT_SCROLL_LOCK on

void pointer_reset();                 // sets pointer.has_mouse
void pointer_show(bool hide);         // hide counter as a mouse driver keeps it
void pointer_read(int16_t* x, int16_t* y, int* buttons);   // any output may be null
void pointer_move(int16_t x, int16_t y);

// Memory the system can still give the program, in bytes, capped at 0xFFFFFFFF.
uint32_t platform_free_memory();

// Scripted input (PLOTWERK_SCRIPT=FILE, or text given directly by tests): one event a line,
// "key NAME...", "text STRING", "mouse X Y [BUTTONS]", "wait N", "shot FILE.png", "nomouse".
// While a script is loaded no window opens and all keys and pointer input come from it;
// when it runs dry and the program asks for input, "script ended" goes to standard error
// and the program exits with code 3.
bool input_script_active();
void input_script_load_text(const char* text);
void input_script_load_file(const char* path);
// Forgets any loaded script and all input state (tests).
void input_reset();
