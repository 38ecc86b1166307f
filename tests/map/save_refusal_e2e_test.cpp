// Saving over the main WAD is refused with a word of why, in the real program: the name
// typed in the save dialog brings a message box before the dialog comes again.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "ui/screen_probe.h"

namespace {

Screen as_screen(const Screenshot& shot) {
    return Screen(shot.index.begin(), shot.index.end());
}

TEST(SaveRefusal, TheMainWadsNameIsRefusedWithAMessage) {
    std::string dir = fixture_temp_dir();
    WadFixture wad("IWAD");
    wad.marker("MAP01")
        .lump("THINGS", things_bytes({{0, 0, 90, 1, 7}}))
        .lump("LINEDEFS", {})
        .lump("SIDEDEFS", {})
        .lump("VERTEXES", {})
        .lump("SECTORS", {});
    wad.write(dir + "/main.wad");
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n",
                                   "key Esc\n"
                                   "key F2\ntext main.wad\nkey Enter\nwait 2\nshot refused.png\n"
                                   "key Space\nwait 2\nshot again.png\n"
                                   "key Esc\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Screenshot refused = read_screenshot(dir + "/refused.png");
    Screenshot again = read_screenshot(dir + "/again.png");
    ASSERT_FALSE(refused.empty() || again.empty());
    // The message box, white text on grey at (200, 238).
    gfx_open();
    EXPECT_EQ(refused.at(190, 220), 15);
    EXPECT_TRUE(text_at(as_screen(refused), 200, 238, "MAIN.WAD is the main WAD", 15));
    // One key later the dialog is back with the name still in it; Esc cancels it.
    EXPECT_TRUE(text_at(as_screen(again), 273, 246, "MAIN.WAD", 15));
    EXPECT_EQ(read_text_file(dir + "/main.wad").size(), std::size_t{12 + 10 + 6 * 16});
}

}  // namespace
