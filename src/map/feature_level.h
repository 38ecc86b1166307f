// The feature level a map is made for: which engine family's line types, sector bits, flags
// and limits it may use. The levels are ordered: each plays every map of the ones below.
#pragma once

#include <string_view>

enum class FeatureLevel : unsigned char { vanilla, boom, mbf, mbf21 };

// The level's name as a COMPLVL lump and the `game` setting spell it: "vanilla" .. "mbf21".
const char* feature_level_name(FeatureLevel level);
// Reads a level's name, case-insensitive, surrounding white space allowed; false for text
// that names no level (`level` then unchanged).
bool feature_level_parse(std::string_view text, FeatureLevel* level);
// The most records of one kind a vanilla map may hold: the game numbers objects with signed
// 16-bit values.
constexpr int MAP_VANILLA_RECORD_LIMIT = 32767;
// The most records of one kind at any level: the format's unsigned 16-bit numbers, 0xFFFF
// meaning "no side", so objects run from 0 to 65534.
constexpr int MAP_FORMAT_RECORD_LIMIT = 65535;

// The most records of one kind a map of the level may hold: MAP_VANILLA_RECORD_LIMIT for
// vanilla, MAP_FORMAT_RECORD_LIMIT for the later levels.
int feature_level_record_limit(FeatureLevel level);
