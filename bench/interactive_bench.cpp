// The interactive paths that grew with the square of their input, and their growth check:
// each is measured at two sizes and reports how its time grows when the input doubles, so
// a path that turns quadratic again shows a growth near 4 instead of 2.
//   SelectionRedraw/<map>/<mode>: at scale 1/8, the full redraw with nothing selected (a)
//     and the redraw with every object of the mode selected, as the editor draws it
//     (map_redraw_selected) (b); b_over_a (target <= 2). On the grid maps (tests/support/grid_map.h) at
//     half and the whole of the vanilla record limit, growth = b at the whole / b at half
//     (target <= 2.2; size_ratio gives the ratio of the maps' sides); and on the boom map of
//     65534 sides: boom_a_us and boom_b_us (target <= 16000 each), boom_b_over_a (target
//     <= 2), boom_growth = b there / b at the vanilla limit (target <= 2.2).
//   BandJoin/<size>: closing a rubber band over half the map's things while every thing is
//     selected (the old selection joined to the band's), against one plain pass that copies
//     the band's list and appends the old selection unchecked; over_plain (target <= 2),
//     growth from half to the whole record limit (target <= 2.2), with the plain pass's own
//     growth beside it; boom_over_plain and boom_growth (from the vanilla limit) the same on
//     the boom map.
//   DragStep: one step of dragging every sector of the grid map (edit_move alone), growth
//     from half to the whole record limit and boom_growth from there to the boom map
//     (target <= 2.2 each).
//   WadMerge/<lumps>: merging a file WAD of new lump names (every tenth one an update)
//     over a base WAD, against opening the file and reading its header, directory and
//     every lump with plain fread; over_plain (target <= 2), growth from half (target <= 2.2).
// Run: build/plotwerk_bench --benchmark_filter='SelectionRedraw|BandJoin|DragStep|WadMerge'
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/grid_map.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "edit/selection.h"
#include "editor/render.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "map/map_id.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// Seconds per call of `pass`, the best of three runs of enough calls to take 0.1 s each.
template <typename Pass>
double seconds_per(Pass pass) {
    double best = 0.0;
    for (int run = 0; run < 3; ++run) {
        int repeats = 1;
        for (;;) {
            auto start = Clock::now();
            for (int i = 0; i < repeats; ++i) {
                pass();
            }
            double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (elapsed > 0.1) {
                double each = elapsed / repeats;
                best = run == 0 || each < best ? each : best;
                break;
            }
            repeats *= 2;
        }
    }
    return best;
}

// MAP12 of freedoom2.wad in map_data, the directory holding freedoom2.wad alone; false
// when it is not installed.
bool load_map12() {
    std::FILE* probe = std::fopen(FREEDOOM2, "rb");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    map_data = {};
    wad_reset();
    int quiet = ::open("/dev/null", O_WRONLY);
    int saved = ::dup(STDOUT_FILENO);
    std::fflush(stdout);
    ::dup2(quiet, STDOUT_FILENO);
    wad_merge(FREEDOOM2);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(quiet);
    ::close(saved);
    mapid_from_number(12);
    map_load();
    return true;
}

// The map and the directory as the other benchmarks expect to find them: empty.
void world_reset() {
    map_data = {};
    wad_reset();
}

// The screen in memory under a script that never runs dry, so no window opens.
void screen_open() {
    if (!input_script_load_text("wait 1000000000\nwait 1000000000\n")) {
        std::abort();
    }
    gfx_open();
}

SelectionList every_object(int kind) {
    SelectionList list;
    for (int i = 0; i < map_object_count(kind); ++i) {
        selection_add(list, i);
    }
    return list;
}

void view_at_eighth() {
    editor_state = {};
    editor_state.view.scale = 0.125f;
    editor_state.view.origin_x = static_cast<int16_t>((map_data.min_x + map_data.max_x) / 2);
    editor_state.view.origin_y = static_cast<int16_t>((map_data.min_y + map_data.max_y) / 2);
}

struct RedrawCost {
    double nothing = 0.0;    // seconds of the redraw with nothing selected
    double selected = 0.0;   // and with every object of the mode selected
};

RedrawCost redraw_cost(int mode) {
    view_at_eighth();
    SelectionList all = every_object(mode);
    RedrawCost cost;
    cost.nothing = seconds_per([mode] {
        map_redraw(mode, 0);
        benchmark::DoNotOptimize(gfx_pixels());
    });
    cost.selected = seconds_per([mode, &all] {
        map_redraw_selected(mode, 0, all);
        benchmark::DoNotOptimize(gfx_pixels());
    });
    return cost;
}

void BM_SelectionRedrawMap12(benchmark::State& state, int mode) {
    if (!load_map12()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    screen_open();
    RedrawCost cost = redraw_cost(mode);
    SelectionList all = every_object(mode);
    for (auto _ : state) {
        map_redraw_selected(mode, 0, all);
        benchmark::DoNotOptimize(gfx_pixels());
    }
    state.counters["a_us"] = cost.nothing * 1e6;
    state.counters["b_us"] = cost.selected * 1e6;
    state.counters["b_over_a"] = cost.selected / cost.nothing;
    state.counters["selected"] = selection_count(all);
    gfx_close();
    world_reset();
}

void BM_SelectionRedrawGrid(benchmark::State& state, int mode) {
    screen_open();
    grid_map_build(grid_map_rooms_per_row(0.5));
    double half_sides = static_cast<double>(map_data.sides.size());
    RedrawCost half = redraw_cost(mode);
    grid_map_build(grid_map_rooms_per_row(1.0));
    double whole_sides = static_cast<double>(map_data.sides.size());
    RedrawCost whole = redraw_cost(mode);
    grid_map_build_boom_limit();
    RedrawCost boom = redraw_cost(mode);
    grid_map_build(grid_map_rooms_per_row(1.0));
    SelectionList all = every_object(mode);
    for (auto _ : state) {
        map_redraw_selected(mode, 0, all);
        benchmark::DoNotOptimize(gfx_pixels());
    }
    state.counters["a_us"] = whole.nothing * 1e6;
    state.counters["b_us"] = whole.selected * 1e6;
    state.counters["b_over_a"] = whole.selected / whole.nothing;
    state.counters["b_half_us"] = half.selected * 1e6;
    state.counters["growth"] = whole.selected / half.selected;
    state.counters["size_ratio"] = whole_sides / half_sides;
    state.counters["selected"] = selection_count(all);
    state.counters["boom_a_us"] = boom.nothing * 1e6;
    state.counters["boom_b_us"] = boom.selected * 1e6;
    state.counters["boom_b_over_a"] = boom.selected / boom.nothing;
    state.counters["boom_growth"] = boom.selected / whole.selected;
    gfx_close();
    world_reset();
}

struct BandCost {
    double join = 0.0;    // seconds of the band's list joined with the old selection
    double plain = 0.0;   // seconds of the plain pass
};

// Every thing of the map selected, a band over the western half of the map.
BandCost band_cost() {
    SelectionList old = every_object(OBJ_THING);
    SelectionList band = search_all_in_box(OBJ_THING, map_data.min_x, map_data.min_y,
                                           (map_data.min_x + map_data.max_x) / 2, map_data.max_y);
    BandCost cost;
    cost.join = seconds_per([&] {
        SelectionList found = band;
        selection_join(found, old);
        benchmark::DoNotOptimize(found.numbers.data());
    });
    cost.plain = seconds_per([&] {
        SelectionList found = band;
        for (int n : selection_walk(old)) {
            found.numbers.push_back(n);
        }
        benchmark::DoNotOptimize(found.numbers.data());
    });
    return cost;
}

void BM_BandJoin(benchmark::State& state) {
    grid_map_build(grid_map_rooms_per_row(0.5));
    double half_things = static_cast<double>(map_data.things.size());
    BandCost half = band_cost();
    grid_map_build_boom_limit();
    BandCost boom = band_cost();
    grid_map_build(grid_map_rooms_per_row(1.0));
    BandCost whole = band_cost();
    SelectionList old = every_object(OBJ_THING);
    SelectionList band = search_all_in_box(OBJ_THING, map_data.min_x, map_data.min_y,
                                           (map_data.min_x + map_data.max_x) / 2, map_data.max_y);
    for (auto _ : state) {
        SelectionList found = band;
        selection_join(found, old);
        benchmark::DoNotOptimize(found.numbers.data());
    }
    state.counters["join_us"] = whole.join * 1e6;
    state.counters["plain_us"] = whole.plain * 1e6;
    state.counters["over_plain"] = whole.join / whole.plain;
    state.counters["growth"] = whole.join / half.join;
    // The plain pass's own growth: what the memory hierarchy adds on top of linear.
    state.counters["plain_growth"] = whole.plain / half.plain;
    state.counters["size_ratio"] = static_cast<double>(map_data.things.size()) / half_things;
    state.counters["things"] = static_cast<double>(map_data.things.size());
    state.counters["boom_join_us"] = boom.join * 1e6;
    state.counters["boom_over_plain"] = boom.join / boom.plain;
    state.counters["boom_growth"] = boom.join / whole.join;
    state.counters["boom_plain_growth"] = boom.plain / whole.plain;
    world_reset();
}

// One drag step of every sector of the map (edit_move, no redraw): the pointer moves one
// unit and back in turn.
double drag_step_seconds() {
    SelectionList all = every_object(OBJ_SECTOR);
    edit_move(OBJ_SECTOR, SelectionList{}, 0, 0, 0);   // the reference point
    int x = 0;
    return seconds_per([&] {
        x = 1 - x;
        edit_move(OBJ_SECTOR, all, x, 0, 0);
        benchmark::DoNotOptimize(map_data.vertexes.data());
    });
}

void BM_DragStep(benchmark::State& state) {
    grid_map_build(grid_map_rooms_per_row(0.5));
    double half = drag_step_seconds();
    grid_map_build_boom_limit();
    double boom = drag_step_seconds();
    grid_map_build(grid_map_rooms_per_row(1.0));
    double whole = drag_step_seconds();
    SelectionList all = every_object(OBJ_SECTOR);
    int x = 0;
    for (auto _ : state) {
        x = 1 - x;
        edit_move(OBJ_SECTOR, all, x, 0, 0);
        benchmark::DoNotOptimize(map_data.vertexes.data());
    }
    state.counters["step_us"] = whole * 1e6;
    state.counters["half_step_us"] = half * 1e6;
    state.counters["growth"] = whole / half;
    state.counters["boom_step_us"] = boom * 1e6;
    state.counters["boom_growth"] = boom / whole;
    world_reset();
}

// ---- WAD merge ----

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// A WAD of `names`, 16 bytes of data each.
void wad_write(const std::string& path, const char* identification,
               const std::vector<std::string>& names) {
    std::vector<uint8_t> bytes(identification, identification + 4);
    put32(bytes, static_cast<uint32_t>(names.size()));
    uint32_t directory = 12 + 16 * static_cast<uint32_t>(names.size());
    put32(bytes, directory);
    bytes.resize(directory, 0x5A);
    for (std::size_t i = 0; i < names.size(); ++i) {
        put32(bytes, 12 + 16 * static_cast<uint32_t>(i));
        put32(bytes, 16);
        char name[8] = {};
        std::memcpy(name, names[i].data(), std::min<std::size_t>(names[i].size(), 8));
        bytes.insert(bytes.end(), name, name + 8);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::abort();
    }
    std::fclose(f);
}

std::string bench_dir() {
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("plotwerk_bench_merge_" + std::to_string(::getpid())))
                          .string();
    std::filesystem::create_directories(dir);
    return dir;
}

// The base WAD (4000 lumps) and a file WAD of `lumps` lumps; their paths.
struct MergeFiles {
    std::string base;
    std::string file;
};

MergeFiles merge_files(const std::string& dir, int lumps) {
    std::vector<std::string> base_names;
    char name[16];
    for (int i = 0; i < 4000; ++i) {
        std::snprintf(name, sizeof name, "B%07d", i);
        base_names.emplace_back(name);
    }
    MergeFiles files{dir + "/base.wad", dir + "/file" + std::to_string(lumps) + ".wad"};
    wad_write(files.base, "IWAD", base_names);
    std::vector<std::string> names;
    for (int i = 0; i < lumps; ++i) {
        if (i % 10 == 0) {
            names.push_back(base_names[static_cast<std::size_t>(i / 10) % base_names.size()]);
        } else {
            std::snprintf(name, sizeof name, "N%07X", static_cast<unsigned>(i));
            names.emplace_back(name);
        }
    }
    wad_write(files.file, "PWAD", names);
    return files;
}

// Seconds of merging the file over the freshly merged base, the best of `runs`; the lines
// the merges print go to /dev/null, and the base's merge is not timed.
double merge_seconds(const MergeFiles& files, int runs) {
    int quiet = ::open("/dev/null", O_WRONLY);
    int saved = ::dup(STDOUT_FILENO);
    double best = 0.0;
    for (int run = 0; run < runs; ++run) {
        wad_reset();
        std::fflush(stdout);
        ::dup2(quiet, STDOUT_FILENO);
        wad_merge(files.base);
        auto start = Clock::now();
        wad_merge(files.file);
        std::fflush(stdout);
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        ::dup2(saved, STDOUT_FILENO);
        best = run == 0 || elapsed < best ? elapsed : best;
    }
    ::close(quiet);
    ::close(saved);
    wad_reset();
    return best;
}

// Opening the file, its header, its directory and every lump read with plain fread.
double plain_read_seconds(const std::string& path) {
    return seconds_per([&path] {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            std::abort();
        }
        uint8_t header[12];
        if (std::fread(header, 1, 12, f) != 12) {
            std::abort();
        }
        uint32_t count = 0;
        uint32_t offset = 0;
        std::memcpy(&count, header + 4, 4);
        std::memcpy(&offset, header + 8, 4);
        std::vector<WadDirEntry> directory(count);
        std::fseek(f, static_cast<long>(offset), SEEK_SET);
        if (std::fread(directory.data(), 16, count, f) != count) {
            std::abort();
        }
        std::vector<uint8_t> data;
        for (const WadDirEntry& e : directory) {
            data.resize(static_cast<std::size_t>(e.size));
            std::fseek(f, e.file_position, SEEK_SET);
            if (std::fread(data.data(), 1, data.size(), f) != data.size()) {
                std::abort();
            }
            benchmark::DoNotOptimize(data.data());
        }
        std::fclose(f);
    });
}

void BM_WadMerge(benchmark::State& state) {
    const int lumps = static_cast<int>(state.range(0));
    std::string dir = bench_dir();
    MergeFiles half = merge_files(dir, lumps / 2);
    MergeFiles whole = merge_files(dir, lumps);
    double half_merge = merge_seconds(half, 3);
    double whole_merge = merge_seconds(whole, 3);
    double plain = plain_read_seconds(whole.file);
    for (auto _ : state) {
        double once = merge_seconds(whole, 1);
        state.SetIterationTime(once);
        whole_merge = std::min(whole_merge, once);
    }
    state.counters["merge_ms"] = whole_merge * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["over_plain"] = whole_merge / plain;
    state.counters["half_merge_ms"] = half_merge * 1e3;
    state.counters["growth"] = whole_merge / half_merge;
    std::filesystem::remove_all(dir);
    world_reset();
}

}  // namespace

BENCHMARK_CAPTURE(BM_SelectionRedrawMap12, Things, OBJ_THING)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelectionRedrawMap12, Lines, OBJ_LINE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelectionRedrawMap12, Vertexes, OBJ_VERTEX)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelectionRedrawMap12, Sectors, OBJ_SECTOR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelectionRedrawGrid, Things, OBJ_THING)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelectionRedrawGrid, Lines, OBJ_LINE)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelectionRedrawGrid, Vertexes, OBJ_VERTEX)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelectionRedrawGrid, Sectors, OBJ_SECTOR)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandJoin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WadMerge)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
