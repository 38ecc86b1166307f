// The editor's commands in the real program on freedoom2.wad: inserting, the quit question,
// saving to the offered file and reading the file back, and choosing another map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx.h"
#include "support/wad_fixture.h"
#include "support/run_program.h"
#include "support/script_input.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// A screenshot as a Screen for the text checks, which draw in memory only.
Screen shot_screen(const std::string& path) {
    Screenshot shot = read_screenshot(path);
    return Screen(shot.index.begin(), shot.index.end());
}

TEST(CommandsE2e, InsertAskBeforeQuittingSaveAndQuitWithoutAQuestion) {
    if (!std::filesystem::exists(FREEDOOM2)) {
        GTEST_SKIP() << FREEDOOM2 << " is missing";
    }
    std::string dir = fresh_dir("save");
    // The new map is centred on (0, 0); at scale 1 the pointer at (330, 230) is (10, 10).
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n",
                                   "key 1\n"
                                   "mouse 330 230\n"
                                   "key Ins\n"
                                   "key Esc\n"
                                   "shot question.png\n"
                                   "key n\n"
                                   "key F2\n"
                                   "shot save.png\n"
                                   "key Enter\n"
                                   "wait 2\n"
                                   "shot saved.png\n"
                                   "key Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;

    ScriptedInput in("wait 1\n");   // the text checks draw in memory
    gfx_open();
    Screen question = shot_screen(dir + "/question.png");
    ASSERT_FALSE(question.empty());
    EXPECT_TRUE(text_at(question, 200, 228, "Quit without save?", 15));
    EXPECT_TRUE(text_at(question, 200, 246, "Y confirm, other key cancel", 14));
    Screen saved = shot_screen(dir + "/saved.png");
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(text_at(saved, 20, 472, "Mode Things on MAP01", 0));

    WadRead wad = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(wad.valid) << "the offered name is MAP01.WAD";
    std::vector<uint8_t> things = wad.lump("THINGS");
    ASSERT_EQ(things.size(), 10u);
    EXPECT_EQ(things[0] | (things[1] << 8), 10);
    EXPECT_EQ(things[2] | (things[3] << 8), 10);
}

TEST(CommandsE2e, ChooseMapLoadsTheChosenOneWithoutAskingOnAnUnchangedMap) {
    if (!std::filesystem::exists(FREEDOOM2)) {
        GTEST_SKIP() << FREEDOOM2 << " is missing";
    }
    std::string dir = fresh_dir("choose");
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n",
                                   "key e\n"
                                   "text map12\n"
                                   "key Enter\n"
                                   "key l\n"
                                   "wait 2\n"
                                   "shot map12.png\n"
                                   "key Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    ScriptedInput in("wait 1\n");
    gfx_open();
    Screen s = shot_screen(dir + "/map12.png");
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(text_at(s, 20, 472, "Mode Lines on MAP12", 0));
    // Its lines fill the view: white one-sided and grey two-sided walls.
    int walls = colour_count(s, 0, 17, 639, 468, 15) + colour_count(s, 0, 17, 639, 468, 7);
    EXPECT_GT(walls, 2000);
}

}  // namespace
