// The PC US keyboard as the BIOS reports it: scan code in the high byte, character in the
// low byte.
#include "platform/keymap.h"

#include <SDL2/SDL_keycode.h>

#include <cctype>
#include <cstring>

namespace {

// The four letter-and-punctuation rows and the keys beside them: each character, its
// shifted form and the scan code of the first key of the row.
struct KeyRow {
    const char* plain;     // characters of the row without Shift
    const char* shifted;   // the same keys with Shift
    int first_scan;        // scan code of the row's first key; the rest follow in order
};

constexpr KeyRow KEY_ROWS[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\", "|", 0x2B},
    {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C},
};

struct CharKey {
    int scan = 0;          // 0: the character is on no key
    bool shifted = false;  // typed with Shift
};

CharKey char_key(int c) {
    if (c == ' ') {
        return {0x39, false};
    }
    for (const KeyRow& row : KEY_ROWS) {
        for (int i = 0; row.plain[i] != 0; ++i) {
            if (row.plain[i] == c) {
                return {row.first_scan + i, false};
            }
            if (row.shifted[i] == c) {
                return {row.first_scan + i, true};
            }
        }
    }
    return {};
}

// The unshifted character of the key with a given scan code (letters lower case), or 0.
int scan_plain_char(int scan) {
    for (const KeyRow& row : KEY_ROWS) {
        int n = static_cast<int>(std::strlen(row.plain));
        if (scan >= row.first_scan && scan < row.first_scan + n) {
            return row.plain[scan - row.first_scan];
        }
    }
    return scan == 0x39 ? ' ' : 0;
}

int shifted_char(int plain) {
    for (const KeyRow& row : KEY_ROWS) {
        const char* at = std::strchr(row.plain, plain);
        if (plain != 0 && at != nullptr) {
            return row.shifted[at - row.plain];
        }
    }
    return plain;
}

KeyCode code(int scan, int character) {
    return static_cast<KeyCode>(((scan & 0xFF) << 8) | (character & 0xFF));
}

// The keys named in scripts that carry no character of their own.
struct NamedKey {
    const char* name;
    KeyCode key;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"esc", KEY_ESC},        {"enter", KEY_ENTER}, {"tab", KEY_TAB},
    {"backspace", KEY_BACKSPACE}, {"space", 0x3920}, {"up", KEY_UP},
    {"down", KEY_DOWN},      {"left", KEY_LEFT},   {"right", KEY_RIGHT},
    {"pgup", KEY_PGUP},      {"pgdn", KEY_PGDN},   {"home", KEY_HOME},
    {"end", KEY_END},        {"ins", KEY_INS},     {"del", KEY_DEL},
};

bool same_name(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return true;
}

// The grey cursor block and the keypad without Num Lock: scan codes as BIOS function 0
// reports them (the enhanced keyboard's E0 prefix dropped).
int cursor_scan(int sym) {
    switch (sym) {
        case SDLK_HOME: case SDLK_KP_7: return 0x47;
        case SDLK_UP: case SDLK_KP_8: return 0x48;
        case SDLK_PAGEUP: case SDLK_KP_9: return 0x49;
        case SDLK_LEFT: case SDLK_KP_4: return 0x4B;
        case SDLK_RIGHT: case SDLK_KP_6: return 0x4D;
        case SDLK_END: case SDLK_KP_1: return 0x4F;
        case SDLK_DOWN: case SDLK_KP_2: return 0x50;
        case SDLK_PAGEDOWN: case SDLK_KP_3: return 0x51;
        case SDLK_INSERT: case SDLK_KP_0: return 0x52;
        case SDLK_DELETE: case SDLK_KP_PERIOD: return 0x53;
        default: return 0;
    }
}

bool is_keypad_digit(int sym) {
    return sym == SDLK_KP_0 || sym == SDLK_KP_1 || sym == SDLK_KP_2 || sym == SDLK_KP_3 ||
           sym == SDLK_KP_4 || sym == SDLK_KP_5 || sym == SDLK_KP_6 || sym == SDLK_KP_7 ||
           sym == SDLK_KP_8 || sym == SDLK_KP_9 || sym == SDLK_KP_PERIOD;
}

int keypad_char(int sym) {
    if (sym == SDLK_KP_PERIOD) {
        return '.';
    }
    if (sym == SDLK_KP_0) {
        return '0';
    }
    return '1' + (sym - SDLK_KP_1);
}

// Ctrl with a cursor key: the codes of BIOS function 0 (Ctrl+Up/Down/Ins/Del it drops).
int ctrl_cursor_scan(int scan) {
    switch (scan) {
        case 0x47: return 0x77;
        case 0x49: return 0x84;
        case 0x4B: return 0x73;
        case 0x4D: return 0x74;
        case 0x4F: return 0x75;
        case 0x51: return 0x76;
        default: return 0;
    }
}

}  // namespace

KeyCode keymap_from_char(int c) {
    CharKey key = char_key(c);
    if (key.scan == 0 || c < 0x20 || c > 0x7E) {
        return 0;
    }
    return code(key.scan, c);
}

KeyCode keymap_from_name(const std::string& name) {
    if (name.size() == 1) {
        return keymap_from_char(static_cast<unsigned char>(name[0]));
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (same_name(name, named.name)) {
            return named.key;
        }
    }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 10) {
                return 0;
            }
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 10 && name[1] != '0') {
            return code(0x3A + n, 0);
        }
        return 0;
    }
    if (name.size() == 5 && same_name(name.substr(0, 4), "alt+")) {
        int letter = std::tolower(static_cast<unsigned char>(name[4]));
        if (letter >= 'a' && letter <= 'z') {
            return code(char_key(letter).scan, 0);
        }
    }
    // Ctrl with a letter gives the letter's scan code and its control character, 1 to 26.
    if (name.size() == 6 && same_name(name.substr(0, 5), "ctrl+")) {
        int letter = std::tolower(static_cast<unsigned char>(name[5]));
        if (letter >= 'a' && letter <= 'z') {
            return code(char_key(letter).scan, letter - 'a' + 1);
        }
        if (letter == '[' || letter == ']') {
            return letter == '[' ? KEY_CTRL_LBRACKET : KEY_CTRL_RBRACKET;
        }
    }
    return 0;
}

KeyCode keymap_from_sdl(int sym, int mods) {
    bool shift = (mods & KMOD_SHIFT) != 0;
    bool ctrl = (mods & KMOD_CTRL) != 0;
    bool alt = (mods & KMOD_ALT) != 0;
    bool caps = (mods & KMOD_CAPS) != 0;
    bool num = (mods & KMOD_NUM) != 0;

    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        int n = sym - SDLK_F1;
        // F1..F10 are 3B..44; with Shift 54.., Ctrl 5E.., Alt 68..
        int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return code(base + n, 0);
    }
    switch (sym) {
        case SDLK_ESCAPE: return alt ? 0 : KEY_ESC;
        case SDLK_RETURN: case SDLK_KP_ENTER: return alt ? 0 : ctrl ? code(0x1C, 0x0A) : KEY_ENTER;
        case SDLK_BACKSPACE: return alt ? 0 : ctrl ? code(0x0E, 0x7F) : KEY_BACKSPACE;
        case SDLK_TAB: return alt || ctrl ? 0 : shift ? code(0x0F, 0) : KEY_TAB;
        case SDLK_KP_PLUS: return alt || ctrl ? 0 : code(0x4E, '+');
        case SDLK_KP_MINUS: return alt || ctrl ? 0 : code(0x4A, '-');
        case SDLK_KP_MULTIPLY: return alt || ctrl ? 0 : code(0x37, '*');
        case SDLK_KP_DIVIDE: return alt || ctrl ? 0 : code(0x35, '/');
        default: break;
    }
    if (is_keypad_digit(sym) && num && !shift && !ctrl && !alt) {
        int scan = sym == SDLK_KP_5 ? 0x4C : cursor_scan(sym);
        return code(scan, keypad_char(sym));
    }
    int scan = cursor_scan(sym);
    if (scan != 0) {
        if (alt) {
            return 0;
        }
        if (ctrl) {
            scan = ctrl_cursor_scan(scan);
            return scan == 0 ? 0 : code(scan, 0);
        }
        return code(scan, 0);
    }
    if (sym < 0x20 || sym > 0x7E) {
        return 0;   // modifiers, keypad 5 without Num Lock, keys beyond the PC set
    }

    // A character key. SDL names it by its unshifted character; a symbol that is a
    // shifted character already (some layouts) keeps it.
    int plain = std::tolower(sym);
    CharKey key = char_key(plain);
    if (key.scan == 0) {
        return 0;
    }
    bool letter = plain >= 'a' && plain <= 'z';
    if (alt) {
        if (letter) {
            return code(key.scan, 0);
        }
        // Alt with the digit row: 1..0, - and = are 78..83; other keys give nothing.
        if (!key.shifted && key.scan >= 0x02 && key.scan <= 0x0D) {
            return code(0x76 + key.scan, 0);
        }
        return 0;
    }
    if (ctrl) {
        // The brackets give their control characters as a PC BIOS does.
        if (plain == '[' || plain == ']') {
            return plain == '[' ? KEY_CTRL_LBRACKET : KEY_CTRL_RBRACKET;
        }
        return letter ? code(key.scan, plain - 'a' + 1) : 0;
    }
    if (key.shifted) {
        return code(key.scan, plain);
    }
    int character = scan_plain_char(key.scan);
    bool upper = letter ? (shift != caps) : shift;
    if (upper) {
        character = shifted_char(character);
    }
    return code(key.scan, character);
}

bool keymap_is_printable(KeyCode key) {
    int c = key & 0xFF;
    return c >= 0x20 && c <= 0x7E;
}

int keyfilter_flush(KeyTextFilter* filter, FilteredKey out[1]) {
    if (filter->pending == 0) {
        return 0;
    }
    out[0] = {filter->pending, false};
    filter->pending = 0;
    return 1;
}

int keyfilter_key_down(KeyTextFilter* filter, int sym, int mods, FilteredKey out[2]) {
    int count = keyfilter_flush(filter, out);
    filter->swallow = false;
    KeyCode key = keymap_from_sdl(sym, mods);
    if (key == 0) {
        return count;   // a dead key or one a PC lacks: its text, if any, still counts
    }
    if (keymap_is_printable(key) && (mods & (KMOD_ALT | KMOD_CTRL)) == 0) {
        filter->pending = key;
        return count;
    }
    out[count] = {key, (mods & KMOD_ALT) != 0};
    filter->swallow = true;
    return count + 1;
}

int keyfilter_text(KeyTextFilter* filter, const char* text, FilteredKey out[], int room) {
    int count = 0;
    bool one_ascii = text[0] != 0 && text[1] == 0 && keymap_from_char(text[0]) != 0;
    if (filter->pending != 0) {
        if (one_ascii && room > 0) {
            // Same character: keep the key's own scan code (a keypad digit stays one).
            KeyCode typed = (filter->pending & 0xFF) == static_cast<unsigned char>(text[0])
                                ? filter->pending
                                : keymap_from_char(text[0]);
            out[count++] = {typed, false};
        }
        // A character a PC keyboard cannot type gives no key at all.
        filter->pending = 0;
    } else if (!filter->swallow) {
        // Text without a key down of its own: an input method's characters.
        for (const char* c = text; *c != 0 && count < room; ++c) {
            KeyCode key = keymap_from_char(static_cast<unsigned char>(*c));
            if (key != 0) {
                out[count++] = {key, false};
            }
        }
    }
    filter->swallow = false;
    return count;
}
