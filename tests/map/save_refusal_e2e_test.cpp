// Saving over the main WAD, or into a file that cannot be read, is refused with a word of
// why, in the real program: the name typed in the save dialog brings a message box before
// the dialog comes again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// An existing WAD whose read fails is neither taken for a non-WAD to replace nor spliced:
// the dialog says why and comes again.
TEST(SaveRefusal, AFileThatCannotBeReadIsNoTargetAndSaysWhy) {
    std::string dir = fixture_temp_dir();
    WadFixture main("IWAD");
    main.marker("MAP01").lump("THINGS", things_bytes({{0, 0, 90, 1, 7}}));
    main.write(dir + "/main.wad");
    WadFixture mine;
    mine.marker("MAP01").lump("THINGS", things_bytes({{5, 5, 0, 1, 7}})).lump("MINE", Bytes{1});
    mine.write(dir + "/MAP01.WAD");
    const std::string before = read_text_file(dir + "/MAP01.WAD");
    // The main WAD's MAP01 is offered "MAP01.WAD"; its reads fail from the save on.
    ::setenv("PLOTWERK_FILE_FAIL", "eio:MAP01.WAD", 1);
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n",
                                   "key Esc\n"
                                   "key Ins\nkey F2\nkey Enter\nwait 2\nshot refused.png\n"
                                   "key Space\nwait 2\nshot again.png\n"
                                   "key Esc\nwait 2\nkey Esc\nkey y\n");
    ::unsetenv("PLOTWERK_FILE_FAIL");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
    Screenshot refused = read_screenshot(dir + "/refused.png");
    Screenshot again = read_screenshot(dir + "/again.png");
    ASSERT_FALSE(refused.empty() || again.empty());
    gfx_open();
    EXPECT_TRUE(text_at(as_screen(refused), 200, 238,
                        "MAP01.WAD cannot be read: Input/output error", 15));
    EXPECT_TRUE(text_at(as_screen(again), 273, 246, "MAP01.WAD", 15));
    EXPECT_EQ(read_text_file(dir + "/MAP01.WAD"), before);
    EXPECT_FALSE(std::filesystem::exists(dir + "/MAP01.BAK"));
}

}  // namespace
