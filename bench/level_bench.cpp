// The cost of the later levels' names on a limit-sized generated map (tests/support/
// grid_map.h at the full record limit), every line given a generalized type, against the
// same map with vanilla types, side by side in one run at level boom:
//   LevelPanels/<kind>: a full map_redraw in lines mode followed by the line panel of 256
//     lines in turn (each decoding its type's name). Counter gen_over_vanilla: the
//     generalized map's time over the vanilla map's; target <= 1.2.
// Run: build/plotwerk_bench --benchmark_filter=LevelPanels
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "../tests/support/grid_map.h"
#include "editor/render.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/panel.h"
#include "vocab/generalized.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int PANELS = 256;

void screen_open() {
    static bool open = false;
    if (!open) {
        if (!input_script_load_text("wait 1000000000\nwait 1000000000\n")) {
            std::abort();
        }
        gfx_open();
        open = true;
    }
}

// The grid map with every line's type set: generalized values spread over the whole range,
// or the vanilla types 1-141 in turn.
void level_map(bool generalized) {
    grid_map_build(grid_map_rooms_per_row(1.0));
    const int span = GEN_LAST_TYPE - GEN_FIRST_TYPE + 1;
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        const int k = static_cast<int>(i);
        map_data.lines[i].type =
            static_cast<int16_t>(generalized ? GEN_FIRST_TYPE + (k * 7919) % span : 1 + k % 141);
    }
    map_data.feature_level = FeatureLevel::boom;
    editor_state = {};
    editor_state.view.scale = 0.125f;
}

// Seconds of one redraw and the panels of PANELS lines from `first` on.
double redraw_and_panels(int first) {
    const auto start = Clock::now();
    map_redraw(OBJ_LINE, 0);
    const int count = map_line_count();
    for (int i = 0; i < PANELS; ++i) {
        panel_show(OBJ_LINE, (first + i * 131) % count);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LevelPanels(benchmark::State& state) {
    screen_open();
    double vanilla = 0.0;
    double generalized = 0.0;
    int first = 0;
    for (auto _ : state) {
        // Both maps in every iteration, so the two stand side by side under one load.
        state.PauseTiming();
        level_map(false);
        state.ResumeTiming();
        vanilla += redraw_and_panels(first);
        state.PauseTiming();
        level_map(true);
        state.ResumeTiming();
        generalized += redraw_and_panels(first);
        first += 17;
    }
    state.counters["gen_over_vanilla"] = vanilla > 0.0 ? generalized / vanilla : 0.0;
    state.counters["lines"] = map_line_count();
}

}  // namespace

BENCHMARK(BM_LevelPanels)->Unit(benchmark::kMillisecond)->Iterations(20);
