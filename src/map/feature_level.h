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
// The most records of one kind a map of the level may hold: vanilla numbers objects with
// signed 16-bit values; the later levels read the whole unsigned range but 0xFFFF, which
// means "no side".
int feature_level_record_limit(FeatureLevel level);
