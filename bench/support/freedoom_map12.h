// MAP12 of freedoom2.wad (as Debian installs it), the large real map the benchmarks set
// the editor's costs on.
#pragma once

#include <cstdio>

#include "map/map_data.h"
#include "shell/console.h"
#include "wad/directory.h"

// Merges freedoom2.wad into the directory as it stands and loads MAP12 into map_data;
// false, with nothing merged, when the WAD is not installed.
inline bool bench_map12_load() {
    const char* path = "/usr/share/games/doom/freedoom2.wad";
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
