// The texture browser in the real program on freedoom2.wad MAP01: what the mouse wheel does
// while the browser is open stays the browser's once it closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"

namespace fs = std::filesystem;

namespace {

// A quick turn of the wheel in the browser, then Esc: the map behind it is shown as it was,
// at the same scale, with none of the turn's notches left over to zoom it.
TEST(BrowserE2e, AWheelTurnInTheBrowserLeavesTheMapsScaleAlone) {
    if (!fs::exists(freedoom_path("freedoom2.wad"))) {
        GTEST_SKIP() << "freedoom2.wad is not installed";
    }
    const std::string dir = fresh_dir("browser_wheel");
    fs::create_symlink(freedoom_path("freedoom2.wad"), dir + "/freedoom2.wad");
    const std::string script =
        "key e\ntext map01\nkey Enter\nkey l\nmouse 330 300\nwait 3\n"
        "shot " + dir + "/before.png\n"
        "key b\nwait 2\nwheel -3\nwait 2\nkey Esc\nwait 3\n"
        "shot " + dir + "/after.png\nkey Esc\n";
    const ProgramResult r = run_plotwerk(dir, {"-main", "freedoom2.wad"}, "E 1\nQ\n", script);
    const Screenshot before = read_screenshot(dir + "/before.png");
    const Screenshot after = read_screenshot(dir + "/after.png");
    ASSERT_FALSE(before.empty()) << r.out << r.err;
    ASSERT_FALSE(after.empty()) << r.out << r.err;
    // The map's area, below the menu bar and above the panels (the status line's memory
    // figure is the machine's and may change between the shots).
    int differ = 0;
    for (int y = 20; y < 380; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            differ += before.at(x, y) != after.at(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
