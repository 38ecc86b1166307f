// A drawing across a whole map: one diagonal line from corner to corner of the grid maps
// (tests/support/grid_map.h), which crosses about 2n lines of the n x n rooms and splits
// each. The splits copy the lines' sides and each piece drawn across a room gets two sides,
// about 8n sides in all, so each map is the largest square grid whose drawing still fits
// its level's record limit: 63 x 63 rooms (15876 sides) for half the vanilla limit, 89 x 89
// (31684) for the whole, and 127 x 127 (64516, 65532 after the drawing) at level boom. (On
// the grid of 65534 sides the drawing would need some 1000 sides past 65535 and is
// refused.)
//   drawing_ms        one drawing_apply at the vanilla limit;
//   growth            its time at the vanilla limit / at half (target <= 2.2 per doubling;
//                     size_ratio gives the ratio of the maps' sides);
//   boom_drawing_ms   the same at the boom limit (target <= 16);
//   boom_growth       its time at the boom limit / at the vanilla limit (target <= 2.2;
//                     boom_size_ratio gives the ratio of their sides).
// Measured here: 38.8 ms and growth 2.85 (at 32400 sides) when the soundness test and the
// areas met every line of the drawing's box. With the near lines in a grid of buckets, but
// the vertex look-up and the test for a stretch along an existing line still scanning every
// near line for each crossing: 5.7-5.9 ms and growth 2.57-2.63 at the vanilla limit, 16.2-16.6
// ms and boom_growth 2.77-2.86 at the boom limit. With both by hash (a probe for each
// crossing, one pass over the near lines for each segment) and the grid in one array:
// 0.93-1.0 ms and growth 1.90-1.97, 1.9-2.0 ms and boom_growth 1.91-2.03; what is left is a
// few passes over the map. (Earlier figures measured a drawing on 90 x 90 rooms, 32400
// sides, that the vanilla limit refused part way.)
// Run: build/plotwerk_bench --benchmark_filter=DrawingAcross
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "edit/drawing_geometry.h"
#include "map/feature_level.h"
#include "map/map_data.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "../tests/support/grid_map.h"

namespace {

using Clock = std::chrono::steady_clock;

// The most rooms per row of a square grid whose diagonal drawing (about 8 sides a row) stays
// within `limit` sides.
int rooms_per_row_fitting(int limit) {
    int n = 1;
    while (4 * (n + 1) * (n + 1) + 8 * (n + 1) <= limit) {
        ++n;
    }
    return n;
}

// Seconds of one diagonal drawing across the grid of n x n rooms at `level`, the best of a
// few runs; the map's sides in `sides`, and the refusal in `refusal` (empty when drawn).
double diagonal_seconds(int n, FeatureLevel level, std::size_t* sides, std::string* refusal) {
    grid_map_build(n);
    map_data.feature_level = level;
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
        const Status drawn = drawing_apply(diagonal, false, look);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        if (!drawn.ok) {
            *refusal = drawn.message;
        }
    }
    return best;
}

void BM_DrawingAcrossTheGrid(benchmark::State& state) {
    const int half = rooms_per_row_fitting(MAP_VANILLA_RECORD_LIMIT / 2);
    const int whole = rooms_per_row_fitting(MAP_VANILLA_RECORD_LIMIT);
    const int boom = rooms_per_row_fitting(MAP_FORMAT_RECORD_LIMIT);
    double at_half = 0;
    double at_whole = 0;
    double at_boom = 0;
    std::size_t sides_half = 0;
    std::size_t sides_whole = 0;
    std::size_t sides_boom = 0;
    std::string refusal;
    for (auto _ : state) {
        at_half = diagonal_seconds(half, FeatureLevel::vanilla, &sides_half, &refusal);
        at_whole = diagonal_seconds(whole, FeatureLevel::vanilla, &sides_whole, &refusal);
        at_boom = diagonal_seconds(boom, FeatureLevel::boom, &sides_boom, &refusal);
    }
    map_builder_reset();
    if (!refusal.empty()) {
        // A refused drawing stops early and would measure less than the drawing.
        state.SkipWithError(refusal.c_str());
        return;
    }
    state.counters["drawing_ms"] = at_whole * 1e3;
    state.counters["growth"] = at_whole / at_half;
    state.counters["size_ratio"] =
        static_cast<double>(sides_whole) / static_cast<double>(sides_half);
    state.counters["boom_drawing_ms"] = at_boom * 1e3;
    state.counters["boom_growth"] = at_boom / at_whole;
    state.counters["boom_size_ratio"] =
        static_cast<double>(sides_boom) / static_cast<double>(sides_whole);
}
BENCHMARK(BM_DrawingAcrossTheGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
