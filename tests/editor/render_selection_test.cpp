// The selection and tag-partner drawings against the object-by-object procedure they
// replace: on random maps with every kind of bad reference, the screen after drawing a
// random selection (or one highlighted object) is the same pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "editor/render.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "support/map_builder.h"
#include "support/screen_copy.h"
#include "support/script_input.h"
#include "vocab/things.h"

namespace {

// ---- The drawing as it was: each object on its own, partners found by a scan each. ----

int ref_side_sector(int side) {
    if (side < 0 || static_cast<std::size_t>(side) >= map_data.sides.size()) {
        return -1;
    }
    int sector = map_data.sides[static_cast<std::size_t>(side)].sector;
    if (sector < 0 || static_cast<std::size_t>(sector) >= map_data.sectors.size()) {
        return -1;
    }
    return sector;
}

bool ref_valid_ends(const LineDef& l) {
    auto ok = [](int v) {
        return v >= 0 && static_cast<std::size_t>(v) < map_data.vertexes.size();
    };
    return ok(l.vertex1) && ok(l.vertex2);
}

void ref_square(int x, int y, int r) {
    map_line(x - r, y - r, x - r, y + r);
    map_line(x - r, y + r, x + r, y + r);
    map_line(x + r, y + r, x + r, y - r);
    map_line(x + r, y - r, x - r, y - r);
}

void ref_object(int kind, int number, int colour) {
    const MapData& m = map_data;
    if (number < 0) {
        return;
    }
    std::size_t n = static_cast<std::size_t>(number);
    setwritemode(GFX_XOR_PUT);
    setcolor(colour);
    if (kind == OBJ_THING && n < m.things.size()) {
        const Thing& t = m.things[n];
        ref_square(t.x, t.y, vocab_thing_radius(t.type) * 3 / 2);
        map_direction(t.x, t.y, static_cast<uint16_t>(t.angle * 182));
    } else if (kind == OBJ_LINE && n < m.lines.size() && ref_valid_ends(m.lines[n])) {
        const LineDef& l = m.lines[n];
        const Vertex& a = m.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = m.vertexes[static_cast<std::size_t>(l.vertex2)];
        int mx = (a.x + b.x) / 2;
        int my = (a.y + b.y) / 2;
        map_line(mx, my, mx + (b.y - a.y) / 3, my + (a.x - b.x) / 3);
        setlinestyle(3);
        map_arrow(a.x, a.y, b.x, b.y);
        setlinestyle(1);
        if (colour != DRAW_TAG_PARTNER && l.tag > 0) {
            for (std::size_t s = 0; s < m.sectors.size(); ++s) {
                if (m.sectors[s].tag == l.tag) {
                    ref_object(OBJ_SECTOR, static_cast<int>(s), DRAW_TAG_PARTNER);
                }
            }
        }
    } else if (kind == OBJ_VERTEX && n < m.vertexes.size()) {
        ref_square(m.vertexes[n].x, m.vertexes[n].y, 6);
    } else if (kind == OBJ_SECTOR && n < m.sectors.size()) {
        setlinestyle(3);
        for (const LineDef& l : m.lines) {
            if (!ref_valid_ends(l)) {
                continue;
            }
            if (ref_side_sector(l.side1) != number && ref_side_sector(l.side2) != number) {
                continue;
            }
            const Vertex& a = m.vertexes[static_cast<std::size_t>(l.vertex1)];
            const Vertex& b = m.vertexes[static_cast<std::size_t>(l.vertex2)];
            map_line(a.x, a.y, b.x, b.y);
        }
        setlinestyle(1);
        int tag = m.sectors[n].tag;
        if (colour != DRAW_TAG_PARTNER && tag > 0) {
            for (std::size_t i = 0; i < m.lines.size(); ++i) {
                if (m.lines[i].tag == tag) {
                    ref_object(OBJ_LINE, static_cast<int>(i), DRAW_TAG_PARTNER);
                }
            }
        }
    }
    setlinestyle(1);
    setwritemode(GFX_COPY_PUT);
}

// The bars' rows put back as they stood before, as the drawings do.
void ref_bars_put_back(const Screen& before) {
    const uint8_t* now = gfx_pixels();
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        if (y >= 17 && y < 469) {
            continue;
        }
        for (int x = 0; x < GFX_WIDTH; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * GFX_WIDTH + static_cast<std::size_t>(x);
            if (now[at] != before[at]) {
                putpixel(x, y, before[at]);
            }
        }
    }
}

// ---- Random maps: small coordinates, few tags, sides and sectors shared and broken. ----

void random_map(std::mt19937& rng) {
    map_builder_reset();
    auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    int sectors = pick(1, 30);
    for (int i = 0; i < sectors; ++i) {
        int s = build_sector();
        map_data.sectors[static_cast<std::size_t>(s)].tag = static_cast<int16_t>(pick(-1, 4));
    }
    int vertexes = pick(2, 60);
    for (int i = 0; i < vertexes; ++i) {
        build_vertex(pick(-700, 700), pick(-500, 500));
    }
    int sides = pick(1, 80);
    for (int i = 0; i < sides; ++i) {
        build_side(pick(-2, sectors + 1));   // some name no sector
    }
    int lines = pick(1, 120);
    for (int i = 0; i < lines; ++i) {
        int l = build_line(pick(-1, vertexes), pick(0, vertexes - 1), pick(-1, sides),
                           pick(-1, sides), pick(0, 1) * 4);
        map_data.lines[static_cast<std::size_t>(l)].tag = static_cast<int16_t>(pick(-1, 4));
        map_data.lines[static_cast<std::size_t>(l)].type = static_cast<int16_t>(pick(0, 2));
    }
    // A side facing the same sector from both sides of a line counts once.
    if (lines > 0 && sides > 0) {
        map_data.lines[0].side2 = map_data.lines[0].side1;
    }
    int things = pick(0, 30);
    for (int i = 0; i < things; ++i) {
        int t = build_thing(pick(-700, 700), pick(-500, 500), pick(1, 3004));
        map_data.things[static_cast<std::size_t>(t)].angle = static_cast<int16_t>(pick(0, 359));
    }
}

int object_count(int kind) {
    switch (kind) {
    case OBJ_THING:
        return static_cast<int>(map_data.things.size());
    case OBJ_LINE:
        return static_cast<int>(map_data.lines.size());
    case OBJ_VERTEX:
        return static_cast<int>(map_data.vertexes.size());
    default:
        return static_cast<int>(map_data.sectors.size());
    }
}

struct SelectionDrawing : ::testing::Test {
    ScriptedInput script{"wait 10\n"};
    void SetUp() override {
        editor_state = {};
        gfx_open();
        screen_reset();
    }
    void TearDown() override {
        gfx_close();
        map_builder_reset();
        editor_state = {};
    }
};

TEST_F(SelectionDrawing, RandomSelectionsDrawTheSamePixelsAsObjectByObject) {
    std::mt19937 rng(1812);
    const float scales[] = {1.0f, 0.5f, 2.0f, 0.125f, 0.3f, 0.2f};
    int compared = 0;
    int drew_something = 0;
    for (int round = 0; round < 240; ++round) {
        random_map(rng);
        editor_state.view.scale = scales[round % 6];
        for (int kind : {OBJ_THING, OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR}) {
            // A random subset in random order, every object now and then, and numbers
            // beyond the map's arrays.
            SelectionList list;
            int count = object_count(kind);
            std::vector<int> order;
            for (int i = 0; i < count + 2; ++i) {
                order.push_back(i);
            }
            std::shuffle(order.begin(), order.end(), rng);
            bool all = round % 4 == 0;
            for (int n : order) {
                if (all || (rng() & 1) != 0) {
                    selection_add(list, n);
                }
            }
            screen_noise(static_cast<uint32_t>(round * 7 + kind));
            Screen start = screen_copy();

            for (int n : selection_walk(list)) {
                ref_object(kind, n, DRAW_SELECTION);
            }
            ref_bars_put_back(start);
            Screen expected = screen_copy();

            for (std::size_t i = 0; i < start.size(); ++i) {
                putpixel(static_cast<int>(i % GFX_WIDTH), static_cast<int>(i / GFX_WIDTH),
                         start[i]);
            }
            map_draw_selection(kind, list);
            ASSERT_EQ(screen_copy(), expected) << "round " << round << " kind " << kind;
            ++compared;
            drew_something += expected != start;

            // One object highlighted, and one drawn as a partner (no partners of its own).
            for (int colour : {DRAW_HIGHLIGHT, DRAW_TAG_PARTNER}) {
                int n = count > 0 ? static_cast<int>(rng() % static_cast<unsigned>(count)) : 0;
                Screen before = screen_copy();
                ref_object(kind, n, colour);
                ref_bars_put_back(before);
                Screen want = screen_copy();
                for (std::size_t i = 0; i < before.size(); ++i) {
                    putpixel(static_cast<int>(i % GFX_WIDTH),
                             static_cast<int>(i / GFX_WIDTH), before[i]);
                }
                map_draw_object(kind, n, colour);
                ASSERT_EQ(screen_copy(), want)
                    << "round " << round << " kind " << kind << " colour " << colour;
            }
        }
    }
    EXPECT_EQ(compared, 240 * 4);
    // The comparison means something only when the drawings change the screen.
    EXPECT_GT(drew_something, compared / 2);
}

TEST_F(SelectionDrawing, RedrawWithTheSelectionInOneWalkEqualsTheRedrawThenTheSelection) {
    // The editor's redraw draws the wide lines of a line or sector selection during the walk
    // of the plain lines, through the overlay; the screen must be the one that the redraw
    // followed by the selection's own drawing leaves, in every mode, at scales whose lines
    // reach beyond the screen's edges, with the grid on and off.
    std::mt19937 rng(2412);
    const float scales[] = {1.0f, 0.5f, 2.0f, 0.125f, 0.3f, 4.0f};
    int differed = 0;
    for (int round = 0; round < 180; ++round) {
        random_map(rng);
        editor_state.view.scale = scales[round % 6];
        editor_state.view.origin_x = static_cast<int16_t>(rng() % 400) - 200;
        editor_state.view.origin_y = static_cast<int16_t>(rng() % 300) - 150;
        int grid = round % 3 == 0 ? 64 : 0;
        for (int kind : {OBJ_THING, OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR}) {
            SelectionList list;
            int count = object_count(kind);
            bool all = round % 4 == 0;
            for (int n = -1; n < count + 2; ++n) {
                if (all || (rng() & 1) != 0) {
                    selection_add(list, n);
                }
            }
            map_redraw(kind, grid);
            Screen plain = screen_copy();
            map_draw_selection(kind, list);
            Screen expected = screen_copy();
            screen_noise(static_cast<uint32_t>(round));
            map_redraw_selected(kind, grid, list);
            ASSERT_EQ(screen_copy(), expected) << "round " << round << " kind " << kind;
            differed += expected != plain;
            // Lines drawn in XOR mode afterwards reach the screen again, not the overlay.
            map_draw_object(kind, 0, DRAW_HIGHLIGHT);
            map_draw_object(kind, 0, DRAW_HIGHLIGHT);
            ASSERT_EQ(screen_copy(), expected) << "round " << round << " kind " << kind;
        }
    }
    EXPECT_GT(differed, 180 * 2);
}

TEST_F(SelectionDrawing, LinesJustBeyondTheScreenEdgesDrawTheirTicksAndHeadsThatReachIn) {
    // A pass over many lines drops those whose drawing cannot reach the screen; lines along
    // every edge, a few pixels to far beyond it, with their ticks towards the screen and
    // away and the arrow heads of the larger scales, must still draw every visible pixel.
    for (float scale : {0.125f, 0.3f, 1.0f, 4.0f}) {
        map_builder_reset();
        editor_state.view.scale = scale;
        auto units = [scale](int pixels) {
            return static_cast<int>(static_cast<float>(pixels) / scale);
        };
        for (int edge = 0; edge < 4; ++edge) {
            for (int beyond = -2; beyond <= 70; beyond += 3) {
                for (int length : {4, 24, 60, 200}) {
                    for (int slant : {0, 1}) {
                        // Along the edge, `beyond` pixels outside it; both directions, so
                        // the tick points in and out.
                        int d = units(beyond);
                        int a = 0;
                        int b = 0;
                        int along = units(length);
                        int across = slant * along / 2;
                        if (edge == 0) {   // west
                            int x = -units(320) - d;
                            a = build_vertex(x, -along / 2);
                            b = build_vertex(x - across, along / 2);
                        } else if (edge == 1) {   // east
                            int x = units(320) + d;
                            a = build_vertex(x, -along / 2);
                            b = build_vertex(x + across, along / 2);
                        } else if (edge == 2) {   // north
                            int y = units(240) + d;
                            a = build_vertex(-along / 2, y);
                            b = build_vertex(along / 2, y + across);
                        } else {   // south
                            int y = -units(240) - d;
                            a = build_vertex(-along / 2, y);
                            b = build_vertex(along / 2, y - across);
                        }
                        build_line(a, b);
                        build_line(b, a);
                    }
                }
            }
        }
        SelectionList list;
        for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
            selection_add(list, static_cast<int>(i));
        }
        screen_noise(static_cast<uint32_t>(scale * 1000));
        Screen start = screen_copy();
        for (int n : selection_walk(list)) {
            ref_object(OBJ_LINE, n, DRAW_SELECTION);
        }
        ref_bars_put_back(start);
        Screen expected = screen_copy();
        ASSERT_NE(expected, start);
        for (std::size_t i = 0; i < start.size(); ++i) {
            putpixel(static_cast<int>(i % GFX_WIDTH), static_cast<int>(i / GFX_WIDTH), start[i]);
        }
        map_draw_selection(OBJ_LINE, list);
        EXPECT_EQ(screen_copy(), expected) << "scale " << scale;

        // And with the selection drawn during the redraw's walk.
        map_redraw(OBJ_LINE, 0);
        map_draw_selection(OBJ_LINE, list);
        Screen separate = screen_copy();
        map_redraw_selected(OBJ_LINE, 0, list);
        EXPECT_EQ(screen_copy(), separate) << "scale " << scale;
    }
}

TEST_F(SelectionDrawing, EverySectorSelectedLeavesOnlyTheOuterEdgesAndPartners) {
    // Two rooms side by side sharing one two-sided line: with both selected the shared
    // line is drawn twice and cancels; the outer edges show.
    editor_state.view.scale = 1.0f;
    int a = build_square(-128, -64, 128);
    int b = build_square(0, -64, 128);
    // The first room's east edge (line 2) becomes the wall between the rooms; the second
    // room's own west edge (line 4) on the same spot goes.
    map_data.lines[2].side2 = static_cast<int>(build_side(b));
    map_data.lines[2].flags = 4;
    map_data.lines.erase(map_data.lines.begin() + 4);
    SelectionList list;
    selection_add(list, a);
    selection_add(list, b);
    map_draw_selection(OBJ_SECTOR, list);
    EXPECT_EQ(getpixel(320, 240), 0);                  // the shared edge, at x = 0
    EXPECT_EQ(getpixel(320 - 128, 240), DRAW_SELECTION);   // west edge of the first room
    EXPECT_EQ(getpixel(320 + 128, 240), DRAW_SELECTION);   // east edge of the second
}

}  // namespace
