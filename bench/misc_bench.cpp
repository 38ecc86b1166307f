// Costs of the misc operations on freedoom2.wad MAP12 (10884 lines), each on the whole map
// and set against one plain pass over its lines and vertexes measured in the same run:
//   pass_ratio = time of the operation / time of one read of every line and vertex
// The map is restored from a kept copy between runs, outside the timing.
// Run: build/plotwerk_bench --benchmark_filter=Misc
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "edit/misc.h"
#include "edit/objects.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "map/map_id.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

// MAP12 of freedoom2.wad, loaded once; null when the WAD is not installed.
const MapData* map12() {
    static MapData kept;
    static int state = 0;   // 0 not tried, 1 loaded, -1 missing
    if (state == 0) {
        std::FILE* probe = std::fopen("/usr/share/games/doom/freedoom2.wad", "rb");
        if (probe == nullptr) {
            state = -1;
            return nullptr;
        }
        std::fclose(probe);
        wad_merge("/usr/share/games/doom/freedoom2.wad");
        map_id = {};
        map_id.episode = 1;
        map_id.map = 2;
        map_load();
        kept = map_data;
        map_free();
        state = 1;
    }
    return state == 1 ? &kept : nullptr;
}

// Seconds of one read of every line and vertex, the best of a few.
double plain_pass_seconds() {
    double best = 1e9;
    for (int round = 0; round < 20; ++round) {
        auto start = Clock::now();
        long sum = 0;
        for (const LineDef& l : map_data.lines) {
            sum += l.vertex1 + l.vertex2 + l.side1 + l.side2;
        }
        for (const Vertex& v : map_data.vertexes) {
            sum += v.x + v.y;
        }
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

SelectionList all_of(int count) {
    SelectionList list;
    for (int n = 0; n < count; ++n) {
        selection_add(list, n);
    }
    return list;
}

void run_on_map12(benchmark::State& state, const std::function<void()>& operation) {
    const MapData* map = map12();
    if (map == nullptr) {
        state.SkipWithError("freedoom2.wad not installed");
        return;
    }
    map_data = *map;
    double pass = plain_pass_seconds();
    double total = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        map_data = *map;
        state.ResumeTiming();
        auto start = Clock::now();
        operation();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
    }
    state.counters["pass_ratio"] = runs > 0 ? total / static_cast<double>(runs) / pass : 0;
    map_data = {};
}

void BM_MiscFreeTag(benchmark::State& state) {
    run_on_map12(state, [] { benchmark::DoNotOptimize(edit_free_tag()); });
}

void BM_MiscRotateEverySector(benchmark::State& state) {
    run_on_map12(state, [] {
        edit_rotate_scale(OBJ_SECTOR, all_of(map_sector_count()), 0.5, 1.0);
    });
}

// Half the lines: splitting all of them would pass the side limit and be refused.
void BM_MiscSplitHalfTheLines(benchmark::State& state) {
    run_on_map12(state, [] { edit_split_lines(all_of(map_line_count() / 2)); });
}

void BM_MiscMergeEverySector(benchmark::State& state) {
    run_on_map12(state, [] {
        SelectionList list = all_of(map_sector_count());
        edit_merge_sectors(list);
    });
}

// The end of a drag of one vertex, and of every vertex of the map at once.
void BM_MiscSplitAtOneVertex(benchmark::State& state) {
    run_on_map12(state, [] {
        SelectionList list;
        selection_add(list, 0);
        edit_split_lines_at_vertexes(list);
    });
}

void BM_MiscSplitAtEveryVertex(benchmark::State& state) {
    run_on_map12(state, [] { edit_split_lines_at_vertexes(all_of(map_vertex_count())); });
}

}  // namespace

BENCHMARK(BM_MiscFreeTag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MiscRotateEverySector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MiscSplitHalfTheLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MiscMergeEverySector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MiscSplitAtOneVertex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MiscSplitAtEveryVertex)->Unit(benchmark::kMillisecond);
