// The editor end to end: the real executable driven by scripted keys and mouse on a small
// fixture map and on freedoom2.wad, checked through the pixels of its screenshots.
//
// The fixture's lines are horizontal, x -100 to 100, one per height, so at scale 1 with the
// view on (0, 0) line k shows as screen row 240 - y from column 220 to 420:
//   y  140  line 7  one-sided, plain sector
//   y  100  line 0  one-sided, plain sector
//   y   60  line 1  special 1, tag 5
//   y   20  line 2  special 2, no tag
//   y  -20  line 3  two-sided, both sides in the plain sector
//   y  -60  line 4  no first side, second side in the plain sector
//   y -100  line 5  first side in sector 1 (tag 5)
//   y -140  line 6  first side in sector 2 (type 9)
// and one player start at (150, 0). The bounding box is centred on (0, 0).
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"

namespace {

constexpr int ROW_LINE7 = 100, ROW_LINE0 = 140, ROW_LINE1 = 180, ROW_LINE2 = 220,
              ROW_LINE3 = 260, ROW_LINE4 = 300, ROW_LINE5 = 340, ROW_LINE6 = 380;
constexpr int PROBE_X = 380;   // map x 60 at scale 1: on every line, away from the ends

void write_fixture(const std::string& path) {
    WadFixture wad("IWAD");
    const int heights[] = {100, 60, 20, -20, -60, -100, -140, 140};
    Bytes vertexes;
    for (int y : heights) {
        put16(vertexes, -100);
        put16(vertexes, y);
        put16(vertexes, 100);
        put16(vertexes, y);
    }
    // v1, v2, flags, type, tag, side1, side2
    Bytes lines = lines_bytes({
        {0, 1, 1, 0, 0, 0, -1},
        {2, 3, 1, 1, 5, 1, -1},
        {4, 5, 1, 2, 0, 2, -1},
        {6, 7, 4, 0, 0, 3, 4},
        {8, 9, 4, 0, 0, -1, 5},
        {10, 11, 1, 0, 0, 6, -1},
        {12, 13, 1, 0, 0, 7, -1},
        {14, 15, 1, 0, 0, 8, -1},
    });
    Bytes sides = sides_bytes({
        {0, 0, "-", "-", "STARTAN3", 0}, {0, 0, "-", "-", "STARTAN3", 0},
        {0, 0, "-", "-", "STARTAN3", 0}, {0, 0, "-", "-", "-", 0},
        {0, 0, "-", "-", "-", 0},        {0, 0, "-", "-", "STARTAN3", 0},
        {0, 0, "-", "-", "STARTAN3", 1}, {0, 0, "-", "-", "STARTAN3", 2},
        {0, 0, "-", "-", "STARTAN3", 0},
    });
    Bytes sectors = sectors_bytes({
        {0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
        {0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 5},
        {0, 128, "FLOOR4_8", "CEIL3_5", 160, 9, 0},
    });
    wad.marker("MAP01")
        .lump("THINGS", things_bytes({{150, 0, 90, 1, 7}}))
        .lump("LINEDEFS", lines)
        .lump("SIDEDEFS", sides)
        .lump("VERTEXES", vertexes)
        .lump("SECTORS", sectors);
    wad.write(path);
}

struct EditorRun {
    std::string dir;
    ProgramResult result;
    Screenshot shot(const std::string& name) const { return read_screenshot(dir + "/" + name); }
};

// Runs "E 1" on the fixture with `body` as the script of that editing period (the start-up
// period on the empty map is left with Esc first). The body must leave the editor itself.
EditorRun run_fixture(const std::string& body, const std::string& first = "") {
    EditorRun run;
    run.dir = fixture_temp_dir();
    write_fixture(run.dir + "/main.wad");
    run.result = run_plotwerk(run.dir, {"-main", "main.wad"}, "E 1\nQ\n",
                              first + "key Esc\n" + body);
    return run;
}

TEST(EditorScreen, LineColoursOfEachMode) {
    // "1" zooms to scale 1 about the pointer, which starts at the centre.
    EditorRun run = run_fixture(
        "key 1\nwait 2\nshot things.png\n"
        "key l\nwait 2\nshot lines.png\n"
        "key v\nwait 2\nshot vertexes.png\n"
        "key s\nwait 2\nshot sectors.png\n"
        "key Esc\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    struct Row {
        int row;
        int things, lines, vertexes, sectors;
    };
    const Row rows[] = {
        {ROW_LINE7, 15, 15, 7, 15},   // one-sided
        {ROW_LINE0, 15, 15, 7, 15},
        {ROW_LINE1, 15, 13, 7, 15},   // special with a tag
        {ROW_LINE2, 15, 10, 7, 15},   // special
        {ROW_LINE3, 7, 7, 7, 7},      // two-sided
        {ROW_LINE4, 7, 7, 7, 4},      // no first side
        {ROW_LINE5, 15, 15, 7, 10},   // sector with a tag
        {ROW_LINE6, 15, 15, 7, 11},   // sector with a type
    };
    Screenshot things = run.shot("things.png");
    Screenshot lines = run.shot("lines.png");
    Screenshot vertexes = run.shot("vertexes.png");
    Screenshot sectors = run.shot("sectors.png");
    ASSERT_FALSE(things.empty() || lines.empty() || vertexes.empty() || sectors.empty());
    for (const Row& r : rows) {
        EXPECT_EQ(things.at(PROBE_X, r.row), r.things) << r.row;
        EXPECT_EQ(lines.at(PROBE_X, r.row), r.lines) << r.row;
        EXPECT_EQ(vertexes.at(PROBE_X, r.row), r.vertexes) << r.row;
        EXPECT_EQ(sectors.at(PROBE_X, r.row), r.sectors) << r.row;
    }
    // Vertex crosses in colour 10 only in vertexes mode: the cross on (100, 100).
    EXPECT_EQ(vertexes.at(420 + 2, ROW_LINE0 + 2), 10);
    EXPECT_EQ(lines.at(420 + 2, ROW_LINE0 + 2), 0);
    // The player start: a circle and cross in things mode, a small grey cross elsewhere.
    EXPECT_NE(things.at(470 + 10, 240), 0);
    EXPECT_EQ(lines.at(470 + 10, 240), 0);
    EXPECT_EQ(lines.at(470 + 2, 240), 7);
}

TEST(EditorScreen, HighlightFollowsThePointerWithTwoXorDrawings) {
    EditorRun run = run_fixture(
        "key 1\nkey l\nwait 2\n"
        "mouse 330 142\nwait 2\nshot on0.png\n"       // within 4 pixels of line 0
        "mouse 330 98\nwait 2\nshot on7.png\n"        // line 7
        "mouse 330 240\nwait 2\nshot empty.png\n"     // empty map: the highlight stays
        "key Esc\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    Screenshot on0 = run.shot("on0.png");
    Screenshot on7 = run.shot("on7.png");
    Screenshot empty = run.shot("empty.png");
    ASSERT_FALSE(on0.empty() || on7.empty() || empty.empty());
    // The highlighted line is drawn again at width 3 in XOR 14: white turns 1, black 14.
    EXPECT_EQ(on0.at(PROBE_X, ROW_LINE0), 15 ^ 14);
    EXPECT_EQ(on0.at(PROBE_X, ROW_LINE0 - 1), 14);
    EXPECT_EQ(on0.at(PROBE_X, ROW_LINE7), 15);
    // Moved to line 7: line 0 is as before the highlight, line 7 carries it.
    EXPECT_EQ(on7.at(PROBE_X, ROW_LINE0), 15);
    EXPECT_EQ(on7.at(PROBE_X, ROW_LINE0 - 1), 0);
    EXPECT_EQ(on7.at(PROBE_X, ROW_LINE7), 15 ^ 14);
    EXPECT_EQ(on7.at(PROBE_X, ROW_LINE7 + 1), 14);
    EXPECT_EQ(empty.at(PROBE_X, ROW_LINE7), 15 ^ 14);
}

TEST(EditorScreen, ZoomKeepsThePointsMapPointAndPagingMovesByHalfAScreen) {
    // Pointer 10 pixels above line 0's east end (100, 100): map point (100, 110).
    EditorRun run = run_fixture(
        "key 1\nmouse 420 130\nwait 2\nshot before.png\n"
        "key =\nwait 2\nshot zoomed.png\n"
        "key 1\nmouse 320 240\nwait 2\nkey 1\nwait 2\n"
        "key PgUp\nwait 2\nshot pgup.png\n"
        "key PgUp\nwait 2\nshot pgup2.png\n"
        "key Home\nwait 2\nshot home.png\n"
        "key Esc\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    Screenshot before = run.shot("before.png");
    Screenshot zoomed = run.shot("zoomed.png");
    ASSERT_FALSE(before.empty() || zoomed.empty());
    // At scale 1 line 0 runs along row 140 from 220 to 420.
    EXPECT_EQ(before.at(300, ROW_LINE0), 15);
    EXPECT_EQ(before.at(100, ROW_LINE0), 0);
    // At scale 2 about (420, 130): (100, 100) stays 20 pixels below the pointer's point and
    // the line reaches 400 pixels west of it.
    EXPECT_EQ(zoomed.at(100, 150), 15);
    EXPECT_EQ(zoomed.at(415, 150), 15);
    EXPECT_EQ(zoomed.at(425, 150), 0);
    EXPECT_EQ(zoomed.at(100, ROW_LINE0), 0);

    // Paging at scale 1 from the centre: PgUp moves the view 240 units north (0 < max y 140),
    // the second PgUp does nothing (240 is past 140), Home moves it 320 units west.
    Screenshot pgup = run.shot("pgup.png");
    Screenshot pgup2 = run.shot("pgup2.png");
    Screenshot home = run.shot("home.png");
    ASSERT_FALSE(pgup.empty() || pgup2.empty() || home.empty());
    EXPECT_EQ(pgup.at(PROBE_X, ROW_LINE7 + 240), 15);
    EXPECT_EQ(pgup.at(PROBE_X, ROW_LINE7), 0);
    EXPECT_EQ(pgup2.at(PROBE_X, ROW_LINE7 + 240), 15);
    EXPECT_EQ(home.at(600, ROW_LINE7 + 240), 15);   // map x -40
    EXPECT_EQ(home.at(PROBE_X, ROW_LINE7 + 240), 0);
}

TEST(EditorScreen, EdgeScrollingStopsAtTheBoxAndUnderScrollLock) {
    // Held at the top edge the view scrolls 14 units a pass while the centre is south of the
    // box's top (140): ten passes bring line 7 (y 140) to the screen's middle row.
    EditorRun run = run_fixture(
        "key 1\nmouse 200 3\nwait 60\nmouse 200 300\nwait 2\nshot scrolled.png\n"
        "key 1\nkey ScrollLock\nwait 2\nkey PgDn\nwait 2\nshot locked_start.png\n"
        "mouse 200 3\nwait 60\nmouse 200 300\nwait 2\nshot locked.png\n"
        "key Esc\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    Screenshot scrolled = run.shot("scrolled.png");
    Screenshot locked_start = run.shot("locked_start.png");
    Screenshot locked = run.shot("locked.png");
    ASSERT_FALSE(scrolled.empty() || locked_start.empty() || locked.empty());
    EXPECT_EQ(scrolled.at(PROBE_X, 240), 15);
    EXPECT_EQ(scrolled.at(PROBE_X, ROW_LINE7), 0);
    // With Scroll Lock on, PgDn puts the centre at y -100, line 0 (y 100) at row 40 and
    // line 1 (y 60) at row 80, and the edge then moves nothing.
    EXPECT_EQ(locked.at(PROBE_X, 40), 15);
    EXPECT_EQ(locked.at(PROBE_X, 80), 15);   // things mode: specials are plain white
    for (int row = 20; row < 460; row += 4) {
        ASSERT_EQ(locked_start.at(PROBE_X, row), locked.at(PROBE_X, row)) << row;
    }
}

TEST(EditorScreen, GridIsDrawnAt32AndNotAt16) {
    EditorRun run = run_fixture(
        "key 1\nkey g\nkey g\nkey g\nkey g\nwait 2\nshot grid32.png\n"
        "key g\nwait 2\nshot grid16.png\nkey Esc\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    Screenshot g32 = run.shot("grid32.png");
    Screenshot g16 = run.shot("grid16.png");
    ASSERT_FALSE(g32.empty() || g16.empty());
    // Map x 64 and 96 are columns 384 and 416; map y 32 is row 208 (between lines 1 and 2).
    EXPECT_EQ(g32.at(384, 200), 1);
    EXPECT_EQ(g32.at(416, 200), 1);
    EXPECT_EQ(g32.at(400, 200), 0);
    EXPECT_EQ(g32.at(500, 208), 1);
    EXPECT_EQ(g16.at(384, 200), 0);
    EXPECT_EQ(g16.at(500, 208), 0);
}

TEST(EditorScreen, RubberBandSelectsTheVertexesInsideIt) {
    // Vertexes mode; the left button pressed at map (-120, 150), dragged to (140, 90) and
    // released: the four vertexes of lines 7 and 0 lie inside.
    EditorRun run = run_fixture(
        "key 1\nkey v\nwait 2\n"
        "mouse 200 90 1\nwait 2\nmouse 300 120 1\nwait 2\nmouse 460 150 1\nwait 2\n"
        "mouse 460 150 0\nwait 2\nmouse 600 450\nwait 2\nshot band.png\nkey Esc\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    Screenshot band = run.shot("band.png");
    ASSERT_FALSE(band.empty());
    // A selected vertex has a square of half-size 6 in XOR 2 (12 where the highlight, on the
    // first of them, lies over it); its top edge is 6 rows above the vertex.
    struct Vertex {
        int x, y;
        bool selected;
    };
    for (Vertex v : {Vertex{220, ROW_LINE7, true}, Vertex{420, ROW_LINE7, true},
                     Vertex{220, ROW_LINE0, true}, Vertex{420, ROW_LINE0, true},
                     Vertex{220, ROW_LINE1, false}, Vertex{420, ROW_LINE1, false}}) {
        int c = band.at(v.x - 4, v.y - 6);
        if (v.selected) {
            EXPECT_TRUE(c == 2 || c == (2 ^ 14)) << v.x << "," << v.y << " " << c;
        } else {
            EXPECT_EQ(c, 0) << v.x << "," << v.y;
        }
    }
}

TEST(EditorScreen, DraggedVertexLandsOnTheGrid) {
    // Grid 32; the right button pressed on vertex (100, 100), held to map (150, 35) and
    // released: the vertex goes to the nearest grid point (160, 32). The map changed, so
    // Esc asks "Quit without save?" and y answers.
    EditorRun run = run_fixture(
        "key 1\nkey v\nkey g\nkey g\nkey g\nkey g\nwait 2\n"
        "mouse 420 140\nwait 2\nmouse 420 140 2\nwait 2\nmouse 450 180 2\nwait 2\n"
        "mouse 470 205 2\nwait 2\nmouse 470 205 0\nwait 2\nmouse 600 450\nwait 2\n"
        "shot dragged.png\nkey Esc\nkey y\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    Screenshot dragged = run.shot("dragged.png");
    ASSERT_FALSE(dragged.empty());
    // The vertex's cross now at screen (480, 208), the old place empty.
    EXPECT_EQ(dragged.at(480, 208), 10);
    EXPECT_EQ(dragged.at(482, 210), 10);
    EXPECT_EQ(dragged.at(422, 142), 0);
    EXPECT_EQ(dragged.at(420, ROW_LINE0), 0);
}

TEST(EditorScreen, MenuBarClickAndPressDragRelease) {
    // Left press on "File" (x < 60 of the bar), held down to its second entry "Quit  Esc"
    // (rows from y 27, 10 apart) and released there: the editor quits. Were the menu not
    // opened or not chosen from, the script would run dry and the exit code be 3.
    EditorRun run =
        run_fixture("key 1\nwait 2\nmouse 30 8 1\nmouse 40 40 1\nwait 1\nmouse 40 40 0\n");
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(run.result.err, "");
}

TEST(EditorScreen, SoftPointerWithoutMouse) {
    // Without a mouse driver the editor draws its own XOR arrow at the pointer; the arrow
    // keys move it 7 pixels and the hit test follows it.
    EditorRun run = run_fixture(
        "key 1\nkey l\nwait 2\nshot centre.png\n"
        "key Down\nkey Down\nkey Down\nwait 2\nshot down.png\nkey Esc\n",
        "nomouse\n");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    Screenshot centre = run.shot("centre.png");
    Screenshot down = run.shot("down.png");
    ASSERT_FALSE(centre.empty() || down.empty());
    // The arrow's strokes from (320, 240): down 11, and diagonally to (+8, +8).
    EXPECT_EQ(centre.at(320, 240), 15);
    EXPECT_EQ(centre.at(320, 250), 15);
    EXPECT_EQ(centre.at(326, 246), 15);
    // 21 pixels lower the arrow stands at (320, 261), 1 pixel from line 3 (two-sided, 7),
    // which is highlighted: XOR 14 turns 7 into 9 and black next to it into 14.
    // (Its vertical stroke lies on the highlighted line's side tick; the diagonal does not.)
    EXPECT_EQ(down.at(320, 240), 0);
    EXPECT_EQ(down.at(326, 267), 15);
    EXPECT_EQ(down.at(PROBE_X, ROW_LINE3), 7 ^ 14);
    EXPECT_EQ(down.at(PROBE_X, ROW_LINE3 - 1), 14);
}

TEST(EditorScreen, Freedoom2Map01InEachMode) {
    std::string dir = fixture_temp_dir();
    ProgramResult r = run_plotwerk(dir, {"-main", freedoom_path("freedoom2.wad")}, "E 1\nQ\n",
                                   "key Esc\nwait 2\nshot things.png\nkey l\nwait 2\n"
                                   "shot lines.png\nkey s\nwait 2\nshot sectors.png\nkey Esc\n");
    if (r.out.find("no exist") != std::string::npos) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto count = [](const Screenshot& s, int colour) {
        int n = 0;
        for (int y = 17; y < 469; ++y) {
            for (int x = 0; x < 640; ++x) {
                n += s.at(x, y) == colour;
            }
        }
        return n;
    };
    Screenshot things = read_screenshot(dir + "/things.png");
    Screenshot lines = read_screenshot(dir + "/lines.png");
    Screenshot sectors = read_screenshot(dir + "/sectors.png");
    ASSERT_FALSE(things.empty() || lines.empty() || sectors.empty());
    // MAP01 has tagged specials (doors and lifts with tags): 13 shows only in lines mode,
    // and sectors mode marks sectors with a tag or a type in 10 and 11.
    EXPECT_GT(count(lines, 13), 20);
    EXPECT_GT(count(lines, 15), 1000);
    EXPECT_GT(count(lines, 7), 1000);
    EXPECT_GT(count(sectors, 10) + count(sectors, 11), 20);
    EXPECT_EQ(count(sectors, 13), 0);
    // Things in their class colours: more than just the line colours.
    int thing_colours = 0;
    for (int c : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}) {
        thing_colours += count(things, c) > 0;
    }
    EXPECT_GE(thing_colours, 3);
}

}  // namespace
