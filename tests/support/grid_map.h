// A map of square rooms in a grid, built straight into map_data, for the benchmarks and
// tests that measure how costs grow with a map's size up to the format's record limit.
//
//   grid_map_build(grid_map_rooms_per_row(0.5));   // about half the limit's sides
//   grid_map_build_sides(65534);                    // exactly 65534 sides
//   grid_map_build_boom_limit();                    // the same at level boom
//
// Each room is a sector of 128 x 128 units; neighbours share one two-sided line whose first
// side faces north or east, the outer walls are one-sided and face inward. Every room holds
// four things (the first of the map is player 1's start); every third sector and every
// fifth line carry one of 50 tags, so tag partners are many. The map is closed and sound,
// so a node builder takes it as it is.
#pragma once

#include <cmath>

#include "map/map_data.h"
#include "map_builder.h"

constexpr int GRID_ROOM_SIZE = 128;
constexpr int GRID_TAGS = 50;

// The most rooms per row whose map has at most `fraction` of the record limit of sides
// (4 per room) or things (4 per room): 31, 45, 63 and 90 for 1/8, 1/4, 1/2 and 1.
inline int grid_map_rooms_per_row(double fraction) {
    int n = static_cast<int>(std::sqrt(fraction * MAP_VANILLA_RECORD_LIMIT / 4.0));
    while (4 * n * n > fraction * MAP_VANILLA_RECORD_LIMIT) {
        --n;
    }
    return n;
}

// Replaces map_data with a grid of `rows` x `n` rooms (n to a row) centred on the origin,
// the first `splits` outer walls (at most the 2 (rows + n) there are) each in two lines
// through a vertex at its middle: a room has 4 sides, a split adds one.
inline void grid_map_build_rect(int rows, int n, int splits = 0) {
    map_builder_reset();
    const int origin = -n * GRID_ROOM_SIZE / 2;
    const int origin_y = -rows * GRID_ROOM_SIZE / 2;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= n; ++c) {
            build_vertex(origin + c * GRID_ROOM_SIZE, origin_y + r * GRID_ROOM_SIZE);
        }
    }
    auto vertex = [n](int r, int c) { return r * (n + 1) + c; };
    auto room = [n](int r, int c) { return r * n + c; };
    for (int i = 0; i < rows * n; ++i) {
        int s = build_sector(0, 128, 160 + (i % 3) * 16);
        if (i % 3 == 0) {
            map_data.sectors[static_cast<std::size_t>(s)].tag =
                static_cast<int16_t>(1 + (i / 3) % GRID_TAGS);
        }
    }
    // A wall between `front` (the side to the right of v1 -> v2) and `back` (or none).
    auto wall = [&splits](int v1, int v2, int front, int back) {
        if (back < 0 && splits > 0) {
            --splits;
            const Vertex a = map_data.vertexes[static_cast<std::size_t>(v1)];
            const Vertex b = map_data.vertexes[static_cast<std::size_t>(v2)];
            const int m = build_vertex((a.x + b.x) / 2, (a.y + b.y) / 2);
            build_line(v1, m, build_side(front), -1, 1);
            build_line(m, v2, build_side(front), -1, 1);
            return;
        }
        if (back < 0) {
            build_line(v1, v2, build_side(front), -1, 1);
            return;
        }
        int l = build_line(v1, v2, build_side(front, "-"), build_side(back, "-"), 4);
        if (l % 5 == 0) {
            LineDef& line = map_data.lines[static_cast<std::size_t>(l)];
            line.type = 23;   // floor lowers: a switch that names its sectors by tag
            line.tag = static_cast<int16_t>(1 + (l / 5) % GRID_TAGS);
        }
    };
    // Lines along the rows: eastward the right side is the room to the south; the
    // southern outer wall runs westward so that its one side faces into the map.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < n; ++c) {
            if (r == 0) {
                wall(vertex(0, c + 1), vertex(0, c), room(0, c), -1);
            } else {
                wall(vertex(r, c), vertex(r, c + 1), room(r - 1, c), r < rows ? room(r, c) : -1);
            }
        }
    }
    // Lines along the columns: northward the right side is the room to the east; the
    // eastern outer wall runs southward.
    for (int c = 0; c <= n; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (c == n) {
                wall(vertex(r + 1, n), vertex(r, n), room(r, n - 1), -1);
            } else {
                wall(vertex(r, c), vertex(r + 1, c), room(r, c), c > 0 ? room(r, c - 1) : -1);
            }
        }
    }
    static const int types[4] = {1, 2011, 3004, 2001};   // start, stimpack, trooper, shotgun
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < n; ++c) {
            int x = origin + c * GRID_ROOM_SIZE + GRID_ROOM_SIZE / 2;
            int y = origin_y + r * GRID_ROOM_SIZE + GRID_ROOM_SIZE / 2;
            for (int k = 0; k < 4; ++k) {
                bool first = r == 0 && c == 0 && k == 0;
                int type = first ? 1 : types[1 + (r + c + k) % 3];
                int t = build_thing(x + (k % 2 == 0 ? -32 : 32), y + (k < 2 ? -32 : 32), type);
                map_data.things[static_cast<std::size_t>(t)].angle =
                    static_cast<int16_t>(90 * k);
            }
        }
    }
}

// Replaces map_data with a grid of n x n rooms centred on the origin.
inline void grid_map_build(int n) {
    grid_map_build_rect(n, n);
}

// Replaces map_data with a grid of exactly `sides` sides (at least 4): the most rooms whose
// 4 sides each fit, in the squarest grid that leaves the fewest to split walls for.
inline void grid_map_build_sides(int sides) {
    const int rooms = sides / 4;
    int best_rows = 1;
    int best_left = sides;
    // No narrower than about 1 by 4: a strip of rooms would fit the count as well, but it
    // is no map a person draws, and its node tree is a list.
    const int square = static_cast<int>(std::sqrt(rooms));
    for (int rows = square; rows >= 1 && 2 * rows >= square; --rows) {
        const int n = rooms / rows;
        const int left = sides - 4 * rows * n;
        if (left < best_left && left <= 2 * (rows + n)) {
            best_rows = rows;
            best_left = left;
        }
        if (left == 0) {
            break;
        }
    }
    grid_map_build_rect(best_rows, rooms / best_rows, best_left);
}

// The grid of 65534 sides at level boom (which numbers objects unsigned up to 65534): 127 rows
// of 129 rooms with two outer walls split, the benchmarks' map at the format's limit.
inline void grid_map_build_boom_limit() {
    grid_map_build_sides(65534);
    map_data.feature_level = FeatureLevel::boom;
}
