// The thing catalogue: its edge cases and the invariants tying names, classes, colours
// and radii together.
#include "vocab/things.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "vocab/type_groups.h"

namespace {

// True when the catalogue knows the type, i.e. its name is not just its digits.
bool catalogued(int type) {
    return std::string(vocab_thing_name(type)) != std::to_string(type);
}

// The class holding the type, or nullptr.
const VocabTypeGroup* class_of(int type) {
    for (const VocabTypeGroup& group : THING_CLASSES) {
        for (int i = 0; i < group.count; i++) {
            if (group.types[i] == type) {
                return &group;
            }
        }
    }
    return nullptr;
}

}  // namespace

TEST(ThingCatalogue, NameColourRadiusOfNotableTypes) {
    struct Case {
        int type;
        const char* name;
        int colour;
        int radius;
    };
    const Case cases[] = {
        {23, "23", 15, 20},          // inside the catalogued range but unknown
        {2028, "Lamp", 15, 20},      // named, but in no class
        {3003, "Baron", 4, 24},      // the one 24-unit radius
        {54, "Tree", 15, 31},        // large radius, yet drawn white
        {2035, "Barrel", 14, 10},    // yellow and small
        {8, "Backpack", 5, 20},      // a weapon-class item drawn like the bonus items
        {83, "MegaSphere", 15, 20},  // a bonus item drawn white
        {7, "SpiderDemon", 4, 128}, {16, "CyberDemon", 4, 40},    {1, "Player 1", 2, 20},
        {14, "Teleport", 14, 20},   {82, "Super Shotgun", 1, 20}, {2049, "Box of Shells", 3, 20},
        {0, "0", 15, 20},           {-5, "-5", 15, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(vocab_thing_name(c.type), c.name);
        EXPECT_EQ(vocab_thing_colour(c.type), c.colour);
        EXPECT_EQ(vocab_thing_radius(c.type), c.radius);
    }
}

TEST(ThingCatalogue, DoomTwoMonstersAreEnemiesDrawnWhite) {
    for (int type : {64, 65, 66, 67, 68, 69, 71, 84}) {
        SCOPED_TRACE(type);
        ASSERT_NE(class_of(type), nullptr);
        EXPECT_STREQ(class_of(type)->name, "Enemy");
        EXPECT_EQ(vocab_thing_colour(type), 15);
    }
    ASSERT_NE(class_of(8), nullptr);
    EXPECT_STREQ(class_of(8)->name, "Weapon");
    ASSERT_NE(class_of(83), nullptr);
    EXPECT_STREQ(class_of(83)->name, "Bonus");
}

TEST(ThingCatalogue, UncataloguedNumbersShareOneBuffer) {
    const char* first = vocab_thing_name(79);
    EXPECT_STREQ(first, "79");
    const char* second = vocab_thing_name(-32768);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "-32768");

    // A catalogued lookup returns its own text and leaves the buffer alone.
    const char* lamp = vocab_thing_name(2028);
    EXPECT_NE(lamp, first);
    EXPECT_EQ(lamp, vocab_thing_name(2028));
    EXPECT_STREQ(first, "-32768");

    // Numbers wider than a type field still fit.
    EXPECT_STREQ(vocab_thing_name(INT_MIN), "-2147483648");
    EXPECT_STREQ(vocab_thing_name(INT_MAX), "2147483647");
}

TEST(ThingCatalogue, ClassesHoldEveryNamedTypeButLampOnce) {
    const char* const menu_rows[THING_CLASS_COUNT] = {
        "Player", "Enemy", "Weapon", "Bonus", "Misc", "Lights", "Deads", "Hang bodies", "Special",
    };
    int total = 0;
    std::set<int> classed =
        expect_type_groups(THING_CLASSES, THING_CLASS_COUNT, menu_rows, catalogued, total);
    EXPECT_EQ(total, 119);

    // Over every value a type field can hold: 120 names, all classed but 2028.
    std::set<int> named;
    for (int type = INT16_MIN; type <= INT16_MAX; type++) {
        if (catalogued(type)) {
            named.insert(type);
        }
    }
    EXPECT_EQ(named.size(), 120u);
    std::set<int> unclassed;
    for (int type : named) {
        if (classed.count(type) == 0) {
            unclassed.insert(type);
        }
    }
    EXPECT_EQ(unclassed, std::set<int>{2028});
}

TEST(ThingCatalogue, OnlyCataloguedTypesHaveOwnColourOrRadius) {
    const std::set<int> palette_used = {1, 2, 3, 4, 5, 14, 15};
    for (int type = INT16_MIN; type <= INT16_MAX; type++) {
        int colour = vocab_thing_colour(type);
        ASSERT_EQ(palette_used.count(colour), 1u) << type;
        if (colour != 15 || vocab_thing_radius(type) != 20) {
            EXPECT_TRUE(catalogued(type)) << type;
        }
    }
}
