// Reading the texture directory of a TEXTURE1 lump without trusting its numbers.
#include "map/game_lumps.h"

std::vector<uint32_t> texture1_record_offsets(LumpBytes lump, std::size_t record_bytes) {
    std::vector<uint32_t> offsets;
    if (!lump_holds(lump, 0, 4)) {
        return offsets;
    }
    // The count is a 32-bit field, but only as many offsets as the lump really holds exist.
    uint64_t count = lump_u32(lump, 0);
    uint64_t room = (lump.size - 4) / 4;
    if (count > room) {
        count = room;
    }
    offsets.reserve(static_cast<std::size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t offset = lump_u32(lump, static_cast<std::size_t>(4 + 4 * i));
        if (lump_holds(lump, offset, static_cast<int64_t>(record_bytes))) {
            offsets.push_back(offset);
        }
    }
    return offsets;
}
