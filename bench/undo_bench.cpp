// Costs of the undo history on freedoom2 MAP12, each set against a plain pass measured in
// the same run:
//   record_over_memcmp  = recording a step after one vertex moved / one memcmp of the five
//                         arrays against an equal copy (the comparison pass itself)
//   undo_over_copy, redo_over_copy = undo and redo of "delete every line" / copying the
//                         five arrays into the map
//   beyond_map_over_vertex_copies = memory the history holds after 100 one-vertex moves,
//                         less one copy of the map, / 100 copies of the VERTEXES array (the
//                         heap's own figure is given beside the history's count)
// Run: build/plotwerk_bench --benchmark_filter=Undo
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>

#include "edit/objects.h"
#include "edit/undo_store.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "support/freedoom_map12.h"
#include "support/quiet_stdout.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

// MAP12 of freedoom2.wad, loaded once; null when the WAD is not installed.
const MapData* map12() {
    static MapData kept;
    static bool tried = false;
    static bool found = false;
    if (!tried) {
        tried = true;
        if (!bench_map12_load()) {
            return nullptr;
        }
        kept = map_data;
        map_free();
        found = true;
    }
    return found ? &kept : nullptr;
}

template <typename Record>
bool same(const std::vector<Record>& a, const std::vector<Record>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0;
}

// The comparison pass: the five arrays of the map against an equal copy, byte for byte.
bool memcmp_pass(const MapData& a, const MapData& b) {
    return same(a.things, b.things) && same(a.lines, b.lines) && same(a.sides, b.sides) &&
           same(a.vertexes, b.vertexes) && same(a.sectors, b.sectors);
}

std::size_t map_bytes(const MapData& m) {
    return m.things.size() * sizeof(Thing) + m.lines.size() * sizeof(LineDef) +
           m.sides.size() * sizeof(SideDef) + m.vertexes.size() * sizeof(Vertex) +
           m.sectors.size() * sizeof(Sector);
}

void BM_UndoRecordAfterOneVertexMove(benchmark::State& state) {
    const MapData* start = map12();
    if (start == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    map_data = *start;
    const MapData equal = *start;
    // Enough room for hundreds of steps; past it the oldest go, as in the editor.
    undo_start(std::size_t{64} << 20);
    SelectionList none;
    double record = 0;
    double pass = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        Vertex& v = map_data.vertexes[n++ % map_data.vertexes.size()];
        v.x = static_cast<int16_t>(v.x + 1);
        auto t0 = Clock::now();
        UndoRecorded r = undo_record("move", OBJ_VERTEX, none, OBJ_VERTEX, none, false);
        record += seconds_since(t0);
        benchmark::DoNotOptimize(r);
        t0 = Clock::now();
        bool equal_maps = memcmp_pass(*start, equal);
        pass += seconds_since(t0);
        benchmark::DoNotOptimize(equal_maps);
    }
    state.counters["record_over_memcmp"] = record / pass;
    state.counters["record_us"] = record / static_cast<double>(state.iterations()) * 1e6;
    state.counters["memcmp_us"] = pass / static_cast<double>(state.iterations()) * 1e6;
    undo_clear();
    map_data = MapData{};
}
BENCHMARK(BM_UndoRecordAfterOneVertexMove);

void BM_UndoRedoDeleteEveryLine(benchmark::State& state) {
    const MapData* start = map12();
    if (start == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    map_data = *start;
    undo_start(std::size_t{1} << 30);
    SelectionList every;
    for (int i = 0; i < map_line_count(); ++i) {
        selection_add(every, i);
    }
    SelectionList none;
    edit_delete(OBJ_LINE, every);
    undo_record("delete", OBJ_LINE, every, OBJ_LINE, none, false);
    MapData copy_target = map_data;
    double undo = 0;
    double redo = 0;
    double copy = 0;
    int mode = 0;
    SelectionList selection;
    for (auto _ : state) {
        auto t0 = Clock::now();
        undo_undo(&mode, &selection);
        undo += seconds_since(t0);
        t0 = Clock::now();
        undo_redo(&mode, &selection);
        redo += seconds_since(t0);
        // The plain copy: every array of the map into arrays that already hold a map.
        t0 = Clock::now();
        copy_target.things = start->things;
        copy_target.lines = start->lines;
        copy_target.sides = start->sides;
        copy_target.vertexes = start->vertexes;
        copy_target.sectors = start->sectors;
        copy += seconds_since(t0);
        benchmark::DoNotOptimize(copy_target.sides.data());
        benchmark::DoNotOptimize(map_data.lines.data());
    }
    state.counters["undo_over_copy"] = undo / copy;
    state.counters["redo_over_copy"] = redo / copy;
    state.counters["undo_us"] = undo / static_cast<double>(state.iterations()) * 1e6;
    state.counters["copy_us"] = copy / static_cast<double>(state.iterations()) * 1e6;
    undo_clear();
    map_data = MapData{};
}
BENCHMARK(BM_UndoRedoDeleteEveryLine);

void BM_UndoMemoryOfHundredVertexMoves(benchmark::State& state) {
    const MapData* start = map12();
    if (start == nullptr) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    SelectionList none;
    std::size_t counted = 0;
    std::size_t heap = 0;
    for (auto _ : state) {
        map_data = *start;
        std::size_t before = mallinfo2().uordblks;
        undo_start(std::size_t{1} << 30);
        for (int i = 0; i < 100; ++i) {
            Vertex& v =
                map_data.vertexes[static_cast<std::size_t>(i * 37) % map_data.vertexes.size()];
            v.y = static_cast<int16_t>(v.y + 8);
            undo_record("move", OBJ_VERTEX, none, OBJ_VERTEX, none, false);
        }
        counted = undo_history.bytes;
        heap = mallinfo2().uordblks - before;
        undo_clear();
    }
    double vertex_copies = 100.0 * static_cast<double>(start->vertexes.size() * sizeof(Vertex));
    double map = static_cast<double>(map_bytes(*start));
    state.counters["beyond_map_over_vertex_copies"] =
        (static_cast<double>(counted) - map) / vertex_copies;
    state.counters["heap_beyond_map_over_vertex_copies"] =
        (static_cast<double>(heap) - map) / vertex_copies;
    state.counters["history_kb"] = static_cast<double>(counted) / 1024.0;
    state.counters["map_kb"] = map / 1024.0;
    state.counters["vertexes_kb"] =
        static_cast<double>(start->vertexes.size() * sizeof(Vertex)) / 1024.0;
    map_data = MapData{};
}
BENCHMARK(BM_UndoMemoryOfHundredVertexMoves)->Iterations(5);

}  // namespace
