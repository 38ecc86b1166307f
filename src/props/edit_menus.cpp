// The edit menus' entry point, the type menu things and lines share, and the menus for
// things, vertexes and sectors. The line and side menus are in edit_lines.cpp.
#include "props/edit_menus.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/input.h"
#include "props/boom_dialogs.h"
#include "props/edit_lines.h"
#include "props/panel.h"
#include "props/texture_browser.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "vocab/levels.h"
#include "vocab/lines.h"
#include "vocab/things.h"

namespace {

Thing& thing(int n) { return map_data.things[static_cast<std::size_t>(n)]; }
Vertex& vertex(int n) { return map_data.vertexes[static_cast<std::size_t>(n)]; }
Sector& sector(int n) { return map_data.sectors[static_cast<std::size_t>(n)]; }

// Asks for a point and moves the listed things or vertexes so that the first lands on
// it and the others keep their offsets to it. The dialog starts from 0, 0 rather than
// from the object's position.
template <typename Record, typename Access>
void edit_coords(const std::vector<int>& objects, Access access) {
    int x = 0;
    int y = 0;
    if (!dialog_two_numbers("xpos", "ypos", 0, 0, &x, &y)) {
        return;
    }
    Record& first = access(objects.front());
    int dx = x - first.x;
    int dy = y - first.y;
    // A move that would carry an object past the format's 16-bit coordinates would wrap
    // it round to the far side of the map; such a move is not made at all, as with a drag.
    for (int n : objects) {
        const Record& r = access(n);
        if (r.x + dx < INT16_MIN || r.x + dx > INT16_MAX || r.y + dy < INT16_MIN ||
            r.y + dy > INT16_MAX) {
            return;
        }
    }
    for (int n : objects) {
        Record& r = access(n);
        r.x = static_cast<int16_t>(r.x + dx);
        r.y = static_cast<int16_t>(r.y + dy);
    }
    map_data.changed = true;
}

// The things the map's level added to DOOM II's, as a menu; -1 after Esc.
int edit_added_thing(int x, int y) {
    const char* rows[ADDED_THING_COUNT];
    int types[ADDED_THING_COUNT];
    int count = 0;
    for (const AddedThing& t : ADDED_THINGS) {
        if (t.level <= map_data.feature_level) {
            rows[count] = t.name;
            types[count++] = t.type;
        }
    }
    const int r = menu_run(x, y, nullptr, count, nullptr, rows, nullptr, true);
    return r == 0 ? -1 : types[r - 1];
}

void edit_thing_type(int x, int y, const std::vector<int>& things) {
    // Above vanilla a last row offers the things the level added.
    const bool added = map_data.feature_level >= FeatureLevel::boom;
    const char* classes[THING_CLASS_COUNT + 1];
    for (int i = 0; i < THING_CLASS_COUNT; i++) {
        classes[i] = THING_CLASSES[i].name;
    }
    classes[THING_CLASS_COUNT] = "Added things";
    int k = menu_run(x + 42, y + 34, "Choose Class", THING_CLASS_COUNT + (added ? 1 : 0), nullptr,
                     classes, nullptr, true);
    if (k == 0) {
        return;
    }
    // Each class menu opens beside its row; the last one ("Special") where the eighth does.
    int top = k < THING_CLASS_COUNT ? y + 58 + 10 * k : y + 138;
    int type = k > THING_CLASS_COUNT ? edit_added_thing(x + 84, top)
                                     : edit_choose_type(x + 84, top, false,
                                                        THING_CLASSES[k - 1].types);
    if (type < 0) {
        return;
    }
    for (int n : things) {
        thing(n).type = static_cast<int16_t>(type);
    }
    map_data.changed = true;
}

void edit_thing_angle(int x, int y, const std::vector<int>& things) {
    int r = menu_pick(x + 42, y + 44, "Choose Angle", "East", "NorthEast", "North", "NorthWest",
                      "West", "SouthWest", "South", "SouthEast");
    if (r == 0) {
        return;
    }
    for (int n : things) {
        thing(n).angle = static_cast<int16_t>(45 * (r - 1));
    }
    map_data.changed = true;
}

void edit_thing_flags(int x, int y, const std::vector<int>& things) {
    // The level's own flags follow the vanilla rows, each a toggle; bits no level names are
    // shown in a last row and kept as found.
    std::vector<std::string> labels = {"D12          Easy",
                                       "D3           Medium",
                                       "D12, D3      Easy, Medium",
                                       "D45          Hard",
                                       "D12, D45     Easy, Hard",
                                       "D3, D45      Medium, Hard",
                                       "D12, D3, D45 Easy, Medium, Hard",
                                       "Change Deaf",
                                       "Change Multi",
                                       "Enter decimal"};
    std::vector<int> toggles;
    const int flags_now = static_cast<uint16_t>(thing(things.front()).flags);
    for (const VocabFlag& f : THING_LEVEL_FLAGS) {
        if (f.level <= map_data.feature_level) {
            labels.push_back(std::string("Change ") + f.name);
            toggles.push_back(f.value);
        }
    }
    if ((flags_now & THING_UNNAMED_FLAGS) != 0) {
        char kept[32];
        std::snprintf(kept, sizeof kept, "Kept bits    0x%04X", flags_now & THING_UNNAMED_FLAGS);
        labels.push_back(kept);
    }
    const char* rows[MENU_MAX_ITEMS];
    const int count = static_cast<int>(labels.size());
    for (int i = 0; i < count; ++i) {
        rows[i] = labels[static_cast<std::size_t>(i)].c_str();
    }
    int r = menu_run(x + 42, y + 54, "Choose skill", count, nullptr, rows, nullptr, true);
    if (r == 0 || r > 10 + static_cast<int>(toggles.size())) {
        return;
    }
    if (r == 10) {
        int16_t flags = dialog_enter_number(x + 84, y + 158, 1, 31, thing(things.front()).flags);
        // The range is a hint: any positive value is stored, bits the game ignores too.
        if (flags < 1) {
            return;
        }
        for (int n : things) {
            thing(n).flags = flags;
        }
    } else {
        for (int n : things) {
            Thing& t = thing(n);
            if (r <= 7) {
                // The skill bits become r; every other bit stays as it was.
                t.flags = static_cast<int16_t>((t.flags & ~7) | r);
            } else if (r <= 9) {
                t.flags = static_cast<int16_t>(t.flags ^ (r == 8 ? 8 : 16));
            } else {
                t.flags = static_cast<int16_t>(t.flags ^ toggles[static_cast<std::size_t>(r - 11)]);
            }
        }
    }
    map_data.changed = true;
}

void edit_things(int x, int y, const std::vector<int>& things) {
    for (;;) {
        switch (panel_thing(x, y, things.front(), true)) {
        case 1:
            edit_thing_type(x, y, things);
            break;
        case 2:
            edit_thing_angle(x, y, things);
            break;
        case 3:
            edit_thing_flags(x, y, things);
            break;
        case 4:
            edit_coords<Thing>(things, thing);
            break;
        default:
            return;
        }
        edit_menu_again();
    }
}

// Stores `value` into one 16-bit field of every listed sector.
void set_sectors(const std::vector<int>& sectors, int16_t Sector::*field, int16_t value) {
    for (int n : sectors) {
        sector(n).*field = value;
    }
    map_data.changed = true;
}

// The browser opens on the first sector's flat; a chosen one goes to every listed sector.
void edit_sector_flat(const std::vector<int>& sectors, char (Sector::*field)[8]) {
    NameBuffer name = edit_name_buffer(sector(sectors.front()).*field);
    std::string chosen = browser_choose(BrowserKind::FLATS, name.text);
    std::snprintf(name.text, sizeof name.text, "%s", chosen.c_str());
    if (name.text[0] == '\0') {
        return;
    }
    for (int n : sectors) {
        edit_store_name(sector(n).*field, name.text);
    }
    map_data.changed = true;
}

// The sector types of the type menu, in its row order; 6 and 15 are unused by the game.
constexpr int16_t SECTOR_MENU_TYPES[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17};
constexpr int SECTOR_MENU_COUNT = sizeof SECTOR_MENU_TYPES / sizeof SECTOR_MENU_TYPES[0];

void edit_sector_type(int x, int y, const std::vector<int>& sectors) {
    const char* rows[SECTOR_MENU_COUNT + 1];
    for (int i = 0; i < SECTOR_MENU_COUNT; i++) {
        rows[i] = vocab_sector_type_name(SECTOR_MENU_TYPES[i]);
    }
    rows[SECTOR_MENU_COUNT] = "Enter decimal";
    // Above vanilla a last row builds the type from its effect and Boom's bits.
    const bool boom = map_data.feature_level >= FeatureLevel::boom;
    const char* all_rows[SECTOR_MENU_COUNT + 2];
    std::copy(rows, rows + SECTOR_MENU_COUNT + 1, all_rows);
    all_rows[SECTOR_MENU_COUNT + 1] = "Boom bits";
    int r = menu_run(x + 42, y + 84, "Choose type", SECTOR_MENU_COUNT + (boom ? 2 : 1), nullptr,
                     all_rows, nullptr, true);
    if (r == 0) {
        return;
    }
    int16_t type = 0;
    if (r == SECTOR_MENU_COUNT + 2) {
        const int built = boom_sector_dialog(x + 84, y + 94, sector(sectors.front()).type,
                                             map_data.feature_level);
        if (built == -1) {
            return;
        }
        type = static_cast<int16_t>(built);
    } else if (r <= SECTOR_MENU_COUNT) {
        type = SECTOR_MENU_TYPES[r - 1];
    } else {
        type = dialog_enter_number(x + 84, y + 208, 0, EDIT_FIELD_MAX,
                                   sector(sectors.front()).type);
        if (type < 0) {
            return;
        }
    }
    set_sectors(sectors, &Sector::type, type);
}

void edit_sectors(int x, int y, const std::vector<int>& sectors) {
    const Sector& first = sector(sectors.front());
    for (;;) {
        switch (panel_sector(x, y, sectors.front(), true)) {
        case 1:
        case 2: {
            int16_t Sector::*field = menu_last_choice == 1 ? &Sector::floor_height
                                                           : &Sector::ceil_height;
            int16_t height = dialog_enter_number(x + 42, y + 34, EDIT_LOWEST_TYPED,
                                                 EDIT_FIELD_MAX, first.*field);
            if (height >= EDIT_LOWEST_TYPED) {
                set_sectors(sectors, field, height);
            }
            break;
        }
        case 3:
            edit_sector_flat(sectors, &Sector::floor_texture);
            break;
        case 4:
            edit_sector_flat(sectors, &Sector::ceil_texture);
            break;
        case 5:
        case 7: {
            int16_t Sector::*field = menu_last_choice == 5 ? &Sector::light : &Sector::tag;
            // The range is a hint: a light level above 255 is stored as typed.
            int16_t value = dialog_enter_number(x + 42, y + 74, 0,
                                                menu_last_choice == 5 ? 255 : EDIT_FIELD_MAX,
                                                first.*field);
            if (value >= 0) {
                set_sectors(sectors, field, value);
            }
            break;
        }
        case 6:
            edit_sector_type(x, y, sectors);
            break;
        default:
            return;
        }
        edit_menu_again();
    }
}

}  // namespace

void (*edit_menu_redraw)() = nullptr;

void edit_menu_again() {
    if (edit_menu_redraw != nullptr) {
        edit_menu_redraw();
    }
    // Keys typed before the menu is back on the screen were aimed at the dialog that closed.
    key_flush();
}

int edit_choose_type(int x, int y, bool line_types, const int16_t* types) {
    // Uncatalogued thing types are named in one shared buffer, so each row keeps a copy.
    char names[MENU_MAX_ITEMS][48];
    const char* rows[MENU_MAX_ITEMS];
    int count = 0;
    while (types != nullptr && count < MENU_MAX_ITEMS && types[count] != -1) {
        const char* name = line_types ? vocab_linedef_type_name(types[count])
                                      : vocab_thing_name(types[count]);
        std::snprintf(names[count], sizeof names[count], "%s", name);
        rows[count] = names[count];
        count++;
    }
    int r = menu_run(x, y, nullptr, count, nullptr, rows, nullptr, true);
    return r == 0 ? -1 : types[r - 1];
}

void edit_objects(int x, int y, int mode, const SelectionList& list) {
    int count = map_object_count(mode);
    std::vector<int> objects;
    for (int n : selection_walk(list)) {
        if (n >= 0 && n < count) {
            objects.push_back(n);
        }
    }
    if (objects.empty()) {
        return;
    }
    switch (mode) {
    case OBJ_THING:
        edit_things(x, y, objects);
        break;
    case OBJ_LINE:
        edit_lines(x, y, objects);
        break;
    case OBJ_VERTEX:
        edit_coords<Vertex>(objects, vertex);
        break;
    case OBJ_SECTOR:
        edit_sectors(x, y, objects);
        break;
    default:
        break;
    }
}
