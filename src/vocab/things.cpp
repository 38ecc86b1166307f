// The thing catalogue: one sorted name table, the nine menu classes, and the colour and
// radius tables, each an exact lookup on the type number.
#include "vocab/things.h"

#include <cstdio>

#include "vocab/type_table.h"

// Every catalogued type, by type number. 2028 "Lamp" is here but in no class.
static constexpr VocabTypeName THING_NAMES[] = {
    {1, "Player 1"},
    {2, "Player 2"},
    {3, "Player 3"},
    {4, "Player 4"},
    {5, "Blue Card"},
    {6, "Yellow Card"},
    {7, "SpiderDemon"},
    {8, "Backpack"},
    {9, "Sargeant"},
    {10, "Guts Bones"},
    {11, "DEATHMATCH"},
    {12, "Guts Bones 2"},
    {13, "Red Card"},
    {14, "Teleport"},
    {15, "Dead Player"},
    {16, "CyberDemon"},
    {17, "Energy Pack"},
    {18, "Dead Trooper"},
    {19, "Dead Sargeant"},
    {20, "Dead Imp"},
    {21, "Dead Demon"},
    {22, "Dead CacoDemon"},
    {24, "Pool Blood"},
    {25, "Impaled body"},
    {26, "Impaled Body 2"},
    {27, "Pole Skull"},
    {28, "Skewer Heads"},
    {29, "Pile Skulls"},
    {30, "Tall Green Column"},
    {31, "Short Green Column"},
    {32, "Tall Red Column"},
    {33, "Short Red Column"},
    {34, "Candle"},
    {35, "Candelabra"},
    {36, "Column Heart"},
    {37, "Column Skull"},
    {38, "Red Skull"},
    {39, "Yellow Skull"},
    {40, "Blue Skull"},
    {41, "Eye"},
    {42, "Skulls Flames"},
    {43, "Grey Tree"},
    {44, "Tall Blue Torch"},
    {45, "Tall Green Torch"},
    {46, "Tall Red Torch"},
    {47, "Stub"},
    {48, "Tech Column"},
    {49, "Sway Body"},
    {50, "Arms Out"},
    {51, "One Leg Body"},
    {52, "Torso"},
    {53, "Leg"},
    {54, "Tree"},
    {55, "Short Blue Torch"},
    {56, "Short Green Torch"},
    {57, "Short Red Torch"},
    {58, "Spector"},
    {59, "Arms Out 2"},
    {60, "Torso 2"},
    {61, "One Leg Body 2"},
    {62, "Leg 2"},
    {63, "Sway Body 2"},
    {64, "ArchVile"},
    {65, "Chaingunner"},
    {66, "Revenant"},
    {67, "Mancubus"},
    {68, "Arachnotron"},
    {69, "Hell Knight"},
    {70, "Burn Barrel"},
    {71, "Pain Elemental"},
    {72, "Commander Keen"},
    {73, "Dead ArchVile"},
    {74, "Dead ArchVile 2"},
    {75, "Dead ArchVile 3"},
    {76, "Dead ArchVile 4"},
    {77, "Dead ArchVile 5"},
    {78, "Dead ArchVile 6"},
    {81, "Brain"},
    {82, "Super Shotgun"},
    {83, "MegaSphere"},
    {84, "Nazi"},
    {85, "Tall Lamp"},
    {86, "Tall Lamp 2"},
    {87, "SpawnSpot"},
    {88, "Boss"},
    {89, "SpawnSource"},
    {2001, "Shotgun"},
    {2002, "Chaingun"},
    {2003, "Rocket Launcher"},
    {2004, "Plasma Gun"},
    {2005, "Chainsaw"},
    {2006, "BFG9000"},
    {2007, "Ammo Clip"},
    {2008, "Shells"},
    {2010, "Rocket"},
    {2011, "Stim Pack"},
    {2012, "Medikit"},
    {2013, "SoulSphere"},
    {2014, "Health Potion"},
    {2015, "Armor Helmet"},
    {2018, "Green Armor"},
    {2019, "Blue Armor"},
    {2022, "Invulnerability"},
    {2023, "Berserk"},
    {2024, "BlurSphere"},
    {2025, "Radiation Suit"},
    {2026, "Computer map"},
    {2028, "Lamp"},
    {2035, "Barrel"},
    {2045, "Lite Amp"},
    {2046, "Box of Rockets"},
    {2047, "Energy Cell"},
    {2048, "Box of Ammo"},
    {2049, "Box of Shells"},
    {3001, "Imp"},
    {3002, "Demon"},
    {3003, "Baron"},
    {3004, "Trooper"},
    {3005, "CacoDemon"},
    {3006, "Lost Soul"},
};

// The rows of each class's type menu, top to bottom; each list ends with -1.
static const int16_t PLAYER_TYPES[] = {1, 2, 3, 4, 11, -1};
// Row order is free here because these lists are not binary searched, unlike the name table: 3004
// comes first and 7 last. A number's place is its menu row, so an insertion moves the later rows
// down. The group stores int16_t, so a type number must stay within 32767.
static const int16_t ENEMY_TYPES[] = {3004, 9,  65, 3001, 66, 3002, 58, 3003, 69, 3006,
                                      3005, 71, 68, 64,   67, 84,   16, 7,    -1};
// One class can span several colours: in this list 2001 is drawn in 1, 2008 in 3 and the backpack,
// 8, in 5.
static const int16_t WEAPON_TYPES[] = {2001, 82,   2002, 2003, 2004, 2005, 2008, 2007, 2010,
                                       2047, 2006, 2049, 2048, 2046, 17,   8,    -1};
// The three cards lead, then the three skulls. 83 has no colour row and falls back to 15, while
// 2013 just before it has 5.
static const int16_t BONUS_TYPES[] = {13,   6,    5,    38,   39,   40,   2015,
                                      2018, 2019, 2014, 2011, 2012, 2013, 83,
                                      2024, 2026, 2025, 2045, 2023, 2022, -1};
// 2035 is the one type here with rows in both the colour and radius tables (14 and 10). 70 has
// only a colour and 54 only a radius; the others take both defaults.
static const int16_t MISC_TYPES[] = {2035, 70, 48, 30, 32, 31, 33, 36, 37, 41, 47, 43, 54, -1};
static const int16_t LIGHTS_TYPES[] = {34, 35, 85, 86, 44, 45, 46, 55, 56, 57, -1};
// None of these has a colour or radius row, and nothing is inherited from the living type: 21
// gives 15 and 20, where 3002 gives 4 and 31.
static const int16_t DEADS_TYPES[] = {15, 18, 19, 20, 21, 22, 10, 12,
                                      24, 27, 28, 29, 25, 26, 42, -1};
// 63, 59, 61, 60, 62 repeat the order of 49 to 53 by name, each with a " 2" suffix, which is why
// 61 stands before 60.
static const int16_t HANG_BODIES_TYPES[] = {49, 50, 51, 52, 53, 63, 59, 61, 60, 62,
                                            81, 73, 74, 75, 76, 77, 78, 72, -1};
static const int16_t SPECIAL_TYPES[] = {14, 89, 87, 88, -1};

// Each length comes from the array's declared size less one, so it holds only while exactly one -1
// closes the list: PLAYER_TYPES has six elements and gives 5. A class left out here would still
// compile, leaving a last group with null types and count 0, so THING_CLASS_COUNT must change
// along with the rows.
const VocabTypeGroup THING_CLASSES[THING_CLASS_COUNT] = {
    {"Player", PLAYER_TYPES, vocab_list_length(PLAYER_TYPES)},
    {"Enemy", ENEMY_TYPES, vocab_list_length(ENEMY_TYPES)},
    {"Weapon", WEAPON_TYPES, vocab_list_length(WEAPON_TYPES)},
    {"Bonus", BONUS_TYPES, vocab_list_length(BONUS_TYPES)},
    {"Misc", MISC_TYPES, vocab_list_length(MISC_TYPES)},
    {"Lights", LIGHTS_TYPES, vocab_list_length(LIGHTS_TYPES)},
    {"Deads", DEADS_TYPES, vocab_list_length(DEADS_TYPES)},
    {"Hang bodies", HANG_BODIES_TYPES, vocab_list_length(HANG_BODIES_TYPES)},
    {"Special", SPECIAL_TYPES, vocab_list_length(SPECIAL_TYPES)},
};

// Colours follow the kind of object rather than the menu class: the backpack is drawn
// like the bonus items, and the DOOM II monsters and the megasphere stay white.
static constexpr VocabTypeNumber THING_COLOURS[] = {
    {1, 2},    {2, 2},     {3, 2},    {4, 2},    {5, 5},    {6, 5},    {7, 4},    {8, 5},
    {9, 4},    {11, 2},    {13, 5},   {14, 14},  {16, 4},   {17, 3},   {38, 5},   {39, 5},
    {40, 5},   {58, 4},    {70, 14},  {82, 1},   {2001, 1}, {2002, 1}, {2003, 1}, {2004, 1},
    {2005, 1}, {2006, 1},  {2007, 3}, {2008, 3}, {2010, 3}, {2011, 3}, {2012, 3}, {2013, 5},
    {2014, 5}, {2015, 5},  {2018, 3}, {2019, 3}, {2022, 5}, {2023, 5}, {2024, 5}, {2025, 5},
    {2026, 5}, {2035, 14}, {2045, 5}, {2046, 3}, {2047, 3}, {2048, 3}, {2049, 3}, {3001, 4},
    {3002, 4}, {3003, 4},  {3004, 4}, {3005, 4}, {3006, 4},
};

// Radii for the few things much larger or smaller than the usual 20 units.
static constexpr VocabTypeNumber THING_RADII[] = {
    {7, 128}, {16, 40}, {54, 31}, {58, 31}, {2035, 10}, {3002, 31}, {3003, 24}, {3005, 31},
};

// The binary search can miss rows in an unsorted table, so a misplaced or duplicate number stops
// the build here. A new row goes in by number: 23 would belong between 22 and 24.
static_assert(vocab_table_sorted(THING_NAMES));
static_assert(vocab_table_sorted(THING_COLOURS));
static_assert(vocab_table_sorted(THING_RADII));

// The result's lifetime depends on the branch: a catalogued name is a literal that lasts for the
// whole run, a number lives in the shared buffer. Two uncatalogued types named in one printf call
// would therefore both show the same digits.
const char* vocab_thing_name(int type) {
    const char* name = vocab_find_name(THING_NAMES, type);
    // A null means there is no exact match: 23 lands on the row for 24, differs from it and comes
    // out as "23"; -1 comes out as "-1".
    if (name != nullptr) {
        return name;
    }
    // Wide enough for any int with its sign; snprintf cuts rather than overflows anyway.
    static char number[20];
    std::snprintf(number, sizeof number, "%d", type);
    return number;
}

// No row holds 15, so that result means the type has no row: 16 gives 4, 72 gives 15.
int vocab_thing_colour(int type) {
    return vocab_find_number(THING_COLOURS, type, 15);
}

// No row holds the default 20 either: 7 gives 128, while 3004 has no row and gives 20. An unknown
// number also gets 20, so callers need no error case.
int vocab_thing_radius(int type) {
    return vocab_find_number(THING_RADII, type, 20);
}
