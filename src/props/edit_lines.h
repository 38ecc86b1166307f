// The line branch of the edit menus, for edit_menus.cpp, and the small pieces both
// branches use to read and store a field.
#pragma once

#include <cstring>
#include <vector>

// A number entry for a height or an offset left with Esc gives NUMBER_CANCELLED (-32767),
// which no typed value is; the values from here up are stored.
constexpr int EDIT_LOWEST_TYPED = -32766;
// The ranges the number prompts show: a signed or unsigned 16-bit field as the game reads it.
constexpr int EDIT_FIELD_MAX = 32767;

// Stores `name` into an 8-character name field: cut at 8, the rest zeros.
inline void edit_store_name(char (&field)[8], const char* name) {
    std::memset(field, 0, sizeof field);
    std::size_t length = std::strlen(name);
    std::memcpy(field, name, length < sizeof field ? length : sizeof field);
}

// A chooser's buffer: a name field's 8 characters and a terminator.
struct NameBuffer {
    char text[9] = {};   // the name, terminated even when it fills the field
};

inline NameBuffer edit_name_buffer(const char (&field)[8]) {
    NameBuffer buffer;
    std::memcpy(buffer.text, field, 8);
    return buffer;
}

// The line menus over `lines` (existing line numbers, first object first; not empty).
void edit_lines(int x, int y, const std::vector<int>& lines);

// Before a field menu opens again: edit_menu_redraw when there is one.
void edit_menu_again();
