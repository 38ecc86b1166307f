// Costs of the editing core on real maps (freedoom2.wad), each set against one plain pass
// over the arrays the operation touches, measured in the same run:
//   pass_ratio  = time of the operation / time of one read of every record it touches
//   (for the searches: time of one search / one pass over the arrays it scans)
//   doubled_over_single = time on MAP28 merged with a shifted copy of itself / on MAP28
// Run: build/plotwerk_bench --benchmark_filter=Edit
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "edit/search.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "map/map_id.h"
#include "support/plain_passes.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

// The arrays an operation touches, for its plain pass.
enum : unsigned {
    // Powers of two, so that kinds combine with | and plain_pass can test each bit on its own:
    // USES_LINES | USES_VERTEXES is 2 | 8 = 10.
    USES_THINGS = 1,
    USES_LINES = 2,
    USES_SIDES = 4,
    USES_VERTEXES = 8,
    USES_SECTORS = 16,
};

// MAPxy of freedoom2.wad, loaded once and kept.
const MapData* freedoom2_map(int number) {
    // Callers keep pointers into this map, and bench_scaling uses them as keys. Inserting into a
    // std::map does not move its entries, so a pointer to MAP12 stays good after MAP28 is added.
    static std::map<int, MapData> loaded;
    auto found = loaded.find(number);
    if (found != loaded.end()) {
        return &found->second;
    }
    static bool merged = false;
    if (!merged) {
        // The open is a test for the file alone. A null result goes back to the benchmark, which
        // then reports itself as skipped; merged stays false, so the next call for a map not yet
        // kept tries again.
        std::FILE* probe = std::fopen("/usr/share/games/doom/freedoom2.wad", "rb");
        if (probe == nullptr) {
            return nullptr;
        }
        std::fclose(probe);
        wad_merge("/usr/share/games/doom/freedoom2.wad");
        merged = true;
    }
    map_free();
    map_id.scheme = 0;
    // The two digits of the number go into separate fields: 12 gives episode 1 and map 2, 28 gives
    // 2 and 8.
    map_id.episode = static_cast<int16_t>(number / 10);
    map_id.map = static_cast<int16_t>(number % 10);
    map_load();
    MapData& kept = loaded[number];
    // A copy, because map_data is the working map that each benchmark overwrites and edits; the
    // kept map has to stay as loaded.
    kept = map_data;
    map_free();
    return &kept;
}

// The map beside a copy of itself shifted clear of it: twice the records of every kind.
MapData map_doubled(const MapData& single) {
    MapData both = single;
    // The extent plus a gap of 256 units. With x from -1000 to 3000 the width is 4256, so a copy
    // shifted right runs from 3256 to 7256 and starts 256 units past the original's edge.
    int width = single.max_x - single.min_x + 256;
    int height = single.max_y - single.min_y + 256;
    int dx = 0;
    int dy = 0;
    // Coordinates are narrowed to int16_t below, so the first direction whose far edge stays in
    // range is taken: right, left, up, then down. With max_x 30000 and width 4256 the right edge
    // would be 34256, so left is tried next.
    if (single.max_x + width <= 32767) {
        dx = width;
    } else if (single.min_x - width >= -32768) {
        dx = -width;
    } else if (single.max_y + height <= 32767) {
        dy = height;
    } else {
        dy = -height;
    }
    // The copy's records are appended in their old order behind the originals, so a record's new
    // number is its old one plus the original count: with 100 vertexes, vertex 3 is copied to 103.
    // References between records must be moved by the same amounts.
    auto v0 = static_cast<int>(single.vertexes.size());
    auto s0 = static_cast<int>(single.sides.size());
    auto c0 = static_cast<int>(single.sectors.size());
    for (Vertex v : single.vertexes) {
        both.vertexes.push_back({static_cast<int16_t>(v.x + dx), static_cast<int16_t>(v.y + dy)});
    }
    for (LineDef l : single.lines) {
        l.vertex1 = l.vertex1 + v0;
        l.vertex2 = l.vertex2 + v0;
        // A negative number means no side and must stay negative: -1 + s0 would name the last side
        // of the original map.
        l.side1 = l.side1 >= 0 ? l.side1 + s0 : l.side1;
        l.side2 = l.side2 >= 0 ? l.side2 + s0 : l.side2;
        both.lines.push_back(l);
    }
    for (SideDef s : single.sides) {
        s.sector = s.sector >= 0 ? s.sector + c0 : s.sector;
        both.sides.push_back(s);
    }
    for (const Sector& s : single.sectors) {
        both.sectors.push_back(s);
    }
    for (Thing t : single.things) {
        t.x = static_cast<int16_t>(t.x + dx);
        t.y = static_cast<int16_t>(t.y + dy);
        both.things.push_back(t);
    }
    return both;
}

// Drops (without renumbering anything else) every line that uses a vertex whose number is
// a multiple of five, leaving lone vertexes scattered through the array.
MapData map_with_lone_vertexes(const MapData& single) {
    MapData out = single;
    // The vertex array is left whole, so the numbers in the remaining lines still hold. A line
    // from 10 to 11 goes because of vertex 10, one from 11 to 12 stays; no line is left at vertex
    // 10.
    std::erase_if(out.lines, [](const LineDef& l) { return l.vertex1 % 5 == 0 || l.vertex2 % 5 == 0; });
    return out;
}

// Reads the arrays chosen by the bits of `uses`. The sum is returned so that pass_seconds can hand
// it to DoNotOptimize; with no use for the result the compiler could drop the reads.
unsigned long plain_pass(const MapData& m, unsigned uses) {
    unsigned long sum = 0;
    if (uses & USES_THINGS) sum += fields_sum(m.things);
    if (uses & USES_LINES) sum += fields_sum(m.lines);
    if (uses & USES_SIDES) sum += fields_sum(m.sides);
    if (uses & USES_VERTEXES) sum += fields_sum(m.vertexes);
    if (uses & USES_SECTORS) sum += fields_sum(m.sectors);
    return sum;
}

// Mean time of one plain pass. The loop goes on until both limits are met, at least 0.05 s and at
// least 20 passes: a pass of 10 us is repeated about 5000 times, while one of 5 ms runs 20 times
// and takes 0.1 s.
double pass_seconds(const MapData& m, unsigned uses) {
    int repeats = 0;
    auto start = Clock::now();
    std::chrono::duration<double> spent{};
    do {
        benchmark::DoNotOptimize(plain_pass(m, uses));
        ++repeats;
        spent = Clock::now() - start;
    } while (spent.count() < 0.05 || repeats < 20);
    return spent.count() / repeats;
}

// An operation on map_data; `prepare` builds its list on the fresh map (not timed).
struct Operation {
    // Called with an empty list once map_data holds the fresh map, so it may ask for the map's
    // counts.
    std::function<void(SelectionList&)> prepare;
    std::function<void(SelectionList&)> run;
};

// Seconds of one run of `op` on a fresh copy of `start`.
double op_seconds_once(const MapData& start, const Operation& op) {
    // The map has to be in place before prepare, which reads its counts. The copy and the list are
    // both finished before the clock starts.
    map_data = start;
    SelectionList list;
    op.prepare(list);
    auto t0 = Clock::now();
    op.run(list);
    std::chrono::duration<double> spent = Clock::now() - t0;
    benchmark::DoNotOptimize(map_data.lines.data());
    return spent.count();
}

void bench_operation(benchmark::State& state, const MapData* start, unsigned uses,
                     const Operation& op) {
    if (start == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The operation changes map_data, so each iteration starts again from the untouched map;
        // otherwise the second run of a delete would find the objects already gone.
        map_data = *start;
        SelectionList list;
        op.prepare(list);
        state.ResumeTiming();
        // A clock of its own inside the resumed section: the counters then rest on the operation
        // alone, without the cost of pausing and resuming the library's timer.
        auto t0 = Clock::now();
        op.run(list);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(map_data.lines.data());
    }
    double per_op = total / static_cast<double>(state.iterations());
    // The plain pass reads *start and not map_data, which the operation has just changed. An
    // operation of 300 us over a pass of 100 us gives 3.
    state.counters["pass_ratio"] = per_op / pass_seconds(*start, uses);
    state.counters["op_us"] = per_op * 1e6;
    map_free();
}

// Same operation on a map and on that map doubled, alternating runs.
void bench_scaling(benchmark::State& state, const MapData* single, const Operation& op) {
    if (single == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    // Keyed by address, which works because the single maps passed in are statics or entries of a
    // static map. Benchmarks on the same map share one doubled copy, built before the loop.
    static std::map<const MapData*, MapData> doubled_maps;
    if (doubled_maps.find(single) == doubled_maps.end()) {
        doubled_maps[single] = map_doubled(*single);
    }
    const MapData& doubled = doubled_maps[single];
    double one = 0;
    double two = 0;
    for (auto _ : state) {
        // The two sizes take turns within each iteration, so a slow spell of the machine weighs on
        // both totals rather than on one.
        one += op_seconds_once(*single, op);
        two += op_seconds_once(doubled, op);
    }
    // Both totals cover the same number of runs, so they divide directly: 10 ms against 21 ms
    // gives 2.1. Linear work comes out near 2, quadratic work near 4.
    state.counters["doubled_over_single"] = two / one;
    state.counters["single_us"] = one / static_cast<double>(state.iterations()) * 1e6;
    map_free();
}

void list_all(SelectionList& list, int count) {
    for (int i = 0; i < count; ++i) {
        selection_add(list, i);
    }
}

// `wanted` numbers spread evenly over the kind, added in a shuffled order.
void list_spread(SelectionList& list, int count, int wanted) {
    std::vector<int> numbers;
    for (int i = 0; i < wanted && i < count; ++i) {
        // With count 10 and wanted 4 this gives 0, 2, 5 and 7. The product is formed in long
        // before the division, and as long as wanted is at most count the numbers are distinct.
        numbers.push_back(static_cast<int>(static_cast<long>(i) * count / wanted));
    }
    // The fixed seed gives the same order for the same numbers, so repeated runs do the same work.
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    for (int n : numbers) {
        selection_add(list, n);
    }
}

// The count is asked for when prepare runs, not when this constant is built, so one Operation fits
// both the single and the doubled map.
const Operation DELETE_ALL_LINES{[](SelectionList& l) { list_all(l, map_line_count()); },
                                 [](SelectionList& l) { edit_delete(OBJ_LINE, l); }};
const Operation DELETE_2000_VERTEXES{
    [](SelectionList& l) { list_spread(l, map_vertex_count(), 2000); },
    [](SelectionList& l) { edit_delete(OBJ_VERTEX, l); }};
// A share of the map rather than a fixed number, so that in bench_scaling the list doubles along
// with the map.
const Operation DELETE_QUARTER_OF_VERTEXES{
    [](SelectionList& l) { list_spread(l, map_vertex_count(), map_vertex_count() / 4); },
    [](SelectionList& l) { edit_delete(OBJ_VERTEX, l); }};
const Operation DELETE_ALL_SECTORS{[](SelectionList& l) { list_all(l, map_sector_count()); },
                                   [](SelectionList& l) { edit_delete(OBJ_SECTOR, l); }};
const Operation COPY_ALL_SECTORS{[](SelectionList& l) { list_all(l, map_sector_count()); },
                                 [](SelectionList& l) { edit_copy(OBJ_SECTOR, l); }};
const Operation COPY_QUARTER_OF_SECTORS{
    [](SelectionList& l) { list_spread(l, map_sector_count(), map_sector_count() / 4); },
    [](SelectionList& l) { edit_copy(OBJ_SECTOR, l); }};
// The operation takes no selection, so prepare leaves the list empty and run ignores it.
const Operation LONE_VERTEXES{[](SelectionList&) {},
                              [](SelectionList&) { edit_delete_lone_vertexes(); }};

void BM_EditDeleteAllLines(benchmark::State& state) {
    bench_operation(state, freedoom2_map(12), USES_LINES | USES_VERTEXES, DELETE_ALL_LINES);
}
void BM_EditDelete2000Vertexes(benchmark::State& state) {
    bench_operation(state, freedoom2_map(12), USES_LINES | USES_VERTEXES, DELETE_2000_VERTEXES);
}
void BM_EditDeleteAllSectors(benchmark::State& state) {
    bench_operation(state, freedoom2_map(12),
                    USES_LINES | USES_SIDES | USES_VERTEXES | USES_SECTORS, DELETE_ALL_SECTORS);
}
void BM_EditCopyAllSectorsMap28(benchmark::State& state) {
    bench_operation(state, freedoom2_map(28),
                    USES_LINES | USES_SIDES | USES_VERTEXES | USES_SECTORS, COPY_ALL_SECTORS);
}
void BM_EditDeleteLoneVertexes(benchmark::State& state) {
    const MapData* m = freedoom2_map(12);
    // Static because the library may call this function several times while it settles the number
    // of iterations. An empty vertex array marks the map as not built yet.
    static MapData scattered;
    if (m != nullptr && scattered.vertexes.empty()) {
        scattered = map_with_lone_vertexes(*m);
    }
    // The null has to be passed on here: the address of scattered is not null even when no map was
    // loaded, and bench_operation would then run on an empty map instead of skipping.
    bench_operation(state, m != nullptr ? &scattered : nullptr, USES_LINES | USES_VERTEXES,
                    LONE_VERTEXES);
}
BENCHMARK(BM_EditDeleteAllLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditDelete2000Vertexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditDeleteAllSectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditCopyAllSectorsMap28)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditDeleteLoneVertexes)->Unit(benchmark::kMillisecond);

// 100 searches at points spread over the map; pass_ratio is per search.
void BM_EditSearchFirstInBox(benchmark::State& state) {
    int kind = static_cast<int>(state.range(0));
    const MapData* m = freedoom2_map(12);
    if (m == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    map_data = *m;
    std::mt19937 rng(12);
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 100; ++i) {
        // The + 1 lets both edges be drawn: from -100 to 100 the remainder is 0 to 200. It is cast
        // to int before the minimum is added, as a negative minimum would otherwise be converted
        // to unsigned.
        points.emplace_back(m->min_x + static_cast<int>(rng() % (m->max_x - m->min_x + 1)),
                            m->min_y + static_cast<int>(rng() % (m->max_y - m->min_y + 1)));
    }
    long found = 0;
    for (auto _ : state) {
        for (auto [x, y] : points) {
            // A box reaching 4 units each way from the point. Object numbers start at 0, so a
            // result of 0 is a hit as well.
            found += search_first_in_box(kind, x - 4, y - 4, x + 4, y + 4) >= 0 ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(found);
    // Lines and sectors share the last case and are both set against a pass over lines and
    // vertexes.
    unsigned uses = kind == OBJ_THING    ? USES_THINGS
                    : kind == OBJ_VERTEX ? USES_VERTEXES
                                         : USES_LINES | USES_VERTEXES;
    double per_search = 0;
    {
        auto t0 = Clock::now();
        int rounds = 0;
        // The clock is read once per round of 100 searches, which spreads its cost thinly. 40
        // rounds in 0.05 s are 4000 searches, or 12.5 us each.
        do {
            for (auto [x, y] : points) {
                benchmark::DoNotOptimize(search_first_in_box(kind, x - 4, y - 4, x + 4, y + 4));
            }
            ++rounds;
        } while (std::chrono::duration<double>(Clock::now() - t0).count() < 0.05);
        per_search = std::chrono::duration<double>(Clock::now() - t0).count() / (rounds * 100.0);
    }
    state.counters["pass_ratio"] = per_search / pass_seconds(*m, uses);
    // found adds up over all iterations, so dividing by their number gives the hits among the 100
    // points of one round.
    state.counters["found_of_100"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    map_free();
}
BENCHMARK(BM_EditSearchFirstInBox)
    ->Arg(OBJ_THING)->Arg(OBJ_LINE)->Arg(OBJ_VERTEX)->Arg(OBJ_SECTOR)
    ->Unit(benchmark::kMicrosecond);

void BM_EditScaleDeleteAllLines(benchmark::State& state) {
    bench_scaling(state, freedoom2_map(28), DELETE_ALL_LINES);
}
void BM_EditScaleDeleteQuarterOfVertexes(benchmark::State& state) {
    bench_scaling(state, freedoom2_map(28), DELETE_QUARTER_OF_VERTEXES);
}
void BM_EditScaleDeleteAllSectors(benchmark::State& state) {
    bench_scaling(state, freedoom2_map(28), DELETE_ALL_SECTORS);
}
// A quarter of the sectors: a copy of every sector of the doubled map would pass the record limit.
void BM_EditScaleCopyQuarterOfSectors(benchmark::State& state) {
    bench_scaling(state, freedoom2_map(28), COPY_QUARTER_OF_SECTORS);
}
void BM_EditScaleDeleteLoneVertexes(benchmark::State& state) {
    const MapData* m = freedoom2_map(28);
    static MapData scattered;
    if (m != nullptr && scattered.vertexes.empty()) {
        // map_doubled renumbers the thinned lines too, so the doubled map also has twice the lone
        // vertexes.
        scattered = map_with_lone_vertexes(*m);
    }
    bench_scaling(state, m != nullptr ? &scattered : nullptr, LONE_VERTEXES);
}
// The time the library prints for these covers both maps, with the copying and the building of
// lists; the result to read is in the counters.
BENCHMARK(BM_EditScaleDeleteAllLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditScaleDeleteQuarterOfVertexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditScaleDeleteAllSectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditScaleCopyQuarterOfSectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditScaleDeleteLoneVertexes)->Unit(benchmark::kMillisecond);

}  // namespace
