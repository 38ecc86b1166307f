// Keys of a PC US keyboard as BIOS key codes: from window key symbols, script names and
// characters.
#include "platform/keymap.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

struct SdlCase {
    int sym;
    int mods;
    KeyCode expected;
};

TEST(Keymap, SdlKeysWithModifiersGiveBiosCodes) {
    const SdlCase cases[] = {
        // letters: Shift and Caps Lock, and both cancelling
        {SDLK_a, 0, 0x1E61}, {SDLK_a, KMOD_LSHIFT, 0x1E41}, {SDLK_a, KMOD_CAPS, 0x1E41},
        {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 0x1E61}, {SDLK_q, 0, 0x1071}, {SDLK_m, 0, 0x326D},
        {SDLK_z, KMOD_LSHIFT, 0x2C5A},
        // digits and punctuation: Caps Lock leaves them alone, Shift gives the US forms
        {SDLK_1, 0, 0x0231}, {SDLK_1, KMOD_CAPS, 0x0231}, {SDLK_1, KMOD_LSHIFT, 0x0221},
        {SDLK_0, KMOD_LSHIFT, 0x0B29}, {SDLK_MINUS, 0, 0x0C2D}, {SDLK_MINUS, KMOD_LSHIFT, 0x0C5F},
        {SDLK_EQUALS, 0, 0x0D3D}, {SDLK_EQUALS, KMOD_LSHIFT, 0x0D2B},
        {SDLK_LEFTBRACKET, KMOD_LSHIFT, 0x1A7B}, {SDLK_SEMICOLON, KMOD_LSHIFT, 0x273A},
        {SDLK_QUOTE, KMOD_LSHIFT, 0x2822}, {SDLK_BACKQUOTE, KMOD_LSHIFT, 0x297E},
        {SDLK_BACKSLASH, 0, 0x2B5C}, {SDLK_COMMA, KMOD_LSHIFT, 0x333C},
        {SDLK_SLASH, KMOD_LSHIFT, 0x353F}, {SDLK_SPACE, 0, 0x3920},
        {SDLK_SPACE, KMOD_LSHIFT, 0x3920},
        // a layout whose key symbol is already a shifted US character keeps it
        {SDLK_PLUS, 0, 0x0D2B},
        // control keys
        {SDLK_ESCAPE, 0, KEY_ESC}, {SDLK_RETURN, 0, KEY_ENTER}, {SDLK_KP_ENTER, 0, KEY_ENTER},
        {SDLK_BACKSPACE, 0, KEY_BACKSPACE}, {SDLK_TAB, 0, KEY_TAB}, {SDLK_TAB, KMOD_LSHIFT, 0x0F00},
        // function keys, plain and with Shift, Ctrl and Alt
        {SDLK_F1, 0, KEY_F1}, {SDLK_F2, 0, KEY_F2}, {SDLK_F8, 0, KEY_F8}, {SDLK_F9, 0, KEY_F9},
        {SDLK_F10, 0, KEY_F10}, {SDLK_F1, KMOD_LSHIFT, 0x5400}, {SDLK_F1, KMOD_LCTRL, 0x5E00},
        {SDLK_F10, KMOD_LALT, 0x7100},
        // the cursor block, and the keypad without and with Num Lock
        {SDLK_HOME, 0, KEY_HOME}, {SDLK_UP, 0, KEY_UP}, {SDLK_PAGEUP, 0, KEY_PGUP},
        {SDLK_LEFT, 0, KEY_LEFT}, {SDLK_RIGHT, 0, KEY_RIGHT}, {SDLK_END, 0, KEY_END},
        {SDLK_DOWN, 0, KEY_DOWN}, {SDLK_PAGEDOWN, 0, KEY_PGDN}, {SDLK_INSERT, 0, KEY_INS},
        {SDLK_DELETE, 0, KEY_DEL}, {SDLK_UP, KMOD_LSHIFT, KEY_UP}, {SDLK_LEFT, KMOD_LCTRL, 0x7300},
        {SDLK_KP_8, 0, KEY_UP}, {SDLK_KP_8, KMOD_NUM, 0x4838}, {SDLK_KP_5, KMOD_NUM, 0x4C35},
        {SDLK_KP_5, 0, 0}, {SDLK_KP_PERIOD, 0, KEY_DEL}, {SDLK_KP_PERIOD, KMOD_NUM, 0x532E},
        {SDLK_KP_PLUS, 0, 0x4E2B}, {SDLK_KP_MINUS, 0, 0x4A2D}, {SDLK_KP_MULTIPLY, 0, 0x372A},
        // Alt+letter: scan code alone, also with Shift or Caps Lock; the menu bar's letters
        {SDLK_f, KMOD_LALT, KEY_ALT_F}, {SDLK_e, KMOD_RALT, KEY_ALT_E},
        {SDLK_m, KMOD_LALT, KEY_ALT_M}, {SDLK_i, KMOD_LALT, KEY_ALT_I},
        {SDLK_o, KMOD_LALT, KEY_ALT_O}, {SDLK_c, KMOD_LALT, KEY_ALT_C},
        {SDLK_h, KMOD_LALT | KMOD_LSHIFT | KMOD_CAPS, KEY_ALT_H}, {SDLK_1, KMOD_LALT, 0x7800},
        {SDLK_EQUALS, KMOD_LALT, 0x8300}, {SDLK_COMMA, KMOD_LALT, 0}, {SDLK_UP, KMOD_LALT, 0},
        // Ctrl+letter: the control character
        {SDLK_c, KMOD_LCTRL, 0x2E03}, {SDLK_a, KMOD_RCTRL | KMOD_LSHIFT, 0x1E01},
        {SDLK_RETURN, KMOD_LCTRL, 0x1C0A}, {SDLK_z, KMOD_LCTRL, 0x2C1A},
        {SDLK_y, KMOD_RCTRL | KMOD_CAPS, 0x1519},
        // Ctrl with the brackets: their control characters, ESC's under the [ key's scan code
        {SDLK_LEFTBRACKET, KMOD_LCTRL, KEY_CTRL_LBRACKET},
        {SDLK_RIGHTBRACKET, KMOD_RCTRL | KMOD_LSHIFT, KEY_CTRL_RBRACKET},
        {SDLK_LEFTBRACKET, 0, KEY_LBRACKET}, {SDLK_RIGHTBRACKET, KMOD_LSHIFT, KEY_RBRACE},
        // keys that put nothing in the buffer
        {SDLK_LSHIFT, KMOD_LSHIFT, 0}, {SDLK_LALT, KMOD_LALT, 0}, {SDLK_CAPSLOCK, 0, 0},
        {SDLK_F11, 0, 0}, {SDLK_PRINTSCREEN, 0, 0}, {0xDF, 0, 0},
    };
    for (const SdlCase& c : cases) {
        EXPECT_EQ(keymap_from_sdl(c.sym, c.mods), c.expected)
            << "sym " << c.sym << " mods 0x" << std::hex
            << c.mods;
    }
}

TEST(Keymap, EveryPrintableCharacterHasItsOwnKeyAndScanCode) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        KeyCode key = keymap_from_char(c);
        EXPECT_EQ(key & 0xFF, c) << "character " << c;
        EXPECT_NE(key >> 8, 0) << "character " << c;
        EXPECT_TRUE(keymap_is_printable(key));
    }
    EXPECT_EQ(keymap_from_char('E'), 0x1245);
    EXPECT_EQ(keymap_from_char('+'), 0x0D2B);
    EXPECT_EQ(keymap_from_char('\t'), 0);
    EXPECT_EQ(keymap_from_char(0x7F), 0);
    EXPECT_EQ(keymap_from_char(0xE9), 0);
    EXPECT_FALSE(keymap_is_printable(KEY_F1));
    EXPECT_FALSE(keymap_is_printable(KEY_ENTER));
}

TEST(Keymap, ScriptKeyNames) {
    struct NameCase {
        const char* name;
        KeyCode expected;
    };
    const NameCase cases[] = {
        {"a", 0x1E61}, {"E", 0x1245}, {"5", 0x0635}, {"=", 0x0D3D}, {"-", 0x0C2D},
        {"Esc", KEY_ESC}, {"esc", KEY_ESC}, {"ENTER", KEY_ENTER}, {"Tab", KEY_TAB},
        {"Backspace", KEY_BACKSPACE}, {"Space", 0x3920}, {"Up", KEY_UP}, {"Down", KEY_DOWN},
        {"Left", KEY_LEFT}, {"Right", KEY_RIGHT}, {"PgUp", KEY_PGUP}, {"PgDn", KEY_PGDN},
        {"Home", KEY_HOME}, {"End", KEY_END}, {"Ins", KEY_INS}, {"Del", KEY_DEL},
        {"F1", KEY_F1}, {"F2", KEY_F2}, {"F8", KEY_F8}, {"F9", KEY_F9}, {"F10", KEY_F10},
        {"Alt+F", KEY_ALT_F}, {"Alt+e", KEY_ALT_E}, {"alt+M", KEY_ALT_M}, {"Alt+I", KEY_ALT_I},
        {"Alt+O", KEY_ALT_O}, {"Alt+C", KEY_ALT_C}, {"Alt+H", KEY_ALT_H}, {"Alt+Z", 0x2C00},
        // Ctrl+letter: the scan code and the control character
        {"Ctrl+Z", 0x2C1A}, {"ctrl+y", 0x1519}, {"CTRL+A", 0x1E01},
        {"Ctrl+[", KEY_CTRL_LBRACKET}, {"ctrl+]", KEY_CTRL_RBRACKET}, {"[", KEY_LBRACKET},
        {"}", KEY_RBRACE},
        // not keys
        {"F0", 0}, {"F11", 0}, {"F01", 0}, {"F1x", 0}, {"Alt+1", 0}, {"Alt+", 0},
        {"Alt+FF", 0}, {"Escape", 0}, {"ab", 0}, {"", 0}, {"Ctrl+1", 0}, {"Ctrl+", 0},
        {"Ctrl+ZZ", 0},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(keymap_from_name(c.name), c.expected) << "name \"" << c.name << "\"";
    }
}

// A window event in a test: a key down (symbol and modifiers), a text event, or the end of
// the batch of events a poll takes.
struct FilterEvent {
    enum { DOWN, TEXT, FLUSH } kind;
    int sym;
    int mods;
    const char* text;
};

std::vector<FilteredKey> run_filter(std::initializer_list<FilterEvent> events) {
    KeyTextFilter filter;
    std::vector<FilteredKey> keys;
    FilteredKey out[32];
    for (const FilterEvent& e : events) {
        int n = 0;
        if (e.kind == FilterEvent::DOWN) {
            n = keyfilter_key_down(&filter, e.sym, e.mods, out);
        } else if (e.kind == FilterEvent::TEXT) {
            n = keyfilter_text(&filter, e.text, out, 32);
        } else {
            n = keyfilter_flush(&filter, out);
        }
        keys.insert(keys.end(), out, out + n);
    }
    int n = keyfilter_flush(&filter, out);
    keys.insert(keys.end(), out, out + n);
    return keys;
}

std::vector<KeyCode> codes(const std::vector<FilteredKey>& keys) {
    std::vector<KeyCode> c;
    for (const FilteredKey& k : keys) {
        c.push_back(k.code);
    }
    return c;
}

TEST(KeyTextFilter, TextEventsDecideTheCharactersOfCharacterKeys) {
    using E = FilterEvent;
    // US layout: the text agrees with the key.
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_a, 0, ""}, {E::TEXT, 0, 0, "a"}})),
              std::vector<KeyCode>{0x1E61});
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_2, KMOD_LSHIFT, ""}, {E::TEXT, 0, 0, "@"}})),
              std::vector<KeyCode>{0x0340});
    // Another layout: the key's text wins, with its US key's scan code ("z" on the y key).
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_y, 0, ""}, {E::TEXT, 0, 0, "z"}})),
              std::vector<KeyCode>{0x2C7A});
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_7, KMOD_LSHIFT, ""}, {E::TEXT, 0, 0, "/"}})),
              std::vector<KeyCode>{0x352F});
    // A keypad digit keeps its own scan code.
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_KP_7, KMOD_NUM, ""}, {E::TEXT, 0, 0, "7"}})),
              std::vector<KeyCode>{0x4737});
    // A character a PC keyboard cannot type gives nothing.
    EXPECT_TRUE(run_filter({{E::DOWN, SDLK_e, 0, ""}, {E::TEXT, 0, 0, "\xC3\xA9"}}).empty());
    // No text event came (text input off): the key goes out as the table has it.
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_a, KMOD_LSHIFT, ""}, {E::FLUSH, 0, 0, ""}})),
              std::vector<KeyCode>{0x1E41});
    // Two character keys before their texts arrive: neither is lost, in order.
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_a, 0, ""}, {E::DOWN, SDLK_b, 0, ""},
                                {E::TEXT, 0, 0, "b"}})),
              (std::vector<KeyCode>{0x1E61, 0x3062}));
    // An input method's text without key downs.
    EXPECT_EQ(codes(run_filter({{E::TEXT, 0, 0, "Hi"}})), (std::vector<KeyCode>{0x2348, 0x1769}));
}

TEST(KeyTextFilter, KeysTakenWholeDropTheirText) {
    using E = FilterEvent;
    // Alt+F: the desktop still sends "f" as text; only the Alt code goes in, marked Alt.
    std::vector<FilteredKey> keys =
        run_filter({{E::DOWN, SDLK_f, KMOD_LALT, ""}, {E::TEXT, 0, 0, "f"}});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].code, KEY_ALT_F);
    EXPECT_TRUE(keys[0].alt);
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_c, KMOD_LCTRL, ""}, {E::TEXT, 0, 0, "c"}})),
              std::vector<KeyCode>{0x2E03});
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_F1, 0, ""}, {E::DOWN, SDLK_ESCAPE, 0, ""}})),
              (std::vector<KeyCode>{KEY_F1, KEY_ESC}));
    // A swallowed text is only the one right after: later typing counts again.
    EXPECT_EQ(codes(run_filter({{E::DOWN, SDLK_f, KMOD_LALT, ""}, {E::TEXT, 0, 0, "f"},
                                {E::TEXT, 0, 0, "x"}})),
              (std::vector<KeyCode>{KEY_ALT_F, 0x2D78}));
    // Modifier keys alone put nothing in the buffer.
    EXPECT_TRUE(run_filter({{E::DOWN, SDLK_LSHIFT, KMOD_LSHIFT, ""}}).empty());
}

}  // namespace
