// What the engine-limits report adds to every save: measuring freedoom2.wad MAP12 as it lies
// in the directory (its ten lumps read again and counted), set against reading those ten
// lumps alone in the same run:
//   over_reads = time of limits_of_marker / time of lump_read of the map's ten lumps.
// Target <= 1: the report reads NODES, SSECTORS and BLOCKMAP alone (the other counts are
// sizes) and passes once over the BLOCKMAP's table.
// Run: build/plotwerk_bench --benchmark_filter=Limits
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "map/engine_limits.h"
#include "support/freedoom_map12.h"
#include "support/quiet_stdout.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

// The ten lumps after the marker read into buffers, as the report reads them.
double plain_reads_seconds(const LumpRef* marker) {
    int repeats = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> spent{};
    do {
        std::size_t bytes = 0;
        for (const LumpRef* l = marker->next; l != nullptr && wad_is_map_lump(l->name);
             l = l->next) {
            bytes += lump_read(l).size();
        }
        benchmark::DoNotOptimize(bytes);
        ++repeats;
        spent = Clock::now() - start;
    } while (spent.count() < 0.05 || repeats < 20);
    return spent.count() / repeats;
}

void BM_LimitsOfMap12AsSaved(benchmark::State& state) {
    bool loaded = false;
    {
        QuietStdout quiet;
        loaded = bench_map12_load();
    }
    if (!loaded || map_data.marker == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    const LumpRef* marker = map_data.marker;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const LimitsReport r = limits_of_marker(marker, FeatureLevel::vanilla);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(r.counts[LIMIT_SEGS].count);
    }
    const double per_report = total / static_cast<double>(state.iterations());
    state.counters["over_reads"] = per_report / plain_reads_seconds(marker);
    state.counters["report_us"] = per_report * 1e6;
    map_free();
}
BENCHMARK(BM_LimitsOfMap12AsSaved)->Unit(benchmark::kMicrosecond);

}  // namespace
