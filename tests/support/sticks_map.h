// A map whose nodes pass the game's formats while its records stay within the editor's: one
// square room holding free-standing two-sided "sticks" in every direction, one per cell of a
// grid. A node builder's partitions cut many sticks they pass, so the segs come to about
// four per stick: with zdbsp 1.19, 16000 sticks make 64884 segs (past vanilla's 32767, still
// normal nodes), 16380 make 65946, more than 65535, and zdbsp writes extended nodes ("XNOD").
//
//   sticks_map_build(16380);   // 32764 vertexes, 16384 lines, 32764 sides
#pragma once

#include <cmath>
#include <cstdint>

#include "map/map_data.h"
#include "map_builder.h"

constexpr int STICKS_CELL = 64;
constexpr int STICKS_HALF_LENGTH = 31;

// Replaces map_data with `count` sticks, each through the centre of its cell in a direction
// of a fixed sequence (the same map on every run), inside walls around the grid.
inline void sticks_map_build(int count) {
    map_builder_reset();
    int per_row = 1;
    while (per_row * per_row < count) {
        ++per_row;
    }
    const int half = per_row * STICKS_CELL / 2;
    const int room = build_sector(0, 128, 160);
    const int corners[4] = {build_vertex(-half, -half), build_vertex(-half, half),
                            build_vertex(half, half), build_vertex(half, -half)};
    for (int k = 0; k < 4; ++k) {
        build_line(corners[k], corners[(k + 1) % 4], build_side(room), -1, 1);
    }
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        // A direction on the half circle: dx from -30 to 30, dy from the length.
        const int dx = static_cast<int>((seed >> 16) % (2 * STICKS_HALF_LENGTH + 1)) -
                       STICKS_HALF_LENGTH;
        const int dy = static_cast<int>(
            std::sqrt(static_cast<double>(STICKS_HALF_LENGTH * STICKS_HALF_LENGTH - dx * dx)));
        const int cx = -half + STICKS_CELL / 2 + (i % per_row) * STICKS_CELL;
        const int cy = -half + STICKS_CELL / 2 + (i / per_row) * STICKS_CELL;
        const int a = build_vertex(cx - dx, cy - dy);
        const int b = build_vertex(cx + dx, cy + dy);
        build_line(a, b, build_side(room, "-"), build_side(room, "-"), 4);
    }
    build_thing(-half + 16, -half + 16, 1);
}
