// Drops of drags that make lines cross or leave their areas, driven through the main loop
// on small built maps: the moved lines are joined like a drawing (crossings split, sectors
// re-assigned) and the map stays sound, or the drop is refused with a message and the map
// is put back exactly; undo of a joined drop restores the map as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/clipboard.h"
#include "edit/objects.h"
#include "editor/drag_drop.h"
#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/editor_script.h"
#include "support/map_builder.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"

namespace {

// The map's five record lumps as bytes, for comparing maps exactly.
std::vector<uint8_t> bytes_of(const MapData& m) { return clipboard_encode(m); }

bool has_vertex(const MapData& m, int x, int y) {
    for (const Vertex& v : m.vertexes) {
        if (v.x == x && v.y == y) {
            return true;
        }
    }
    return false;
}

// The number of sides naming `sector`.
int sides_of(const MapData& m, int sector) {
    int n = 0;
    for (const SideDef& s : m.sides) {
        n += s.sector == sector ? 1 : 0;
    }
    return n;
}

// A line inside a 256-unit room, two-sided with the room on both sides.
void room_with_free_line() {
    build_square(0, 0, 256);
    build_line(build_vertex(64, 128), build_vertex(128, 128), build_side(0, "-"),
               build_side(0, "-"), 4);
}

// The drag of what is under map point (fx, fy) in `mode` to (tx, ty), dropped with "d".
std::string drag(const std::string& mode, int fx, int fy, int tx, int ty) {
    return "key 1\nkey " + mode + "\n" + editor_mouse(fx, fy) + "key d\n" + editor_mouse(tx, ty) +
           "key d\n";
}

TEST(DragJoin, DropsThatCrossLinesAreJoinedSoundlyAndUndoneExactly) {
    struct Case {
        const char* name;
        void (*build)();
        std::string mode;
        int fx, fy, tx, ty;
        std::vector<std::pair<int, int>> corners;   // vertexes the join must have made
        std::size_t sectors;                        // sectors after the drop
        int inner_sides;   // sides of sector 1 after the drop (-1: not counted)
    };
    const Case cases[] = {
        // An inner sector dragged half across its room's east wall: the wall is split where
        // the sector's lines cross it, and the sector covers both halves, in the room and
        // outside it (its eight sides: four moved lines cut in two, and both sides of the
        // wall piece inside it).
        {"sector across the wall", [] { room_with_inner("-", "-"); }, "s", 128, 128, 256, 128,
         {{256, 96}, {256, 160}}, 2, 8},
        // The same sector dragged out of the room altogether: the room loses its hole and
        // the sector stands on its own in the void, with one side on each line.
        {"sector out of the room", [] { room_with_inner("-", "-"); }, "s", 128, 128, 384, 128,
         {{352, 96}, {416, 160}}, 2, 4},
        // A free line dragged across the east wall: the wall is split where it crosses, the
        // piece in the room stays, the piece in the void (closing nothing) goes.
        {"line across the wall", room_with_free_line, "l", 96, 128, 256, 128, {{256, 128}}, 1, -1},
        // A corner of the inner sector dragged out through the east wall: the wall is split
        // where the two moved lines cross it (rounded to whole units), and the sector holds
        // the wall's piece between them on both sides (its eight sides: four in the room,
        // two outside it, two on that piece).
        {"hole corner out through the wall", [] { room_with_inner("-", "-"); }, "v", 160, 160,
         320, 224, {{256, 206}, {256, 173}}, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_builder_reset();
        c.build();
        const MapData before = map_data;
        EXPECT_FALSE(editor_run_script(drag(c.mode, c.fx, c.fy, c.tx, c.ty)));
        EXPECT_NE(bytes_of(map_data), bytes_of(before)) << "the drop moved nothing";
        EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
        for (auto [x, y] : c.corners) {
            EXPECT_TRUE(has_vertex(map_data, x, y)) << x << "," << y;
        }
        EXPECT_EQ(map_data.sectors.size(), c.sectors);
        if (c.inner_sides >= 0) {
            EXPECT_EQ(sides_of(map_data, 1), c.inner_sides);
            EXPECT_EQ(map_data.sectors[1].light, 200) << "the moved sector keeps its fields";
        }
        // The drag and its join are one step: undo puts back every byte.
        map_builder_reset();
        c.build();
        EXPECT_FALSE(editor_run_script(drag(c.mode, c.fx, c.fy, c.tx, c.ty) + "key u\n"));
        EXPECT_EQ(bytes_of(map_data), bytes_of(before));
    }
}

TEST(DragJoin, DropsThatCrossNothingKeepTheirLines) {
    // A room's corner dragged outwards stretches the two lines at it; nothing is renumbered
    // and no vertex is made.
    map_builder_reset();
    build_square(0, 0, 256);
    EXPECT_FALSE(editor_run_script(drag("v", 256, 256, 320, 320)));
    EXPECT_EQ(map_data.lines.size(), 4u);
    EXPECT_EQ(map_data.vertexes.size(), 4u);
    EXPECT_TRUE(has_vertex(map_data, 320, 320));
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
}

// A sliver sector whose two long sides lie less than a unit apart at its thin end (0, 0),
// and a 20-unit room above it at (10, 50).
void sliver_and_small_room() {
    int sliver = build_sector();
    int a = build_vertex(0, 0), b = build_vertex(400, 6), c = build_vertex(400, 0);
    build_line(a, b, build_side(sliver));
    build_line(b, c, build_side(sliver));
    build_line(c, a, build_side(sliver));
    build_square(10, 50, 20);
}

TEST(DragJoin, ADropThatCannotBeJoinedSoundlyIsRefusedAndPutBack) {
    // A small room dragged across the thin end of a sliver sector, whose two long sides lie
    // less than a unit apart there: the room's wall crosses both at points that round to
    // the same whole units. The drop is refused with its message and the map is as the
    // drag found it.
    map_builder_reset();
    sliver_and_small_room();
    const MapData before = map_data;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(editor_run_script(drag("s", 20, 60, 20, 0)));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Not moved"), std::string::npos) << said;
    EXPECT_EQ(bytes_of(map_data), bytes_of(before));
}

// The window's close button in the middle of a drag settles the drop as a release does,
// before the quit question: declined, the map holds the joined drop, never the raw lines as
// they were dragged. A refused drop puts the map back as the drag found it, unchanged, so
// the close then ends the program without asking.
TEST(DragJoin, TheCloseButtonSettlesTheDropBeforeTheQuitQuestion) {
    struct Case {
        const char* name;
        void (*build)();
        int fx, fy, tx, ty;
        bool refused;
    };
    const Case cases[] = {
        {"joined", [] { room_with_inner("-", "-"); }, 128, 128, 256, 128, false},
        {"refused", sliver_and_small_room, 20, 60, 20, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_builder_reset();
        c.build();
        EXPECT_FALSE(editor_run_script(drag("s", c.fx, c.fy, c.tx, c.ty)));
        const MapData released = map_data;

        map_builder_reset();
        c.build();
        std::string script = drag("s", c.fx, c.fy, c.tx, c.ty);
        script.erase(script.size() - std::string("key d\n").size());   // no release
        // The refusal's box takes the Esc; the question, when asked, the n.
        testing::internal::CaptureStderr();
        bool quit = editor_run_script(script + "close\n" + (c.refused ? "key Esc\n" : "") + "key n\n");
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(quit, c.refused);
        EXPECT_EQ(said.find("Not moved") != std::string::npos, c.refused) << said;
        if (!c.refused) {
            EXPECT_EQ(bytes_of(map_data), bytes_of(released)) << "the close drops as a release does";
            EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
            EXPECT_FALSE(editor_state.dragging);
        }
    }
}

// A room standing inside a bigger one with no hole cut for it (its walls face only into
// it), and a wall or corner of the bigger one dragged so that its outline crosses itself or
// the room's neighbours: the bigger room is joined whole again, and the small room inside it
// stays as it was, its walls still walls and its area still its own.
TEST(DragJoin, ARoomStandingInsideTheJoinedRoomStaysAsItIs) {
    struct Case {
        const char* name;
        int kind, object, dx, dy;
    };
    const Case cases[] = {
        {"west wall up and out", OBJ_LINE, 0, -256, 256},
        {"south wall out and east", OBJ_LINE, 3, 192, -64},
        {"south-west corner up and out", OBJ_VERTEX, 0, -256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_builder_reset();
        build_square(0, 0, 512);
        int small = build_square(128, 128, 128);   // lines 4-7
        map_data.sectors[static_cast<std::size_t>(small)].light = 200;
        const MapData before = map_data;
        SelectionList moved;
        selection_add(moved, c.object);
        drag_drop_begin();
        edit_move(c.kind, SelectionList{}, 0, 0, 0);   // a drag starts from no offset
        edit_move(c.kind, moved, c.dx, c.dy, 0);
        DragDrop drop = drag_drop_settle(c.kind, moved, default_look());
        EXPECT_TRUE(drop.status.ok) << drop.status.message;
        EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
        EXPECT_EQ(map_data.sectors.size(), 2u);
        int walls = 0;
        for (const LineDef& l : map_data.lines) {
            const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
            const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
            if (std::min(a.x, b.x) >= 128 && std::max(a.x, b.x) <= 256 &&
                std::min(a.y, b.y) >= 128 && std::max(a.y, b.y) <= 256) {
                ++walls;
                EXPECT_EQ(l.side2, -1);
                EXPECT_EQ(l.flags, 1);
                EXPECT_EQ(map_data.sectors[static_cast<std::size_t>(
                              map_data.sides[static_cast<std::size_t>(l.side1)].sector)].light,
                          200);
            }
        }
        EXPECT_EQ(walls, 4);
    }
}

}  // namespace
