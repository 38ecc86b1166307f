// What each feature level adds to the vocabulary: Boom's, MBF's and MBF21's line types,
// sector bits, line and thing flags and things, the level that first defines a value, and
// the names a value shows at a map's level ("(boom)" for one of a higher level).
#pragma once

#include <string>

#include "map/feature_level.h"

// One non-generalized line type a later level added, as the facts give it.
struct BoomLineType {
    int type = 0;
    FeatureLevel level = FeatureLevel::boom;
    const char* trigger = "";  // W1 WR S1 SR G1 GR D1 DR, or Static
    const char* action = "";   // the facts' action word ("DoFloor")
    const char* variant = "";  // and variant ("RaiseFloor512"), may be ""
    const char* name = "";     // the short name shown ("W1 Flr +512")
};
extern const BoomLineType BOOM_LINE_TYPES[];
extern const int BOOM_LINE_TYPE_COUNT;
// The row of a type Boom, MBF or MBF21 added (not generalized), nullptr for any other.
const BoomLineType* vocab_boom_line_type(int type);

// "(boom)", "(mbf)", "(mbf21)": how a value of a higher level than the map's shows.
std::string vocab_level_mark(FeatureLevel level);

// The level that first defines a line type: boom for 78, 85, 142-269 and the generalized
// range 0x2F80-0x7FFF, mbf for 271-272, mbf21 for 1024-1026; vanilla for every other
// value (DOOM II's, and numbers no level names).
FeatureLevel vocab_line_type_level(int type);
// The line type's name at `level`: the vanilla name where DOOM II's table has one, else the
// added type's short name or the generalized short name, or vocab_level_mark of its level
// when that is above `level`; "" for a number no level names.
std::string vocab_line_type_label(int type, FeatureLevel level);

// The level a sector type needs: boom when bits 5-9 are set, mbf21 for bits 12-13.
FeatureLevel vocab_sector_type_level(int type);
// The sector type's name at `level`: vanilla's name of the effect, then at boom and above
// the set bits in short words ("Secret D10 Sec Fr"); a mark when it needs a higher level;
// unnamed bits (10, 11, 14, 15) as "+0x0C00".
std::string vocab_sector_type_label(int type, FeatureLevel level);

// One named flag bit of lines or things.
struct VocabFlag {
    int value = 0;  // the bit's value in the flags word
    FeatureLevel level = FeatureLevel::vanilla;
    const char* name = "";
};
// Line flags of the later levels, in bit order: pass use (boom), block walking monsters and
// block players (mbf21).
extern const VocabFlag LINE_LEVEL_FLAGS[3];
// Thing flags of the later levels, in bit order: not in deathmatch, not in cooperative
// (boom), friendly (mbf).
extern const VocabFlag THING_LEVEL_FLAGS[3];
// The line flag bits no level names (0x0400, 0x0800 and bit 14-15): kept as found.
constexpr int LINE_UNNAMED_FLAGS = 0x0C00 | 0xC000;
// Thing bits 8-15: no level names them.
constexpr int THING_UNNAMED_FLAGS = 0xFF00;
// The highest level among the set line flag bits; vanilla for bits 0-8 and unnamed ones.
FeatureLevel vocab_line_flags_level(int flags);
// The same for thing flags.
FeatureLevel vocab_thing_flags_level(int flags);
// The thing option words at `level`: vanilla's five, then "!DM", "!Coop", "Friend" where the
// level has them (a mark where it does not), then unnamed bits as "+0x0100".
std::string vocab_thing_flag_label(int flags, FeatureLevel level);

// A thing type a later level added.
struct AddedThing {
    int type = 0;
    FeatureLevel level = FeatureLevel::boom;
    const char* name = "";
};
constexpr int ADDED_THING_COUNT = 5;
// The added things by type number: 888, 2016, 2017 (mbf), 5001, 5002 (boom).
extern const AddedThing ADDED_THINGS[ADDED_THING_COUNT];

// The level a thing type needs: boom for 5001-5002, mbf for 888, 2016 and 2017.
FeatureLevel vocab_thing_type_level(int type);
// The thing type's name at `level`: the catalogue's, or the added thing's name, or a mark.
std::string vocab_thing_label(int type, FeatureLevel level);
