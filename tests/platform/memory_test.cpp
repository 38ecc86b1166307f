// The free-memory figure: MemAvailable in bytes, an unsigned 32-bit count that saturates.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/input.h"
#include "platform/memory.h"

TEST(FreeMemory, MemAvailableInBytesCappedAt32Bits) {
    struct Case {
        const char* meminfo;
        uint32_t bytes;
    };
    const Case cases[] = {
        {"MemTotal:       16303452 kB\nMemFree:  100 kB\nMemAvailable:    1000 kB\n", 1024000u},
        {"MemAvailable: 4194303 kB\n", 4194303u * 1024u},    // the largest that still fits
        {"MemAvailable: 4194304 kB\n", 0xFFFFFFFFu},         // 4 GiB no longer does
        {"MemAvailable:    24000000 kB\n", 0xFFFFFFFFu},
        {"MemAvailable: 99999999999999999999999999 kB\n", 0xFFFFFFFFu},
        {"MemAvailable: 0 kB\n", 0u},
        {"MemTotal: 1000 kB\nMemFree: 500 kB\n", 0u},          // an old kernel without it
        {"MemAvailable: lots\n", 0u},
        {"", 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory_available_from(c.meminfo), c.bytes) << c.meminfo;
    }
    // This machine's kernel reports it.
    EXPECT_GT(platform_free_memory(), 0u);
}
