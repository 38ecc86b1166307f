// A small map with every reference sound, built from the fuzz input, for the targets that
// run editing operations over it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "map/map_data.h"
#include "fuzz_input.h"

// What the input decides beyond the counts, places and references.
struct FuzzMapChoices {
    bool sector_heights = false;   // floor and ceiling heights read, else both 0
    bool line_flags = false;       // the flags byte of each line read, else 0
    bool bounding_box = false;     // the map's bounding box set from the vertexes
};

// Replaces map_data with up to 15 things, 31 vertexes, 11 sectors, 39 sides and 39 lines
// (none without vertexes); sides name a sector or none, lines two vertexes and a side or
// none on each side.
inline void fuzz_build_map(FuzzInput& in, const FuzzMapChoices& choices) {
    map_data = MapData{};
    int things = in.byte() % 16;
    int vertexes = in.byte() % 32;
    int sectors = in.byte() % 12;
    int sides = in.byte() % 40;
    int lines = vertexes > 0 ? in.byte() % 40 : 0;
    for (int i = 0; i < things; ++i) {
        map_data.things.push_back({in.word(), in.word(), 90, 1, 7});
    }
    for (int i = 0; i < vertexes; ++i) {
        map_data.vertexes.push_back({in.word(), in.word()});
    }
    if (choices.bounding_box) {
        for (const Vertex& v : map_data.vertexes) {
            map_data.min_x = std::min(map_data.min_x, v.x);
            map_data.max_x = std::max(map_data.max_x, v.x);
            map_data.min_y = std::min(map_data.min_y, v.y);
            map_data.max_y = std::max(map_data.max_y, v.y);
        }
    }
    for (int i = 0; i < sectors; ++i) {
        Sector sector;
        if (choices.sector_heights) {
            sector.floor_height = in.word();
            sector.ceil_height = in.word();
        }
        map_data.sectors.push_back(sector);
    }
    for (int i = 0; i < sides; ++i) {
        SideDef side;
        side.sector = static_cast<int>(fuzz_reference(in, sectors));
        map_data.sides.push_back(side);
    }
    for (int i = 0; i < lines; ++i) {
        LineDef line;
        line.vertex1 = static_cast<int>(in.byte() % vertexes);
        line.vertex2 = static_cast<int>(in.byte() % vertexes);
        line.side1 = static_cast<int>(fuzz_reference(in, sides));
        line.side2 = static_cast<int>(fuzz_reference(in, sides));
        if (choices.line_flags) {
            line.flags = static_cast<uint16_t>(in.byte());
        }
        map_data.lines.push_back(line);
    }
}
