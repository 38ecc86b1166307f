// Small maps for the soundness tests: two rooms side by side, and a room around an inner
// sector, built straight into map_data; both are sound.
#pragma once

#include <string>

#include "map/map_data.h"
#include "support/map_builder.h"

// Room A (sector 0, light 160) from x 0 to 100 and room B (sector 1, light 200) from 100
// to 200 whose south wall has a corner at (150, 0), so B has five sides to A's four. Line 2
// is the shared one, A on its first side.
inline void two_rooms() {
    map_builder_reset();
    int a = build_sector(0, 128, 160);
    int b = build_sector(16, 96, 200);
    int v0 = build_vertex(0, 0);
    int v1 = build_vertex(0, 100);
    int v2 = build_vertex(100, 100);
    int v3 = build_vertex(100, 0);
    int v4 = build_vertex(200, 100);
    int v5 = build_vertex(200, 0);
    int v6 = build_vertex(150, 0);
    build_line(v0, v1, build_side(a));
    build_line(v1, v2, build_side(a));
    int sa = build_side(a, "-");
    int sb = build_side(b, "-");
    build_line(v2, v3, sa, sb, 4);
    build_line(v3, v0, build_side(a));
    build_line(v2, v4, build_side(b));
    build_line(v4, v5, build_side(b));
    build_line(v5, v6, build_side(b));
    build_line(v6, v3, build_side(b));
}

// A 256-unit room (sector 0) around a 64-unit inner sector (sector 1, vertexes 4-7, lines
// 4-7 with the inner sector on their first sides). The inner sides show `upper` above and
// `lower` below.
inline void room_with_inner(const std::string& upper, const std::string& lower) {
    map_builder_reset();
    build_square(0, 0, 256);
    int inner = build_sector(32, 96, 200);
    int v[4] = {build_vertex(96, 96), build_vertex(96, 160), build_vertex(160, 160),
                build_vertex(160, 96)};
    for (int k = 0; k < 4; ++k) {
        int in = build_side(inner, "-");
        int out = build_side(0, "-");
        build_name(map_data.sides[out].upper_texture, upper);
        build_name(map_data.sides[out].lower_texture, lower);
        build_line(v[k], v[(k + 1) % 4], in, out, 4);
    }
}

// A 256-unit room (sector 0) with a two-sided line across it at x 128 (line 6, from (128, 0)
// to (128, 256)) that has sector 0 on both sides: one sector over two areas. The walls
// meet it at vertexes 2 (128, 256) and 5 (128, 0).
inline void room_across_joined_line() {
    map_builder_reset();
    int s = build_sector();
    int v[6] = {build_vertex(0, 0),     build_vertex(0, 256), build_vertex(128, 256),
                build_vertex(256, 256), build_vertex(256, 0), build_vertex(128, 0)};
    for (int k = 0; k < 6; ++k) {
        build_line(v[k], v[(k + 1) % 6], build_side(s));
    }
    build_line(v[5], v[2], build_side(s, "-"), build_side(s, "-"), 4);
}
