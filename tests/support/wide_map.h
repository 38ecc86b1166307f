// Generated maps past vanilla's signed numbering, and the WAD that holds one at a feature
// level, for the tests of large maps:
//
//   wide_wad(wide_map(40000), "boom").write("BIG.WAD");
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "map/map_data.h"
#include "map/map_lumps.h"
#include "support/grid_map.h"
#include "support/wad_fixture.h"

// The grid of rooms with the most rooms whose sides stay within `sides`, then sides no line
// uses (facing the first room) up to `sides` exactly. Built once per size for the binary.
inline const MapData& wide_map(int sides) {
    static std::map<int, MapData> built;
    auto found = built.find(sides);
    if (found != built.end()) {
        return found->second;
    }
    int n = 1;
    while (4 * (n + 1) * (n + 1) <= sides) {
        ++n;
    }
    // Built in map_data, which is then given back what it held.
    MapData kept = std::move(map_data);
    grid_map_build(n);
    while (map_data.sides.size() < static_cast<std::size_t>(sides)) {
        map_data.sides.push_back(map_data.sides[0]);
    }
    MapData map = std::move(map_data);
    map_data = std::move(kept);
    return built.emplace(sides, std::move(map)).first->second;
}

// The five record lumps of `map`, as the format stores them.
inline std::vector<Bytes> record_lumps(const MapData& map) {
    int32_t sizes[MAP_RECORD_LUMPS];
    map_lumps_sizes(map, sizes);
    Bytes all(0);
    std::size_t total = 0;
    for (int32_t s : sizes) {
        total += static_cast<std::size_t>(s);
    }
    all.resize(total);
    map_lumps_encode(map, all.data());
    std::vector<Bytes> lumps;
    std::size_t at = 0;
    for (int32_t s : sizes) {
        lumps.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                           all.begin() + static_cast<std::ptrdiff_t>(at + s));
        at += static_cast<std::size_t>(s);
    }
    return lumps;
}

// A PWAD holding `map` as MAP01 and a COMPLVL naming `level`.
inline WadFixture wide_wad(const MapData& map, const char* level) {
    const std::vector<Bytes> lumps = record_lumps(map);
    WadFixture wad("PWAD");
    wad.marker("MAP01");
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        wad.lump(MAP_RECORD_LUMP_NAMES[k], lumps[static_cast<std::size_t>(k)]);
    }
    wad.lump("COMPLVL", Bytes(level, level + std::strlen(level)));
    return wad;
}
