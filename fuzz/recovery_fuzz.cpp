// Feeds arbitrary bytes as a recovery file. Its identity is read without a fault; the bytes
// are refused whole, or every reference of the map they give names an object; a map taken
// is written again and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/recovery.h"
#include "map/map_data.h"
#include "map/writer.h"

namespace {

bool references_sound() {
    const int vertexes = map_vertex_count();
    const int sides = map_side_count();
    const int sectors = map_sector_count();
    for (const LineDef& l : map_data.lines) {
        if (l.vertex1 < 0 || l.vertex1 >= vertexes || l.vertex2 < 0 || l.vertex2 >= vertexes ||
            l.side1 >= sides || l.side2 >= sides) {
            return false;
        }
    }
    for (const SideDef& s : map_data.sides) {
        if (s.sector < -1 || s.sector >= sectors) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    map_data = MapData{};
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The identity test reads the directory before the decode has judged it.
    recovery_identity_refusal(bytes);
    const Status loaded = recovery_load_bytes(bytes);
    if (!loaded.ok) {
        if (loaded.message.empty() || !map_data.things.empty() || map_data.map_modified) {
            std::abort();   // a refusal says why and leaves the map alone
        }
        return 0;
    }
    if (!map_data.map_modified || !references_sound()) {
        std::abort();
    }
    const std::vector<uint8_t> written = map_file_bytes();
    const std::string again(written.begin(), written.end());
    map_data = MapData{};
    if (!recovery_load_bytes(again).ok) {
        std::abort();
    }
    const std::vector<uint8_t> rewritten = map_file_bytes();
    if (rewritten != written) {
        std::abort();
    }
    map_data = MapData{};
    return 0;
}
