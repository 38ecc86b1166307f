// The little-endian helpers: the sign of the stored values, and only the low bits stored.
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

TEST(LittleEndian, ValuesKeepTheirSignAndOnlyTheLowBitsAreStored) {
    // Both numbers come from the same four bytes, the 16-bit one from the first two. 00 80 00 00
    // reads as 32768 in 32 bits but as -32768 in 16, where bit 15 is the sign.
    struct Case {
        Bytes bytes;
        int32_t i32;
        int16_t i16;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x00}, 0, 0},
        {{0xFF, 0x7F, 0x00, 0x00}, 0x7FFF, 0x7FFF},
        {{0x00, 0x80, 0x00, 0x00}, 0x8000, -32768},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1, -1},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFF, -1},
        {{0x00, 0x00, 0x00, 0x80}, INT32_MIN, 0},
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678, 0x5678},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes_i32(c.bytes.data()), c.i32);
        EXPECT_EQ(bytes_u32(c.bytes.data()), static_cast<uint32_t>(c.i32));
        EXPECT_EQ(bytes_i16(c.bytes.data()), c.i16);
        EXPECT_EQ(bytes_u16(c.bytes.data()), static_cast<uint16_t>(c.i16));
        // No row holds 0xAA, so a byte that bytes_put32 left unwritten would show.
        Bytes out(4, 0xAA);
        bytes_put32(out.data(), c.i32);
        EXPECT_EQ(out, c.bytes);
        // Rewrites the first two bytes with the values they already hold; a store wider than 16
        // bits would spoil the last two.
        bytes_put16(out.data(), c.i16);
        EXPECT_EQ(out, c.bytes);
    }
    Bytes out(2);
    bytes_put16(out.data(), 0x12345);   // only the low 16 bits are stored
    EXPECT_EQ(out, (Bytes{0x45, 0x23}));
}
