// Whole-map snapshots for tests: take one, change the map, compare record for record.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "map/map_data.h"

struct MapSnapshot {
    std::vector<Thing> things;
    std::vector<LineDef> lines;
    std::vector<SideDef> sides;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    int16_t min_x, min_y, max_x, max_y;
};

inline MapSnapshot map_snapshot() {
    return MapSnapshot{map_data.things, map_data.lines,   map_data.sides,  map_data.vertexes,
                       map_data.sectors, map_data.min_x, map_data.min_y, map_data.max_x,
                       map_data.max_y};
}

// The records are packed 16-bit fields and names, so equal bytes mean equal records.
template <typename Record>
std::string records_difference(const char* kind, const std::vector<Record>& a,
                               const std::vector<Record>& b) {
    if (a.size() != b.size()) {
        return std::string(kind) + " count " + std::to_string(a.size()) + " vs " +
               std::to_string(b.size());
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(Record)) != 0) {
            return std::string(kind) + " " + std::to_string(i) + " differs";
        }
    }
    return "";
}

// "" when both snapshots hold the same records and bounding box, else the first difference.
inline std::string map_difference(const MapSnapshot& a, const MapSnapshot& b) {
    // Records compared as bytes must hold no padding.
    static_assert(std::has_unique_object_representations_v<Thing> &&
                  std::has_unique_object_representations_v<LineDef> &&
                  std::has_unique_object_representations_v<SideDef> &&
                  std::has_unique_object_representations_v<Vertex> &&
                  std::has_unique_object_representations_v<Sector>);
    for (std::string d : {records_difference("thing", a.things, b.things),
                          records_difference("line", a.lines, b.lines),
                          records_difference("side", a.sides, b.sides),
                          records_difference("vertex", a.vertexes, b.vertexes),
                          records_difference("sector", a.sectors, b.sectors)}) {
        if (!d.empty()) {
            return d;
        }
    }
    if (a.min_x != b.min_x || a.min_y != b.min_y || a.max_x != b.max_x || a.max_y != b.max_y) {
        return "bounding box differs";
    }
    return "";
}
