// The map being edited, by name: the naming scheme of the merged directory (ExMy or MAPxy)
// and the two numbers of the map, with the rules that turn a typed number into a name.
#pragma once

#include <cstdint>
#include <string>

struct MapIdState {
    int16_t scheme = 0;    // 1: ExMy names ("E%dM%d"); 0: MAPxy names ("MAP%d%d")
    int16_t episode = 1;   // ExMy: episode; MAPxy: tens digit
    int16_t map = 1;       // ExMy: map; MAPxy: units digit
};

extern MapIdState map_id;

// Takes the naming scheme of the merged directory: ExMy exactly when a Doom-format "E3M1" is
// merged. Called after every merge, since a WAD loaded or saved may bring one.
void mapid_follow_directory();
// Sets episode and map from a typed number under the current scheme.
void mapid_from_number(int16_t n);
// The map's name under the current scheme: "E2M4", "MAP07".
std::string mapid_name();
// Whether that name is a map marker the game knows: one digit each for episode and map
// (E1M1 to E9M9, MAP01 to MAP99). Numbers below 0 or above 99 make names such as "MAP0-4",
// "MAP00" or "MAP100", which no WAD holds as a map: merged, their lumps would replace
// another map's.
bool mapid_valid();
