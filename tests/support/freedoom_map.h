// Loads a map of Freedoom (as Debian installs it) into map_data for tests.
//
//   if (!freedoom2_load(12)) GTEST_SKIP() << "freedoom2.wad not installed";
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "map/map_data.h"
#include "map/map_id.h"
#include "wad/directory.h"
#include "support/printed.h"

// MAPxy of freedoom2.wad in map_data, the merged directory holding just that WAD; false
// when the WAD is not installed.
inline bool freedoom2_load(int number) {
    const char* path = "/usr/share/games/doom/freedoom2.wad";
    std::FILE* probe = std::fopen(path, "rb");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    map_free();
    wad_reset();
    wad_merge_printed(path);
    map_id.scheme = 0;
    map_id.episode = static_cast<int16_t>(number / 10);
    map_id.map = static_cast<int16_t>(number % 10);
    map_load_printed();
    return true;
}

// Loads the map `name` ("ExMy" or "MAPxy") of the merged directory into map_data, the map
// before it freed.
inline void freedoom_map_load(const std::string& name) {
    map_free();
    if (name[0] == 'E') {
        map_id.episode = static_cast<int16_t>(name[1] - '0');
        map_id.map = static_cast<int16_t>(name[3] - '0');
    } else {
        mapid_from_number(static_cast<int16_t>(std::atoi(name.c_str() + 3)));
    }
    map_load_printed();
}
