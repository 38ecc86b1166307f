// The line, sector, flag, angle and object kind words: name tables with exact lookups,
// and the thing option words composed in a static buffer.
#include "vocab/lines.h"

#include <cstring>

#include "map/object_kind.h"
#include "vocab/type_table.h"

// Every named line type, by type number. 72 lies inside the named range but has no
// name; 281, 400 and 403 are the extended 3D-floor specials.
static constexpr VocabTypeName LINEDEF_TYPE_NAMES[] = {
    {1, "DR Door"},
    {2, "W Open Door O"},
    {3, "W Close Door"},
    {4, "W Open Door"},
    {5, "W Raise floorC"},
    {6, "W Fast crush"},
    {7, "S Stairs"},
    {8, "W Stairs"},
    {9, "S Lower+N T"},
    {10, "W Lower lift"},
    {11, "S Exit"},
    {12, "W Lights max N"},
    {13, "W Lights on"},
    {14, "S Raise floor>N"},
    {15, "S Raise flr32 T"},
    {16, "W Close Door 30"},
    {17, "W Blink light"},
    {18, "S Raise floor N"},
    {19, "W Lower floor N"},
    {20, "S Raise floor T"},
    {21, "S Lower floor<C"},
    {22, "W Raise floor T"},
    {23, "S Lower floor<"},
    {24, "G Raise floor C"},
    {25, "W Crush Ceil"},
    {26, "DR Blue Door"},
    {27, "DR Yellow Door"},
    {28, "DR Red Door"},
    {29, "S Open Door"},
    {30, "W Raise floor>"},
    {31, "D Door stay O"},
    {32, "D Blue Door O"},
    {33, "D Red Door O"},
    {34, "D Yellow Door O"},
    {35, "W Lights off"},
    {36, "W Lower floor>N"},
    {37, "W Lower floor T"},
    {38, "W Lower floor"},
    {39, "W Teleport"},
    {40, "W Raise Ceil"},
    {41, "S Lower Ceil"},
    {42, "SR Close Door"},
    {43, "SR Lower Ceil"},
    {44, "W Lower Ceil >"},
    {45, "SR Raise floor N"},
    {46, "G Shoot to open"},
    {47, "G Raise floor T"},
    {48, "Scroll wall"},
    {49, "S Lower Ceil >"},
    {50, "S Close Door"},
    {51, "S Secret Exit"},
    {52, "W Exit"},
    {53, "W Move floor"},
    {54, "W Stop Move f"},
    {55, "S Raise floor<C"},
    {56, "W Raise floor<C"},
    {57, "W Stop crush"},
    {58, "W Raise floor32"},
    {59, "W Raise floor>T"},
    {60, "SR Lower floor N"},
    {61, "SR Open Door O"},
    {62, "SR Lower lift"},
    {63, "SR Open Door"},
    {64, "SR Raise floor C"},
    {65, "SR Raise floor<C"},
    {66, "SR Raise flr16 T"},
    {67, "SR Raise flr32 T"},
    {68, "S Lower floor T"},
    {69, "SR Raise floor N"},
    {70, "SR Lower floor>N"},
    {71, "S Lower floor>N"},
    {73, "WR Crush Ceil"},
    {74, "WR Stop crush"},
    {75, "WR Close Door"},
    {76, "WR Close Door 30"},
    {77, "WR Fast crush"},
    {78, "WR Lights min N"},
    {79, "WR Lights off"},
    {80, "WR Lights max N"},
    {81, "WR Lights on"},
    {82, "WR Lower floor N"},
    {83, "WR Lower fl maxN"},
    {84, "WR Lower fl minN"},
    {85, "WR Lwr fl & R cl"},
    {86, "WR Open Door O"},
    {87, "WR Move floor"},
    {88, "WR Lower lift"},
    {89, "WR Stop move f"},
    {90, "WR Open Door"},
    {91, "WR Raise floor C"},
    {92, "WR Raise floor24"},
    {93, "WR Raise flr 24T"},
    {94, "WR Raise floor<C"},
    {95, "W Raise floor T"},
    {96, "WR Raise floor72"},
    {97, "WR Teleport"},
    {98, "WR Lower floor >"},
    {99, "SR Turbo Blue"},
    {100, "W Turbo Stairs"},
    {101, "S Raise floor C"},
    {102, "S Lower floor"},
    {103, "S Open Door O"},
    {104, "W Lights down N"},
    {105, "WR Turbo Door"},
    {106, "WR Turbo Door O"},
    {107, "WR Turbo shut"},
    {108, "W Turbo Door"},
    {109, "W Turbo Door O"},
    {110, "W Turbo shut"},
    {111, "S Turbo Door"},
    {112, "S Turbo Door O"},
    {113, "S Turbo shut"},
    {114, "SR Turbo Door"},
    {115, "SR Turbo Door O"},
    {116, "SR Turbo shut"},
    {117, "DR Turbo Door"},
    {118, "D Turbo Door O"},
    {119, "W Raise floor N"},
    {120, "WR Turbo lwr lft"},
    {121, "W Turbo lwr lft"},
    {122, "S Turbo lwr lft"},
    {123, "SR Turbo lwr lft"},
    {124, "W Secret Exit"},
    {125, "W T port monster"},
    {126, "WR T port monster"},
    {127, "S Turbo Stairs"},
    {128, "WR Raise floor N"},
    {129, "WR Fast R floor C"},
    {130, "W Fast R floor C"},
    {131, "S Fast R floor C"},
    {132, "SR Fast R floor C"},
    {133, "S Turbo Blue"},
    {134, "SR Turbo Red"},
    {135, "S Turbo Red"},
    {136, "SR Turbo Yel"},
    {137, "S Turbo Yel"},
    {138, "SR Lights on"},
    {139, "SR Lights off"},
    {140, "S Raise floor512"},
    {141, "W Start move C"},
    {281, "3dfloor"},
    {400, "3dfloor"},
    {403, "Liquid 3dfloor"},
};

// The rows of each category's type menu, top to bottom; each list ends with -1.
static const int16_t DOORS_TYPES[] = {1,  26,  27, 28, 63, 29, 90, 4,  31, 32, 34, 33,
                                      61, 103, 50, 86, 2,  46, 42, 75, 3,  76, 16, -1};
// Numbers run straight from 105 to 118. The coloured doors follow in pairs with the S form before
// the SR form (133 then 99 for blue, 135 then 134 for red, 137 then 136 for yellow), and the four
// fast floors close the list. New types go before the -1.
static const int16_t TURBO_DOORS_FLOORS_TYPES[] = {105, 106, 107, 108, 109, 110, 111, 112, 113,
                                                   114, 115, 116, 117, 118, 133, 99,  135, 134,
                                                   137, 136, 130, 129, 131, 132, -1};
// 72 has a row here but no entry in the name table, so vocab_linedef_type_name gives "" for it.
static const int16_t CEILS_TYPES[] = {43, 41, 72, 44, 40, 141, -1};
// The order is by kind of movement, not by number. A label does not identify a type: 22 and 95
// both read "W Raise floor T", so code that needs the type must keep the number and not work back
// from the text.
static const int16_t FLOORS_RAISE_TYPES[] = {69, 18, 140, 20, 22, 95, 47,  5,   14, 30,
                                             93, 59, 66,  67, 15, 92, 58,  96,  64, 101,
                                             91, 24, 65,  94, 55, 56, 128, 119, -1};
// Types that do more than lower a floor are kept here too, such as 85, whose name also mentions a
// ceiling.
static const int16_t FLOORS_LOWER_TYPES[] = {45, 60, 102, 82, 83, 19, 38, 70, 71, 98,
                                             36, 23, 84,  68, 37, 9,  21, 85, -1};
// Grouped by action: lifts, crushers and their stops, moving floors and their stops, stairs, then
// the turbo lifts 120 to 123.
static const int16_t LIFTS_CRUSH_TYPES[] = {62, 88, 10, 77,  6,   73,  74,  57,  87,  53, 89,
                                            54, 7,  8,  100, 127, 120, 121, 122, 123, -1};
// The extended 3D-floor types come first, then the scrolling wall, the exits, the teleports and
// finally the lights.
static const int16_t SPECIAL_TYPES[] = {281, 400, 403, 48,  11, 52,  51, 124, 97,  39, 125, 126,
                                        81,  13,  79,  138, 35, 139, 12, 80,  104, 78, 17,  -1};

// Each length is computed from its array, so adding a type to a list needs no change here. A new
// category needs LINEDEF_CATEGORY_COUNT raised with it: too many rows do not compile, while too
// few would compile and leave the last groups without a name or list.
const VocabTypeGroup LINEDEF_TYPE_CATEGORIES[LINEDEF_CATEGORY_COUNT] = {
    {"Doors", DOORS_TYPES, vocab_list_length(DOORS_TYPES)},
    {"Turbo Doors, Floors", TURBO_DOORS_FLOORS_TYPES, vocab_list_length(TURBO_DOORS_FLOORS_TYPES)},
    {"Ceils", CEILS_TYPES, vocab_list_length(CEILS_TYPES)},
    {"Floors Raise", FLOORS_RAISE_TYPES, vocab_list_length(FLOORS_RAISE_TYPES)},
    {"Floors Lower", FLOORS_LOWER_TYPES, vocab_list_length(FLOORS_LOWER_TYPES)},
    {"Lifts, Crush", LIFTS_CRUSH_TYPES, vocab_list_length(LIFTS_CRUSH_TYPES)},
    {"Special", SPECIAL_TYPES, vocab_list_length(SPECIAL_TYPES)},
};

// The named sector types; 6 and 15 are unused by the game.
static constexpr VocabTypeName SECTOR_TYPE_NAMES[] = {
    {0, "None"},        {1, "Blink Random"},    {2, "Blink 0.5s"},  {3, "Blink 1s"},
    {4, "-20h Blink"},  {5, "-10 health"},      {7, "-5 health"},   {8, "Pulse 2s"},
    {9, "Secret"},      {10, "Shut Door 30s"},  {11, "-20h Exit"},  {12, "Pulse sync"},
    {13, "Blink .25s"}, {14, "Open Door 5min"}, {16, "-20 health"}, {17, "Random"},
};

// Checked while compiling, which is why the name tables are constexpr. New names must be inserted
// at their place by number. The menu lists above are not checked and keep their display order.
static_assert(vocab_table_sorted(LINEDEF_TYPE_NAMES));
// Gaps are fine, as at 6 and 15: rows are found by their number, not by their position in the
// table.
static_assert(vocab_table_sorted(SECTOR_TYPE_NAMES));

// The names of line flag bits 0 to 6; bit 7 has none.
static const char* const LINEDEF_FLAG_NAMES[7] = {
    "Impassable", "Block enemies", "2s", "Up unpeg", "Low unpeg", "Secret", "Block sound",
};

// The words of thing option bits 0 to 4, each but the last carrying its trailing space.
static const char* const THING_FLAG_WORDS[5] = {"D2 ", "D3 ", "D45 ", "Deaf ", "Multi"};

// The eight compass points a thing may face; any angle not listed counts as the eighth.
static constexpr VocabTypeName ANGLE_NAMES[] = {
    {0, "East"},   {45, "NorthEast"},  {90, "North"},  {135, "NorthWest"},
    {180, "West"}, {225, "SouthWest"}, {270, "South"},
};

// The angle is the key here, so the rows must stay in rising degrees.
static_assert(vocab_table_sorted(ANGLE_NAMES));

// Turns the lookup's null into "", so the result can be printed without a check. Types without a
// row, such as 0 or 72, give "".
const char* vocab_linedef_type_name(int type) {
    const char* name = vocab_find_name(LINEDEF_TYPE_NAMES, type);
    return name != nullptr ? name : "";
}

// Names a single flag even when several are set: the highest named bit wins. With flags 33 (bits 0
// and 5) the scan from bit 6 down stops at bit 5 and returns "Secret"; "Impassable" is not
// reported.
const char* vocab_linedef_flag_name(int flags) {
    for (int bit = 6; bit >= 0; bit--) {
        if ((flags & (1 << bit)) != 0) {
            return LINEDEF_FLAG_NAMES[bit];
        }
    }
    // Reached when bits 0 to 6 are all clear, so flags of 0 and of 128 both give "".
    return "";
}

// "" marks a number without a name, such as 6 or 15; type 0 has a name of its own, "None".
const char* vocab_sector_type_name(int type) {
    const char* name = vocab_find_name(SECTOR_TYPE_NAMES, type);
    return name != nullptr ? name : "";
}

// The match is exact, with no rounding or wrapping: 315 gives "SouthEast", but so do 44, 360 and
// -45. Callers must bring an angle into 0 to 359 first if they want its true direction.
const char* vocab_angle_name(int angle) {
    const char* name = vocab_find_name(ANGLE_NAMES, angle);
    return name != nullptr ? name : "SouthEast";
}

// Joins the words of the set bits from bit 0 up: flags 19 (bits 0, 1 and 4) give "D2 D3 Multi",
// and flags 1 give "D2 " with its trailing space. The result lives in one shared buffer that the
// next call overwrites, so copy it before calling again; two calls within one print would show the
// same text.
const char* vocab_thing_flag_words(int flags) {
    // All five words with their spaces take 20 characters and the terminator.
    static char words[24];
    // strncat appends to what is already there, so without this the words of the previous call
    // would stay in front. It also makes flags of 0 give "".
    words[0] = '\0';
    for (int bit = 0; bit < 5; bit++) {
        if ((flags & (1 << bit)) != 0) {
            // The limit is the space left less one, because strncat writes its terminator beyond
            // the count. With the first four words in place, 15 characters are used and 24 - 15 -
            // 1 = 8 remain, enough for "Multi".
            std::strncat(words, THING_FLAG_WORDS[bit], sizeof words - std::strlen(words) - 1);
        }
    }
    return words;
}

// Any value other than the three named kinds is called "Thing", so a newly added kind would show
// under that name until it gets its own case.
const char* vocab_object_kind_name(int kind) {
    switch (kind) {
        case OBJ_LINE:
            return "Line";
        case OBJ_VERTEX:
            return "Vertex";
        case OBJ_SECTOR:
            return "Sector";
        default:
            return "Thing";
    }
}
