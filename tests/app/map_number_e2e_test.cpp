// Map numbers that name no map the game knows are refused at the console and in the
// open-map dialog. Without the refusal "C -5" made a map named MAP0-4: saved and merged,
// its lumps followed no marker the directory knows and replaced MAP01's.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "ui/screen_probe.h"

namespace {

constexpr const char* REFUSAL = "map numbers run from 0 to 99\n";

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

Screen as_screen(const Screenshot& shot) {
    return Screen(shot.index.begin(), shot.index.end());
}

TEST(MapNumber, NumbersOutsideZeroToNinetyNineAreRefusedAtTheConsole) {
    struct Case {
        const char* wad;
        const char* lines;    // console lines, each refused
        const char* edited;   // the map "C 99" then creates
    };
    const Case cases[] = {
        {"freedoom2.wad", "C -5\nC 100\nE 123456\nE -1\n", "MAP99"},
        {"freedoom1.wad", "C 100\nE -7\n", "E9M9"},
    };
    for (const Case& c : cases) {
        std::string dir = fixture_temp_dir();
        // The start's new map is left at once; the refused lines start no editing period,
        // so the next period is the one of "C 99".
        ProgramResult r = run_plotwerk(dir, {"-main", c.wad}, std::string(c.lines) + "C 99\nQ\n",
                                       "key Esc\nwait 2\nshot edited.png\nkey Esc\n");
        ASSERT_EQ(r.exit_code, 0) << c.wad << r.err;
        EXPECT_EQ(count_of(r.out, REFUSAL), count_of(c.lines, "\n")) << c.wad << r.out;
        Screenshot shot = read_screenshot(dir + "/edited.png");
        ASSERT_FALSE(shot.empty()) << c.wad;
        gfx_open();
        EXPECT_TRUE(text_at(as_screen(shot), 20, 472,
                            std::string("Mode Things on ") + c.edited, 0))
            << c.wad;
    }
}

TEST(MapNumber, FreeTextInTheOpenMapDialogNamesOnlyRealMapNames) {
    // Without a WAD there are no markers, so the dialog takes free text.
    std::string dir = fixture_temp_dir();
    ProgramResult r = run_plotwerk(dir, {"-main", "none.wad"}, "Q\n",
                                   "key e\ntext map99999\nkey Enter\nwait 2\nshot wrapped.png\n"
                                   "key e\ntext map07\nkey Enter\nwait 2\nshot seven.png\n"
                                   "key Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Screenshot wrapped = read_screenshot(dir + "/wrapped.png");
    Screenshot seven = read_screenshot(dir + "/seven.png");
    ASSERT_FALSE(wrapped.empty() || seven.empty());
    gfx_open();
    EXPECT_TRUE(text_at(as_screen(wrapped), 20, 472, "Mode Things on MAP01", 0));
    EXPECT_TRUE(text_at(as_screen(seven), 20, 472, "Mode Things on MAP07", 0));
}

}  // namespace
