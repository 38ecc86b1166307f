// The five lumps that hold a Doom-format map's records (THINGS, LINEDEFS, SIDEDEFS,
// VERTEXES, SECTORS): their bytes decoded into the map's arrays with every reference
// checked, and the arrays encoded back into those bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "platform/status.h"

// The record lumps, in the order a map file holds them.
enum MapRecordLump {
    LUMP_THINGS,
    LUMP_LINEDEFS,
    LUMP_SIDEDEFS,
    LUMP_VERTEXES,
    LUMP_SECTORS,
};
constexpr int MAP_RECORD_LUMPS = 5;

constexpr const char* MAP_RECORD_LUMP_NAMES[MAP_RECORD_LUMPS] = {"THINGS", "LINEDEFS", "SIDEDEFS",
                                                                 "VERTEXES", "SECTORS"};
// The size of one record of each lump, as the game reads them.
constexpr int MAP_RECORD_BYTES[MAP_RECORD_LUMPS] = {10, 14, 30, 4, 26};

// Reads up to `count` bytes of a lump, following on from the previous read of it, into
// `destination`; returns how many it read (fewer only at the end of what there is).
using MapLumpReader = std::size_t (*)(void* context, uint8_t* destination, std::size_t count);

// One lump's bytes; none (null, 0) for a missing lump. A lump held in a file rather than in
// memory has no data but a reader: its bytes (at most `size`) are then pulled in pieces
// that stay in cache, each decoded right after its read.
struct MapLumpBytes {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    MapLumpReader read = nullptr;  // with data null: how the bytes are pulled
    void* context = nullptr;       // passed to read
};

// What decoding the lumps found.
struct MapLumpsResult {
    Status status;                     // ok: the arrays hold the map; else why the lumps
                                       //   were refused
    std::vector<std::string> repairs;  // one line for each reference repaired, in order
};

// "" when lumps of these sizes (bytes; 0 for a missing lump) hold at most `limit` whole
// records each (a feature level's record limit); else "MAP01: VERTEXES holds 32768 records,
// more than 32767" for the first lump past it, `map` naming the map.
std::string map_lumps_refusal(const std::string& map, const int64_t (&sizes)[MAP_RECORD_LUMPS],
                              int limit);

// Decodes the five lumps into the five arrays of `out` (nothing else of it changes),
// whole records only: bytes after the last whole record are left out. References are read
// unsigned, a side number of 0xFFFF being "none" (-1). Lumps map_lumps_refusal refuses at
// the record limit of out.feature_level leave the arrays untouched. Every reference is then
// sound: a side whose sector names nothing (0xFFFF is the format's "none") gets none, a
// line whose vertex names nothing is dropped, a line's side that names nothing becomes
// none, each with a repair line naming the map ("MAP01: line 3 names vertex 9 of 4; line
// dropped"). The vertexes no kept line uses (a node builder's) are left out and the lines
// renumbered.
// Reads nothing outside the bytes, whatever they hold.
MapLumpsResult map_lumps_decode(const std::string& map,
                                const MapLumpBytes (&lumps)[MAP_RECORD_LUMPS], MapData& out);

// Decodes the five lumps into the five arrays of `out` exactly as they are stored, whole
// records only, for a file this program wrote itself (a recovery file): nothing is repaired
// and no vertex is left out. Fails on the first reference that names nothing ("line 3 names
// nothing", "side 5 names no sector"), the arrays then half filled: the editor would index
// outside an array. Reads nothing outside the bytes.
MapLumpsResult map_lumps_decode_exact(const MapLumpBytes (&lumps)[MAP_RECORD_LUMPS], MapData& out);

// The size in bytes of each of the five lumps of `map`'s arrays.
void map_lumps_sizes(const MapData& map, int32_t (&sizes)[MAP_RECORD_LUMPS]);

// Writes the five lumps of `map`'s arrays back to back at `out`, in the order above; `out`
// has room for the sum of map_lumps_sizes.
void map_lumps_encode(const MapData& map, uint8_t* out);
