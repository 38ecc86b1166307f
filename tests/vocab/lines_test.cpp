// The line, sector, flag, angle, option and kind words: their edge cases and the
// invariants of the line-type categories.
#include "vocab/lines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "map/object_kind.h"
#include "vocab/type_groups.h"

// Pins the exact words that the lookups give for line types, line flags, sector types, thing
// angles, thing options and object kinds. Tables of numbers and expected texts drive the checks,
// and a failing row prints its number. Unknown line and sector types give an empty string, while
// angles and object kinds fall back to a real word. The category test also sets the menu tables
// against the name lookup over the whole 16-bit range, so a type added to one side alone shows up.
TEST(LinedefTypes, NamesOfNotableTypes) {
    struct Case {
        int type;
        const char* name;
    };
    const Case cases[] = {
        {0, ""},
        {72, ""},
        {142, ""},
        {280, ""},
        {282, ""},
        {399, ""},
        {401, ""},
        {402, ""},
        {404, ""},
        {-1, ""},
        {-32768, ""},
        {1, "DR Door"},
        {141, "W Start move C"},
        {403, "Liquid 3dfloor"},
        {45, "SR Raise floor N"},  // shares its name with 69
        {69, "SR Raise floor N"},
        {22, "W Raise floor T"},  // shares its name with 95
        {95, "W Raise floor T"},
        {281, "3dfloor"},
        {400, "3dfloor"},
        {85, "WR Lwr fl & R cl"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(vocab_linedef_type_name(c.type), c.name) << c.type;
    }
}

TEST(LinedefTypes, CategoriesHoldEveryNamedTypeOnceExceptTwo) {
    const char* const menu_rows[LINEDEF_CATEGORY_COUNT] = {
        "Doors",        "Turbo Doors, Floors", "Ceils",   "Floors Raise",
        "Floors Lower", "Lifts, Crush",        "Special",
    };
    int total = 0;
    // 72 stands in a category without a name of its own.
    std::set<int> categorised = expect_type_groups(
        LINEDEF_TYPE_CATEGORIES, LINEDEF_CATEGORY_COUNT, menu_rows,
        [](int type) { return type == 72 || vocab_linedef_type_name(type)[0] != '\0'; }, total);
    // The row count agrees with the counts below: 143 named types, less 25 and 49, plus the
    // unnamed 72, make 142.
    EXPECT_EQ(total, 142);
    EXPECT_EQ(categorised.count(72), 1u);

    // Over every value a type field can hold: 143 names; only 25 and 49 lack a category.
    int named = 0;
    std::set<int> uncategorised;
    // The counter is an int because an int16_t could never exceed INT16_MAX, and the loop would
    // not end.
    for (int type = INT16_MIN; type <= INT16_MAX; type++) {
        if (vocab_linedef_type_name(type)[0] != '\0') {
            named++;
            if (categorised.count(type) == 0) {
                uncategorised.insert(type);
            }
        }
    }
    EXPECT_EQ(named, 143);
    EXPECT_EQ(uncategorised, (std::set<int>{25, 49}));
}

TEST(LinedefFlags, HighestNamedBitWins) {
    struct Case {
        int flags;
        const char* name;
    };
    // Set bits are not joined into a list: 127 has bits 0 to 6 set and gives only the word of bit
    // 6.
    const Case cases[] = {
        {0, ""},
        {5, "2s"},  // bits 0 and 2
        {128, ""},  // bit 7 has no name
        {127, "Block sound"},
        {1, "Impassable"},
        {2, "Block enemies"},
        {8, "Up unpeg"},
        {16, "Low unpeg"},
        {32, "Secret"},
        {0x0101, "Impassable"},  // bits above the byte are never named
        {0xFF00, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(vocab_linedef_flag_name(c.flags), c.name) << c.flags;
    }
}

TEST(SectorTypes, NamedAndUnnamedTypes) {
    EXPECT_STREQ(vocab_sector_type_name(0), "None");
    EXPECT_STREQ(vocab_sector_type_name(17), "Random");
    EXPECT_STREQ(vocab_sector_type_name(9), "Secret");
    EXPECT_STREQ(vocab_sector_type_name(9), vocab_linedef_flag_name(32));
    for (int type : {6, 15, 18, -1, 1024}) {
        EXPECT_STREQ(vocab_sector_type_name(type), "") << type;
    }
}

TEST(ThingAngles, ExactMatchesElseSouthEast) {
    EXPECT_STREQ(vocab_angle_name(0), "East");
    EXPECT_STREQ(vocab_angle_name(180), "West");
    EXPECT_STREQ(vocab_angle_name(270), "South");
    // 315 is the exact match. The others show that angles are not wrapped first: 360 would
    // otherwise be East and -90 South.
    for (int angle : {315, 30, 360, -90, 46}) {
        EXPECT_STREQ(vocab_angle_name(angle), "SouthEast") << angle;
    }
    std::set<std::string> names;
    for (int angle = 0; angle < 360; angle += 45) {
        names.insert(vocab_angle_name(angle));
    }
    // Eight different names for 0, 45 and so on up to 315 mean that none of the other seven angles
    // lands on the SouthEast fallback.
    EXPECT_EQ(names.size(), 8u);
}

TEST(ThingOptions, WordsInBitOrder) {
    struct Case {
        int flags;
        const char* words;
    };
    // The words of bits 0 to 2 bring their own trailing space, so 7 ends in one, while Multi adds
    // none.
    const Case cases[] = {
        {0, ""},
        {7, "D2 D3 D45 "},
        {24, "Deaf Multi"},
        {32, ""},  // bits 5-15 are ignored
        {31, "D2 D3 D45 Deaf Multi"},
        {-1, "D2 D3 D45 Deaf Multi"},  // a flags field with every bit set
        {16 | 1, "D2 Multi"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(vocab_thing_flag_words(c.flags), c.words) << c.flags;
    }
}

TEST(ThingOptions, BufferIsEmptiedAndShared) {
    const char* first = vocab_thing_flag_words(31);
    const char* second = vocab_thing_flag_words(2);
    EXPECT_EQ(first, second);
    // Read through the first pointer after the second call: the words of 31 are gone, not appended
    // to. A caller that needs both texts must copy the first.
    EXPECT_STREQ(first, "D3 ");
}

TEST(ObjectKinds, NamesWithThingForEveryOtherKind) {
    EXPECT_STREQ(vocab_object_kind_name(OBJ_LINE), "Line");
    EXPECT_STREQ(vocab_object_kind_name(OBJ_VERTEX), "Vertex");
    EXPECT_STREQ(vocab_object_kind_name(OBJ_SECTOR), "Sector");
    for (int kind : {int{OBJ_THING}, int{OBJ_SIDE}, 0, 6, -1}) {
        EXPECT_STREQ(vocab_object_kind_name(kind), "Thing") << kind;
    }
}
