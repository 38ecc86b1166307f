// The clipboard and find on large maps, each set against a baseline measured in the same run:
//   paste_ratio = (copy of the west half of freedoom2 MAP12's sectors, through the clipboard
//                 file's bytes, and its paste into MAP01's void) / (one drawing of as many
//                 lines, a closed polygon, in the same void)
//   find_ratio  = (find over one field of a map with MAP_VANILLA_RECORD_LIMIT records of each kind,
//                 each field in turn, names with and without wildcards) / (one plain read of
//                 every field of the arrays that field lies in)
// Run: build/plotwerk_bench --benchmark_filter=Clipboard
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "edit/clipboard.h"
#include "edit/drawing_geometry.h"
#include "edit/find_replace.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "support/freedoom_map12.h"
#include "support/plain_passes.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every sector whose border lies west of MAP12's middle.
SelectionList west_half() {
    int mid = (map_data.min_x + map_data.max_x) / 2;
    std::vector<uint8_t> east(map_data.sectors.size(), 0);
    for (const LineDef& l : map_data.lines) {
        const Vertex& a = map_data.vertexes[l.vertex1];
        const Vertex& b = map_data.vertexes[l.vertex2];
        if (std::max(a.x, b.x) < mid) {
            continue;
        }
        for (int s : {l.side1, l.side2}) {
            if (s >= 0 && map_data.sides[s].sector >= 0) {
                east[map_data.sides[s].sector] = 1;
            }
        }
    }
    SelectionList list;
    for (std::size_t s = 0; s < east.size(); ++s) {
        if (east[s] == 0) {
            selection_add(list, static_cast<int>(s));
        }
    }
    return list;
}

bool map_load_number(int tens, int units) {
    map_free();
    map_id.scheme = 0;
    map_id.episode = static_cast<int16_t>(tens);
    map_id.map = static_cast<int16_t>(units);
    return map_load().ok;
}

void BM_ClipboardPasteHalfOfMap12(benchmark::State& state) {
    static bool loaded = bench_map12_load();
    if (!loaded) {
        state.SkipWithError("freedoom2.wad not found");
        return;
    }
    settings = Settings{};
    const NewLook look = new_look_from(settings);
    map_load_number(1, 2);
    MapData map12 = map_data;
    SelectionList half = west_half();
    map_load_number(0, 1);
    MapData map01 = map_data;

    // The piece once, to size the polygon and place both east of MAP01.
    map_data = map12;
    MapData piece = clipboard_extract(OBJ_SECTOR, half);
    int dx = map01.max_x + 1024 - piece.min_x;
    std::size_t n = piece.lines.size();
    double radius = static_cast<double>(n) * 16 / (2 * M_PI);
    std::vector<DrawPoint> polygon;
    for (std::size_t i = 0; i < n; ++i) {
        double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        polygon.push_back({static_cast<int>(map01.max_x + 1024 + radius + radius * std::cos(a)),
                           static_cast<int>(radius * std::sin(a)), -1});
    }

    double paste_total = 0;
    double draw_total = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        map_data = map12;
        state.ResumeTiming();
        auto t0 = Clock::now();
        MapData copied = clipboard_extract(OBJ_SECTOR, half);
        std::vector<uint8_t> bytes = clipboard_encode(copied);
        state.PauseTiming();
        map_data = map01;
        state.ResumeTiming();
        MapData read;
        ok = ok && clipboard_decode(bytes.data(), bytes.size(), read).ok;
        clipboard_retag(read);
        ok = ok && clipboard_paste(read, dx, 0, look).ok;
        auto t1 = Clock::now();
        state.PauseTiming();
        map_data = map01;
        state.ResumeTiming();
        auto t2 = Clock::now();
        ok = ok && drawing_apply(polygon, true, look).ok;
        auto t3 = Clock::now();
        paste_total += std::chrono::duration<double>(t1 - t0).count();
        draw_total += std::chrono::duration<double>(t3 - t2).count();
    }
    if (!ok) {
        state.SkipWithError("a paste or the drawing was refused");
        return;
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["paste_ratio"] = paste_total / draw_total;
    state.counters["paste_ms"] = paste_total / iterations * 1e3;
    state.counters["drawing_ms"] = draw_total / iterations * 1e3;
    state.counters["lines"] = static_cast<double>(n);
    map_free();
}
BENCHMARK(BM_ClipboardPasteHalfOfMap12)->Unit(benchmark::kMillisecond)->Iterations(3);

// A map at the record limit of every kind, its names and numbers varied.
MapData limit_map() {
    MapData m;
    const char* textures[] = {"STARTAN3", "BROWN96", "STONE2", "-", "SUPPORT3", "METAL"};
    const char* flats[] = {"FLOOR4_8", "CEIL3_5", "F_SKY1", "FLAT23"};
    for (int i = 0; i < MAP_VANILLA_RECORD_LIMIT; ++i) {
        m.vertexes.push_back({static_cast<int16_t>(i % 1000), static_cast<int16_t>(i / 1000)});
        LineDef l;
        l.vertex1 = i;
        l.vertex2 = (i + 1) % MAP_VANILLA_RECORD_LIMIT;
        l.side1 = i;
        l.type = static_cast<int16_t>(i % 50);
        l.tag = static_cast<int16_t>(i % 97);
        m.lines.push_back(l);
        SideDef s;
        std::memcpy(s.upper_texture, textures[i % 6], std::strlen(textures[i % 6]));
        std::memcpy(s.middle_texture, textures[(i + 1) % 6], std::strlen(textures[(i + 1) % 6]));
        std::memcpy(s.lower_texture, textures[(i + 2) % 6], std::strlen(textures[(i + 2) % 6]));
        s.sector = i;
        m.sides.push_back(s);
        Sector sec;
        std::memcpy(sec.floor_texture, flats[i % 4], std::strlen(flats[i % 4]));
        std::memcpy(sec.ceil_texture, flats[(i + 1) % 4], std::strlen(flats[(i + 1) % 4]));
        sec.type = static_cast<int16_t>(i % 17);
        sec.tag = static_cast<int16_t>(i % 89);
        m.sectors.push_back(sec);
        m.things.push_back({static_cast<int16_t>(i % 1000), 0, 0, static_cast<int16_t>(3000 + i % 7), 7});
    }
    return m;
}

// One field per run (the argument is the FindField): the find set against one plain read
// of every field of the arrays it looks at (lines and sides for wall textures).
void BM_ClipboardFindOneFieldOfALimitMap(benchmark::State& state) {
    static MapData limit = limit_map();
    map_data = limit;
    FindQuery q;
    q.field = static_cast<FindField>(state.range(0));
    q.pattern = state.range(1) != 0 ? "*O?E*" : "stone2";
    q.number = 3;
    double find_total = 0;
    double pass_total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        SelectionList found = find_run(q);
        benchmark::DoNotOptimize(found.numbers.data());
        auto t1 = Clock::now();
        unsigned long sum = 0;
        switch (find_kind(q.field)) {
            case OBJ_LINE:
                sum = fields_sum(map_data.lines);
                if (q.field == FIND_WALL_TEXTURE) {
                    sum += fields_sum(map_data.sides);
                }
                break;
            case OBJ_SECTOR:
                sum = fields_sum(map_data.sectors);
                break;
            default:
                sum = fields_sum(map_data.things);
                break;
        }
        benchmark::DoNotOptimize(sum);
        auto t2 = Clock::now();
        find_total += std::chrono::duration<double>(t1 - t0).count();
        pass_total += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["find_ratio"] = find_total / pass_total;
    state.counters["find_us"] = find_total / static_cast<double>(state.iterations()) * 1e6;
    map_free();
}
BENCHMARK(BM_ClipboardFindOneFieldOfALimitMap)
    ->ArgsProduct({{FIND_WALL_TEXTURE, FIND_FLAT}, {0, 1}})
    ->ArgsProduct({{FIND_LINE_TYPE, FIND_SECTOR_TYPE, FIND_THING_TYPE, FIND_LINE_TAG, FIND_SECTOR_TAG}, {0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
