// The later levels' vocabulary: the generalized line codec over its whole range, the Boom
// sector split over every 16-bit value, the added line types against the facts file, and
// the names values show at each level.
#include "vocab/levels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "vocab/generalized.h"

// Walks the whole generalized range, both ends included, taking each value apart into its class
// and fields and then rebuilding it. The ASSERT checks stop at the first bad value, which keeps
// one broken class from producing thousands of failures and keeps a null class from being
// dereferenced.
TEST(GeneralizedLines, EveryValueDecodesAndEncodesBackWithAShortDistinctName) {
    int count = 0;
    std::set<std::string> shorts;
    for (int type = GEN_FIRST_TYPE; type <= GEN_LAST_TYPE; ++type) {
        const GenClassInfo* info = gen_class_of(type);
        ASSERT_NE(info, nullptr) << type;
        // Zeroed afresh for each type, so slots past the class's field_count hold 0 rather than
        // leftovers from the previous value when gen_encode receives the array.
        int values[GEN_MAX_FIELDS] = {};
        int bits = 0;
        for (int i = 0; i < info->field_count; ++i) {
            values[i] = gen_field_value(*info, i, type);
            const GenField& f = info->fields[i];
            // Field values are already shifted down to start at bit 0, so a field three bits wide
            // must give 0 to 7.
            ASSERT_LT(values[i], 1 << f.width);
            // The fields of a class neither overlap nor leave a bit of its range out.
            const int mask = ((1 << f.width) - 1) << f.shift;
            ASSERT_EQ(bits & mask, 0) << info->name << " " << f.name;
            bits |= mask;
        }
        // Holds because a class spans a power of two: the door class from 0x3C00 to 0x3FFF has a
        // difference of 0x3FF, ten set bits, which its fields must cover completely.
        ASSERT_EQ(bits, info->last - info->first) << info->name;
        ASSERT_EQ(gen_encode(*info, values), type);
        const std::string short_name = gen_line_short_name(type);
        // "Type:  NNNNN " leaves 12 of the panel's 25 columns.
        ASSERT_LE(short_name.size(), 12u) << type << " " << short_name;
        // The set drops duplicates, so its size equals the count below only when no two types
        // share a short name.
        shorts.insert(short_name);
        ++count;
    }
    EXPECT_EQ(count, 20608);
    EXPECT_EQ(shorts.size(), 20608u);
    // The neighbours just outside both ends, plus values far from the range, must give no class
    // and an empty name instead of being forced into the nearest class.
    for (int type : {GEN_FIRST_TYPE - 1, GEN_LAST_TYPE + 1, 0, -1, 1024}) {
        EXPECT_EQ(gen_class_of(type), nullptr) << type;
        EXPECT_EQ(gen_line_name(type), "") << type;
    }
}

// Values composed by hand from the facts' layouts: range start plus each field shifted.
TEST(GeneralizedLines, NamesOfValuesComposedFromTheFacts) {
    struct Case {
        int type;
        const char* name;
        const char* short_name;
    };
    // The low three bits select the trigger: 0 is W1, 1 WR, 2 S1, 3 SR and 7 DR. A field left out
    // of a sum is 0, which may still have a word of its own, such as Slow or Down, or add nothing,
    // as with the monsters flag.
    const Case cases[] = {
        // The facts' own example: WR, fast, open-stay, no monsters, 1 s.
        {0x3C00 + 1 + (2 << 3) + (1 << 5), "WR Door Fast Open-Stay 1s", "WR DrF OS1"},
        {0x6000 + 3 + (3 << 3) + (1 << 6) + (4 << 7) + (1 << 12), "SR Floor Turbo Up Ceiling Crush",
         "SR FlT +Cc"},
        {0x6000 + 0 + (1 << 5) + (1 << 7), "W1 Floor Slow Down Lowest nb floor Monsters",
         "W1 FlS -LFm"},
        {0x4000 + 7 + (2 << 3) + (1 << 5) + (3 << 7) + (2 << 10),
         "DR Ceiling Fast Down Highest nb floor Change Texture Numeric", "DR ClF -HFT"},
        {0x3800 + 2 + (1 << 3) + (1 << 5) + (6 << 6) + (1 << 9),
         "S1 Locked door Normal Open-Stay Yellow skull Skull = card", "S1 LkN OSYS="},
        {0x3400 + 1 + (2 << 3) + (1 << 5) + (3 << 6) + (3 << 8),
         "WR Lift Fast Perpetual 10s Monsters", "WR LfF Pp10m"},
        {0x3000 + 2 + (2 << 6) + (1 << 8) + (1 << 9), "S1 Stairs Slow Up 16 Ignore texture",
         "S1 StS +16i"},
        {0x2F80 + (3 << 3) + (1 << 6), "W1 Crusher Turbo Silent", "W1 CrT s"},
        {0x3C00 + 7 + (3 << 5) + (1 << 7) + (3 << 8), "DR Door Slow Close-Stay 30s Monsters",
         "DR DrS CS30m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gen_line_name(c.type), c.name) << c.type;
        EXPECT_EQ(gen_line_short_name(c.type), c.short_name) << c.type;
    }
    // Ties the hand-made sum to the decimal used in the label cases further down: 15360 + 1 + 16 +
    // 32 = 15409.
    EXPECT_EQ(0x3C00 + 1 + (2 << 3) + (1 << 5), 15409);
}

TEST(BoomSectors, EveryValueSplitsAndJoinsBack) {
    // The counter is an int because an int16_t could never exceed INT16_MAX and the loop would not
    // end. Negative values are included, so the round trip must preserve the sign as well.
    for (int value = INT16_MIN; value <= INT16_MAX; ++value) {
        ASSERT_EQ(boom_sector_encode(boom_sector_decode(value)), value);
    }
    // Effect 9 sits in the low five bits and 0x40 is damage 2 in the two bits above them (0x40 >>
    // 5). The friction and kill bits are left clear to show that they are not picked up from their
    // neighbours.
    const BoomSector s = boom_sector_decode(9 | 0x40 | 0x80 | 0x200 | 0x1000 | 0x0400);
    EXPECT_EQ(s.effect, 9);
    EXPECT_EQ(s.damage, 2);
    EXPECT_TRUE(s.secret && s.push && s.alt_damage);
    EXPECT_FALSE(s.friction || s.kill_grounded);
    // A bit without a meaning stays at its original position, unshifted, and joining needs it to
    // restore the value.
    EXPECT_EQ(s.unnamed, 0x0400);
}

// The table the panels use holds exactly the facts file's rows.
TEST(BoomLineTypes, TheTableIsTheFactsFile) {
    // The macro must expand to a string literal, since it is joined to the path by literal
    // concatenation. The file is read from the source tree when the test runs.
    std::ifstream facts(PLOTWERK_SOURCE_DIR "/tests/vocab/boom-line-types.tsv");
    ASSERT_TRUE(facts.good());
    std::string line;
    // Discards the heading line so that it is neither parsed as a number nor counted as a row.
    std::getline(facts, line);
    int rows = 0;
    while (std::getline(facts, line)) {
        std::stringstream in(line);
        std::string standard, number, trigger, action, variant;
        // The reads follow the column order of the file. If a line ends before its last column,
        // that string simply stays empty and is compared as such.
        std::getline(in, standard, '\t');
        std::getline(in, number, '\t');
        std::getline(in, trigger, '\t');
        std::getline(in, action, '\t');
        std::getline(in, variant, '\t');
        // std::stoi throws on text that does not start with a number, so a blank line in the file
        // fails the test.
        const BoomLineType* row = vocab_boom_line_type(std::stoi(number));
        ASSERT_NE(row, nullptr) << number;
        EXPECT_EQ(feature_level_name(row->level), standard) << number;
        EXPECT_EQ(row->trigger, trigger) << number;
        EXPECT_EQ(row->action, action) << number;
        EXPECT_EQ(row->variant, variant) << number;
        // A triggered type's name starts with its trigger; every name fits beside "Type:  NNNN ".
        if (trigger != "Static") {
            // The extra character takes in the space: for W1 the first three characters must be
            // "W1 ", which "W1 Flr +512" satisfies.
            EXPECT_EQ(std::string(row->name).substr(0, trigger.size() + 1), trigger + " ");
        }
        EXPECT_LE(std::string(row->name).size(), 14u) << row->name;
        ++rows;
    }
    // The lookups show that each file row is in the table; the equal count shows the table has no
    // further rows, provided the file lists each number once.
    EXPECT_EQ(rows, BOOM_LINE_TYPE_COUNT);
}

TEST(LevelNames, ValuesShowTheirNameOrTheLevelTheyNeed) {
    using L = FeatureLevel;
    struct Case {
        char kind;  // l line type, s sector type, t thing type, f thing flags
        int value;
        L level;
        const char* shown;
    };
    // A label is a name, the needed level in brackets, or empty when no level names the line type.
    // Sector 0x1020 at boom shows only "(mbf21)", whereas thing flags keep the part they can name:
    // 0x40 | 0x80 at boom gives "!Coop (mbf)". Bits unknown to every level are appended in hex, as
    // in "D10 +0x0400".
    const Case cases[] = {
        {'l', 1, L::vanilla, "DR Door"},
        {'l', 1, L::mbf21, "DR Door"},
        {'l', 15409, L::vanilla, "(boom)"},
        {'l', 15409, L::boom, "WR DrF OS1"},
        {'l', 142, L::vanilla, "(boom)"},
        {'l', 142, L::boom, "W1 Flr +512"},
        // DOOM II's table names 85; Boom's engines make it a scroller.
        {'l', 85, L::vanilla, "WR Lwr fl & R cl"},
        {'l', 85, L::boom, "Scroll Right"},
        {'l', 271, L::boom, "(mbf)"},
        {'l', 272, L::mbf, "Sky XferFlip"},
        {'l', 1024, L::mbf, "(mbf21)"},
        {'l', 1026, L::mbf21, "ScrlAcc Tag"},
        {'l', 270, L::mbf21, ""},
        {'l', 0, L::boom, ""},
        {'s', 9, L::vanilla, "Secret"},
        {'s', 0, L::boom, "None"},
        {'s', 0x80, L::vanilla, "(boom)"},
        {'s', 0x80 | 0x20 | 1, L::boom, "Blink Random D5 Sec"},
        {'s', 0x100 | 0x200, L::mbf, "Fr Pu"},
        {'s', 0x1000 | 0x20, L::boom, "(mbf21)"},
        {'s', 0x1000 | 0x20 | 0x2000, L::mbf21, "Kill KillMon"},
        {'s', 0x0400 | 0x40, L::boom, "D10 +0x0400"},
        {'t', 3001, L::vanilla, "Imp"},
        {'t', 5001, L::vanilla, "(boom)"},
        {'t', 5002, L::boom, "Puller"},
        {'t', 888, L::boom, "(mbf)"},
        {'t', 888, L::mbf, "Helper dog"},
        {'f', 0x01 | 0x20, L::boom, "D2 !DM"},
        {'f', 0x40 | 0x80, L::boom, "!Coop (mbf)"},
        {'f', 0x20, L::vanilla, "(boom)"},
        {'f', 0x20 | 0x100, L::mbf, "!DM +0x0100"},
        {'f', 0x07, L::mbf21, "D2 D3 D45 "},
    };
    for (const Case& c : cases) {
        // Holding the result in a std::string makes the check below compare characters, not
        // pointers.
        std::string shown;
        switch (c.kind) {
            case 'l':
                shown = vocab_line_type_label(c.value, c.level);
                break;
            case 's':
                shown = vocab_sector_type_label(c.value, c.level);
                break;
            case 't':
                shown = vocab_thing_label(c.value, c.level);
                break;
            default:
                shown = vocab_thing_flag_label(c.value, c.level);
                break;
        }
        EXPECT_EQ(shown, c.shown) << c.kind << " " << c.value << " at "
                                  << feature_level_name(c.level);
    }
}

TEST(LevelNames, TheLevelAValueNeeds) {
    using L = FeatureLevel;
    EXPECT_EQ(vocab_line_type_level(141), L::vanilla);
    // Line numbers are not grouped by level: 78 needs boom although 141 is vanilla.
    EXPECT_EQ(vocab_line_type_level(78), L::boom);
    EXPECT_EQ(vocab_line_type_level(0x2F80), L::boom);
    EXPECT_EQ(vocab_line_type_level(0x7FFF), L::boom);
    EXPECT_EQ(vocab_line_type_level(272), L::mbf);
    EXPECT_EQ(vocab_line_type_level(1025), L::mbf21);
    // A number that no level names falls back to vanilla; 9999 lies below the generalized range,
    // which starts at 0x2F80 = 12160.
    EXPECT_EQ(vocab_line_type_level(9999), L::vanilla);
    EXPECT_EQ(vocab_sector_type_level(17), L::vanilla);
    // Bits without a meaning at any level, here 0x0400 and 0x0800, do not raise the level, and
    // neither does the largest effect, 31.
    EXPECT_EQ(vocab_sector_type_level(0x0C00 | 31), L::vanilla);
    EXPECT_EQ(vocab_sector_type_level(0x200), L::boom);
    EXPECT_EQ(vocab_sector_type_level(0x2000), L::mbf21);
    EXPECT_EQ(vocab_line_flags_level(0x01FF | 0x0C00), L::vanilla);
    EXPECT_EQ(vocab_line_flags_level(0x0200), L::boom);
    // The highest level among the set bits wins: 0x0200 alone needs boom, but 0x1000 beside it
    // raises the result to mbf21.
    EXPECT_EQ(vocab_line_flags_level(0x1200), L::mbf21);
    // 0xFF1F sets every bit of the 16 except 0x20, 0x40 and 0x80, the three that need a later
    // level.
    EXPECT_EQ(vocab_thing_flags_level(0xFF1F), L::vanilla);
    EXPECT_EQ(vocab_thing_flags_level(0x0040), L::boom);
    // 0x00A0 is 0x20, which needs boom, with 0x80, which needs mbf, so the answer is mbf.
    EXPECT_EQ(vocab_thing_flags_level(0x00A0), L::mbf);
    EXPECT_EQ(vocab_thing_type_level(2017), L::mbf);
}
