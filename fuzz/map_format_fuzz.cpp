// Feeds arbitrary bytes as a WAD to the map-format recognition: read from disk as a save
// target, then merged (as the base and again as a file WAD over itself) with every marker's
// format asked. Any input must give an answer, never a crash or a read outside a buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "map/map_format.h"
#include "shell/console.h"
#include "shell/fatal.h"
#include "wad/directory.h"

namespace {

struct FatalReached {};

// The fatal path ends the process; here it leaves the input instead.
void leave_input(const char*) {
    throw FatalReached{};
}

std::string input_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The progress lines go to standard output; the fuzzer does not need them.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    input_path = "/tmp/plotwerk-map-format-fuzz-" + std::to_string(::getpid()) + ".wad";
    fatal_hook = leave_input;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(input_path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);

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
