// The one map being edited.
#include "map/map_data.h"

#include <algorithm>

// Holds the shared map state, empties its arrays, and derives the bounding box from the vertexes,
// which the loader does last.
MapData map_data;

void map_free() {
    map_data.things = {};
    map_data.lines = {};
    map_data.sides = {};
    map_data.vertexes = {};
    map_data.sectors = {};
}

void map_bounds_recompute() {
    // Without this return, an empty map would store the inverted start values, minimum 32767 above
    // maximum -32767.
    if (map_data.vertexes.empty()) {
        return;
    }
    // Starting at opposite extremes lets one vertex (64, -32) set both corners to itself.
    int16_t min_x = 32767;
    int16_t min_y = 32767;
    int16_t max_x = -32767;
    int16_t max_y = -32767;
    for (const Vertex& v : map_data.vertexes) {
        min_x = std::min(min_x, v.x);
        max_x = std::max(max_x, v.x);
        min_y = std::min(min_y, v.y);
        max_y = std::max(max_y, v.y);
    }
    map_data.min_x = min_x;
    map_data.min_y = min_y;
    map_data.max_x = max_x;
    map_data.max_y = max_y;
}
