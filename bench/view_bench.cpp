// The map view's costs on freedoom2.wad MAP12 (10884 lines, 693 things), each set against a
// plain pass measured in the same run:
//   Redraw/<mode>/<scale>: a full map_redraw (clear, lines in the mode's colours, vertex
//     crosses, things, the two bars) against a plain Bresenham pass over the same lines into
//     a byte array (clear included), in two forms:
//       over_plain      the plain pass transforms both ends of each line and walks every
//                       pixel of the line, checking each against the screen;
//       over_preclipped the lines are cut to the screen beforehand (not timed) and the walk
//                       checks nothing: the fastest a line loop can be. Target <= 2.
//   IdlePass: one pass of the editor's loop with nothing happening (pointer read, hit test
//     in lines mode, key poll, edge test; no redraw) against one plain pass that reads both
//     end vertexes of every line. Target <= 1.
//   HighlightMove: the pointer moving from one line to another, the old highlight taken off
//     and the new one put on in XOR (two map_draw_object calls, each keeping the menu bar's
//     and the status line's rows as they were), against the full redraw that it spares.
// Run: build/plotwerk_bench --benchmark_filter='Redraw|IdlePass|HighlightMove'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "edit/search.h"
#include "editor/render.h"
#include "editor/state.h"
#include "editor/status.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "map/map_id.h"
#include "support/plain_passes.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* WAD_PATH = "/usr/share/games/doom/freedoom2.wad";

// MAP12 in map_data, loaded once; false when freedoom2.wad is not installed.
bool map12_loaded() {
    static int state = 0;   // 0 not tried, 1 loaded, -1 missing
    if (state == 0) {
        std::FILE* probe = std::fopen(WAD_PATH, "rb");
        if (probe == nullptr) {
            state = -1;
        } else {
            std::fclose(probe);
            wad_merge(WAD_PATH);
            map_id.scheme = 0;
            map_id.episode = 1;
            map_id.map = 2;
            map_load();
            state = 1;
        }
    }
    return state == 1;
}

// The screen under a script, so no window opens; the script never runs dry.
void screen_open() {
    static bool open = false;
    if (!open) {
        // Enough polls for any run; the benchmark stops if the script is refused.
        if (!input_script_load_text("wait 1000000000\nwait 1000000000\n")) {
            std::abort();
        }
        gfx_open();
        pointer_reset();
        open = true;
    }
}

void view_on_map_centre(float scale) {
    editor_state = {};
    editor_state.view.scale = scale;
    editor_state.view.origin_x = static_cast<int16_t>((map_data.min_x + map_data.max_x) / 2);
    editor_state.view.origin_y = static_cast<int16_t>((map_data.min_y + map_data.max_y) / 2);
}

// The map's lines as the view shows them, in screen pixels.
std::vector<ScreenLine> screen_lines() {
    std::vector<ScreenLine> out;
    for (const LineDef& l : map_data.lines) {
        const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        out.push_back({view_screen_x(a.x), view_screen_y(a.y), view_screen_x(b.x),
                       view_screen_y(b.y)});
    }
    return out;
}

// Seconds per call of `pass`, over enough calls to take about 0.2 s.
template <typename Pass>
double seconds_per(Pass pass) {
    int repeats = 1;
    for (;;) {
        auto start = Clock::now();
        for (int i = 0; i < repeats; ++i) {
            pass();
        }
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed > 0.2) {
            return elapsed / repeats;
        }
        repeats *= 2;
    }
}

void BM_Redraw(benchmark::State& state, int mode, float scale) {
    if (!map12_loaded()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    screen_open();
    view_on_map_centre(scale);
    std::vector<uint8_t> plain_screen(GFX_WIDTH * GFX_HEIGHT);
    uint8_t* screen = plain_screen.data();

    // The plain pass: transform, walk, check every pixel.
    double plain = seconds_per([&] {
        std::memset(screen, 0, plain_screen.size());
        for (const LineDef& l : map_data.lines) {
            const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
            const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
            plain_bresenham<true>(screen, view_screen_x(a.x), view_screen_y(a.y),
                                  view_screen_x(b.x), view_screen_y(b.y), 15);
        }
        benchmark::DoNotOptimize(screen);
    });
    std::vector<ScreenLine> clipped = lines_on_screen(screen_lines());
    double preclipped = seconds_per([&] {
        std::memset(screen, 0, plain_screen.size());
        for (const ScreenLine& s : clipped) {
            plain_bresenham<false>(screen, s.x1, s.y1, s.x2, s.y2, 15);
        }
        benchmark::DoNotOptimize(screen);
    });

    // Two fixed parts of every redraw, for the record: the clear and the two bars.
    double clear = seconds_per([] { cleardevice(); });
    double bars = seconds_per([mode] { status_draw(mode, 0); });

    auto start = Clock::now();
    for (auto _ : state) {
        map_redraw(mode, 0);
        benchmark::DoNotOptimize(gfx_pixels());
    }
    double redraw = std::chrono::duration<double>(Clock::now() - start).count() /
                    static_cast<double>(state.iterations());
    state.counters["redraw_us"] = redraw * 1e6;
    state.counters["clear_us"] = clear * 1e6;
    state.counters["bars_us"] = bars * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["preclipped_us"] = preclipped * 1e6;
    state.counters["over_plain"] = redraw / plain;
    state.counters["over_preclipped"] = redraw / preclipped;
    state.counters["lines_on_screen"] = static_cast<double>(clipped.size());
}

void BM_IdlePass(benchmark::State& state) {
    if (!map12_loaded()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    screen_open();
    editor_start();   // a fresh loop state and the view on the map's centre
    editor_state.mode = OBJ_LINE;
    editor_pass();    // the first pass does the full redraw
    // Over empty space the hit test finds nothing and so looks at every line: the worst
    // case. The pointer goes to the first such point of a coarse scan of the screen.
    for (int y = 40; y < 440; y += 16) {
        bool found = false;
        for (int x = 40; x < 600; x += 16) {
            if (search_first_in_box(OBJ_LINE, view_map_x(x - 4), view_map_y(y - 4),
                                    view_map_x(x + 4), view_map_y(y + 4)) < 0) {
                pointer_move(static_cast<int16_t>(x), static_cast<int16_t>(y));
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }
    editor_pass();
    // The plain pass: both end vertexes of every line read once.
    double plain = seconds_per([&] {
        benchmark::ClobberMemory();
        long sum = 0;
        for (const LineDef& l : map_data.lines) {
            const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
            const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
            sum += a.x + a.y + b.x + b.y;
        }
        benchmark::DoNotOptimize(sum);
    });
    auto start = Clock::now();
    for (auto _ : state) {
        editor_pass();
    }
    double pass = std::chrono::duration<double>(Clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    if (editor_state.redraw || map_data.lines.empty()) {
        state.SkipWithError("a pass redrew or the editor quit");
    }
    state.counters["pass_us"] = pass * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["over_plain"] = pass / plain;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Redraw, Things/scale_1_8, OBJ_THING, 0.125f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Redraw, Lines/scale_1_8, OBJ_LINE, 0.125f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Redraw, Vertexes/scale_1_8, OBJ_VERTEX, 0.125f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Redraw, Sectors/scale_1_8, OBJ_SECTOR, 0.125f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Redraw, Things/scale_4, OBJ_THING, 4.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Redraw, Lines/scale_4, OBJ_LINE, 4.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Redraw, Vertexes/scale_4, OBJ_VERTEX, 4.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Redraw, Sectors/scale_4, OBJ_SECTOR, 4.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePass)->Unit(benchmark::kMicrosecond);

void BM_HighlightMove(benchmark::State& state) {
    if (!map12_loaded()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    screen_open();
    editor_start();
    map_redraw(OBJ_LINE, 0);
    // The two longest lines, so each drawing has a fair number of pixels to XOR.
    int first = 0;
    int second = 0;
    long longest = -1;
    long next = -1;
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        const LineDef& l = map_data.lines[i];
        const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        long dx = a.x - b.x;
        long dy = a.y - b.y;
        long length = dx * dx + dy * dy;
        if (length > longest) {
            next = longest;
            second = first;
            longest = length;
            first = static_cast<int>(i);
        } else if (length > next) {
            next = length;
            second = static_cast<int>(i);
        }
    }
    double redraw = seconds_per([] { map_redraw(OBJ_LINE, 0); });
    auto start = Clock::now();
    for (auto _ : state) {
        map_draw_object(OBJ_LINE, first, 14);
        map_draw_object(OBJ_LINE, second, 14);
        std::swap(first, second);
        benchmark::DoNotOptimize(gfx_pixels());
    }
    double move = std::chrono::duration<double>(Clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.counters["move_us"] = move * 1e6;
    state.counters["redraw_us"] = redraw * 1e6;
    state.counters["over_redraw"] = move / redraw;
}
BENCHMARK(BM_HighlightMove)->Unit(benchmark::kMicrosecond);
