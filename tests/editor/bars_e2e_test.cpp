// The menu bar and the status line stay readable under the XOR drawings of the map: a
// selected, highlighted line that runs through both bars leaves their pixels as they are.
//
// The fixture holds one line from (0, -400) to (0, 400). At scale 1 with the view on (0, 0)
// it is screen column 320 from row -160 to row 640, through the menu bar (rows 0-16) and the
// status line (rows 469-479).
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"

namespace {

void write_fixture(const std::string& path) {
    WadFixture wad("IWAD");
    Bytes vertexes;
    put16(vertexes, 0);
    put16(vertexes, -400);
    put16(vertexes, 0);
    put16(vertexes, 400);
    // v1, v2, flags, type, tag, side1, side2
    Bytes lines = lines_bytes({{0, 1, 1, 0, 0, 0, -1}});
    Bytes sides = sides_bytes({{0, 0, "-", "-", "STARTAN3", 0}});
    Bytes sectors = sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}});
    wad.marker("MAP01")
        .lump("THINGS", things_bytes({{64, 0, 90, 1, 7}}))
        .lump("LINEDEFS", lines)
        .lump("SIDEDEFS", sides)
        .lump("VERTEXES", vertexes)
        .lump("SECTORS", sectors);
    wad.write(path);
}

// Whether the two shots agree on every pixel of both bars, the coordinate readout aside
// (it follows the pointer). Reports the first pixel that differs.
testing::AssertionResult bars_alike(const Screenshot& a, const Screenshot& b) {
    for (int y = 0; y < 480; ++y) {
        if (y == 17) {
            y = 469;
        }
        for (int x = 0; x < 640; ++x) {
            bool readout = y >= 4 && y <= 12 && x >= 470 && x <= 590;
            if (!readout && a.at(x, y) != b.at(x, y)) {
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                   << a.at(x, y) << ", not " << b.at(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(EditorBars, SelectionAndHighlightLeaveTheBarsAlone) {
    std::string dir = fixture_temp_dir();
    write_fixture(dir + "/main.wad");
    // "1" zooms to scale 1 about the pointer at the centre; in lines mode the pointer is on
    // the line, which is highlighted; "m" twice selects it (the band closes at once). "c"
    // clears the selection and the pointer moves off the line, so no highlight remains.
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n",
                                   "key Esc\n"
                                   "mouse 320 240\nkey 1\nkey l\nwait 2\nshot plain.png\n"
                                   "key m\nwait 2\nkey m\nwait 2\nshot chosen.png\n"
                                   "key c\nmouse 100 240\nwait 2\nshot cleared.png\n"
                                   "key Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Screenshot plain = read_screenshot(dir + "/plain.png");
    Screenshot chosen = read_screenshot(dir + "/chosen.png");
    Screenshot cleared = read_screenshot(dir + "/cleared.png");
    ASSERT_FALSE(plain.empty() || chosen.empty() || cleared.empty());

    // The line is drawn, highlighted in the first shot and selected in the second.
    EXPECT_EQ(cleared.at(320, 100), 15);
    EXPECT_NE(plain.at(320, 100), 15);
    EXPECT_NE(chosen.at(320, 100), plain.at(320, 100));

    // Under the line, in both bars, the bars' own pixels.
    EXPECT_TRUE(bars_alike(plain, cleared));
    EXPECT_TRUE(bars_alike(chosen, cleared));
    EXPECT_EQ(chosen.at(320, 2), cleared.at(320, 2));
    EXPECT_EQ(chosen.at(320, 475), cleared.at(320, 475));
}

}  // namespace
