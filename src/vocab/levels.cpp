// The later levels' tables and the level-aware names.
#include "vocab/levels.h"

#include <cstdio>

#include "vocab/generalized.h"
#include "vocab/lines.h"
#include "vocab/things.h"
#include "vocab/type_table.h"

// Works out which feature level a line type, sector type, thing type or flag word needs, and
// labels it for the level in use. The level functions search the tables here or decode generalized
// and Boom bits; what matches nothing counts as vanilla. The label functions compare that need
// with the level in use and, where it is higher, show the needed level in parentheses instead of a
// name.
constexpr BoomLineType BOOM_LINE_TYPES[] = {
#include "vocab/boom_lines_table.inc"
};
const int BOOM_LINE_TYPE_COUNT = static_cast<int>(std::size(BOOM_LINE_TYPES));

// Checked at compile time, so a row out of order in the include stops the build.
static_assert(vocab_table_sorted(BOOM_LINE_TYPES));

const VocabFlag LINE_LEVEL_FLAGS[3] = {
    {0x0200, FeatureLevel::boom, "Pass use"},
    {0x1000, FeatureLevel::mbf21, "Block walkers"},
    {0x2000, FeatureLevel::mbf21, "Block players"},
};
// Keep the rows in ascending number order, as the check below demands; a new thing goes between
// its neighbours.
constexpr AddedThing ADDED_THINGS[ADDED_THING_COUNT] = {
    {888, FeatureLevel::mbf, "Helper dog"},    {2016, FeatureLevel::mbf, "Evil sceptre"},
    {2017, FeatureLevel::mbf, "Unholy bible"}, {5001, FeatureLevel::boom, "Pusher"},
    {5002, FeatureLevel::boom, "Puller"},
};
static_assert(vocab_table_sorted(ADDED_THINGS));

// The order of the rows is also the order of the words in vocab_thing_flag_label.
const VocabFlag THING_LEVEL_FLAGS[3] = {
    {0x0020, FeatureLevel::boom, "!DM"},
    {0x0040, FeatureLevel::boom, "!Coop"},
    {0x0080, FeatureLevel::mbf, "Friend"},
};

namespace {

FeatureLevel higher(FeatureLevel a, FeatureLevel b) {
    // Relies on FeatureLevel's enumerators being declared from the lowest level up.
    return a > b ? a : b;
}

std::string hex_bits(int bits) {
    char text[12];
    // The mask holds even a negative value to four digits, so seven characters and the terminator
    // fit.
    std::snprintf(text, sizeof text, "+0x%04X", static_cast<unsigned>(bits) & 0xFFFFu);
    return text;
}

}  // namespace

const BoomLineType* vocab_boom_line_type(int type) {
    return vocab_find_row(BOOM_LINE_TYPES, type);
}

std::string vocab_level_mark(FeatureLevel level) {
    return std::string("(") + feature_level_name(level) + ")";
}

FeatureLevel vocab_line_type_level(int type) {
    // The table is asked first, so a row there decides over the generalized range.
    if (const BoomLineType* row = vocab_boom_line_type(type)) {
        return row->level;
    }
    return gen_class_of(type) != nullptr ? FeatureLevel::boom : FeatureLevel::vanilla;
}

std::string vocab_line_type_label(int type, FeatureLevel level) {
    const FeatureLevel needs = vocab_line_type_level(type);
    const char* vanilla = vocab_linedef_type_name(type);
    // DOOM II's own table names 78 and 85, which only Boom's engines act on.
    if (level == FeatureLevel::vanilla && vanilla[0] != '\0') {
        return vanilla;
    }
    // Stands before both lookups below, so neither gives a name at a level that lacks the type.
    if (needs > level) {
        return vocab_level_mark(needs);
    }
    if (const BoomLineType* row = vocab_boom_line_type(type)) {
        return row->name;
    }
    if (gen_class_of(type) != nullptr) {
        return gen_line_short_name(type);
    }
    return vanilla;
}

FeatureLevel vocab_sector_type_level(int type) {
    const BoomSector s = boom_sector_decode(type);
    // Tested first because the highest need wins: 0x1020 has a damage bit too, yet needs MBF21.
    // Unnamed bits and effects 18 to 31 raise nothing.
    if (s.alt_damage || s.kill_grounded) {
        return FeatureLevel::mbf21;
    }
    if (s.damage != 0 || s.secret || s.friction || s.push) {
        return FeatureLevel::boom;
    }
    return FeatureLevel::vanilla;
}

std::string vocab_sector_type_label(int type, FeatureLevel level) {
    const FeatureLevel needs = vocab_sector_type_level(type);
    if (level == FeatureLevel::vanilla && needs == FeatureLevel::vanilla) {
        return vocab_sector_type_name(type);
    }
    if (needs > level) {
        return vocab_level_mark(needs);
    }
    // With Boom in use, 0x00A5 splits into effect 5, damage 1 and secret, so "D5 Sec" follows the
    // effect's name.
    const BoomSector s = boom_sector_decode(type);
    std::string name = s.effect != 0 ? vocab_sector_type_name(s.effect) : "";
    auto add = [&name](const std::string& word) { name += name.empty() ? word : " " + word; };
    if (s.effect != 0 && name.empty()) {
        add("Effect " + std::to_string(s.effect));
    }
    // Damage 0 is a kill mode here, so this branch must come before the test for nonzero damage.
    if (s.alt_damage) {
        static const char* const KILLS[] = {"KillU", "Kill", "KillX", "KillS"};
        add(KILLS[s.damage]);
    } else if (s.damage != 0) {
        static const char* const DAMAGE[] = {"", "D5", "D10", "D20"};
        add(DAMAGE[s.damage]);
    }
    if (s.secret) {
        add("Sec");
    }
    if (s.friction) {
        add("Fr");
    }
    if (s.push) {
        add("Pu");
    }
    if (s.kill_grounded) {
        add("KillMon");
    }
    if (s.unnamed != 0) {
        add(hex_bits(s.unnamed));
    }
    // Any set bit has added a word by now, so an empty name means all 16 bits are zero.
    return name.empty() ? "None" : name;
}

FeatureLevel vocab_line_flags_level(int flags) {
    FeatureLevel level = FeatureLevel::vanilla;
    for (const VocabFlag& f : LINE_LEVEL_FLAGS) {
        if ((flags & f.value) != 0) {
            // Keeps the highest need of the set flags: 0x1200 holds a Boom and an MBF21 flag and
            // gives MBF21.
            level = higher(level, f.level);
        }
    }
    return level;
}

FeatureLevel vocab_thing_flags_level(int flags) {
    FeatureLevel level = FeatureLevel::vanilla;
    for (const VocabFlag& f : THING_LEVEL_FLAGS) {
        if ((flags & f.value) != 0) {
            level = higher(level, f.level);
        }
    }
    return level;
}

std::string vocab_thing_flag_label(int flags, FeatureLevel level) {
    std::string words = vocab_thing_flag_words(flags);
    auto add = [&words](const std::string& word) {
        words += words.empty() || words.back() == ' ' ? word : " " + word;
    };
    for (const VocabFlag& f : THING_LEVEL_FLAGS) {
        if ((flags & f.value) != 0) {
            // Decided flag by flag: with Boom in use, 0x00A0 adds "!DM" and then the mark of MBF
            // in place of "Friend".
            add(f.level > level ? vocab_level_mark(f.level) : f.name);
        }
    }
    if ((flags & THING_UNNAMED_FLAGS) != 0) {
        add(hex_bits(flags & THING_UNNAMED_FLAGS));
    }
    return words;
}

FeatureLevel vocab_thing_type_level(int type) {
    const AddedThing* row = vocab_find_row(ADDED_THINGS, type);
    return row != nullptr ? row->level : FeatureLevel::vanilla;
}

std::string vocab_thing_label(int type, FeatureLevel level) {
    const AddedThing* row = vocab_find_row(ADDED_THINGS, type);
    if (row == nullptr) {
        return vocab_thing_name(type);
    }
    return row->level > level ? vocab_level_mark(row->level) : row->name;
}
