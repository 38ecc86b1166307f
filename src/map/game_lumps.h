// Bounded little-endian reading of the game's texture lumps (TEXTURE1 and TEXTURE2, PNAMES,
// patches).
// Every count and offset in these lumps comes from the WAD and may point anywhere, so
// nothing here reads a byte without first checking that it lies inside the lump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A lump's bytes as read; `size` is what was actually read, not what the directory claims.
struct LumpBytes {
    const uint8_t* data = nullptr;   // first byte of the lump
    std::size_t size = 0;            // bytes available
};

inline LumpBytes lump_bytes(const std::vector<uint8_t>& bytes) {
    return LumpBytes{bytes.data(), bytes.size()};
}

// True when `count` bytes from `offset` all lie inside the lump.
inline bool lump_holds(LumpBytes lump, int64_t offset, int64_t count) {
    return offset >= 0 && count >= 0 && offset <= static_cast<int64_t>(lump.size) &&
           count <= static_cast<int64_t>(lump.size) - offset;
}

// The readers below expect the caller to have checked the bytes with lump_holds.
inline uint16_t lump_u16(LumpBytes lump, std::size_t offset) {
    return static_cast<uint16_t>(lump.data[offset] | (lump.data[offset + 1] << 8));
}
inline int16_t lump_s16(LumpBytes lump, std::size_t offset) {
    return static_cast<int16_t>(lump_u16(lump, offset));
}
inline uint32_t lump_u32(LumpBytes lump, std::size_t offset) {
    return static_cast<uint32_t>(lump.data[offset]) |
           (static_cast<uint32_t>(lump.data[offset + 1]) << 8) |
           (static_cast<uint32_t>(lump.data[offset + 2]) << 16) |
           (static_cast<uint32_t>(lump.data[offset + 3]) << 24);
}

// Copies an 8-character name field into a 9-character buffer, ended at its first NUL.
inline void lump_name_copy(LumpBytes lump, std::size_t offset, char out[9]) {
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<char>(lump.data[offset + static_cast<std::size_t>(i)]);
    }
    out[8] = '\0';
}

// TEXTURE1 (and TEXTURE2, laid out alike) starts with a count and that many offsets of
// texture records from the lump's start. Returns the offsets of the records whose first
// `record_bytes` bytes lie inside the lump, in the lump's order; offsets past the lump's
// end, and a count larger than the lump can hold, are skipped.
std::vector<uint32_t> texture1_record_offsets(LumpBytes lump, std::size_t record_bytes);
