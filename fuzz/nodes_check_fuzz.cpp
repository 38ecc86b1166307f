// Feeds arbitrary bytes as a node builder's output (and as the file it was given) through
// the read-back check that decides whether the output may replace a saved map. Whatever
// the bytes, the check answers without reading outside them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "map/nodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The first byte chooses where the input splits into the file and the output.
    if (size < 1) {
        return 0;
    }
    const std::size_t split = 1 + (size - 1) * data[0] / 255;
    const std::vector<uint8_t> before(data + 1, data + split);
    const std::vector<uint8_t> after(data + split, data + size);
    const std::vector<uint8_t> whole(data, data + size);
    for (const char* map : {"MAP01", "E1M1"}) {
        nodes_check(before, after, map);
        nodes_check(after, before, map);
        // A file checked against itself holds all it held; only missing node lumps or a
        // missing map can be said of it.
        const std::string self = nodes_check(whole, whole, map);
        if (self.find("lost") != std::string::npos || self.find("changed") != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
