// The map id and its numbering rules.
#include "map/map_id.h"

#include <cstdio>

#include "wad/directory.h"

MapIdState map_id;

void mapid_follow_directory() {
    map_id.scheme = wad_directory.e3m1_merged ? 1 : 0;
}

void mapid_from_number(int16_t n) {
    int episode = n / 10;
    int map = n % 10;
    if (map_id.scheme == 1) {
        if (episode < 1) {
            ++episode;
        }
        if (map < 1) {
            ++map;
        }
    } else if (map < 1 && episode < 1) {
        ++map;
    }
    map_id.episode = static_cast<int16_t>(episode);
    map_id.map = static_cast<int16_t>(map);
}

std::string mapid_name() {
    char name[32];
    std::snprintf(name, sizeof name, map_id.scheme == 1 ? "E%dM%d" : "MAP%d%d", map_id.episode,
                  map_id.map);
    return name;
}

bool mapid_valid() {
    int low = map_id.scheme == 1 ? 1 : 0;
    bool digits =
        map_id.episode >= low && map_id.episode <= 9 && map_id.map >= low && map_id.map <= 9;
    // MAP00 has the form but is no map of the game (-1 to -9 would lead there).
    return digits && map_id.episode + map_id.map > 0;
}
