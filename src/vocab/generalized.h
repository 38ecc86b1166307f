// Boom's generalized line types and sector types: bit fields read into their named fields
// and composed again, exact both ways, with the names the panels, dialogs and checks show.
#pragma once

#include <string>

// The classes of generalized line types, in the order their ranges climb.
enum class GenClass : unsigned char { crusher, stairs, lift, locked_door, door, ceiling, floor };
constexpr int GEN_CLASS_COUNT = 7;
constexpr int GEN_MAX_FIELDS = 8;
constexpr int GEN_FIRST_TYPE = 0x2F80;  // the crusher range's start
constexpr int GEN_LAST_TYPE = 0x7FFF;

// One field of a generalized value: `width` bits from bit `shift`, each value named.
struct GenField {
    const char* name = "";  // the dialog's row label: "Trigger", "Speed", ...
    int shift = 0;
    int width = 0;
    const char* const* values = nullptr;  // 1 << width names, in value order
};

// One class: its range and fields, trigger and speed first, lowest bits first.
struct GenClassInfo {
    GenClass id = GenClass::floor;
    const char* name = "";  // "Floor", "Locked door", ...
    int first = 0;          // the range's first type
    int last = 0;           // its last
    int field_count = 0;
    GenField fields[GEN_MAX_FIELDS] = {};
};

// The seven classes, indexed by GenClass.
const GenClassInfo& gen_class_info(GenClass id);
// The class whose range holds `type`, nullptr outside 0x2F80-0x7FFF.
const GenClassInfo* gen_class_of(int type);
// Field `field`'s value in `type` (a type of the class).
int gen_field_value(const GenClassInfo& info, int field, int type);
// The type of the class with each field set to values[i] (taken within the field's width).
int gen_encode(const GenClassInfo& info, const int* values);

// The full decoded name, as the dialogs and checks show it ("WR Door Fast Open-Stay 1s");
// "" outside the generalized range.
std::string gen_line_name(int type);
// A name of at most 12 characters for the panel ("WR DrF OS1"): trigger, class, speed
// letter and every further field in short codes, so no two types share one; "" outside
// the range.
std::string gen_line_short_name(int type);

// Boom's split of a 16-bit sector type: the vanilla effect and the independent bits.
struct BoomSector {
    int effect = 0;              // bits 0-4, the vanilla effect 0-17 (18-31 name nothing)
    int damage = 0;              // bits 5-6: none, 5, 10, 20 % (alternate mode: see below)
    bool secret = false;         // bit 7
    bool friction = false;       // bit 8
    bool push = false;           // bit 9
    bool alt_damage = false;     // bit 12 (MBF21): the damage bits mean kill modes
    bool kill_grounded = false;  // bit 13 (MBF21): monsters touching the floor die
    int unnamed = 0;             // bits 10, 11, 14 and 15 as found, in place
};

BoomSector boom_sector_decode(int type);
// The 16-bit value (as the signed field holds it) of the parts.
int boom_sector_encode(const BoomSector& sector);
// The names of the damage bits, plain (0-3) and in the alternate mode (0-3).
extern const char* const BOOM_DAMAGE_NAMES[4];
extern const char* const MBF21_KILL_NAMES[4];
