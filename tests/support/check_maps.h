// Small maps for the checker's tests: square rooms with an edge left out, two rooms that
// meet at one line, and sectors and sides named against short flat and texture lists.
#pragma once

#include "map/catalogue.h"
#include "map/map_data.h"
#include "support/map_builder.h"

// A 128-unit square room: corners SW, NW, NE, SE as four new vertexes and its edges west,
// north, east, south as lines. The lines run clockwise with the room on their first side,
// or with `on_second` the other way round with the room on their second side. The edge
// numbered `missing` (0-3) is left out. Returns the room's sector.
inline int square_room(int x, bool on_second, int missing) {
    int sector = build_sector();
    int v[4] = {build_vertex(x, 0), build_vertex(x, 128), build_vertex(x + 128, 128),
                build_vertex(x + 128, 0)};
    for (int k = 0; k < 4; ++k) {
        if (k == missing) {
            continue;
        }
        int a = v[k];
        int b = v[(k + 1) % 4];
        if (on_second) {
            build_line(b, a, -1, build_side(sector), 4);
        } else {
            build_line(a, b, build_side(sector));
        }
    }
    return sector;
}

// Sector 0 and sector 1 meet at line 0, whose first side (side 0) lies in sector 0 and
// second side (side 1) in sector 1; every texture of both sides is "-".
inline void two_rooms(int floor0, int ceil0, const char* sky0, int floor1, int ceil1,
                      const char* sky1) {
    build_sector(floor0, ceil0, 160, "FLOOR4_8", sky0);
    build_sector(floor1, ceil1, 160, "FLOOR4_8", sky1);
    int side0 = build_side(0, "-");
    int side1 = build_side(1, "-");
    int v0 = build_vertex(0, 0);
    build_line(v0, build_vertex(0, 128), side0, side1, 4);
}

// Four sectors and six sides against three flats and two textures. Sector 0 and sides 0
// and 2 pass (names in lower case included); the others each have an unknown name. Line 0
// carries side 0, line 1 sides 2 and 1; sides 3, 4 and 5 are on no line.
inline void name_lists_map() {
    texture_catalogue.flats = {"CEIL3_5", "FLOOR4_8", "F_SKY1"};
    texture_catalogue.textures = {"-", "STARTAN3"};
    build_sector(0, 128, 160, "floor4_8", "Ceil3_5");   // 0: lower case passes
    build_sector(0, 128, 160, "NOFLOOR", "NOCEIL");     // 1: the ceiling is named
    build_sector(0, 128, 160, "NOFLOOR", "F_SKY1");     // 2: then the floor
    build_sector(0, 128, 160, "FLOOR4", "F_SKY");       // 3: prefixes are other names
    auto side = [](const char* upper, const char* lower, const char* middle) {
        int n = build_side(0, middle);
        build_name(map_data.sides[n].upper_texture, upper);
        build_name(map_data.sides[n].lower_texture, lower);
        return n;
    };
    side("-", "-", "STARTAN3");          // 0
    side("-", "BADLOW", "BADMID");       // 1: the lower texture comes first
    side("startan3", "-", "-");          // 2
    side("-", "-", "STARTAN");           // 3
    side("", "-", "-");                  // 4: an empty name is no name of the list
    side("BADUP", "BADLOW", "-");        // 5
    build_line(build_vertex(0, 0), build_vertex(0, 64), 0);
    build_line(build_vertex(64, 0), build_vertex(64, 64), 2, 1);
}
