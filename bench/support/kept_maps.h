// The maps the edit benchmarks start every run from, built or loaded once and kept: MAP12
// of freedoom2.wad and the grid maps at half and the whole record limit.
#pragma once

#include "../../tests/support/grid_map.h"
#include "map/map_data.h"
#include "freedoom_map12.h"
#include "quiet_stdout.h"

// MAP12 as loaded, or nullptr when freedoom2.wad is not installed.
inline const MapData* bench_kept_map12() {
    static MapData kept;
    static bool tried = false;
    if (!tried) {
        tried = true;
        QuietStdout quiet;
        if (bench_map12_load()) {
            kept = map_data;
        }
    }
    return kept.lines.empty() ? nullptr : &kept;
}

// The grid map at `fraction` of the record limit: under 0.75 the half one, else the whole.
inline const MapData& bench_kept_grid(double fraction) {
    static MapData half;
    static MapData whole;
    MapData& m = fraction < 0.75 ? half : whole;
    if (m.lines.empty()) {
        grid_map_build(grid_map_rooms_per_row(fraction));
        m = map_data;
    }
    return m;
}
