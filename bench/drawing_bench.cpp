// The cost of applying one drawing inside freedoom2 MAP12: a square of 4 segments drawn
// across a wall (two crossings split it, the parts on either side become sectors with their
// sides), set against one plain pass over the map's lines measured in the same run:
//   pass_ratio = time of one drawing / time of one read of every field of every line
// Run: build/plotwerk_bench --benchmark_filter=Drawing
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "edit/drawing_geometry.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "support/freedoom_map12.h"
#include "support/plain_passes.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

bool map12_load(MapData& out) {
    if (!bench_map12_load()) {
        return false;
    }
    out = map_data;
    return true;
}

// A 48-unit square centred on the middle of the first long wall where it crosses that wall
// alone and applies: the drawing the benchmark repeats.
std::vector<DrawPoint> square_across_a_wall(const MapData& map, const NewLook& look) {
    for (const LineDef& l : map.lines) {
        const Vertex& a = map.vertexes[l.vertex1];
        const Vertex& b = map.vertexes[l.vertex2];
        if (l.side1 < 0 || std::hypot(b.x - a.x, b.y - a.y) < 256) {
            continue;
        }
        int cx = (a.x + b.x) / 2;
        int cy = (a.y + b.y) / 2;
        std::vector<DrawPoint> square{{cx - 24, cy - 24}, {cx + 24, cy - 24}, {cx + 24, cy + 24},
                                      {cx - 24, cy + 24}};
        map_data = map;
        std::size_t lines = map_data.lines.size();
        // Two crossings, four corners: the square's 4 segments become 6 lines and the wall 3.
        if (drawing_apply(square, true, look).ok && map_data.lines.size() == lines + 8) {
            return square;
        }
    }
    return {};
}

double pass_seconds(const MapData& m) {
    int repeats = 0;
    auto start = Clock::now();
    std::chrono::duration<double> spent{};
    do {
        benchmark::DoNotOptimize(fields_sum(m.lines));
        ++repeats;
        spent = Clock::now() - start;
    } while (spent.count() < 0.05 || repeats < 20);
    return spent.count() / repeats;
}

void BM_DrawingSquareAcrossAWallInMap12(benchmark::State& state) {
    static MapData map12;
    static bool loaded = map12_load(map12);
    if (!loaded) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    settings = Settings{};
    const NewLook look = new_look_from(settings);
    std::vector<DrawPoint> square = square_across_a_wall(map12, look);
    if (square.empty()) {
        state.SkipWithError("no wall to draw across");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        map_data = map12;
        state.ResumeTiming();
        auto t0 = Clock::now();
        bool applied = drawing_apply(square, true, look).ok;
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(applied);
    }
    double per_drawing = total / static_cast<double>(state.iterations());
    state.counters["pass_ratio"] = per_drawing / pass_seconds(map12);
    state.counters["drawing_us"] = per_drawing * 1e6;
    state.counters["lines"] = static_cast<double>(map12.lines.size());
    map_free();
}
BENCHMARK(BM_DrawingSquareAcrossAWallInMap12)->Unit(benchmark::kMicrosecond);

}  // namespace
