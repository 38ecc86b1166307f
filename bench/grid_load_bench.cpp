// Opening a map at the record limit: the grid map (tests/support/grid_map.h) saved as a WAD of
// its own, merged and loaded, against reading the same bytes (header, directory and the five
// map lumps) with plain fread into buffers, both measured in the same run:
//   GridLoad/<limit>: load_ms (merge and map_load), plain_ms, over_plain (target <= 2), at
//     the vanilla limit (90 x 90 rooms, 32400 sides) and at the boom limit (65534 sides,
//     opened at level boom).
// Measured here (load and plain taken in turn, best of 60): over_plain 2.71 at the vanilla
// limit and 2.80 at the boom limit when the sides were read field by field and their sectors
// checked in a second pass; 2.22-2.56 and 2.32-2.52 with each side's offsets and textures
// copied in one move and its sector checked in the same pass (0.13 ms and 0.27 ms). What is
// left is mostly writing the records wider than on disk (a side 32 bytes for 30, a line 24
// for 14); the plain reads land in zeroed fresh buffers, the loader's in buffers kept from
// load to load.
// Then each lump but LINEDEFS pulled from the file in 256 KB pieces (things, sectors and
// vertexes straight into their arrays, sides decoded while their piece is in cache): over_plain
// 2.27-2.31 -> 2.01-2.05 at the vanilla limit and 2.49-2.50 -> 2.09-2.13 at the boom limit
// (0.13 -> 0.12 ms and 0.27 -> 0.23 ms), before and after taken in turn. 64 KB pieces gave
// only 2.28-2.33 at the boom limit, 32 KB 2.55; pulling the lines too, or building the sides
// without the default fill (push_back of each), gained nothing or lost. The target of 2 is
// not reached: what is left is the kernel's copy (a fifth of the time, the same for both),
// writing the wider records and the default fill of the lines and sides.
// Run: build/plotwerk_bench --benchmark_filter=GridLoad
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/grid_map.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/writer.h"
#include "shell/settings.h"
#include "support/quiet_stdout.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

// The grid map `build` makes as MAP01 of a WAD of its own at `path`.
void grid_wad_write(const std::string& path, void (*build)()) {
    build();
    map_id = MapIdState{0, 0, 1};
    const std::vector<uint8_t> bytes = map_file_bytes();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::abort();
    }
    std::fclose(f);
    map_free();
}

// Seconds of the merge and load of MAP01 from `path`, the best of `runs`; freeing the
// previous map and directory is not timed.
double load_seconds(const std::string& path, int runs) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        map_free();
        wad_reset();
        QuietStdout quiet;
        const auto start = Clock::now();
        wad_merge(path);
        mapid_from_number(1);
        const bool loaded = map_load().ok;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        if (!loaded) {
            std::abort();
        }
        benchmark::DoNotOptimize(map_data.lines.data());
    }
    return best;
}

// Seconds of reading the file's header, directory and every lump into buffers of their
// own with plain fread, the best of `runs`.
double plain_seconds(const std::string& path, int runs) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        std::vector<uint8_t> dir;
        std::vector<std::vector<uint8_t>> lumps;
        const auto start = Clock::now();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        uint8_t header[12];
        if (f == nullptr || std::fread(header, 1, 12, f) != 12) {
            std::abort();
        }
        const int32_t count = le32(header + 4);
        dir.resize(static_cast<std::size_t>(count) * 16);
        std::fseek(f, le32(header + 8), SEEK_SET);
        benchmark::DoNotOptimize(std::fread(dir.data(), 1, dir.size(), f));
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* e = &dir[16 * static_cast<std::size_t>(i)];
            std::vector<uint8_t>& b = lumps.emplace_back(static_cast<std::size_t>(le32(e + 4)));
            std::fseek(f, le32(e), SEEK_SET);
            benchmark::DoNotOptimize(std::fread(b.data(), 1, b.size(), f));
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lumps.data());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void BM_GridLoad(benchmark::State& state, void (*build)(), const char* game) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("plotwerk_bench_grid_" + std::string(game) + ".wad"))
                                 .string();
    grid_wad_write(path, build);
    settings.game = game;   // the level the map opens at
    // Taken in turn, so that both see the machine as it is at the time.
    double load = 1e9;
    double plain = 1e9;
    for (auto _ : state) {
        for (int run = 0; run < 20; ++run) {
            load = std::min(load, load_seconds(path, 1));
            plain = std::min(plain, plain_seconds(path, 1));
        }
    }
    state.counters["load_ms"] = load * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["over_plain"] = load / plain;
    state.counters["sides"] = static_cast<double>(map_data.sides.size());
    std::filesystem::remove(path);
    map_free();
    wad_reset();
    settings = Settings{};
}

void vanilla_limit_grid() { grid_map_build(grid_map_rooms_per_row(1.0)); }

}  // namespace

BENCHMARK_CAPTURE(BM_GridLoad, Vanilla, vanilla_limit_grid, "vanilla")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_GridLoad, Boom, grid_map_build_boom_limit, "boom")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
