// Feeds arbitrary bytes as a WAD through opening, merging (as the base, then again as a
// file WAD over itself) and loading the first map it names. Malformed input must end in
// the fatal path with a message, never in a crash or a read outside a buffer.
#include <cstdint>
#include <cstring>
#include <string>

#include "map/map_data.h"
#include "map/map_id.h"
#include "support/fuzz_wad_file.h"
#include "wad/directory.h"

namespace {

std::string input_path;

// Sets the map id from the first marker-shaped entry; false when there is none.
bool pick_first_map() {
    for (const LumpRef* l = wad_directory.head; l != nullptr; l = l->next) {
        std::string n = lump_name(l);
        auto digit = [](char c) { return c >= '1' && c <= '9'; };
        if (n.size() == 4 && n[0] == 'E' && digit(n[1]) && n[2] == 'M' && digit(n[3])) {
            map_id.scheme = 1;
            map_id.episode = static_cast<int16_t>(n[1] - '0');
            map_id.map = static_cast<int16_t>(n[3] - '0');
            return true;
        }
        if (n.size() == 5 && n.compare(0, 3, "MAP") == 0 && n[3] >= '0' && n[3] <= '9' &&
            n[4] >= '0' && n[4] <= '9') {
            map_id.scheme = 0;
            map_id.episode = static_cast<int16_t>(n[3] - '0');
            map_id.map = static_cast<int16_t>(n[4] - '0');
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz_quiet_start()) {
        return 1;
    }
    input_path = fuzz_temp_path("wad-fuzz", ".wad");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (!fuzz_write_file(input_path, data, size)) {
        return 0;
    }

    wad_reset();
    map_free();
    map_data = {};
    try {
        wad_merge(input_path);
        wad_merge(input_path);   // the same lumps again, as a file WAD over the base
        wad_release_orphans();
        if (pick_first_map()) {
            map_load();
            for (const LineDef& l : map_data.lines) {
                if (l.vertex1 < 0 || l.vertex1 >= map_vertex_count() || l.vertex2 < 0 ||
                    l.vertex2 >= map_vertex_count() || l.side1 >= map_side_count() ||
                    l.side2 >= map_side_count()) {
                    __builtin_trap();   // a reference the loader let through
                }
            }
            for (const SideDef& s : map_data.sides) {
                if (s.sector >= map_sector_count()) {
                    __builtin_trap();
                }
            }
        }
    } catch (const FatalReached&) {
    }
    map_free();
    wad_reset();
    return 0;
}
