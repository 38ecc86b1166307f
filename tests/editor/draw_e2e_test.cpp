// Drawing through the real executable: a room and a corridor joined to it, drawn with the
// grid on, a player start put in, saved; zdbsp builds its nodes and the game plays it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/drawing_check.h"
#include "support/game_demo.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

namespace {

TEST(DrawEndToEnd, RoomAndCorridorAreSavedBuildNodesAndPlay) {
    if (!fs::exists(freedoom_path("freedoom2.wad"))) {
        GTEST_SKIP() << "freedoom2.wad is not installed";
    }
    std::string dir = fixture_temp_dir();
    // Scale 1/8 on (0, 0): screen (320 + x / 8, 240 - y / 8) shows map (x, y). Grid 64.
    const std::string script =
        "key g g g\nwait 2\n"
        // The room (0, 0) - (512, 512), closed on its first point.
        "mouse 320 240\nwait 2\nkey Space\n"
        "mouse 320 176\nkey Space\nmouse 384 176\nkey Space\nmouse 384 240\nkey Space\n"
        "mouse 320 240\nkey Space\nwait 2\n"
        // The corridor out of its east wall and back onto it: y 192 to 320, out to x 768.
        "mouse 384 216\nwait 2\nkey Space\n"
        "mouse 416 216\nkey Space\nmouse 416 200\nkey Space\nmouse 384 200\nkey Space\nwait 2\n"
        // A player 1 start in the room, then save and leave.
        "mouse 352 208\nwait 2\nkey Ins\nwait 2\n"
        "key F2\nwait 2\nkey Enter\nwait 2\n"
        "key Esc\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "freedoom2.wad"}, "Q\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string saved = dir + "/MAP01.WAD";
    WadRead wad = wad_read_file(saved);
    ASSERT_TRUE(wad.valid) << r.out << r.err;
    // The room's 4 walls, the east one split in 3 where the corridor meets it, the
    // corridor's 3 walls; the two sectors meet on the two-sided middle piece.
    EXPECT_EQ(wad.lump("LINEDEFS").size(), 9u * 14);
    EXPECT_EQ(wad.lump("SIDEDEFS").size(), 10u * 30);
    EXPECT_EQ(wad.lump("SECTORS").size(), 2u * 26);
    EXPECT_EQ(wad.lump("THINGS").size(), 1u * 10);

    ASSERT_TRUE(zdbsp_builds(saved, dir + "/NODES.WAD")) << "zdbsp failed";
    ASSERT_TRUE(fs::exists(dir + "/NODES.WAD"));
    const GameEnd game = game_finish(game_start("/usr/games/chocolate-doom",
                                                freedoom_path("freedoom2.wad"),
                                                dir + "/NODES.WAD", "MAP01", dir + "/game"));
    EXPECT_TRUE(game.ended) << "chocolate-doom did not end:\n" << game.log;
    EXPECT_TRUE(game.played) << game.log;
    fs::remove_all(dir);
}

}  // namespace
