// How keys of a PC US keyboard become BIOS key codes: from characters, from the key names
// of scripts and from the window system's key symbols. Pure functions, shared by the
// window's event handling and the script reader.
#pragma once

#include <string>

#include "platform/keys.h"

// The key code a US keyboard gives for a printable ASCII character (space to '~'), with
// Shift where the character needs it; 0 for any other character.
KeyCode keymap_from_char(int c);

// A key of a script: one printable character, or a name (Esc, Enter, Tab, Backspace,
// Space, Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del, F1..F10, Alt+LETTER,
// Ctrl+LETTER, Ctrl+[ and Ctrl+]; the names without regard to case). 0 when the name is
// unknown.
KeyCode keymap_from_name(const std::string& name);

// The key code of an SDL key symbol with the SDL modifier bits held at the time (Shift,
// Ctrl, Alt, Caps Lock, Num Lock); 0 for keys that put nothing in the BIOS buffer
// (modifiers alone, keys a PC BIOS does not know, combinations it ignores).
KeyCode keymap_from_sdl(int sym, int mods);

// True for a code that carries a printable character (space to '~') in its low byte.
bool keymap_is_printable(KeyCode code);

// Characters come from the window system's text events, so that Shift, Caps Lock and the
// desktop's keyboard layout give the characters the user sees on the keys; key down events
// give everything else (function, cursor, Alt and Ctrl keys). A character key's code waits
// for the text event that follows it; the text event then decides the character.
struct KeyTextFilter {
    KeyCode pending = 0;    // a character key's code waiting for its text event
    bool swallow = false;   // the last key down was taken whole: its text event is dropped
};

struct FilteredKey {
    KeyCode code = 0;   // the key for the keyboard buffer
    bool alt = false;   // typed with Alt held
};

// A key down (SDL symbol and modifiers); the keys it completes go to `out` (at most 2).
int keyfilter_key_down(KeyTextFilter* filter, int sym, int mods, FilteredKey out[2]);
// A text event (UTF-8); its keys go to `out` (at most `room`).
int keyfilter_text(KeyTextFilter* filter, const char* text, FilteredKey out[], int room);
// Any other event, or the end of a batch: a character key still waiting goes out as it is.
int keyfilter_flush(KeyTextFilter* filter, FilteredKey out[1]);
