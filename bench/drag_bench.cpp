// A drag of every sector by one grid step (16 units east), on freedoom2 MAP12 and on the
// grid maps (tests/support/grid_map.h) at half and the whole of the record limit, timed three
// ways from the same start:
//   move:   the plain vertex moves of the drag (edit_move), nothing at the drop;
//   settle: the moves and the drop as the editor settles it (drag_drop_begin and
//           drag_drop_settle: the split at dropped vertexes, the soundness comparison and,
//           where the drop leaves a fault, the join);
//   join:   the moves and the join itself (edit_join_moved over every moved line, as the
//           drop runs it when the moved lines leave a fault): the cost a drop that needs the
//           join pays on top of the comparison.
// Counters: <way>_ms, and on the grid growth_<way> = time at the whole / time at half
// (target <= 2.2; size_ratio gives the ratio of the maps' lines); ratio_<way> = time / move.
// Run: build/plotwerk_bench --benchmark_filter=DragEvery --benchmark_repetitions=3
// Figures (Release, median of 3), before and after the paste found the piece sector around a
// side through a grid of the sectors' boxes, counted each sector's border vertexes once, and
// the drawing counted the lines by west end into place rather than sorting them:
//   limit grid join 581 -> 141 ms, growth_join 3.78 -> 3.14; MAP12 join 289 -> 198 ms,
//   MAP12 settle 326 -> 230 ms. What still grows is in the drawing: each path's drawing_apply
//   lists every line of the map by its west end for the areas reaching past its box, and
//   walks those areas' bands of lines (paths times map).
#include <benchmark/benchmark.h>

#include <chrono>

#include "edit/drag_join.h"
#include "edit/objects.h"
#include "edit/selection.h"
#include "editor/drag_drop.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "support/kept_maps.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DRAG_STEP = 16;

enum DragWay { WAY_MOVE, WAY_SETTLE, WAY_JOIN };

struct DragTimes {
    double move = 0;
    double settle = 0;
    double join = 0;
};

// Seconds of one drag of every sector of `start` by one grid step, the way `way` drops it.
double drag_all_seconds(const MapData& start, DragWay way) {
    map_data = start;
    SelectionList all;
    for (int i = 0; i < map_sector_count(); ++i) {
        selection_add(all, i);
    }
    SelectionList none;
    NewLook look = new_look_from(settings);
    auto t0 = Clock::now();
    if (way == WAY_SETTLE) {
        drag_drop_begin();
    }
    edit_move(OBJ_SECTOR, none, 0, 0, 0);
    edit_move(OBJ_SECTOR, all, DRAG_STEP, 0, DRAG_STEP);
    if (way == WAY_SETTLE) {
        DragDrop drop = drag_drop_settle(OBJ_SECTOR, all, look);
        benchmark::DoNotOptimize(drop.status.ok);
    } else if (way == WAY_JOIN) {
        Status joined = edit_join_moved(edit_moved_vertexes(OBJ_SECTOR, all), false, look);
        if (!joined.ok) {
            // A refused join would time the way back, not the join.
            return -1;
        }
    }
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(map_data.lines.data());
    return s;
}

DragTimes drag_all_times(const MapData& start) {
    return DragTimes{drag_all_seconds(start, WAY_MOVE), drag_all_seconds(start, WAY_SETTLE),
                     drag_all_seconds(start, WAY_JOIN)};
}

// False, with the run marked, when the join was refused.
bool times_valid(benchmark::State& state, const DragTimes& t) {
    if (t.join < 0) {
        state.SkipWithError("the join of the moved lines was refused");
        return false;
    }
    return true;
}

void put_times(benchmark::State& state, const DragTimes& t) {
    auto n = static_cast<double>(state.iterations());
    state.counters["move_ms"] = t.move / n * 1e3;
    state.counters["settle_ms"] = t.settle / n * 1e3;
    state.counters["join_ms"] = t.join / n * 1e3;
    state.counters["ratio_settle"] = t.settle / t.move;
    state.counters["ratio_join"] = t.join / t.move;
}

void BM_DragEveryMap12(benchmark::State& state) {
    const MapData* m = bench_kept_map12();
    if (m == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    DragTimes total;
    for (auto _ : state) {
        DragTimes t = drag_all_times(*m);
        if (!times_valid(state, t)) {
            break;
        }
        total.move += t.move;
        total.settle += t.settle;
        total.join += t.join;
    }
    put_times(state, total);
    map_free();
}

void BM_DragEveryGrid(benchmark::State& state) {
    const MapData& half = bench_kept_grid(0.5);
    const MapData& whole = bench_kept_grid(1.0);
    DragTimes at_half;
    DragTimes at_whole;
    for (auto _ : state) {
        DragTimes h = drag_all_times(half);
        DragTimes w = drag_all_times(whole);
        if (!times_valid(state, h) || !times_valid(state, w)) {
            break;
        }
        at_half.move += h.move;
        at_half.settle += h.settle;
        at_half.join += h.join;
        at_whole.move += w.move;
        at_whole.settle += w.settle;
        at_whole.join += w.join;
    }
    put_times(state, at_whole);
    state.counters["growth_move"] = at_whole.move / at_half.move;
    state.counters["growth_settle"] = at_whole.settle / at_half.settle;
    state.counters["growth_join"] = at_whole.join / at_half.join;
    state.counters["size_ratio"] =
        static_cast<double>(whole.lines.size()) / static_cast<double>(half.lines.size());
    map_free();
}

}  // namespace

BENCHMARK(BM_DragEveryMap12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragEveryGrid)->Unit(benchmark::kMillisecond);
