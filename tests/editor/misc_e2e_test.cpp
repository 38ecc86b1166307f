// Sector shapes and the misc menu through the real program: on the start's new map F9 and
// Alt+O build a rectangle, stairs and a polygon at the pointer, Alt+I shows a free tag, and
// the saved map holds exactly the records the shapes make.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

TEST(MiscEndToEnd, ShapesFromTheKeysAndTheMenuBarAreSaved) {
    if (!fs::exists(freedoom_path("freedoom2.wad"))) {
        GTEST_SKIP() << "freedoom2.wad is not installed";
    }
    std::string dir = fixture_temp_dir();
    // The view starts at scale 1/8 on (0, 0): the screen point (400, 240) is the map point
    // (640, 0), and (320, 400) is (0, -1280).
    const std::string script =
        "key F9\nkey 1\nkey Enter Enter\nwait 2\n"                     // rectangle at (0, 0)
        "mouse 400 240\nwait 2\n"
        "key F9\nkey 3\nkey Enter Enter Enter Enter Enter Enter\nwait 2\n"   // 8 steps
        "mouse 320 400\nwait 2\n"
        "key Alt+O\nkey 2\nkey Enter Enter\nwait 2\n"                  // octagon
        "key Alt+I\nkey 1\nkey Space\nwait 2\n"                        // free tag: nothing changes
        "key F2\nkey y\nwait 2\nkey Enter\nwait 2\n"                   // no player 1: save anyway
        "key Esc\n";
    // The records as the editor wrote them, before a node builder renumbers the vertexes.
    ProgramResult r =
        run_plotwerk(dir, {"-main", "freedoom2.wad", "-nodebuilder", "none"}, "Q\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    WadRead wad = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(wad.valid) << r.out << r.err;
    // Rectangle 4 vertexes, 4 lines, 4 sides, 1 sector; stairs of 8 steps 18, 25, 32, 8;
    // octagon 8, 8, 8, 1.
    EXPECT_EQ(wad.lump("VERTEXES").size(), 30u * 4);
    EXPECT_EQ(wad.lump("LINEDEFS").size(), 37u * 14);
    EXPECT_EQ(wad.lump("SIDEDEFS").size(), 44u * 30);
    EXPECT_EQ(wad.lump("SECTORS").size(), 10u * 26);
    EXPECT_EQ(wad.lump("THINGS").size(), 0u);
    // The stairs begin at the fifth vertex: x0 = 640 - 64, y0 = 0 - 8 * 32.
    std::vector<uint8_t> v = wad.lump("VERTEXES");
    ASSERT_GE(v.size(), 20u);
    EXPECT_EQ(static_cast<int16_t>(v[16] | (v[17] << 8)), 576);
    EXPECT_EQ(static_cast<int16_t>(v[18] | (v[19] << 8)), -256);
    fs::remove_all(dir);
}
