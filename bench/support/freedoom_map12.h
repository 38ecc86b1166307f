// MAP12 of freedoom2.wad (as Debian installs it), the large real map the benchmarks set
// the editor's costs on.
#pragma once

#include <cstdio>

#include "map/map_data.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "wad/directory.h"

constexpr const char* BENCH_FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// Merges freedoom2.wad into the directory as it stands and loads MAP12 into map_data;
// false, with nothing merged, when the WAD is not installed.
inline bool bench_map12_load() {
    const char* path = BENCH_FREEDOOM2;
    std::FILE* probe = std::fopen(path, "rb");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    wad_merge(path);
    map_free();
    map_id.scheme = 0;
    map_id.episode = 1;   // with the map number below: MAP12
    map_id.map = 2;
    map_load();
    return true;
}

// Opens freedoom2.wad as the program opens its main WAD (directory, map, map id and
// settings reset first) and loads MAP12 into map_data; the caller has checked that the
// WAD is installed.
inline void bench_map12_open_as_main() {
    wad_reset();
    map_free();
    map_data = MapData{};
    map_id = MapIdState{};
    settings = Settings{};
    settings.main = BENCH_FREEDOOM2;
    wad_merge(BENCH_FREEDOOM2);
    mapid_from_number(12);
    map_load();
}
