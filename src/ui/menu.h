// Pop-up menus: numbered choice lists with a title, keyed menus with hot letters (the
// menu bar's pull-downs) and display-only panels that draw a list of lines and return.
// Menus are modal, poll keys and mouse themselves, draw over the screen and restore
// nothing: the caller redraws afterwards.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "platform/input.h"

// The most labels or entries menu_pick and menu_pick_keyed take; further ones are ignored.
constexpr int MENU_MAX_ITEMS = 30;

struct MenuEntry {
    const char* label = "";   // text of the row
    KeyCode key = 0;          // returned by menu_pick_keyed when this entry is chosen
    char hot = 0;             // upper-case hot letter, 0 for none
    bool enabled = true;      // false draws the row in dark grey; it can still be chosen
};

// The row last chosen in an object panel's menu, counted from 1, 0 when cancelled; the
// panels store it and the edit menus read it. menu_run itself never touches it.
extern int16_t menu_last_choice;

// The text of the first item chosen in an interactive menu since menu_choice_forget, ""
// when none was: it names what a command that runs menus carried out (the undo history's
// step names).
const char* menu_first_choice();
void menu_choice_forget();

// Draws a menu with its top left at (x, y) (a negative value centres the box on that axis)
// and, when `interactive`, runs it until an item is chosen or the menu is left.
//   title    may be null;
//   hots     `count` upper-case hot letters (not a C string; 0 = none), or null: null with
//            `interactive` gives the numbered style, non-null the keyed style;
//   labels   `count` texts;
//   enabled  `count` flags used by the keyed and display-only styles (a disabled row is
//            dark grey), null = all enabled.
// Returns 1...count for the chosen item, 0 for none; always 0 when not interactive.
int menu_run(int x, int y, const char* title, int count, const char* hots,
             const char* const* labels, const bool* enabled, bool interactive);

// A numbered, interactive menu of at most MENU_MAX_ITEMS labels; menu_run's result.
int menu_pick(int x, int y, const char* title, std::initializer_list<const char*> labels);

// The same with the labels as further arguments: menu_pick(-1, -1, "Rotate", "a", "b").
template <typename... Labels>
int menu_pick(int x, int y, const char* title, Labels... labels) {
    static_assert((std::is_convertible_v<Labels, const char*> && ...),
                  "menu_pick takes text labels");
    return menu_pick(x, y, title, std::initializer_list<const char*>{labels...});
}

// A keyed, interactive menu without a title over at most MENU_MAX_ITEMS entries:
// menu_pick_keyed(x, y, {{"Save  F2", KEY_F2, 'S'}, {"Quit  Esc", KEY_ESC, 'Q'}}).
// Returns the chosen entry's key, 0 when none was chosen.
KeyCode menu_pick_keyed(int x, int y, std::initializer_list<MenuEntry> entries);
// The same over an array of `count` entries (at most MENU_MAX_ITEMS are read).
KeyCode menu_pick_keyed(int x, int y, const MenuEntry* entries, int count);
