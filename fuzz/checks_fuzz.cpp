// Builds a small map from the input, references out of range included, and runs every
// check over it with reports counted; then makes the references sound and demands that the
// cross-reference repair leaves a sound map with nothing left to repair.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "../tests/support/map_invariant.h"
#include "editor/check_menu.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "support/fuzz_input.h"

namespace {

// A few names that matter to the checks, and now and then raw bytes.
void read_name(FuzzInput& in, char (&field)[8]) {
    static const char* const NAMES[] = {"-",        "F_SKY1",   "f_sky1", "STARTAN3",
                                        "startan3", "FLOOR4_8", "",       "BIGDOOR1"};
    int pick = in.byte();
    std::memset(field, 0, sizeof field);
    if (pick < 224) {
        const char* name = NAMES[pick % 8];
        std::memcpy(field, name, std::strlen(name));
    } else {
        for (char& c : field) {
            c = static_cast<char>(in.byte());
        }
    }
}

// Small numbers mostly, so that sectors, sides and vertexes are shared; sometimes wild.
int16_t read_reference(FuzzInput& in, int count) {
    int b = in.byte();
    if (b >= 240) {
        return static_cast<int16_t>(in.word());
    }
    return static_cast<int16_t>(b % (count + 1) - 1);
}

void build_map(FuzzInput& in) {
    map_data = MapData{};
    int vertexes = in.byte() % 24;
    int sectors = in.byte() % 8;
    int sides = in.byte() % 32;
    int lines = in.byte() % 40;
    for (int i = 0; i < vertexes; ++i) {
        // A small grid, so that lines meet and some have no length.
        map_data.vertexes.push_back(
            {static_cast<int16_t>(in.byte() % 4 * 64), static_cast<int16_t>(in.byte() % 4 * 64)});
    }
    for (int i = 0; i < sectors; ++i) {
        Sector s;
        s.floor_height = static_cast<int16_t>(in.byte() % 4 * 24);
        s.ceil_height = static_cast<int16_t>(in.byte() % 4 * 32);
        read_name(in, s.floor_texture);
        read_name(in, s.ceil_texture);
        map_data.sectors.push_back(s);
    }
    for (int i = 0; i < sides; ++i) {
        SideDef side;
        read_name(in, side.upper_texture);
        read_name(in, side.lower_texture);
        read_name(in, side.middle_texture);
        side.sector = read_reference(in, sectors);
        map_data.sides.push_back(side);
    }
    for (int i = 0; i < lines; ++i) {
        LineDef line;
        line.vertex1 = read_reference(in, vertexes);
        line.vertex2 = read_reference(in, vertexes);
        line.side1 = read_reference(in, sides);
        line.side2 = read_reference(in, sides);
        line.flags = static_cast<uint16_t>(in.word());
        map_data.lines.push_back(line);
    }
}

// What the loader guarantees: lines name existing vertexes, sides name sides or -1, sides
// name sectors or -1.
void make_sound() {
    int vertexes = map_vertex_count();
    std::erase_if(map_data.lines, [vertexes](const LineDef& l) {
        return l.vertex1 < 0 || l.vertex1 >= vertexes || l.vertex2 < 0 || l.vertex2 >= vertexes;
    });
    for (LineDef& l : map_data.lines) {
        if (l.side1 < 0 || l.side1 >= map_side_count())
            l.side1 = -1;
        if (l.side2 < 0 || l.side2 >= map_side_count())
            l.side2 = -1;
    }
    for (SideDef& s : map_data.sides) {
        if (s.sector < 0 || s.sector >= map_sector_count())
            s.sector = -1;
    }
}

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    texture_catalogue = {};
    texture_catalogue.textures = {"-", "BIGDOOR1", "STARTAN3"};
    texture_catalogue.flats = {"F_SKY1", "FLOOR4_8"};
    build_map(in);
    check_menu_state = {};
    check_menu_state.counting = true;
    check_menu_counts();
    check_menu_sectors();
    check_menu_textures();
    check_menu_texture_names();

    make_sound();
    check_menu_xrefs();
    std::string fault = map_invariant_fault();
    if (!fault.empty()) {
        fail(fault.c_str());
    }
    std::set<std::pair<int, int>> joined;
    std::vector<int> uses(map_data.vertexes.size(), 0);
    for (const LineDef& l : map_data.lines) {
        const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        if (a.x == b.x && a.y == b.y)
            fail("a line of no length is left");
        if (!joined.insert({std::min(l.vertex1, l.vertex2), std::max(l.vertex1, l.vertex2)})
                 .second) {
            fail("two lines join the same vertexes");
        }
        if (((l.flags & 4) != 0) != (l.side2 >= 0))
            fail("two-sided flag disagrees with the sides");
        ++uses[static_cast<std::size_t>(l.vertex1)];
        ++uses[static_cast<std::size_t>(l.vertex2)];
    }
    for (int u : uses) {
        if (u == 0)
            fail("a lone vertex is left");
    }
    map_data.changed = false;
    check_menu_xrefs();
    if (map_data.changed)
        fail("a second repair changed the map");
    map_data = MapData{};
    check_menu_state = {};
    return 0;
}
