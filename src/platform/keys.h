// Every key code the program names, as the keyboard gives them: the scan code in the high
// byte, the character in the low byte (0 for function, cursor and Alt+letter keys).
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

constexpr KeyCode KEY_TAB = 0x0F09, KEY_ENTER = 0x1C0D, KEY_ESC = 0x011B, KEY_BACKSPACE = 0x0E08,
                  KEY_SPACE = 0x3920;
constexpr KeyCode KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F8 = 0x4200, KEY_F9 = 0x4300,
                  KEY_F10 = 0x4400;
constexpr KeyCode KEY_HOME = 0x4700, KEY_UP = 0x4800, KEY_PGUP = 0x4900, KEY_LEFT = 0x4B00,
                  KEY_RIGHT = 0x4D00, KEY_END = 0x4F00, KEY_DOWN = 0x5000, KEY_PGDN = 0x5100,
                  KEY_INS = 0x5200, KEY_DEL = 0x5300;
constexpr KeyCode KEY_ALT_F = 0x2100, KEY_ALT_E = 0x1200, KEY_ALT_M = 0x3200, KEY_ALT_I = 0x1700,
                  KEY_ALT_O = 0x1800, KEY_ALT_C = 0x2E00, KEY_ALT_H = 0x2300;

// Letters in lower case, for keys that stand for a typed command.
constexpr KeyCode KEY_CHAR_D = 0x2064, KEY_CHAR_E = 0x1265, KEY_CHAR_L = 0x266C,
                  KEY_CHAR_M = 0x326D, KEY_CHAR_O = 0x186F, KEY_CHAR_P = 0x1970,
                  KEY_CHAR_R = 0x1372, KEY_CHAR_S = 0x1F73, KEY_CHAR_T = 0x1474,
                  KEY_CHAR_V = 0x2F76;
// "=" and "-" as a US keyboard gives them.
constexpr KeyCode KEY_EQUALS = 0x0D3D, KEY_MINUS = 0x0C2D;
// Ctrl+Z and Ctrl+Y: the letter's scan code and its control character.
constexpr KeyCode KEY_CTRL_Z = 0x2C1A, KEY_CTRL_Y = 0x1519;
// Find and replace, and the clipboard's copy, cut and paste.
constexpr KeyCode KEY_CTRL_F = 0x2106, KEY_CTRL_R = 0x1312, KEY_CTRL_C = 0x2E03,
                  KEY_CTRL_X = 0x2D18, KEY_CTRL_V = 0x2F16;
// Save the selection as a prefab, and the list of prefabs.
constexpr KeyCode KEY_CTRL_B = 0x3002, KEY_CTRL_P = 0x1910;
constexpr KeyCode KEY_ALT_S = 0x1F00;   // the Search menu
// n and N (with Shift) step through what a find found.
constexpr KeyCode KEY_CHAR_N = 0x316E, KEY_SHIFT_N = 0x314E;

// The bracket keys: "[" and "]", with Shift "{" and "}", with Ctrl the control characters
// ESC and GS under the brackets' scan codes (so Ctrl+[ is no Esc key).
constexpr KeyCode KEY_LBRACKET = 0x1A5B, KEY_RBRACKET = 0x1B5D, KEY_LBRACE = 0x1A7B,
                  KEY_RBRACE = 0x1B7D, KEY_CTRL_LBRACKET = 0x1A1B, KEY_CTRL_RBRACKET = 0x1B1D;

// Characters of the keys matched by their low byte.
constexpr int CHAR_BACKSPACE = 0x08;
constexpr int CHAR_TAB = 0x09;
constexpr int CHAR_ENTER = 0x0D;
constexpr int CHAR_ESC = 0x1B;
constexpr int CHAR_MINUS = 0x2D;
constexpr int CHAR_CTRL_Y = KEY_CTRL_Y & 0xFF;
constexpr int CHAR_CTRL_Z = KEY_CTRL_Z & 0xFF;
constexpr int CHAR_CTRL_F = KEY_CTRL_F & 0xFF;
constexpr int CHAR_CTRL_R = KEY_CTRL_R & 0xFF;
constexpr int CHAR_CTRL_C = KEY_CTRL_C & 0xFF;
constexpr int CHAR_CTRL_X = KEY_CTRL_X & 0xFF;
constexpr int CHAR_CTRL_V = KEY_CTRL_V & 0xFF;
constexpr int CHAR_CTRL_B = KEY_CTRL_B & 0xFF;
constexpr int CHAR_CTRL_P = KEY_CTRL_P & 0xFF;
