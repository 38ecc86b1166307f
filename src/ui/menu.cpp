// The one menu engine behind numbered choice lists, the menu bar's keyed pull-downs and
// the display-only object panels.
#include "ui/menu.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/gfx.h"
#include "platform/input.h"
#include "ui/primitives.h"

int16_t menu_last_choice = 0;

namespace {

// The first item chosen since menu_choice_forget; empty when none was.
char first_choice[48] = {};

enum MenuStyle { STYLE_NUMBERED, STYLE_KEYED, STYLE_DISPLAY };

// Where a menu sits and what it shows; fixed once the box is drawn.
struct MenuLayout {
    int x = 0;                           // left edge of the box
    int y = 0;                           // top edge of the box
    int width_chars = 0;                 // widest label (or title - 2) in characters
    bool has_title = false;              // a title row sits above the items
    MenuStyle style = STYLE_NUMBERED;    // how the rows are drawn
    int count = 0;                       // number of items
    const char* const* labels = nullptr; // the item texts
    const bool* enabled = nullptr;       // per-item flags, null = all enabled
};

// A cursor key: its scan code with no character, so that the keypad's digits under
// Num Lock stay digits.
bool is_scan_key(KeyCode key, KeyCode wanted) {
    return (key & 0xFF00) == (wanted & 0xFF00) && (key & 0xFF) == 0;
}

int text_length(const char* text) {
    return static_cast<int>(std::strlen(text));
}

// Top of item i's text row.
int item_row(const MenuLayout& m, int i) {
    return m.y + (m.has_title ? 10 : 0) + 8 + 10 * i;
}

void draw_item(const MenuLayout& m, int i, int colour) {
    int row = item_row(m, i);
    setcolor(colour);
    if (m.style == STYLE_NUMBERED) {
        ui_printf(m.x + 26, row, "- %s", m.labels[i]);
        // Items past the ninth are numbered with letters: code i + 56 gives "A" for i = 9.
        setcolor(15);
        if (i < 9) {
            ui_printf(m.x + 10, row, "%d", i + 1);
        } else {
            ui_printf(m.x + 10, row, "%c", i + 56);
        }
        return;
    }
    bool enabled = m.enabled == nullptr || m.enabled[i];
    if (!enabled && colour == 0) {
        setcolor(8);
    }
    ui_printf(m.x + 10, row, "%s", m.labels[i]);
}

// Runs the key and mouse loop of a drawn menu; the chosen item from 0, or -1.
int run_interaction(const MenuLayout& m, const char* hots) {
    int current = 0;
    int previous_buttons = 0;
    if (m.count > 0) {
        draw_item(m, current, 15);
    }
    bool done = false;
    while (!done) {
        int before = current;
        if (pointer.has_mouse) {
            int16_t px = 0;
            int16_t py = 0;
            int buttons = 0;
            pointer_read(&px, &py, &buttons);
            if (buttons & 2) {
                current = -1;
                done = true;
            } else if (buttons == 1 && px >= m.x && px <= m.x + m.width_chars * 8 + 53) {
                // The zone of an item starts 16 pixels above its text row with a title and
                // at the row without one; the division truncates toward zero, so up to 9
                // pixels above the first zone still gives the first item.
                current = (py - m.y - (m.has_title ? 24 : 8)) / 10;
            } else if (buttons == 0 && previous_buttons == 1) {
                // A release the menu saw chooses what lies under the pointer; a click that
                // was over before the menu opened leaves it open.
                done = true;
            }
            previous_buttons = buttons;
        }
        if (!done && key_peek()) {
            KeyCode key = key_read();
            int ch = key & 0xFF;
            if (ch == 13) {
                done = true;
            } else if (ch == 27) {
                current = -1;
                done = true;
            } else if (is_scan_key(key, KEY_UP)) {
                current = current <= 0 ? m.count - 1 : current - 1;
            } else if (is_scan_key(key, KEY_DOWN)) {
                current = current >= m.count - 1 ? 0 : current + 1;
            } else if (ch >= '1' && ch <= '9' && ch - '1' < m.count) {
                current = ch - '1';
                done = true;
            } else if (hots == nullptr && std::isalpha(ch) != 0 &&
                       std::toupper(ch) - 'A' + 9 < m.count) {
                // The rows past the ninth are lettered from A, in either case.
                current = std::toupper(ch) - 'A' + 9;
                done = true;
            } else if (hots != nullptr && ch != 0) {
                int wanted = std::toupper(ch);
                for (int i = 0; i < m.count; i++) {
                    if (hots[i] != 0 && hots[i] == wanted) {
                        current = i;
                        done = true;
                        break;
                    }
                }
            }
        }
        if (current != before) {
            if (before >= 0 && before < m.count) {
                draw_item(m, before, 0);
            }
            if (current >= 0 && current < m.count) {
                draw_item(m, current, 15);
            }
        }
    }
    return current;
}

}  // namespace

int menu_run(int x, int y, const char* title, int count, const char* hots,
             const char* const* labels, const bool* enabled, bool interactive) {
    MenuLayout m;
    m.count = count > 0 ? count : 0;
    m.labels = labels;
    m.enabled = enabled;
    m.has_title = title != nullptr;
    m.style = !interactive ? STYLE_DISPLAY : hots != nullptr ? STYLE_KEYED : STYLE_NUMBERED;

    m.width_chars = m.has_title ? text_length(title) - 2 : 1;
    for (int i = 0; i < m.count; i++) {
        int length = text_length(labels[i]);
        if (length > m.width_chars) {
            m.width_chars = length;
        }
    }
    if (x < 0) {
        x = (640 - m.width_chars * 8 - (hots != nullptr ? 19 : 53)) / 2;
    }
    if (y < 0) {
        y = (480 - m.count * 10 - (m.has_title ? 28 : 12)) / 2;
    }
    m.x = x;
    m.y = y;

    int width = m.style == STYLE_DISPLAY  ? 218
                : m.style == STYLE_KEYED ? m.width_chars * 8 + 19
                                         : m.width_chars * 8 + 53;
    ui_raised_box(x, y, x + width, y + m.count * 10 + (m.has_title ? 20 : 12));
    if (m.has_title) {
        setcolor(14);
        ui_printf(x + 10, y + 6, "%s", title);
    }
    for (int i = 0; i < m.count; i++) {
        draw_item(m, i, 0);
    }
    if (!interactive) {
        return 0;
    }
    int chosen = run_interaction(m, hots);
    if (chosen < 0 || chosen >= m.count) {
        return 0;
    }
    if (first_choice[0] == '\0') {
        std::snprintf(first_choice, sizeof first_choice, "%s", labels[chosen]);
    }
    return chosen + 1;
}

const char* menu_first_choice() {
    return first_choice;
}

void menu_choice_forget() {
    first_choice[0] = '\0';
}

int menu_pick(int x, int y, const char* title, std::initializer_list<const char*> labels) {
    const char* rows[MENU_MAX_ITEMS];
    int count = 0;
    for (const char* label : labels) {
        if (count == MENU_MAX_ITEMS) {
            break;
        }
        rows[count++] = label != nullptr ? label : "";
    }
    return menu_run(x, y, title, count, nullptr, rows, nullptr, true);
}

KeyCode menu_pick_keyed(int x, int y, const MenuEntry* entries, int count) {
    if (count > MENU_MAX_ITEMS) {
        count = MENU_MAX_ITEMS;
    }
    if (count < 0 || entries == nullptr) {
        count = 0;
    }
    const char* labels[MENU_MAX_ITEMS];
    char hots[MENU_MAX_ITEMS];
    bool enabled[MENU_MAX_ITEMS];
    for (int i = 0; i < count; i++) {
        labels[i] = entries[i].label != nullptr ? entries[i].label : "";
        hots[i] = entries[i].hot;
        enabled[i] = entries[i].enabled;
    }
    int chosen = menu_run(x, y, nullptr, count, hots, labels, enabled, true);
    return chosen > 0 ? entries[chosen - 1].key : 0;
}

KeyCode menu_pick_keyed(int x, int y, std::initializer_list<MenuEntry> entries) {
    return menu_pick_keyed(x, y, entries.begin(), static_cast<int>(entries.size()));
}
