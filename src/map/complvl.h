// The COMPLVL lump: the feature level a WAD says its maps are made for, read when a map
// opens and written by a save above vanilla.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/feature_level.h"

struct LumpRef;
struct SplicePlan;

// The level a map opens with: the `game` setting when it names a level, else the COMPLVL
// lump of the WAD that holds the map's marker (nullptr: a new map, which has none), else
// vanilla. A COMPLVL that names no level counts as none.
FeatureLevel complvl_level_at_open(const LumpRef* marker);

// Makes the planned file carry `level`'s COMPLVL: vanilla changes nothing (no lump is
// written or removed); above it, a COMPLVL of `old` (the target's bytes, null for a new
// file) that already names the level stays as it is, else the lump's text is appended to
// `map_bytes` and the plan's COMPLVL entry (or a new one at the directory's end) points at
// it. False when the file would pass the format's 32-bit offsets.
bool complvl_plan(SplicePlan& plan, const uint8_t* old, std::size_t old_size,
                  std::vector<uint8_t>& map_bytes, FeatureLevel level);
