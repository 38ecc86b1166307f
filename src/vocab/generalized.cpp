// The generalized line classes as field tables, the codec over them and their names; the
// Boom sector split.
#include "vocab/generalized.h"

#include <cstdint>

namespace {

// Splits a generalized line type into named bit fields, composes it again from field values and
// words it as a full or a short name. CLASSES drives this: gen_class_of finds the row whose range
// holds a type, gen_field_value and gen_encode take shifts and widths from that row, and both name
// functions decode the fields into v[] before a switch words them. The switches address v[] by
// position, so a row's field order and its cases in both functions must change together. Sector
// types take a separate path with fixed masks and no table.
const char* const TRIGGERS[] = {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR"};
const char* const SPEEDS[] = {"Slow", "Normal", "Fast", "Turbo"};
const char* const NO_YES[] = {"No", "Yes"};
const char* const DIRECTIONS[] = {"Down", "Up"};
// Bit 5 of floors and ceilings: the change model, or with no change whether monsters may
// use the line.
const char* const MODEL_MONSTERS[] = {"Trigger / no monsters", "Numeric / monsters"};
// A field's raw value indexes its table directly, so the order of the texts is the encoding. A
// table needs an entry for each value its field can hold, here eight for 3 bits.
const char* const FLOOR_TARGETS[] = {"Highest nb floor",  "Lowest nb floor", "Next nb floor",
                                     "Lowest nb ceiling", "Ceiling",         "Shortest lower tx",
                                     "24 units",          "32 units"};
const char* const CEILING_TARGETS[] = {
    "Highest nb ceiling", "Lowest nb ceiling", "Next nb ceiling", "Highest nb floor", "Floor",
    "Shortest upper tx",  "24 units",          "32 units"};
const char* const CHANGES[] = {"None", "Zero type", "Texture", "Texture and type"};
// Doors reach all four through a 2-bit field; the locked door's Kind is 1 bit wide and reaches
// just the first two.
const char* const DOOR_KINDS[] = {"Open-Wait-Close", "Open-Stay", "Close-Wait-Open", "Close-Stay"};
const char* const DOOR_DELAYS[] = {"1s", "4s", "9s", "30s"};
const char* const LOCKS[] = {"Any key",   "Red card",   "Blue card",    "Yellow card",
                             "Red skull", "Blue skull", "Yellow skull", "All keys"};
const char* const LIFT_DELAYS[] = {"1s", "3s", "5s", "10s"};
const char* const LIFT_TARGETS[] = {"Lowest nb floor", "Next nb floor", "Lowest nb ceiling",
                                    "Perpetual"};
const char* const STEPS[] = {"4", "8", "16", "24"};

// Trigger and speed are fields 0 and 1 of every class, which lets the name functions use v[0] and
// v[1] before they look at the class.
constexpr GenField TRIGGER = {"Trigger", 0, 3, TRIGGERS};
constexpr GenField SPEED = {"Speed", 3, 2, SPEEDS};

// Rows stand in GenClass order because gen_class_info indexes by the enumerator. In each row the
// fields lie side by side from bit 0 and fill the range exactly: the crusher's 3 + 2 + 1 + 1 = 7
// bits give the 128 types from 0x2F80 to 0x2FFF. The first type has all its field bits clear, so
// adding fields to it never carries.
const GenClassInfo CLASSES[GEN_CLASS_COUNT] = {
    {GenClass::crusher,
     "Crusher",
     0x2F80,
     0x2FFF,
     4,
     {TRIGGER, SPEED, {"Monsters", 5, 1, NO_YES}, {"Silent", 6, 1, NO_YES}}},
    {GenClass::stairs,
     "Stairs",
     0x3000,
     0x33FF,
     6,
     {TRIGGER,
      SPEED,
      {"Monsters", 5, 1, NO_YES},
      {"Step", 6, 2, STEPS},
      {"Direction", 8, 1, DIRECTIONS},
      {"Ignore texture", 9, 1, NO_YES}}},
    {GenClass::lift,
     "Lift",
     0x3400,
     0x37FF,
     5,
     {TRIGGER,
      SPEED,
      {"Monsters", 5, 1, NO_YES},
      {"Delay", 6, 2, LIFT_DELAYS},
      {"Target", 8, 2, LIFT_TARGETS}}},
    {GenClass::locked_door,
     "Locked door",
     0x3800,
     0x3BFF,
     5,
     {TRIGGER,
      SPEED,
      {"Kind", 5, 1, DOOR_KINDS},
      {"Lock", 6, 3, LOCKS},
      {"Skull = card", 9, 1, NO_YES}}},
    {GenClass::door,
     "Door",
     0x3C00,
     0x3FFF,
     5,
     {TRIGGER,
      SPEED,
      {"Kind", 5, 2, DOOR_KINDS},
      {"Monsters", 7, 1, NO_YES},
      {"Delay", 8, 2, DOOR_DELAYS}}},
    {GenClass::ceiling,
     "Ceiling",
     0x4000,
     0x5FFF,
     7,
     {TRIGGER,
      SPEED,
      {"Model/monsters", 5, 1, MODEL_MONSTERS},
      {"Direction", 6, 1, DIRECTIONS},
      {"Target", 7, 3, CEILING_TARGETS},
      {"Change", 10, 2, CHANGES},
      {"Crush", 12, 1, NO_YES}}},
    {GenClass::floor,
     "Floor",
     0x6000,
     0x7FFF,
     7,
     {TRIGGER,
      SPEED,
      {"Model/monsters", 5, 1, MODEL_MONSTERS},
      {"Direction", 6, 1, DIRECTIONS},
      {"Target", 7, 3, FLOOR_TARGETS},
      {"Change", 10, 2, CHANGES},
      {"Crush", 12, 1, NO_YES}}},
};

// The short codes run parallel to the full texts above: SPEED_LETTERS[2] is F as SPEEDS[2] is
// Fast. Reorder a table only together with its partner, and keep codes to two characters, or the
// short names outgrow their 12.
const char SPEED_LETTERS[] = "SNFT";
const char* const FLOOR_CODES[] = {"HF", "LF", "NF", "LC", "C", "SL", "24", "32"};
const char* const CEILING_CODES[] = {"HC", "LC", "NC", "HF", "F", "SU", "24", "32"};
const char* const LOCK_CODES[] = {"AK", "RC", "BC", "YC", "RS", "BS", "YS", "AL"};
const char* const LIFT_CODES[] = {"LF", "NF", "LC", "Pp"};
const char* const DOOR_CODES[] = {"OC", "OS", "CO", "CS"};
const char* const DOOR_DELAY_CODES[] = {"1", "4", "9", "30"};
const char* const LIFT_DELAY_CODES[] = {"1", "3", "5", "10"};

}  // namespace

const char* const BOOM_DAMAGE_NAMES[4] = {"None", "5%", "10%", "20%"};
const char* const MBF21_KILL_NAMES[4] = {"Kill unprotected", "Kill", "Kill all, exit",
                                         "Kill all, secret exit"};

const GenClassInfo& gen_class_info(GenClass id) {
    // The id is used as an index unchecked, so it must be one of the seven enumerators.
    return CLASSES[static_cast<int>(id)];
}

const GenClassInfo* gen_class_of(int type) {
    for (const GenClassInfo& info : CLASSES) {
        if (type >= info.first && type <= info.last) {
            return &info;
        }
    }
    return nullptr;
}

int gen_field_value(const GenClassInfo& info, int field, int type) {
    const GenField& f = info.fields[field];
    // Takes the offset from the range start, shifts the field down and masks off the fields above
    // it. For 0x3C31 in the door class the offset is 0x31: trigger 1 (WR), speed 2 (Fast), kind 1
    // (Open-Stay), the rest 0.
    return ((type - info.first) >> f.shift) & ((1 << f.width) - 1);
}

int gen_encode(const GenClassInfo& info, const int* values) {
    int type = info.first;
    for (int i = 0; i < info.field_count; ++i) {
        const GenField& f = info.fields[i];
        // The mask keeps an oversized value from spilling into the next field: 5 in a 2-bit field
        // becomes 1. For a door, {1, 2, 1, 0, 0} adds 1 + 16 + 32 to 0x3C00 and gives 0x3C31.
        type += (values[i] & ((1 << f.width) - 1)) << f.shift;
    }
    return type;
}

std::string gen_line_name(int type) {
    const GenClassInfo* info = gen_class_of(type);
    if (info == nullptr) {
        return "";
    }
    int v[GEN_MAX_FIELDS] = {};
    for (int i = 0; i < info->field_count; ++i) {
        v[i] = gen_field_value(*info, i, type);
    }
    std::string name = std::string(TRIGGERS[v[0]]) + " " + info->name + " " + SPEEDS[v[1]];
    // Words are appended one at a time: GCC 12 misreads a chain of string temporaries as an
    // overlapping copy in optimised builds.
    auto add_field = [&](int i) {
        name += ' ';
        // Takes the text from the class's own row, so one call words both a floor's target and a
        // ceiling's, which use different tables.
        name += info->fields[i].values[v[i]];
    };
    switch (info->id) {
        case GenClass::crusher:
            name += v[3] != 0 ? " Silent" : "";
            name += v[2] != 0 ? " Monsters" : "";
            break;
        case GenClass::stairs:
            name += std::string(" ") + DIRECTIONS[v[4]] + " " + STEPS[v[3]];
            name += v[5] != 0 ? " Ignore texture" : "";
            name += v[2] != 0 ? " Monsters" : "";
            break;
        case GenClass::lift:
            add_field(4);
            add_field(3);
            name += v[2] != 0 ? " Monsters" : "";
            break;
        case GenClass::locked_door:
            add_field(2);
            add_field(3);
            name += v[4] != 0 ? " Skull = card" : "";
            break;
        case GenClass::door:
            add_field(2);
            add_field(4);
            name += v[3] != 0 ? " Monsters" : "";
            break;
        case GenClass::ceiling:
        case GenClass::floor:
            add_field(3);
            add_field(4);
            // Bit 5 has two meanings. With a change it picks the model, so Trigger or Numeric is
            // written either way; without one it admits monsters and is named only when set.
            if (v[5] != 0) {
                name +=
                    std::string(" Change ") + CHANGES[v[5]] + (v[2] != 0 ? " Numeric" : " Trigger");
            } else if (v[2] != 0) {
                name += " Monsters";
            }
            name += v[6] != 0 ? " Crush" : "";
            break;
    }
    return name;
}

// Decodes as gen_line_name does. The longest results are trigger and space (3), class and speed
// (3), a space and five more characters, 12 in all; another mark in such a case would break that
// limit.
std::string gen_line_short_name(int type) {
    const GenClassInfo* info = gen_class_of(type);
    if (info == nullptr) {
        return "";
    }
    int v[GEN_MAX_FIELDS] = {};
    for (int i = 0; i < info->field_count; ++i) {
        v[i] = gen_field_value(*info, i, type);
    }
    std::string name = std::string(TRIGGERS[v[0]]) + " ";
    const char speed = SPEED_LETTERS[v[1]];
    switch (info->id) {
        case GenClass::crusher:
            // The space belongs to the silent mark, so monsters alone follow the speed directly:
            // CrSm, but CrS sm when silent too.
            name += std::string("Cr") + speed + (v[3] != 0 ? " s" : "") + (v[2] != 0 ? "m" : "");
            break;
        case GenClass::stairs:
            name += std::string("St") + speed + " " + (v[4] != 0 ? "+" : "-") + STEPS[v[3]] +
                    (v[5] != 0 ? "i" : "") + (v[2] != 0 ? "m" : "");
            break;
        case GenClass::lift:
            name += std::string("Lf") + speed + " " + LIFT_CODES[v[4]] + LIFT_DELAY_CODES[v[3]] +
                    (v[2] != 0 ? "m" : "");
            break;
        case GenClass::locked_door:
            // The two codes match DOOR_CODES[0] and DOOR_CODES[1], the only kinds a locked door
            // has.
            name += std::string("Lk") + speed + " " + (v[2] != 0 ? "OS" : "OC") + LOCK_CODES[v[3]] +
                    (v[4] != 0 ? "=" : "");
            break;
        case GenClass::door:
            name += std::string("Dr") + speed + " " + DOOR_CODES[v[2]] + DOOR_DELAY_CODES[v[4]] +
                    (v[3] != 0 ? "m" : "");
            break;
        case GenClass::ceiling:
        case GenClass::floor: {
            const bool floor = info->id == GenClass::floor;
            name += std::string(floor ? "Fl" : "Cl") + speed + " " + (v[3] != 0 ? "+" : "-") +
                    (floor ? FLOOR_CODES : CEILING_CODES)[v[4]];
            // One letter for the change, upper case for the numeric model.
            if (v[5] != 0) {
                // The index is 1 to 3 here, so the dash is never picked: z is zero type, t
                // texture, b both. 0x696B has change 2 with the numeric model and reads "SR FlN
                // +NFT".
                const char letter = "-ztb"[v[5]];
                name += v[2] != 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
            }
            name += v[6] != 0 ? "c" : "";
            // With a change, the letter's case already carries bit 5, so m is kept for lines
            // without one.
            name += v[5] == 0 && v[2] != 0 ? "m" : "";
            break;
        }
    }
    return name;
}

BoomSector boom_sector_decode(int type) {
    // Narrowing to 16 bits drops the sign extension, so a type held as -32768 is read as 0x8000.
    const auto bits = static_cast<uint16_t>(type);
    BoomSector s;
    s.effect = bits & 0x1F;
    s.damage = (bits >> 5) & 3;
    s.secret = (bits & 0x80) != 0;
    s.friction = (bits & 0x100) != 0;
    s.push = (bits & 0x200) != 0;
    s.alt_damage = (bits & 0x1000) != 0;
    s.kill_grounded = (bits & 0x2000) != 0;
    // 0xCC00 is exactly what the other masks leave over, so no bit is lost and boom_sector_encode
    // can restore the value.
    s.unnamed = bits & 0xCC00;
    return s;
}

int boom_sector_encode(const BoomSector& s) {
    // Each number is cut to its own bits: an effect of 32 becomes 0 instead of setting a damage
    // bit.
    const unsigned bits = static_cast<unsigned>(s.effect & 0x1F) |
                          static_cast<unsigned>(s.damage & 3) << 5 | (s.secret ? 0x80u : 0u) |
                          (s.friction ? 0x100u : 0u) | (s.push ? 0x200u : 0u) |
                          (s.alt_damage ? 0x1000u : 0u) | (s.kill_grounded ? 0x2000u : 0u) |
                          (static_cast<unsigned>(s.unnamed) & 0xCC00u);
    // The signed step turns bit 15 back into the sign, so 0x8000 returns as -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(bits));
}
