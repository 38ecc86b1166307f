// The generalized line dialog, the Boom sector dialog and the menu of the added line types.
#include "props/boom_dialogs.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "ui/menu.h"
#include "vocab/generalized.h"
#include "vocab/levels.h"
#include "vocab/lines.h"

namespace {

// The classes in the order the facts list them, floors first.
constexpr GenClass CLASS_ORDER[GEN_CLASS_COUNT] = {
    GenClass::floor, GenClass::ceiling, GenClass::door,    GenClass::locked_door,
    GenClass::lift,  GenClass::stairs,  GenClass::crusher,
};

// A menu over text rows; 1...count, 0 after Esc.
int pick(int x, int y, const char* title, const std::vector<std::string>& labels) {
    // The array borrows the characters of `labels`, so the strings must stay alive and unchanged
    // until menu_run returns.
    const char* rows[MENU_MAX_ITEMS];
    // Labels past MENU_MAX_ITEMS are left out, which keeps the writes to `rows` within its bounds.
    const int count = static_cast<int>(labels.size()) < MENU_MAX_ITEMS
                          ? static_cast<int>(labels.size())
                          : MENU_MAX_ITEMS;
    for (int i = 0; i < count; ++i) {
        rows[i] = labels[static_cast<std::size_t>(i)].c_str();
    }
    return menu_run(x, y, title, count, nullptr, rows, nullptr, true);
}

// "Label          value", the value column where the longest label ends.
std::string row(const char* label, const std::string& value) {
    // snprintf cuts a longer row to 63 characters. The label is padded to 15 but never shortened,
    // so "Damage" gets nine spaces after it, while a label of 15 or more runs straight into its
    // value.
    char text[64];
    std::snprintf(text, sizeof text, "%-15s%s", label, value.c_str());
    return text;
}

// The screen as a dialog found it. Menus restore nothing, so each choice list a dialog opens
// would stay drawn past the dialog's own box; putting the screen back before the dialog is
// drawn again leaves only the dialog and what lay under it.
class ScreenKeep {
   public:
    ScreenKeep() : pixels_(gfx_pixels(), gfx_pixels() + GFX_WIDTH * GFX_HEIGHT) {}
    // Rewrites only the pixels that differ from the copy. The index runs row by row, so with a
    // width of 640, i = 1285 is x 5, y 2.
    void restore() const {
        const uint8_t* now = gfx_pixels();
        for (int i = 0; i < GFX_WIDTH * GFX_HEIGHT; ++i) {
            const uint8_t kept = pixels_[static_cast<std::size_t>(i)];
            if (now[i] != kept) {
                putpixel(i % GFX_WIDTH, i / GFX_WIDTH, kept);
            }
        }
    }

   private:
    std::vector<uint8_t> pixels_;
};

// The vanilla effects a sector's bits 0-4 may hold, with their names.
constexpr int EFFECTS[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17};

}  // namespace

// Asks for the class once, then loops over a menu of its fields until the "Use" row returns the
// encoded type. Esc in the class or field menu gives -1; Esc in a list of values only goes back to
// the fields.
int boom_line_dialog(int x, int y, int initial) {
    const GenClassInfo* found = gen_class_of(initial);
    // Must be taken before the first menu is drawn, or restore() would bring that menu back.
    const ScreenKeep under;
    std::vector<std::string> class_rows;
    for (GenClass id : CLASS_ORDER) {
        class_rows.push_back(gen_class_info(id).name);
    }
    const int chosen = pick(x, y, "Generalized class", class_rows);
    if (chosen == 0) {
        return -1;
    }
    const GenClassInfo& info = gen_class_info(CLASS_ORDER[chosen - 1]);
    int values[GEN_MAX_FIELDS] = {};
    for (int i = 0; i < info.field_count; ++i) {
        // The fields of the type being edited stay when its class is kept.
        values[i] = found == &info ? gen_field_value(info, i, initial) : 0;
    }
    for (;;) {
        // Encoded anew on each pass, so the "Use" row shows the number that the current fields
        // make.
        const int type = gen_encode(info, values);
        std::vector<std::string> rows;
        for (int i = 0; i < info.field_count; ++i) {
            rows.push_back(row(info.fields[i].name, info.fields[i].values[values[i]]));
        }
        rows.push_back("Use " + std::to_string(type) + "  " + gen_line_short_name(type));
        const std::string title = std::string("Generalized ") + info.name;
        under.restore();
        const int r = pick(x, y, title.c_str(), rows);
        if (r == 0) {
            return -1;
        }
        // Rows 1 to field_count are the fields and the next one is "Use": with five fields, row 6.
        if (r == info.field_count + 1) {
            return type;
        }
        const GenField& f = info.fields[r - 1];
        std::vector<std::string> choices;
        // A field of `width` bits needs a name for each value: width 2 lists four, 0 to 3.
        for (int v = 0; v < (1 << f.width); ++v) {
            choices.push_back(f.values[v]);
        }
        // Opens level with the chosen row, at 10 pixels a row: row 3 puts the list at y + 30.
        const int v = pick(x + 42, y + 10 * r, f.name, choices);
        if (v != 0) {
            values[r - 1] = v - 1;
        }
    }
}

// Works on a decoded copy of `initial`: each choice changes one member, and the next pass encodes
// the whole again for the "Use" row. Esc in the main menu drops the changes and returns -1.
int boom_sector_dialog(int x, int y, int initial, FeatureLevel level) {
    BoomSector s = boom_sector_decode(initial);
    const bool mbf21 = level >= FeatureLevel::mbf21;
    static const char* const NO_YES[] = {"No", "Yes"};
    const ScreenKeep under;
    for (;;) {
        const int type = boom_sector_encode(s);
        // The same damage value is named from either table, so switching "Alt damage" renames the
        // damage but keeps its number. Below mbf21 the Boom names are used even when alt_damage is
        // set.
        const char* const* damage = s.alt_damage && mbf21 ? MBF21_KILL_NAMES : BOOM_DAMAGE_NAMES;
        // The order of these rows is tied to the row numbers tested below and to the switch; a row
        // added or moved here must be changed there too.
        std::vector<std::string> rows = {
            row("Effect", s.effect == 0 ? "None" : vocab_sector_type_name(s.effect)),
            row("Damage", damage[s.damage]),
            row("Secret", NO_YES[s.secret]),
            row("Friction", NO_YES[s.friction]),
            row("Push/wind", NO_YES[s.push]),
        };
        if (mbf21) {
            rows.push_back(row("Alt damage", NO_YES[s.alt_damage]));
            rows.push_back(row("Kill grounded", NO_YES[s.kill_grounded]));
        }
        rows.push_back("Use " + std::to_string(type));
        under.restore();
        const int r = pick(x, y, "Sector type", rows);
        // "Use" is the last row, 6 without the two mbf21 rows and 8 with them.
        const int use_row = static_cast<int>(rows.size());
        if (r == 0) {
            return -1;
        }
        if (r == use_row) {
            return type;
        }
        std::vector<std::string> choices;
        if (r == 1) {
            for (int e : EFFECTS) {
                choices.push_back(vocab_sector_type_name(e));
            }
        } else if (r == 2) {
            choices.assign(damage, damage + 4);
        } else {
            choices = {"No", "Yes"};
        }
        const int v = pick(x + 42, y + 10 * r, "Choose", choices);
        if (v == 0) {
            continue;
        }
        // Holds only for the No/Yes lists, where "Yes" is the second row; effect and damage use v
        // itself.
        const bool yes = v == 2;
        switch (r) {
            case 1:
                // EFFECTS skips 6 and 15, so the position is not the effect: the seventh row gives
                // 7, the fifteenth 16.
                s.effect = EFFECTS[v - 1];
                break;
            case 2:
                s.damage = v - 1;
                break;
            case 3:
                s.secret = yes;
                break;
            case 4:
                s.friction = yes;
                break;
            case 5:
                s.push = yes;
                break;
            case 6:
                s.alt_damage = yes;
                break;
            // Only row 7 gets here, and it exists only with mbf21; Esc and "Use" have already
            // returned.
            default:
                s.kill_grounded = yes;
                break;
        }
    }
}

// Picks a group, then a type within it. Esc in either menu returns -1, with no way back from the
// second to the first.
int boom_line_type_menu(int x, int y, FeatureLevel level) {
    // Groups of 25 types in number order, named by their first and last numbers.
    constexpr int GROUP = 25;
    std::vector<const BoomLineType*> types;
    for (int i = 0; i < BOOM_LINE_TYPE_COUNT; ++i) {
        if (BOOM_LINE_TYPES[i].level <= level) {
            types.push_back(&BOOM_LINE_TYPES[i]);
        }
    }
    std::vector<std::string> groups;
    for (std::size_t at = 0; at < types.size(); at += GROUP) {
        // The last group may be short: 60 types end their groups at indexes 24, 49 and 59.
        const std::size_t last = std::min(types.size(), at + GROUP) - 1;
        groups.push_back("Types " + std::to_string(types[at]->type) + "-" +
                         std::to_string(types[last]->type));
    }
    const int g = pick(x, y, "Added types", groups);
    if (g == 0) {
        return -1;
    }
    std::vector<std::string> rows;
    const std::size_t start = static_cast<std::size_t>(g - 1) * GROUP;
    for (std::size_t i = start; i < types.size() && i < start + GROUP; ++i) {
        rows.push_back(std::to_string(types[i]->type) + " " + types[i]->name);
    }
    const int r = pick(x + 42, y + 10, nullptr, rows);
    // Rows count from 1 within the group, so row 3 of the second group is types[25 + 3 - 1], index
    // 27.
    return r == 0 ? -1 : types[start + static_cast<std::size_t>(r) - 1]->type;
}
