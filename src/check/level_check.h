// The check of a map against its feature level: what it uses that the level's ports do
// not play, and the level-specific mistakes a port passes over without a word.
#pragma once

#include <vector>

#include "check/checks.h"
#include "map/feature_level.h"

// In object order (lines, sectors, things): every line type, line flag, sector type,
// thing type and thing flag of a level above `level` ("Line 412: type 15409 needs boom");
// things with bit 8 set together with any of bits 5-7, which MBF-family ports then ignore;
// generalized lines with a tagged trigger (all but D1 and DR, which act on the sector
// behind) and tag 0. Reads map_data only.
std::vector<CheckFinding> check_level_features(FeatureLevel level);
