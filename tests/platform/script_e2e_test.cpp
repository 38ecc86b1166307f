// The real executable driven by PLOTWERK_SCRIPT: a script that runs dry ends the run, shots
// are written as PNGs, bad scripts are refused, and the script goes on across editing
// periods.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/wad_fixture.h"
#include "support/run_program.h"

namespace {

// Each test takes a folder of its own, runs the program in it with console input and a pointer
// script, and judges the run from outside: by exit code, error text and the files left in the
// folder. Exit code 3 stands for more than one kind of script failure, so the tests that expect it
// also look for the message.
const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// Counts distinct palette indexes by ticking each off in a table: 0, 0, 7 gives 2, and an empty
// shot gives 0. Every index must be below 16, the size of the table.
int colour_count(const Screenshot& shot) {
    bool seen[16] = {};
    int count = 0;
    for (uint8_t c : shot.index) {
        if (!seen[c]) {
            seen[c] = true;
            ++count;
        }
    }
    return count;
}

TEST(ScriptE2e, ARunDryScriptEndsWithExitCodeThree) {
    std::string dir = fresh_dir("dry");
    // No key Esc here, unlike the script that ends with exit code 0 below.
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n", "mouse 10 10\nwait 5\n");
    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_NE(r.err.find("script ended\n"), std::string::npos) << r.err;
}

TEST(ScriptE2e, ShotsAreWrittenAndTheScriptGoesOnAcrossEditingPeriods) {
    std::string dir = fresh_dir("shot");
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "C 2\nQ\n",
                                   "# the first period\n"
                                   "wait 4\n"
                                   "shot first.png\n"
                                   "key Esc\n"
                                   "# the second, after the console's C 2\n"
                                   "wait 4\n"
                                   "shot second.png\n"
                                   "key Esc\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* name : {"first.png", "second.png"}) {
        Screenshot shot = read_screenshot(dir + "/" + name);
        // Stops the test before an empty shot reaches the size and colour checks.
        ASSERT_FALSE(shot.empty()) << name << " missing or not in palette colours";
        EXPECT_EQ(shot.width, GFX_WIDTH);
        EXPECT_EQ(shot.height, GFX_HEIGHT);
        // A picture filled with a single colour counts 1 and fails.
        EXPECT_GE(colour_count(shot), 2) << name << " is blank";
    }
}

TEST(ScriptE2e, BadScriptsAreRefusedBeforeAnythingIsRead) {
    std::string dir = fresh_dir("bad");
    // The first line is valid and the second is not, so the message must count lines from 1.
    ProgramResult r =
        run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n", "key Esc\nkey Escape\nshot x.png\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("line 2: unknown key \"Escape\""), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
}

TEST(ScriptE2e, AMissingScriptFileIsReported) {
    std::string dir = fresh_dir("missing");
    // The variable names a file relative to the run's folder that is not there.
    FinishedProgram r = finish_plotwerk(
        start_plotwerk(dir, {"-main", FREEDOOM2}, "", "", {"PLOTWERK_SCRIPT=nowhere.txt"}), 60);
    // A dry or refused script gives the same code; the file name and "cannot open" tell this case
    // apart.
    EXPECT_EQ(r.exit_code, 3);
    const std::string& err = r.err;
    EXPECT_NE(err.find("nowhere.txt"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

}  // namespace
