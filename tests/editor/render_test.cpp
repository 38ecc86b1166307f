// Drawing in map space: arrows, XOR object drawings that a second drawing removes (tag
// partners included), lines far off screen at scale 4, and the hit test's line table
// against the plain search on a real map.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "edit/search.h"
#include "editor/render.h"
#include "editor/pick.h"
#include "editor/state.h"
#include "editor/view.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/screen_copy.h"
#include "support/script_input.h"

namespace {

int changed_pixels(const Screen& before) {
    const uint8_t* p = gfx_pixels();
    int n = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        n += p[i] != before[i];
    }
    return n;
}

// The screen in memory (a script is loaded, so no window opens), cleared, view at scale 1
// on the origin.
struct DrawFixture : ::testing::Test {
    ScriptedInput script{"wait 10\n"};
    void SetUp() override {
        map_builder_reset();
        editor_state = {};
        editor_state.view.scale = 1.0f;
        gfx_open();
        cleardevice();
        setcolor(15);
        setwritemode(GFX_COPY_PUT);
        setlinestyle(1);
    }
    void TearDown() override {
        gfx_close();
        map_builder_reset();
        editor_state = {};
    }
};

TEST_F(DrawFixture, ArrowHeadFollowsTheScaleAndAPointHasNone) {
    // At scale 1 a rightward arrow of 100 units: the head's two strokes end 8 pixels back
    // and 4 to each side of the tip at (420, 240).
    map_arrow(0, 0, 100, 0);
    EXPECT_EQ(getpixel(420, 240), 15);
    EXPECT_EQ(getpixel(412, 236), 15);
    EXPECT_EQ(getpixel(412, 244), 15);
    EXPECT_EQ(getpixel(412, 230), 0);

    cleardevice();
    Screen blank = screen_copy();
    setwritemode(GFX_XOR_PUT);
    map_arrow(5, 5, 5, 5);   // zero length: the point of the line alone, no head
    EXPECT_EQ(changed_pixels(blank), 1);
    EXPECT_EQ(getpixel(325, 235), 15);
    setwritemode(GFX_COPY_PUT);

    // map_direction: angle 0 points east, 50 units long.
    cleardevice();
    map_direction(0, 0, 0);
    EXPECT_EQ(getpixel(370, 240), 15);
    EXPECT_EQ(getpixel(371, 240), 0);
    cleardevice();
    // North, screen up: 90 degrees are 16380 units, just short of a quarter turn, so the
    // tip is 49.99... units up and truncates to 49.
    map_direction(0, 0, 90 * 182);
    EXPECT_EQ(getpixel(320, 191), 15);
    EXPECT_EQ(getpixel(320, 190), 0);
}

TEST_F(DrawFixture, XorDrawingTwiceRestoresTheScreenForEveryKind) {
    int room = build_square(0, 0, 128);
    int other = build_square(200, 0, 64);
    map_data.sectors[static_cast<std::size_t>(room)].tag = 7;
    map_data.sectors[static_cast<std::size_t>(other)].tag = 7;
    map_data.lines[0].tag = 7;
    map_data.lines[0].type = 1;
    build_thing(64, 64);
    map_data.things[0].angle = 45;
    editor_state.view.scale = 0.5f;
    map_redraw(OBJ_LINE, 0);
    Screen drawn = screen_copy();
    struct Case {
        int kind, number;
    };
    for (Case c : {Case{OBJ_THING, 0}, Case{OBJ_LINE, 0}, Case{OBJ_LINE, 5}, Case{OBJ_VERTEX, 2},
                   Case{OBJ_SECTOR, room}, Case{OBJ_SECTOR, other}}) {
        for (int colour : {DRAW_HIGHLIGHT, DRAW_SELECTION, DRAW_TAG_PARTNER}) {
            map_draw_object(c.kind, c.number, colour);
            EXPECT_GT(changed_pixels(drawn), 0) << c.kind << " " << c.number;
            map_draw_object(c.kind, c.number, colour);
            EXPECT_EQ(changed_pixels(drawn), 0) << c.kind << " " << c.number << " " << colour;
        }
    }
    // Numbers that name nothing, and sides, draw nothing.
    for (Case c : {Case{OBJ_THING, 1}, Case{OBJ_LINE, -1}, Case{OBJ_SIDE, 0},
                   Case{OBJ_SECTOR, 9}, Case{OBJ_VERTEX, 8}}) {
        map_draw_object(c.kind, c.number, DRAW_HIGHLIGHT);
        EXPECT_EQ(changed_pixels(drawn), 0) << c.kind << " " << c.number;
    }
}

TEST_F(DrawFixture, TaggedLineOutlinesEverySectorWithItsTag) {
    int room = build_square(0, 0, 128);     // lines 0-3
    int other = build_square(200, 0, 64);   // lines 4-7
    int untagged = build_square(-200, 0, 64);
    map_data.sectors[static_cast<std::size_t>(room)].tag = 3;
    map_data.sectors[static_cast<std::size_t>(other)].tag = 3;
    (void)untagged;
    int trigger_a = build_vertex(0, -100);
    int trigger_b = build_vertex(100, -100);
    int trigger = build_line(trigger_a, trigger_b);
    map_data.lines[static_cast<std::size_t>(trigger)].tag = 3;
    editor_state.view.scale = 0.5f;

    map_draw_object(OBJ_LINE, trigger, DRAW_HIGHLIGHT);
    // The middle of each tagged sector's north edge, on a black screen, shows colour 12;
    // the untagged square is not drawn.
    EXPECT_EQ(getpixel(view_screen_x(64), view_screen_y(128)), DRAW_TAG_PARTNER);
    EXPECT_EQ(getpixel(view_screen_x(232), view_screen_y(64)), DRAW_TAG_PARTNER);
    EXPECT_EQ(getpixel(view_screen_x(-168), view_screen_y(64)), 0);
    // The line itself in the highlight colour.
    EXPECT_EQ(getpixel(view_screen_x(20), view_screen_y(-100)), DRAW_HIGHLIGHT);

    // With tag 0 there are no partners.
    cleardevice();
    map_data.lines[static_cast<std::size_t>(trigger)].tag = 0;
    map_draw_object(OBJ_LINE, trigger, DRAW_HIGHLIGHT);
    EXPECT_EQ(getpixel(view_screen_x(64), view_screen_y(128)), 0);

    // A highlighted sector shows the lines that carry its tag.
    cleardevice();
    map_data.lines[static_cast<std::size_t>(trigger)].tag = 3;
    map_draw_object(OBJ_SECTOR, other, DRAW_HIGHLIGHT);
    EXPECT_EQ(getpixel(view_screen_x(20), view_screen_y(-100)), DRAW_TAG_PARTNER);
    EXPECT_EQ(getpixel(view_screen_x(64), view_screen_y(128)), 0);   // no sector-to-sector
    EXPECT_EQ(getpixel(view_screen_x(232), view_screen_y(64)), DRAW_HIGHLIGHT);
}

TEST_F(DrawFixture, FarLinesAtScaleFourNeitherWrapNorShow) {
    // The view on the map's east edge at scale 4: a line across the whole map range at
    // y = 0 fills the screen's middle row up to the image of x = 32767.
    editor_state.view.scale = 4.0f;
    editor_state.view.origin_x = 32767 - 40;
    map_line(-32768, 0, 32767, 0);
    for (int x = 0; x <= 480; x += 20) {
        EXPECT_EQ(getpixel(x, 240), 15) << x;
    }
    EXPECT_EQ(getpixel(481, 240), 0);
    EXPECT_EQ(getpixel(320, 239), 0);

    // Lines whose 16-bit differences would wrap into view stay off the screen: from the
    // view's centre at 32727 the west end of the map is 65495 units (261980 pixels) away.
    cleardevice();
    Screen blank = screen_copy();
    map_line(-32768, -32768, -32768, 32767);
    map_line(-32768, 5, -30000, 5);
    map_circle(-32768, 0, 100);
    map_arrow(-32000, 0, -31000, 0);
    EXPECT_EQ(changed_pixels(blank), 0);
}

TEST_F(DrawFixture, RedrawDrawsGridOnlyAbove16) {
    editor_state.view.scale = 1.0f;
    map_redraw(OBJ_THING, 32);
    // Grid lines through map x = 0 and x = 32: screen columns 320 and 352, in colour 1.
    EXPECT_EQ(getpixel(320, 100), 1);
    EXPECT_EQ(getpixel(352, 100), 1);
    EXPECT_EQ(getpixel(336, 100), 0);
    map_redraw(OBJ_THING, 16);
    EXPECT_EQ(getpixel(320, 100), 0);
    EXPECT_EQ(getpixel(336, 100), 0);
}

TEST(Pick, LineTableGivesTheSearchsAnswerOnARealMap) {
    if (!freedoom2_load(12)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> x_of(map_data.min_x - 64, map_data.max_x + 64);
    std::uniform_int_distribution<int> y_of(map_data.min_y - 64, map_data.max_y + 64);
    std::uniform_int_distribution<int> size_of(0, 96);
    auto agree = [&](int trials) {
        pick_forget();
        int found = 0;
        for (int i = 0; i < trials; ++i) {
            int x = x_of(rng);
            int y = y_of(rng);
            int x2 = x + size_of(rng) - 48;
            int y2 = y + size_of(rng) - 48;
            int expected = search_first_in_box(OBJ_LINE, x, y, x2, y2);
            ASSERT_EQ(pick_first_in_box(OBJ_LINE, x, y, x2, y2), expected) << x << "," << y;
            found += expected >= 0;
        }
        EXPECT_GT(found, trials / 10);   // the boxes do meet lines
    };
    agree(3000);
    // Boxes around each line's midpoint find a line every time.
    for (std::size_t i = 0; i < map_data.lines.size(); i += 7) {
        int16_t mx = 0;
        int16_t my = 0;
        ASSERT_TRUE(object_position(OBJ_LINE, static_cast<int>(i), &mx, &my));
        int expected = search_first_in_box(OBJ_LINE, mx - 4, my - 4, mx + 4, my + 4);
        ASSERT_GE(expected, 0);
        ASSERT_EQ(pick_first_in_box(OBJ_LINE, mx - 4, my - 4, mx + 4, my + 4), expected);
    }
    // After the map changed and the table was told so, it follows the change.
    for (Vertex& v : map_data.vertexes) {
        v.x = static_cast<int16_t>(v.x / 2);
    }
    agree(1000);
    // Other kinds go straight to the search.
    EXPECT_EQ(pick_first_in_box(OBJ_THING, -32768, -32768, 32767, 32767), 0);
    map_free();
    pick_forget();
}

}  // namespace
