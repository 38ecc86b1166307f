// Feeds arbitrary bytes as a WAD to the map-format recognition: read from disk as a save
// target, then merged (as the base and again as a file WAD over itself) with every marker's
// format asked. Any input must give an answer, never a crash or a read outside a buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "map/map_format.h"
#include "map/map_id.h"
#include "support/fuzz_wad_file.h"
#include "wad/directory.h"

namespace {

std::string input_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz_quiet_start()) {
        return 1;
    }
    input_path = fuzz_temp_path("map-format-fuzz", ".wad");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (!fuzz_write_file(input_path, data, size)) {
        return 0;
    }

    // The save target's check reads the file itself, whatever it holds.
    for (const char* map : {"MAP01", "E1M1"}) {
        const std::string refusal = map_format_file_refusal(input_path, map);
        if (!refusal.empty() && refusal.compare(0, std::string(map).size(), map) != 0) {
            __builtin_trap();   // a refusal that does not name the map
        }
    }

    wad_reset();
    try {
        wad_merge(input_path);
        wad_merge(input_path);
        std::vector<std::string> names;
        for (const LumpRef* l = wad_directory.head; l != nullptr; l = l->next) {
            const MapFormat format = map_format_of(l);
            if (format != MapFormat::DOOM && map_format_message(lump_name(l), format).empty()) {
                __builtin_trap();
            }
            names.push_back(lump_name(l));
        }
        if (map_format_list_marks(names).size() != names.size()) {
            __builtin_trap();
        }
    } catch (const FatalReached&) {
    }
    wad_reset();
    return 0;
}
