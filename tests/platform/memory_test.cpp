// The free-memory figure: MemAvailable in KiB, whole however large, and none when the system
// does not give it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/input.h"
#include "platform/memory.h"
#include "support/wad_fixture.h"

TEST(FreeMemory, MemAvailableInKib) {
    struct Case {
        const char* meminfo;
        std::optional<uint64_t> kib;
    };
    const Case cases[] = {
        {"MemTotal:       16303452 kB\nMemFree:  100 kB\nMemAvailable:    1000 kB\n", 1000},
        // More than 4 GiB, which a 32-bit count of bytes cannot hold.
        {"MemAvailable:    24000000 kB\n", 24000000},
        {"MemAvailable: 4194304 kB\n", 4194304},
        {"MemAvailable: 0 kB\n", 0},
        {"MemTotal: 1000 kB\nMemFree: 500 kB\n", std::nullopt},   // an old kernel without it
        {"MemAvailable: lots\n", std::nullopt},
        {"MemAvailable:\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory_available_from(c.meminfo), c.kib) << c.meminfo;
    }
}

TEST(FreeMemory, AFileThatCannotBeReadGivesNoFigure) {
    const std::string dir = fixture_temp_dir();
    const std::string path = dir + "/meminfo";
    std::ofstream(path) << "MemFree: 5 kB\nMemAvailable: 123456789 kB\n";
    EXPECT_EQ(memory_available_in(path.c_str()), std::optional<uint64_t>{123456789});
    EXPECT_EQ(memory_available_in((dir + "/missing").c_str()), std::nullopt);
    EXPECT_EQ(memory_available_in(dir.c_str()), std::nullopt);   // a folder reads as nothing
    // This machine's kernel reports it.
    EXPECT_TRUE(platform_free_memory_kib().has_value());
    std::filesystem::remove_all(dir);
}
