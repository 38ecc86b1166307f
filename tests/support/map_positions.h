// The map positions tests compare: every thing's and every vertex's (x, y), in number order.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "map/map_data.h"

using Position = std::pair<int, int>;

// Every thing's position.
inline std::vector<Position> thing_positions() {
    std::vector<Position> out;
    for (const Thing& t : map_data.things) {
        out.emplace_back(t.x, t.y);
    }
    return out;
}

// The positions of the vertexes from number `first` on (all of them by default).
inline std::vector<Position> vertex_positions(int first = 0) {
    std::vector<Position> out;
    for (std::size_t i = static_cast<std::size_t>(first); i < map_data.vertexes.size(); ++i) {
        out.emplace_back(map_data.vertexes[i].x, map_data.vertexes[i].y);
    }
    return out;
}
