// Start-up on freedoom2.wad: merging its directory and loading MAP12, against reading the
// same bytes (the directory and MAP12's lumps) with plain fread into buffers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "map/map_data.h"
#include "map/map_id.h"
#include "wad/directory.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

void BM_MergeAndLoadMap12(benchmark::State& state) {
    // The merge's "Open" line goes to /dev/null while the report keeps standard output;
    // the redirections and releasing the previous round are not timed.
    int quiet = ::open("/dev/null", O_WRONLY);
    int saved = ::dup(STDOUT_FILENO);
    for (auto _ : state) {
        state.PauseTiming();
        map_free();
        wad_reset();
        std::fflush(stdout);
        ::dup2(quiet, STDOUT_FILENO);
        state.ResumeTiming();
        wad_merge(FREEDOOM2);
        mapid_from_number(12);
        map_load();
        benchmark::DoNotOptimize(map_data.lines.data());
        state.PauseTiming();
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(map_data.lines.size());
    ::close(quiet);
    ::close(saved);
    map_free();
    wad_reset();
}
BENCHMARK(BM_MergeAndLoadMap12)->Unit(benchmark::kMicrosecond);

// The floor: open the file, read header and directory, find MAP12 and fread the five map
// lumps the loader reads, each into a buffer of its own.
void BM_PlainFreadOfTheSameBytes(benchmark::State& state) {
    std::vector<uint8_t> dir;
    std::vector<std::vector<uint8_t>> lumps;
    for (auto _ : state) {
        state.PauseTiming();   // releasing the previous round's buffers is not timed
        dir = {};
        lumps = {};
        state.ResumeTiming();
        std::FILE* f = std::fopen(FREEDOOM2, "rb");
        if (f == nullptr) {
            state.SkipWithError("freedoom2.wad missing");
            return;
        }
        uint8_t header[12];
        if (std::fread(header, 1, 12, f) != 12) {
            state.SkipWithError("short read");
        }
        int32_t count = le32(header + 4);
        dir.resize(static_cast<std::size_t>(count) * 16);
        std::fseek(f, le32(header + 8), SEEK_SET);
        benchmark::DoNotOptimize(std::fread(dir.data(), 1, dir.size(), f));
        for (int32_t i = 0; i < count; ++i) {
            if (std::strncmp(reinterpret_cast<const char*>(&dir[16 * i + 8]), "MAP12", 8) != 0) {
                continue;
            }
            for (int32_t k = i + 1; k < count && k <= i + 10; ++k) {
                const uint8_t* e = &dir[16 * k];
                const char* name = reinterpret_cast<const char*>(e + 8);
                for (const char* want : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
                    if (std::strncmp(name, want, 8) == 0) {
                        std::size_t size = static_cast<std::size_t>(le32(e + 4));
                        std::vector<uint8_t>& b = lumps.emplace_back(size);
                        std::fseek(f, le32(e), SEEK_SET);
                        benchmark::DoNotOptimize(std::fread(b.data(), 1, b.size(), f));
                    }
                }
            }
            break;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lumps.data());
    }
}
BENCHMARK(BM_PlainFreadOfTheSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

