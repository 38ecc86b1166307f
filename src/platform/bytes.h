// Little-endian 16- and 32-bit values read from and written to bytes, as the WAD format,
// the font files and the recovery files store their numbers. The caller bounds the bytes.
#pragma once

#include <cstdint>

// The unsigned 16-bit value stored at p[0..1].
inline uint16_t bytes_u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The unsigned 32-bit value stored at p[0..3].
inline uint32_t bytes_u32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The signed 16-bit value stored at p[0..1] (two's complement).
inline int16_t bytes_i16(const uint8_t* p) {
    return static_cast<int16_t>(bytes_u16(p));
}

// The signed 32-bit value stored at p[0..3] (two's complement).
inline int32_t bytes_i32(const uint8_t* p) {
    return static_cast<int32_t>(bytes_u32(p));
}

// Stores the low 16 bits of `value` at p[0..1].
inline void bytes_put16(uint8_t* p, int64_t value) {
    const auto v = static_cast<uint16_t>(value);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Stores the low 32 bits of `value` at p[0..3].
inline void bytes_put32(uint8_t* p, int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
