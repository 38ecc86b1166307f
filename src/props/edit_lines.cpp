// The line branch of the edit menus: the line's own fields, the side editor over the
// sides of the listed lines, and the creation of missing sides.
#include "props/edit_lines.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "edit/selection.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/boom_dialogs.h"
#include "props/edit_menus.h"
#include "props/new_look.h"
#include "props/panel.h"
#include "props/texture_browser.h"
#include "shell/settings.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/refusal.h"
#include "vocab/levels.h"
#include "vocab/lines.h"

namespace {

// The flag a two-sided line must carry; the game draws its middle texture see-through.
constexpr int LINE_FLAG_TWO_SIDED = 4;

LineDef& line(int n) { return map_data.lines[static_cast<std::size_t>(n)]; }
SideDef& side(int n) { return map_data.sides[static_cast<std::size_t>(n)]; }

// Stores `value` into one field of every listed line (a 16-bit value or an object number).
template <typename Field>
void set_lines(const std::vector<int>& lines, Field LineDef::*field, Field value) {
    for (int n : lines) {
        line(n).*field = value;
    }
    map_data.changed = true;
}

// Stores `value` into one field of every side of the list (a 16-bit value or a sector
// number).
template <typename Field>
void set_sides(const SelectionList& sides, Field SideDef::*field, Field value) {
    for (int n : selection_walk(sides)) {
        side(n).*field = value;
    }
    map_data.changed = true;
}

// ---- the line's own fields ----

void edit_line_flags(int x, int y, const std::vector<int>& lines) {
    // Vanilla's seven rows, then the level's own flags; bits no level names are shown in a
    // last row and kept as found.
    std::vector<std::string> labels;
    std::vector<int> bits;
    for (int k = 1; k <= 7; ++k) {
        labels.push_back(edit_flag_row(lines.front(), k));
        bits.push_back(1 << (k - 1));
    }
    const int flags_now = line(lines.front()).flags;
    for (const VocabFlag& f : LINE_LEVEL_FLAGS) {
        if (f.level <= map_data.feature_level) {
            labels.push_back(std::string((flags_now & f.value) != 0 ? "\x04 " : "  ") + f.name);
            bits.push_back(f.value);
        }
    }
    if ((flags_now & LINE_UNNAMED_FLAGS) != 0) {
        char kept[32];
        std::snprintf(kept, sizeof kept, "  Kept 0x%04X", flags_now & LINE_UNNAMED_FLAGS);
        labels.push_back(kept);
    }
    const char* rows[MENU_MAX_ITEMS];
    const int count = static_cast<int>(labels.size());
    for (int i = 0; i < count; ++i) {
        rows[i] = labels[static_cast<std::size_t>(i)].c_str();
    }
    int r = menu_run(x + 84, y + 68, "Change flags:", count, nullptr, rows, nullptr, true);
    if (r == 0 || r > static_cast<int>(bits.size())) {
        return;
    }
    // Each line's bit flips on its own; no other bit of the word is touched.
    for (int n : lines) {
        line(n).flags = static_cast<uint16_t>(line(n).flags ^ bits[static_cast<std::size_t>(r - 1)]);
    }
    map_data.changed = true;
}

void edit_line_type(int x, int y, const std::vector<int>& lines) {
    // Above vanilla the added types and the generalized dialog follow vanilla's rows.
    const bool boom = map_data.feature_level >= FeatureLevel::boom;
    int r = boom ? menu_pick(x + 84, y + 78, "Choose type", "None", "Doors",
                             "Turbo Doors, Floors", "Ceils", "Floors Raise", "Floors Lower",
                             "Lifts, Crush", "Special", "Enter decimal", "Added types",
                             "Generalized")
                 : menu_pick(x + 84, y + 78, "Choose type", "None", "Doors",
                             "Turbo Doors, Floors", "Ceils", "Floors Raise", "Floors Lower",
                             "Lifts, Crush", "Special", "Enter decimal");
    int type = -1;
    if (r == 10) {
        type = boom_line_type_menu(x + 126, y + 172, map_data.feature_level);
    } else if (r == 11) {
        type = boom_line_dialog(x + 126, y + 102, line(lines.front()).type);
    }
    if (r == 1) {
        type = 0;
    } else if (r >= 2 && r <= 8) {
        // Where each category's menu opens, by the category's row in the type menu.
        static const int TOPS[LINEDEF_CATEGORY_COUNT] = {122, 122, 132, 122, 142, 152, 142};
        type = edit_choose_type(x + 126, y + TOPS[r - 2], true,
                                LINEDEF_TYPE_CATEGORIES[r - 2].types);
    } else if (r == 9) {
        type = dialog_enter_number(x + 126, y + 172, 0, EDIT_FIELD_MAX, line(lines.front()).type);
    }
    if (type < 0) {
        return;
    }
    set_lines(lines, &LineDef::type, static_cast<int16_t>(type));
}

void edit_line_tag(int x, int y, const std::vector<int>& lines) {
    int16_t tag = dialog_enter_number(x + 84, y + 88, 0, EDIT_FIELD_MAX, line(lines.front()).tag);
    if (tag < 0) {
        return;
    }
    set_lines(lines, &LineDef::tag, tag);
}

// The dialog starts from 0 and 0; a pair is stored only when both name vertexes.
void edit_line_vertexes(const std::vector<int>& lines) {
    int last = map_vertex_count() - 1;
    int start = 0;
    int end = 0;
    if (!dialog_two_numbers("vert 1", "vert 2", last, last, &start, &end)) {
        return;
    }
    if (start < 0 || start > last || end < 0 || end > last) {
        return;
    }
    for (int n : lines) {
        line(n).vertex1 = start;
        line(n).vertex2 = end;
    }
    map_data.changed = true;
}

// A side number from -1 (no side) to the last side is stored; any other is cancelled.
void edit_line_side(int x, int y, const std::vector<int>& lines, int32_t LineDef::*field) {
    int last = map_side_count() - 1;
    int number = dialog_enter_object_number(x + 84, y + 118, -1, last, line(lines.front()).*field);
    if (number < -1 || number > last) {
        return;
    }
    set_lines(lines, field, number);
}

void edit_line_fields(int x, int y, const std::vector<int>& lines) {
    for (;;) {
        switch (panel_line(x + 42, y + 34, lines.front(), true, 0, 0)) {
        case 1:
            edit_line_flags(x, y, lines);
            break;
        case 2:
            edit_line_type(x, y, lines);
            break;
        case 3:
            edit_line_tag(x, y, lines);
            break;
        case 4:
            edit_line_vertexes(lines);
            break;
        case 5:
            edit_line_side(x, y, lines, &LineDef::side1);
            break;
        case 6:
            edit_line_side(x, y, lines, &LineDef::side2);
            break;
        default:
            return;
        }
        edit_menu_again();
    }
}

// ---- the side editor ----

// Sides may come from a map that names sides it lacks; those are left out.
bool side_exists(int n) { return n >= 0 && n < map_side_count(); }

// The browser opens on the shown side's name; a chosen name goes to every listed side.
void edit_side_texture(const SelectionList& sides, char (SideDef::*field)[8]) {
    NameBuffer name = edit_name_buffer(side(selection_head(sides)).*field);
    std::string chosen = browser_choose(BrowserKind::TEXTURES, name.text);
    std::snprintf(name.text, sizeof name.text, "%s", chosen.c_str());
    if (name.text[0] == '\0') {
        return;
    }
    for (int n : selection_walk(sides)) {
        edit_store_name(side(n).*field, name.text);
    }
    map_data.changed = true;
}

void edit_side_offset(int x, int y, const SelectionList& sides, int16_t SideDef::*field) {
    int16_t offset = dialog_enter_number(x + 84, y + 118, EDIT_LOWEST_TYPED, EDIT_FIELD_MAX,
                                         side(selection_head(sides)).*field);
    if (offset < EDIT_LOWEST_TYPED) {
        return;
    }
    set_sides(sides, field, offset);
}

void edit_side_sector(int x, int y, const SelectionList& sides) {
    int last = map_sector_count() - 1;
    int number = dialog_enter_object_number(x + 84, y + 138, 0, last, side(selection_head(sides)).sector);
    if (number < 0 || number > last) {
        return;
    }
    set_sides(sides, &SideDef::sector, number);
}

// The side editor over `sides`, showing its first side; changes go to every side of the
// list (a side listed twice is simply written twice).
void edit_sides(int x, int y, const SelectionList& sides) {
    if (selection_empty(sides)) {
        return;
    }
    for (;;) {
        switch (panel_side(x + 42, y + 54, selection_head(sides), true, false)) {
        case 1:
            edit_side_texture(sides, &SideDef::middle_texture);
            break;
        case 2:
            edit_side_texture(sides, &SideDef::upper_texture);
            break;
        case 3:
            edit_side_texture(sides, &SideDef::lower_texture);
            break;
        case 4:
            edit_side_offset(x, y, sides, &SideDef::x_offset);
            break;
        case 5:
            edit_side_offset(x, y, sides, &SideDef::y_offset);
            break;
        case 6:
            edit_side_sector(x, y, sides);
            break;
        default:
            return;
        }
        edit_menu_again();
    }
}

// Each contributed side goes to the head of the list, so the side shown belongs to the
// last line that contributed one.
void edit_sides_of_lines(int x, int y, const std::vector<int>& lines, bool second) {
    SelectionList sides;
    for (int n : lines) {
        const LineDef& l = line(n);
        int contributed = second && side_exists(l.side2) ? l.side2 : l.side1;
        if (side_exists(contributed)) {
            selection_add(sides, contributed);
        }
    }
    edit_sides(x, y, sides);
    selection_free(sides);
}

// ---- adding sides ----

// Whether `adding` new sides still fit the numbering of the map's level; if not, the refusal is
// said as the editor says edit_insert's.
bool sides_fit(int adding) {
    if (map_side_count() + adding <= map_record_limit()) {
        return true;
    }
    char message[120];
    std::snprintf(message, sizeof message, "Not done: the map would hold more than %d sides",
                  map_record_limit());
    refusal_show({false, message});
    return false;
}

// A new side with the defaults (no upper or lower texture, the look's middle texture, the
// last sector); its number.
int new_side(const NewLook& look) {
    edit_insert(OBJ_SIDE, -1, 0, 0, look);
    return map_side_count() - 1;
}

// Gives every listed line that lacks one a first side and, with `second`, every one-sided
// line a second side, which makes it two-sided: both middle textures "-" and the flags
// byte just "2s". All or nothing: when the sides would not all fit, none is added.
void add_sides(const std::vector<int>& lines, bool second) {
    int adding = 0;
    for (int n : lines) {
        adding += line(n).side1 < 0 || (second && line(n).side2 < 0) ? 1 : 0;
    }
    if (adding == 0 || !sides_fit(adding)) {
        return;
    }
    NewLook look = new_look_from(settings);
    for (int n : lines) {
        if (line(n).side1 < 0) {
            int number = new_side(look);
            line(n).side1 = number;
        } else if (second && line(n).side2 < 0) {
            int number = new_side(look);
            edit_store_name(side(number).middle_texture, "-");
            if (side_exists(line(n).side1)) {
                edit_store_name(side(line(n).side1).middle_texture, "-");
            }
            LineDef& l = line(n);
            l.side2 = number;
            // The flags byte is replaced; the high byte of the word belongs to other
            // games' extensions and stays.
            l.flags = static_cast<uint16_t>((l.flags & 0xFF00) | LINE_FLAG_TWO_SIDED);
        }
    }
}

}  // namespace

const char* edit_flag_row(int number, int k) {
    static char rows[7][52];
    if (k < 1 || k > 7) {
        return "";
    }
    int flags = number >= 0 && number < map_line_count() ? line(number).flags : 0;
    int bit = 1 << (k - 1);
    std::snprintf(rows[k - 1], sizeof rows[k - 1], "%s%s", (flags & bit) != 0 ? "\x04 " : "  ",
                  vocab_linedef_flag_name(bit));
    return rows[k - 1];
}

void edit_lines(int x, int y, const std::vector<int>& lines) {
    const LineDef& first = line(lines.front());
    bool has_first = first.side1 >= 0;
    bool has_second = first.side2 >= 0;
    int r = menu_pick(x, y, nullptr, "Edit Line", has_first ? "Edit 1st Side" : "Add 1st Side",
                      has_second ? "Edit 2nd Side" : "Add 2nd Side");
    switch (r) {
    case 1:
        edit_line_fields(x, y, lines);
        break;
    case 2:
        if (has_first) {
            edit_sides_of_lines(x, y, lines, false);
        } else {
            add_sides(lines, false);
        }
        break;
    case 3:
        if (has_second) {
            edit_sides_of_lines(x, y, lines, true);
        } else {
            add_sides(lines, true);
        }
        break;
    default:
        break;
    }
}
