// Draws a map built from the input, references broken at will (vertex, side and sector
// numbers anywhere in 16 bits), at a view the input chooses: every mode's full redraw, XOR
// object drawings that a second drawing must remove, object positions, paging, and the hit
// test's line table against the plain search.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "edit/search.h"
#include "editor/render.h"
#include "editor/pick.h"
#include "editor/state.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "support/fuzz_input.h"

namespace {

// A small number mostly, now and then any 16-bit value.
int16_t reference(FuzzInput& in, int count) {
    // About one value in sixteen is a raw 16-bit word. The rest fall between -1 and count - 1:
    // with count 8, b = 20 gives 20 % 9 - 1 = 1, and b = 27 gives -1. A count of 0 still divides
    // by 1 and gives -1.
    int b = in.byte();
    return b < 16 ? in.word() : static_cast<int16_t>(b % (count + 1) - 1);
}

void build_map(FuzzInput& in) {
    map_data = MapData{};
    // The counts are drawn before any record, so that references can be aimed at lists of known
    // length.
    int things = in.byte() % 8;
    int vertexes = in.byte() % 24;
    int sectors = in.byte() % 8;
    int sides = in.byte() % 24;
    int lines = in.byte() % 32;
    for (int i = 0; i < things; ++i) {
        map_data.things.push_back({in.word(), in.word(), in.word(), in.word(), 7});
    }
    for (int i = 0; i < vertexes; ++i) {
        Vertex v{in.word(), in.word()};
        map_data.vertexes.push_back(v);
        // Two separate tests per axis, since one vertex may widen both ends of the box.
        if (v.x < map_data.min_x) map_data.min_x = v.x;
        if (v.x > map_data.max_x) map_data.max_x = v.x;
        if (v.y < map_data.min_y) map_data.min_y = v.y;
        if (v.y > map_data.max_y) map_data.max_y = v.y;
    }
    for (int i = 0; i < sectors; ++i) {
        Sector s;
        s.tag = static_cast<int16_t>(in.byte() % 4);
        s.type = static_cast<int16_t>(in.byte() % 3);
        map_data.sectors.push_back(s);
    }
    for (int i = 0; i < sides; ++i) {
        SideDef s;
        s.sector = reference(in, sectors);
        map_data.sides.push_back(s);
    }
    for (int i = 0; i < lines; ++i) {
        LineDef l;
        l.vertex1 = reference(in, vertexes);
        l.vertex2 = reference(in, vertexes);
        l.side1 = reference(in, sides);
        l.side2 = reference(in, sides);
        l.flags = static_cast<uint16_t>(in.word());
        l.type = static_cast<int16_t>(in.byte() % 3);
        // Line tags share the range 0 to 3 with the sector tags above, so that lines and sectors
        // often match.
        l.tag = static_cast<int16_t>(in.byte() % 4);
        map_data.lines.push_back(l);
    }
}

void screen_open() {
    // Lives as long as the process: the first input opens the screen and later ones draw on it
    // again.
    static bool open = false;
    if (!open) {
        if (!input_script_load_text("wait 1000000000\n")) {
            std::abort();
        }
        gfx_open();
        open = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    screen_open();
    FuzzInput in{data, size};
    build_map(in);
    // Reset for each input, so that a failure depends on its own bytes and not on the view an
    // earlier input left.
    editor_state = {};
    editor_state.view.origin_x = in.word();
    editor_state.view.origin_y = in.word();
    // Scaling keeps the pointer on the 640 by 480 screen: a byte of 255 gives x = 637 and, below,
    // y = 478.
    pointer.x = static_cast<int16_t>(in.byte() * 640 / 256);
    pointer.y = static_cast<int16_t>(in.byte() * 480 / 256);
    static const char ZOOM_KEYS[] = "-=0123456789";
    for (int steps = in.byte() % 8; steps > 0; --steps) {
        view_zoom(ZOOM_KEYS[in.byte() % 12]);
    }
    static const KeyCode PAGE_KEYS[] = {KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END};
    for (int steps = in.byte() % 4; steps > 0; --steps) {
        view_pan(PAGE_KEYS[in.byte() % 4]);
    }
    // A middle drag: any anchor, the pointer anywhere; the view stays in 16 bits.
    if (in.byte() % 2 == 0) {
        int anchor_x = in.word();
        int anchor_y = in.word();
        pointer.x = static_cast<int16_t>(in.byte() * 640 / 256);
        pointer.y = static_cast<int16_t>(in.byte() * 480 / 256);
        view_drag_pan(anchor_x, anchor_y);
    }
    static const int MODES[] = {OBJ_THING, OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR};
    static const int GRIDS[] = {0, 8, 16, 32, 64, 128, 256, 0};
    static const int COLOURS[] = {DRAW_HIGHLIGHT, DRAW_SELECTION, DRAW_TAG_PARTNER};
    int mode = MODES[in.byte() % 4];
    int grid = GRIDS[in.byte() % 8];
    map_redraw(mode, grid);

    // One copy serves all four rounds, because each pair of drawings must bring back these same
    // pixels.
    std::vector<uint8_t> before(gfx_pixels(), gfx_pixels() + GFX_WIDTH * GFX_HEIGHT);
    for (int k = 0; k < 4; ++k) {
        int kind = in.byte() % 6;
        // The range follows the line count whatever the kind, so the number may lie past the end
        // of a shorter list.
        int number = reference(in, static_cast<int>(map_data.lines.size()));
        int colour = COLOURS[in.byte() % 3];
        map_draw_object(kind, number, colour);
        // XOR undoes itself: a pixel of 5 drawn with 12 becomes 9, and 9 with 12 is 5 again.
        map_draw_object(kind, number, colour);
        if (std::memcmp(before.data(), gfx_pixels(), before.size()) != 0) {
            std::fprintf(stderr, "object %d %d in colour %d left pixels behind\n", kind, number,
                         colour);
            std::abort();
        }
        int16_t x = 0;
        int16_t y = 0;
        // The position is not compared with anything; the call only has to survive a broken
        // number.
        object_position(kind, number, &x, &y);
    }

    // The map was replaced directly in map_data, so lines remembered from an earlier input must
    // not answer for this one.
    pick_forget();
    for (int k = 0; k < 4; ++k) {
        int x0 = in.word();
        int y0 = in.word();
        // The offset runs from -128 to 127, so the second corner may lie on either side of the
        // first. It may also leave 16 bits, as 32767 + 127 = 32894 does, hence int.
        int x1 = x0 + in.byte() - 128;
        int y1 = y0 + in.byte() - 128;
        if (pick_first_in_box(OBJ_LINE, x0, y0, x1, y1) !=
            search_first_in_box(OBJ_LINE, x0, y0, x1, y1)) {
            std::fprintf(stderr, "hit test differs from the search\n");
            std::abort();
        }
    }
    return 0;
}
