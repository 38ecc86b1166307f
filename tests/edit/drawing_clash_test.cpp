// A drawing among many lines, where each line it made is tested only against the lines
// around it and each area it closes looks only at the lines around it: the soundness test
// still finds the lines that would meet others too closely (a drawing among the same many
// lines without the close pair goes through), and a courtyard drawn around a room among many
// small rooms still finds the room's walls inside it.
#include <gtest/gtest.h>

#include <string>

#include "edit/drawing_geometry.h"
#include "support/default_look.h"
#include "support/drawing_check.h"
#include "support/map_builder.h"
#include "support/map_compare.h"

namespace {

// A room of 1024 x 1024 units. With `close_pair`, two two-sided lines leave (-100, 53)
// eastward one unit apart at their far end: a near-vertical drawing at x 53..58 crosses both
// where the crossings, rounded to whole units, fall on one another's lines, and the pieces
// west of it reach far outside the drawing's own column. With `crowd`, short
// two-sided lines across the drawing's path above and below them put many lines into the
// drawing's box.
void room(bool close_pair, bool crowd) {
    map_builder_reset();
    const int s = build_sector();
    const int a = build_vertex(-512, -512);
    const int b = build_vertex(-512, 512);
    const int c = build_vertex(512, 512);
    const int d = build_vertex(512, -512);
    build_line(a, b, build_side(s));
    build_line(b, c, build_side(s));
    build_line(c, d, build_side(s));
    build_line(d, a, build_side(s));
    if (close_pair) {
        const int m = build_vertex(-100, 53);
        build_line(m, build_vertex(200, 55), build_side(s), build_side(s), 4);
        build_line(m, build_vertex(200, 54), build_side(s), build_side(s), 4);
    }
    if (crowd) {
        for (int y = -140; y <= 240; y += 4) {
            if (y > -20 && y < 100) {
                continue;
            }
            build_line(build_vertex(30, y), build_vertex(80, y), build_side(s), build_side(s), 4);
        }
    }
}

}  // namespace

TEST(DrawingClash, LinesTooCloseAreFoundAmongManyLines) {
    struct Case {
        const char* what;
        bool close_pair;
        bool crowd;
        bool applied;
    };
    for (Case c : {Case{"the close pair alone", true, false, false},
                   Case{"the close pair in a crowd", true, true, false},
                   Case{"the crowd alone", false, true, true}}) {
        SCOPED_TRACE(c.what);
        room(c.close_pair, c.crowd);
        const MapData before = map_data;
        const MapSnapshot snapshot = map_snapshot();
        const Status drawn = drawing_apply({{53, -147}, {58, 253}}, false, default_look());
        const bool applied = drawn.ok;
        EXPECT_EQ(applied, c.applied) << drawn.message;
        if (applied) {
            EXPECT_EQ(drawing_fault(before), "");
            EXPECT_GT(map_data.lines.size(), before.lines.size() + 90);
        } else {
            EXPECT_NE(drawn.message.find("too close together"), std::string::npos)
                << drawn.message;
            EXPECT_EQ(map_difference(snapshot, map_snapshot()), "");
        }
    }
    map_builder_reset();
}

TEST(DrawingClash, ACourtyardAmongManyRoomsFindsTheRoomInsideIt) {
    map_builder_reset();
    build_square(0, 0, 256);
    // Two columns of small rooms in the courtyard's west side: the lines around are many, so
    // the room's walls lie far from the courtyard's south-west corner in them.
    for (int x : {-56, -32}) {
        for (int y = -56; y <= 280; y += 24) {
            build_square(x, y, 16);
        }
    }
    const MapData before = map_data;
    const Status drawn =
        drawing_apply({{-64, -64}, {-64, 320}, {320, 320}, {320, -64}}, true, default_look());
    ASSERT_TRUE(drawn.ok) << drawn.message;
    EXPECT_EQ(drawing_fault(before), "");
    // The courtyard is one new sector with sides on the outside of every wall it holds.
    const int courtyard = static_cast<int>(before.sectors.size());
    EXPECT_EQ(map_data.sectors.size(), before.sectors.size() + 1);
    for (std::size_t n = 0; n < before.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        ASSERT_GE(l.side2, 0) << "line " << n;
        EXPECT_EQ(map_data.sides[static_cast<std::size_t>(l.side2)].sector, courtyard)
            << "line " << n;
    }
    map_builder_reset();
}
