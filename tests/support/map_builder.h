// Builds small maps straight into map_data for tests: vertexes, sectors, sides, lines and
// closed squares whose first sides face inward.
//
//   map_builder_reset();
//   int room = build_square(0, 0, 128);          // sector 0, vertexes 0-3, lines 0-3
#pragma once

#include <cstring>
#include <string>

#include "map/map_data.h"

inline void map_builder_reset() { map_data = MapData{}; }

inline void build_name(char (&field)[8], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), name.size() < 8 ? name.size() : 8);
}

inline int build_thing(int x, int y, int type = 1) {
    Thing t;
    t.x = static_cast<int16_t>(x);
    t.y = static_cast<int16_t>(y);
    t.type = static_cast<int16_t>(type);
    t.flags = 7;
    map_data.things.push_back(t);
    return static_cast<int>(map_data.things.size()) - 1;
}

// Widens the bounding box as the loader's vertexes do.
inline int build_vertex(int x, int y) {
    Vertex v{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    map_data.vertexes.push_back(v);
    if (v.x < map_data.min_x) map_data.min_x = v.x;
    if (v.x > map_data.max_x) map_data.max_x = v.x;
    if (v.y < map_data.min_y) map_data.min_y = v.y;
    if (v.y > map_data.max_y) map_data.max_y = v.y;
    return static_cast<int>(map_data.vertexes.size()) - 1;
}

inline int build_sector(int floor = 0, int ceil = 128, int light = 160,
                        const std::string& floor_tex = "FLOOR4_8",
                        const std::string& ceil_tex = "CEIL3_5") {
    Sector s;
    s.floor_height = static_cast<int16_t>(floor);
    s.ceil_height = static_cast<int16_t>(ceil);
    s.light = static_cast<int16_t>(light);
    build_name(s.floor_texture, floor_tex);
    build_name(s.ceil_texture, ceil_tex);
    map_data.sectors.push_back(s);
    return static_cast<int>(map_data.sectors.size()) - 1;
}

inline int build_side(int sector, const std::string& middle = "STARTAN3") {
    SideDef s;
    build_name(s.upper_texture, "-");
    build_name(s.lower_texture, "-");
    build_name(s.middle_texture, middle);
    s.sector = sector;
    map_data.sides.push_back(s);
    return static_cast<int>(map_data.sides.size()) - 1;
}

inline int build_line(int v1, int v2, int side1 = -1, int side2 = -1, int flags = 1) {
    LineDef l;
    l.vertex1 = v1;
    l.vertex2 = v2;
    l.side1 = side1;
    l.side2 = side2;
    l.flags = static_cast<uint16_t>(flags);
    map_data.lines.push_back(l);
    return static_cast<int>(map_data.lines.size()) - 1;
}

// A square with its south-west corner at (x, y): four new vertexes (SW, NW, NE, SE), four
// one-sided lines running clockwise (west, north, east, south edge) whose first sides face
// the new sector inside. Returns the sector's number.
inline int build_square(int x, int y, int size) {
    int sector = build_sector();
    int v0 = build_vertex(x, y);
    int v1 = build_vertex(x, y + size);
    int v2 = build_vertex(x + size, y + size);
    int v3 = build_vertex(x + size, y);
    build_line(v0, v1, build_side(sector));
    build_line(v1, v2, build_side(sector));
    build_line(v2, v3, build_side(sector));
    build_line(v3, v0, build_side(sector));
    return sector;
}
