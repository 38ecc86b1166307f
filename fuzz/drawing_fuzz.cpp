// Random drawings into fixture rooms and into freedoom2 MAP01 and MAP12: the input picks
// the map, then polylines whose points lie near the map's vertexes or anywhere, snapped as
// the editor snaps them. After each drawing the independent checker must find the map sound
// and the program's own soundness check no fault the drawing brought, and a refused drawing
// must have left the map exactly as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/drawing_check.h"
#include "../tests/support/freedoom_map.h"
#include "../tests/support/map_builder.h"
#include "../tests/support/map_compare.h"
#include "check/soundness.h"
#include "edit/drawing_geometry.h"
#include "edit/objects.h"
#include "map/map_data.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "support/fuzz_input.h"
#include "support/fuzz_sound.h"

namespace {

// freedoom2 MAPxy, loaded once; an empty map when the WAD is not installed.
const MapData& freedoom2_kept(int number) {
    static MapData kept[2];
    static bool loaded[2] = {false, false};
    int i = number == 1 ? 0 : 1;
    if (!loaded[i]) {
        loaded[i] = true;
        if (freedoom2_load(number)) {
            kept[i] = map_data;
            kept[i].marker = nullptr;
        }
    }
    return kept[i];
}

void fixture_rooms() {
    map_builder_reset();
    build_square(0, 0, 512);
    build_square(640, 0, 256);
    // Two rooms sharing a two-sided wall.
    int west = build_sector(0, 128);
    int east = build_sector(16, 112);
    int v0 = build_vertex(0, 640), v1 = build_vertex(0, 768), v2 = build_vertex(128, 768),
        v3 = build_vertex(128, 640), v4 = build_vertex(256, 768), v5 = build_vertex(256, 640);
    build_line(v0, v1, build_side(west));
    build_line(v1, v2, build_side(west));
    build_line(v2, v3, build_side(west, "-"), build_side(east, "-"), 4);
    build_line(v3, v0, build_side(west));
    build_line(v2, v4, build_side(east));
    build_line(v4, v5, build_side(east));
    build_line(v5, v3, build_side(east));
}

void fail(const std::string& what) {
    std::fprintf(stderr, "drawing fault: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    settings = Settings{};
    const NewLook look = new_look_from(settings);
    int base = in.byte() % 3;
    if (base == 0) {
        fixture_rooms();
    } else {
        map_data = freedoom2_kept(base == 1 ? 1 : 12);
    }
    for (int drawing = 0; drawing < 8 && !in.done(); ++drawing) {
        int grid = std::vector<int>{0, 8, 16, 32, 64, 1, 3}[in.byte() % 7];
        int pick = 1 + in.byte() % 16;
        int count = 2 + in.byte() % 6;
        std::vector<DrawPoint> points;
        for (int i = 0; i < count; ++i) {
            int how = in.byte() % 4;
            int x = 0;
            int y = 0;
            if (how < 3 && !map_data.vertexes.empty()) {
                // Near a vertex: most drawings meet the map's lines.
                const Vertex& v =
                    map_data.vertexes[static_cast<uint16_t>(in.word()) % map_data.vertexes.size()];
                x = v.x + static_cast<int8_t>(in.byte()) * (how + 1);
                y = v.y + static_cast<int8_t>(in.byte()) * (how + 1);
            } else {
                x = in.word();
                y = in.word();
            }
            points.push_back(drawing_snap(x, y, pick, grid));
        }
        bool closed = (in.byte() & 1) != 0;
        MapData before = map_data;
        MapSnapshot snapshot = map_snapshot();
        const SoundnessKinds sound_before = check_soundness_kinds();
        const Status drawn = drawing_apply(points, closed, look);
        if (drawn.ok) {
            std::string fault = drawing_fault(before);
            if (!fault.empty()) {
                fail(fault);
            }
            fuzz_no_new_fault(sound_before, "drawing " + std::to_string(drawing));
        } else if (!map_difference(snapshot, map_snapshot()).empty()) {
            fail("a refused drawing changed the map: " + drawn.message);
        }
    }
    return 0;
}
