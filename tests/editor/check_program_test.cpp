// The checker in the real program on freedoom2.wad MAP01: F10 runs the texture check and
// shows its first report, Esc leaves it for the map, Alt+C opens the menu under its title
// in the bar and shows the counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"

namespace {

int count_in(const Screenshot& shot, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            n += shot.at(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

TEST(CheckProgram, ReportsAndCountsOnFreedoomMap01) {
    std::FILE* probe = std::fopen(freedoom_path("freedoom2.wad").c_str(), "rb");
    if (probe == nullptr) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    std::fclose(probe);
    std::string dir = fixture_temp_dir();
    // MAP01's first texture report: "Line 50, Side 76 has no Mid texture" over
    // "Use texture GRAYBIG?", 40 characters wide, so the box spans (149, 204)-(491, 277).
    // The first editing period is the empty map of the start-up; Esc leaves it for "E 1".
    const char* script =
        "key Esc\n"
        "key F10\nkey 4\nwait 2\nshot report.png\n"
        "key Esc\nwait 4\nshot after.png\n"
        "key Alt+C\nwait 2\nshot menu.png\nkey 1\nwait 2\nshot counts.png\nkey Enter\nwait 2\n"
        "key Esc\n";
    ProgramResult r = run_plotwerk(dir, {"-main", freedoom_path("freedoom2.wad")}, "E 1\nQ\n",
                                   script);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    Screenshot report = read_screenshot(dir + "/report.png");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.at(149, 204), 15);
    EXPECT_EQ(report.at(491, 277), 8);
    EXPECT_GT(count_in(report, 159, 222, 447, 229, 15), 100);   // the first message
    EXPECT_GT(count_in(report, 159, 232, 319, 239, 15), 50);    // "Use texture GRAYBIG?"
    EXPECT_GT(count_in(report, 159, 252, 431, 259, 14), 100);   // the key line

    // Esc: the map is drawn again, centred on the line; no report box is left.
    Screenshot after = read_screenshot(dir + "/after.png");
    ASSERT_FALSE(after.empty());
    EXPECT_LT(count_in(after, 150, 205, 490, 276, 7), 2000);

    // Alt+C: the menu hangs under the bar at (282, 19) with no title row.
    Screenshot menu = read_screenshot(dir + "/menu.png");
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.at(282, 19), 15);
    EXPECT_GT(count_in(menu, 292, 27, 299, 34, 15), 5);   // "1" of the first item

    Screenshot counts = read_screenshot(dir + "/counts.png");
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.at(195, 195), 15);
    EXPECT_EQ(counts.at(430, 280), 8);
    EXPECT_GT(count_in(counts, 215, 215, 407, 262, 0), 200);   // five lines of black text
}

}  // namespace
