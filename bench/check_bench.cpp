// Costs of the map checks on freedoom2.wad MAP12 (1692 sectors, 10884 lines), reports
// counted without drawing or waiting for keys, each set against one plain pass over the
// lines and vertexes measured in the same run:
//   pass_ratio = time of one check / time of one read of every line and vertex field
//   reports    = reports the check made
// Run: build/plotwerk_bench --benchmark_filter=Check
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "editor/check_menu.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "support/freedoom_map12.h"
#include "support/plain_passes.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

// MAP12 of freedoom2.wad with the catalogue of that WAD, loaded once and kept.
const MapData* map12() {
    static MapData kept;
    static bool tried = false;
    if (!tried) {
        tried = true;
        wad_reset();
        if (!bench_map12_load()) {
            return nullptr;
        }
        catalogue_build();
        kept = map_data;
    }
    return kept.lines.empty() ? nullptr : &kept;
}

// Seconds of one plain pass: every 16-bit field of every line and vertex read once.
double pass_seconds(const MapData& m) {
    int repeats = 0;
    auto start = Clock::now();
    std::chrono::duration<double> spent{};
    do {
        benchmark::DoNotOptimize(fields_sum(m.lines) + fields_sum(m.vertexes));
        ++repeats;
        spent = Clock::now() - start;
    } while (spent.count() < 0.05 || repeats < 20);
    return spent.count() / repeats;
}

// Each run starts from the loaded map, since the repairs and fills change it.
void bench_check(benchmark::State& state, void (*check)()) {
    const MapData* start = map12();
    if (start == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    double total = 0;
    int reports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        map_data = *start;
        check_menu_state = {};
        check_menu_state.counting = true;
        state.ResumeTiming();
        auto t0 = Clock::now();
        check();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        reports = check_menu_state.reports;
        benchmark::DoNotOptimize(map_data.lines.data());
    }
    double per_check = total / static_cast<double>(state.iterations());
    state.counters["pass_ratio"] = per_check / pass_seconds(*start);
    state.counters["check_us"] = per_check * 1e6;
    state.counters["reports"] = reports;
    check_menu_state = {};
    map_free();
}

void BM_CheckCounts(benchmark::State& state) { bench_check(state, check_menu_counts); }
void BM_CheckSectors(benchmark::State& state) { bench_check(state, check_menu_sectors); }
void BM_CheckXrefs(benchmark::State& state) { bench_check(state, check_menu_xrefs); }
void BM_CheckTextures(benchmark::State& state) { bench_check(state, check_menu_textures); }
void BM_CheckTextureNames(benchmark::State& state) { bench_check(state, check_menu_texture_names); }
BENCHMARK(BM_CheckCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckSectors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckXrefs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckTextures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckTextureNames)->Unit(benchmark::kMicrosecond);

}  // namespace
