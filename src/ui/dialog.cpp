// The modal input dialogs: number field, number entry, two-value dialog, confirmation and
// the name chooser.
#include "ui/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx.h"
#include "platform/input.h"
#include "ui/primitives.h"

namespace {

// A typed magnitude stays within 16 bits, or within the field's upper bound when that is
// larger (an object number of a large map); a digit that would leave it does nothing.
constexpr int NUMBER_MAGNITUDE_LIMIT = 32767;

// A cursor or paging key: its scan code with no character, so that the keypad's digits
// under Num Lock stay digits.
bool is_scan_key(KeyCode key, KeyCode wanted) {
    return (key & 0xFF00) == (wanted & 0xFF00) && (key & 0xFF) == 0;
}

int text_length(const char* text) {
    return static_cast<int>(std::strlen(text));
}

bool within_bound(int value, int bound) {
    return bound == 0 || (value >= 0 && value <= bound);
}

// Copies at most `limit` characters of `name` into the chooser's text.
void set_text(char* text, int limit, const char* name) {
    std::snprintf(text, static_cast<size_t>(limit) + 1, "%s", name);
}

// The first name that compares greater than or equal to the text, or the last name when
// the text lies beyond them all; the list is sorted in byte order.
int chooser_position(int count, const std::string* names, const char* text) {
    int low = 0;
    int high = count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (std::strcmp(names[middle].c_str(), text) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < count ? low : count - 1;
}

}  // namespace

namespace {

// The number field; `moves` lets Tab and the cursor keys end it (the two-value dialog
// moves between its fields with them). Only Esc leaves an empty field: a key that closed
// the dialog without a number would let the keys typed next run as editor commands.
KeyCode number_field(int x, int y, int* value, int min, int max, bool moves) {
    ui_sunken_field(x, y, x + 61, y + 13);
    const int magnitude_limit = std::max(NUMBER_MAGNITUDE_LIMIT, max);
    int magnitude = *value < 0 ? -*value : *value;
    bool negative = *value < 0;
    bool empty = false;       // no digit stands in the field
    bool first_key = true;
    bool refused = false;     // Enter was just refused on an empty field
    for (;;) {
        int shown = negative ? -magnitude : magnitude;
        bool valid = !empty && (min == max || (shown >= min && shown <= max));
        setcolor(0);
        ui_flat_bar(x + 1, y + 1, x + 60, y + 12);
        if (refused) {
            setcolor(14);
            ui_printf(x + 3, y + 3, "%s", "number?");
        } else if (empty) {
            setcolor(15);
            ui_printf(x + 3, y + 3, "%s", negative ? "-" : "");
        } else {
            setcolor(valid ? 15 : 7);
            // A negative zero reads "-0" so that the sign the user typed stays visible.
            ui_printf(x + 3, y + 3, negative ? "-%d" : "%d", magnitude);
        }
        refused = false;

        KeyCode key = key_read();
        int ch = key & 0xFF;
        if (first_key && ch > 32) {
            // The first printable key replaces the initial value instead of editing it.
            magnitude = 0;
            negative = false;
            empty = true;
            first_key = false;
        }
        if (ch >= '0' && ch <= '9') {
            if (empty) {
                magnitude = ch - '0';
                empty = false;
            } else if (magnitude * 10 + (ch - '0') <= magnitude_limit) {
                magnitude = magnitude * 10 + (ch - '0');
            }
        } else if (ch == CHAR_BACKSPACE) {
            if (!empty && magnitude >= 10) {
                magnitude /= 10;
            } else if (!empty) {
                magnitude = 0;
                empty = true;
            } else {
                negative = false;
            }
        } else if (ch == CHAR_MINUS) {
            negative = !negative;
        } else if (ch == CHAR_ESC) {
            *value = NUMBER_CANCELLED;
            return key;
        } else if (ch == CHAR_ENTER &&
                   (empty || (negative && magnitude == -NUMBER_CANCELLED))) {
            // The one value that reads as a cancel cannot be stored.
            refused = true;
        } else if (!empty && (ch == CHAR_ENTER || (moves && (ch == CHAR_TAB || ch == 0)))) {
            *value = negative ? -magnitude : magnitude;
            return key;
        }
        // Every other key (a letter, a digit past the limit) does nothing.
    }
}

}  // namespace

KeyCode dialog_number_field(int x, int y, int* value, int min, int max) {
    return number_field(x, y, value, min, max, true);
}

int dialog_enter_object_number(int x, int y, int min, int max, int initial) {
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Enter number between %d and %d:", min, max);
    int length = text_length(prompt);
    if (x < 0) {
        x = (640 - 25 - 8 * length) / 2;
    }
    if (y < 0) {
        y = (480 - 55) / 2;
    }
    ui_raised_box(x, y, x + 8 * length + 25, y + 55);
    setcolor(15);
    ui_printf(x + 10, y + 8, "%s", prompt);
    int value = initial;
    number_field(x + 10, y + 28, &value, min, max, false);
    return value;
}

int16_t dialog_enter_number(int x, int y, int min, int max, int16_t initial) {
    // With max within 16 bits the field types no magnitude past 32767, and the initial
    // value is a 16-bit one: the answer fits.
    return static_cast<int16_t>(
        dialog_enter_object_number(x, y, min, std::min(max, int{INT16_MAX}), initial));
}

bool dialog_two_numbers(const char* label1, const char* label2, int max1, int max2,
                        int* value1, int* value2) {
    if (label1 == nullptr) {
        label1 = "";
    }
    if (label2 == nullptr) {
        label2 = "";
    }
    char prompt[120];
    std::snprintf(prompt, sizeof prompt, "Give the %s and %s for the object:", label1, label2);
    int length = text_length(prompt);
    int x0 = 307 - 4 * length;   // centres the box on x = 319.5
    ui_raised_box(x0, 202, x0 + 8 * length + 25, 277);
    ui_printf(x0 + 10, 228, "%s", label1);
    ui_printf(x0 + 180, 228, "%s", label2);
    ui_printf(x0 + 15, 260, "0-%-20d0-%d", max1, max2);
    setcolor(15);
    ui_printf(x0 + 10, 210, "%s", prompt);

    bool second_active = false;
    for (;;) {
        ui_raised_box(x0 + 10, 240, x0 + 71, 253);
        setcolor(within_bound(*value1, max1) ? 0 : 8);
        ui_printf(x0 + 14, 243, "%d", *value1);
        ui_raised_box(x0 + 180, 240, x0 + 241, 253);
        setcolor(within_bound(*value2, max2) ? 0 : 8);
        ui_printf(x0 + 184, 243, "%d", *value2);

        KeyCode key = second_active ? dialog_number_field(x0 + 180, 240, value2, 0, max2)
                                    : dialog_number_field(x0 + 10, 240, value1, 0, max1);
        int ch = key & 0xFF;
        if (ch == CHAR_ESC) {
            return false;
        }
        if (ch == CHAR_ENTER && second_active) {
            if (within_bound(*value1, max1) && within_bound(*value2, max2)) {
                return true;
            }
        } else {
            // Enter in the first field and every other key move to the other field.
            second_active = !second_active;
        }
    }
}

namespace {

// dialog_confirm's box, with or without its prompt.
void confirm_box(bool with_prompt, const char* message) {
    // The box holds 35 characters; a longer message (a refusal naming a limit, a save
    // failure naming the file) widens it to the right and, past the screen's edge, moves
    // it left, so that no text stands outside its box.
    int left = 190;
    int right = 480;
    const int needed = 8 * static_cast<int>(std::strlen(message)) + 20;
    if (needed > right - left) {
        right = left + needed;
        if (right > GFX_WIDTH - 1) {
            right = GFX_WIDTH - 1;
            left = right - needed < 0 ? 0 : right - needed;
        }
    }
    ui_raised_box(left, 220, right, 265);
    setcolor(15);
    ui_printf(left + 10, with_prompt ? 228 : 238, "%s", message);
    if (with_prompt) {
        setcolor(14);
        ui_printf(left + 10, 246, "%s", "Y confirm, other key cancel");
    }
}

}  // namespace

bool dialog_confirm(bool with_prompt, const char* message) {
    confirm_box(with_prompt, message);
    return dialog_answer_yes(key_read());
}

void dialog_question(const char* message) {
    confirm_box(true, message);
}

bool dialog_answer_yes(KeyCode key) {
    // Only the lower-case letter answers yes: Shift or Caps Lock turn it into a refusal.
    return (key & 0xFF) == 'y';
}

void dialog_message_lines(const std::string& title, const std::vector<std::string>& lines) {
    const std::size_t shown = std::min<std::size_t>(lines.size(), DIALOG_MESSAGE_LINES);
    std::size_t widest = std::min<std::size_t>(title.size(), DIALOG_MESSAGE_WIDTH);
    for (std::size_t i = 0; i < shown; ++i) {
        widest = std::max(widest, std::min<std::size_t>(lines[i].size(), DIALOG_MESSAGE_WIDTH));
    }
    const int width = std::max(290, 8 * static_cast<int>(widest) + 20);
    const int height = 30 + 10 * static_cast<int>(shown) + (shown > 0 ? 6 : 0);
    const int left = (GFX_WIDTH - width) / 2;
    const int top = (GFX_HEIGHT - height) / 2;
    ui_raised_box(left, top, left + width - 1, top + height - 1);
    setcolor(15);
    ui_printf(left + 10, top + 10, "%.*s", DIALOG_MESSAGE_WIDTH, title.c_str());
    setcolor(0);
    for (std::size_t i = 0; i < shown; ++i) {
        ui_printf(left + 10, top + 26 + 10 * static_cast<int>(i), "%.*s", DIALOG_MESSAGE_WIDTH,
                  lines[i].c_str());
    }
    key_read();
}

void dialog_notice(const char* message) {
    const int width = std::max(290, 8 * static_cast<int>(std::strlen(message)) + 20);
    const int left = std::max(0, (GFX_WIDTH - width) / 2);
    ui_raised_box(left, 220, std::min(GFX_WIDTH - 1, left + width - 1), 255);
    setcolor(15);
    ui_printf(left + 10, 233, "%s", message);
}

namespace {

// The chooser with the longest text it takes given: `limit` + 1 characters of `text` are
// the caller's.
int choose_name(int x, int y, const char* title, int count, const std::string* names, int rows,
                char* text, int preview_width, int preview_height, DialogPreview preview,
                int limit) {
    int height = preview_height > 65 ? preview_height + 20 : count > 0 ? 85 : 50;
    if (x < 0) {
        x = (640 - 10 * limit) / 2;
    }
    if (y < 0) {
        y = (480 - height) / 2;
    }
    // The caller's buffer holds limit + 1 characters; a longer initial text is cut there.
    text[limit] = '\0';

    int preview_left = x + 160;
    int preview_top = y + 11;
    int preview_right = preview_left + preview_width - 1;
    int preview_bottom = preview_top + preview_height - 1;
    if (preview_right >= 640) {
        preview_right = 640;
    }
    if (preview_bottom >= 480) {
        preview_bottom = 480;
    }

    ui_raised_box(x, y, x + 250 - 10 * limit + preview_width, y + height);
    ui_sunken_field(x + 10, y + 28, x + 10 * limit, y + 41);
    setcolor(0);
    ui_printf(x + 10, y + 8, "%s", title);
    if (preview_width >= 1) {
        setcolor(0);
        ui_flat_bar(preview_left, preview_top, preview_right + 1, preview_bottom + 1);
        setcolor(8);
        ui_flat_bar(preview_left - 1, preview_top - 1, preview_right, preview_bottom);
    }

    bool first_key = true;
    for (;;) {
        int position = count > 0 ? chooser_position(count, names, text) : 0;
        bool exact = count == 0 || names[position] == text;
        if (count > 0) {
            setcolor(7);
            ui_flat_bar(x + 88, y + 30, x + 7 * limit + 100, y + 30 + 10 * rows);
            setcolor(0);
            for (int row = 0; row < rows && position + row < count; row++) {
                ui_printf(x + 88, y + 30 + 10 * row, "%s", names[position + row].c_str());
            }
        }
        setcolor(0);
        ui_flat_bar(x + 11, y + 29, x + 10 * limit - 1, y + 40);
        setcolor(exact ? 15 : 7);
        ui_printf(x + 13, y + 31, "%s", text);
        if (preview_width >= 1) {
            setcolor(0);
            ui_flat_bar(preview_left, preview_top, preview_right, preview_bottom);
            if (preview != nullptr) {
                preview(preview_left, preview_top, text);
            }
        }

        KeyCode key = key_read();
        int ch = key & 0xFF;
        int length = text_length(text);
        if (first_key && ch > 32) {
            // The first printable key starts a new text instead of extending the old one.
            std::memset(text, 0, static_cast<size_t>(limit) + 1);
            length = 0;
            first_key = false;
        }
        if (ch >= 'a' && ch <= 'z' && length < limit) {
            text[length] = static_cast<char>(ch - 'a' + 'A');
            text[length + 1] = '\0';
        } else if (ch > 32 && length < limit) {
            text[length] = static_cast<char>(ch);
            text[length + 1] = '\0';
        } else if (ch == CHAR_BACKSPACE && length > 0) {
            text[length - 1] = '\0';
        } else if (is_scan_key(key, KEY_DOWN) && position < count - 1) {
            set_text(text, limit, names[position + 1].c_str());
        } else if (is_scan_key(key, KEY_UP) && position > 0) {
            set_text(text, limit, names[position - 1].c_str());
        } else if (ch == CHAR_ENTER && exact && text[0] != '\0') {
            // An empty text is what a cancel leaves: Enter on it would close the dialog
            // as if nothing had been asked, so only Esc leaves then.
            return CHAR_ENTER;
        } else if (is_scan_key(key, KEY_PGDN) && position + rows < count) {
            set_text(text, limit, names[position + rows].c_str());
        } else if (is_scan_key(key, KEY_PGUP) && count > 0 && position >= rows) {
            set_text(text, limit, names[position - rows].c_str());
        } else if (ch == CHAR_ESC) {
            std::memset(text, 0, static_cast<size_t>(limit) + 1);
            return CHAR_ESC;
        }
    }
}

// A list that is missing or has a negative length is treated as empty.
int list_count(int count, const std::string* names) {
    return count < 0 || names == nullptr ? 0 : count;
}

}  // namespace

int dialog_choose_name(int x, int y, const char* title, int count, const std::string* names,
                       int rows, char* text, int preview_width, int preview_height,
                       DialogPreview preview) {
    count = list_count(count, names);
    // Names of the game are 8 characters; free text (a file name) may take 12.
    int limit = count > 0 ? 8 : 12;
    return choose_name(x, y, title, count, names, rows < 0 ? 0 : rows, text, preview_width,
                       preview_height, preview, limit);
}

// Flat and texture names go into 9-character fields, so these two keep to 8 characters
// even when a WAD without flats or textures leaves their list empty.
int dialog_choose_flat(int x, int y, const char* title, int count, const std::string* names,
                       char* text) {
    return choose_name(x, y, title, list_count(count, names), names, 5, text, 0, 0, nullptr, 8);
}

int dialog_choose_texture(int x, int y, const char* title, int count,
                          const std::string* names, char* text, DialogPreview preview) {
    return choose_name(x, y, title, list_count(count, names), names, 11, text, 256, 128,
                       preview, 8);
}
