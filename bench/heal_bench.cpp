// Deletes that heal the sectors they touch, on freedoom2 MAP12 and on the grid maps
// (tests/support/grid_map.h) at half and the whole of the record limit:
//   HealDelete/<kind>/map12: one delete of every line (which joins every pair of sectors
//     they part) or of every sector (which leaves walls); op_ms.
//   HealDelete/<kind>/grid: the same at half and the whole limit; op_ms at the whole,
//     growth = time at the whole / time at half (target <= 2.2; size_ratio gives the
//     ratio of the maps' lines).
// The same file built on the code before the healing gives the edit without it.
// Run: build/plotwerk_bench --benchmark_filter=HealDelete
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "edit/objects.h"
#include "edit/selection.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/kept_maps.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of one delete of every object of `kind` from `start`.
double delete_all_seconds(const MapData& start, int kind) {
    map_data = start;
    SelectionList list;
    for (int i = 0; i < map_object_count(kind); ++i) {
        selection_add(list, i);
    }
    auto t0 = Clock::now();
    edit_delete(kind, list);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(map_data.lines.data());
    return s;
}

void BM_HealDeleteMap12(benchmark::State& state, int kind) {
    const MapData* m = bench_kept_map12();
    if (m == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        total += delete_all_seconds(*m, kind);
    }
    state.counters["op_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    map_free();
}

void BM_HealDeleteGrid(benchmark::State& state, int kind) {
    const MapData& half = bench_kept_grid(0.5);
    const MapData& whole = bench_kept_grid(1.0);
    double t_half = 0;
    double t_whole = 0;
    for (auto _ : state) {
        t_half += delete_all_seconds(half, kind);
        t_whole += delete_all_seconds(whole, kind);
    }
    state.counters["op_ms"] = t_whole / static_cast<double>(state.iterations()) * 1e3;
    state.counters["growth"] = t_whole / t_half;
    state.counters["size_ratio"] =
        static_cast<double>(whole.lines.size()) / static_cast<double>(half.lines.size());
    map_free();
}

}  // namespace

BENCHMARK_CAPTURE(BM_HealDeleteMap12, lines, int{OBJ_LINE})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HealDeleteMap12, sectors, int{OBJ_SECTOR})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HealDeleteGrid, lines, int{OBJ_LINE})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HealDeleteGrid, sectors, int{OBJ_SECTOR})->Unit(benchmark::kMillisecond);
