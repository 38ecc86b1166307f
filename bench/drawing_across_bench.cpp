// A drawing across a whole map: one diagonal line from corner to corner of the grid maps
// (tests/support/grid_map.h), which crosses about 2n lines of the n x n rooms and splits
// each, at half the record limit of sides and at the whole:
//   drawing_ms   one drawing_apply (target <= 16 at the whole limit);
//   growth       its time at the whole / at half (target <= 2.2 per doubling; size_ratio
//                gives the ratio of the maps' sides).
// Measured here at 32400 sides: 38.8 ms and growth 2.85 when the soundness test and the areas
// met every line of the drawing's box; 5.2-5.9 ms and growth 2.55-2.59 with the near lines in
// a grid of buckets, while the vertex look-up and the test for a stretch along an existing
// line still scanned every near line for each crossing; 0.92-1.0 ms and growth 1.85-1.98
// with both by hash (a probe for each crossing, one pass over the near lines for each
// segment) and the grid in one array: what is left is a few passes over the map.
// Run: build/plotwerk_bench --benchmark_filter=DrawingAcross
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "edit/drawing_geometry.h"
#include "map/map_data.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "../tests/support/grid_map.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of one diagonal drawing across the grid of n x n rooms, the best of a few runs.
double diagonal_seconds(int n, std::size_t* sides) {
    grid_map_build(n);
    const MapData grid = map_data;
    *sides = grid.sides.size();
    settings = Settings{};
    const NewLook look = new_look_from(settings);
    // Corner to corner, a little inside, off the grid's vertexes: every crossing splits.
    const int reach = n * GRID_ROOM_SIZE / 2 - 5;
    const std::vector<DrawPoint> diagonal{{-reach, -reach + 3}, {reach, reach - 3}};
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        map_data = grid;
        const auto t0 = Clock::now();
        const bool applied = drawing_apply(diagonal, false, look).ok;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(applied);
    }
    return best;
}

void BM_DrawingAcrossTheGrid(benchmark::State& state) {
    const int half = grid_map_rooms_per_row(0.5);
    const int whole = grid_map_rooms_per_row(1.0);
    double at_whole = 0;
    double at_half = 0;
    std::size_t sides_whole = 0;
    std::size_t sides_half = 0;
    for (auto _ : state) {
        at_whole = diagonal_seconds(whole, &sides_whole);
        at_half = diagonal_seconds(half, &sides_half);
    }
    state.counters["drawing_ms"] = at_whole * 1e3;
    state.counters["growth"] = at_whole / at_half;
    state.counters["size_ratio"] =
        static_cast<double>(sides_whole) / static_cast<double>(sides_half);
    map_builder_reset();
}
BENCHMARK(BM_DrawingAcrossTheGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
