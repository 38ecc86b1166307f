// The process runner: exit codes and output of a real program, the time limit, the poll's
// kill, a program that is not there, and the last lines shown in message boxes.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_fixture.h"

namespace {

struct PollCount {
    int calls = 0;
    int stop_after = -1;
};

bool count_polls(void* context) {
    auto* count = static_cast<PollCount*>(context);
    ++count->calls;
    return count->stop_after < 0 || count->calls < count->stop_after;
}

}  // namespace

TEST(Process, ExitCodeAndBothStreamsInOrder) {
    const std::string dir = fixture_temp_dir();
    // The arguments arrive as given, a blank and a quote inside one of them included.
    const std::string script =
        stand_in(dir, "talk", "echo out \"$1\"\necho err \"$2\" >&2\nexit 7\n");
    PollCount polls;
    const ProcessResult r = process_run({script, "a b", "it's"}, 5000, count_polls, &polls);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timed_out);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.exit_code, 7);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.output, "out a b\nerr it's\n");
}

TEST(Process, TimeLimitAndPollKillTheWholeGroup) {
    const std::string dir = fixture_temp_dir();
    // The script's own child (sleep) holds the pipe too: the run must still end at once.
    const std::string hang = stand_in(dir, "hang", "echo started\nsleep 30\n");
    auto start = std::chrono::steady_clock::now();
    ProcessResult r = process_run({hang}, 300, nullptr, nullptr);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(r.output, "started\n");

    PollCount polls{0, 3};
    start = std::chrono::steady_clock::now();
    r = process_run({hang}, 0, count_polls, &polls);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(polls.calls, 3);
    EXPECT_LT(seconds, 5.0);
}

TEST(Process, MissingProgramIsNotStarted) {
    ProcessResult r = process_run({"plotwerk-no-such-program"}, 1000, nullptr, nullptr);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.failure, "plotwerk-no-such-program not found");
    r = process_run({"/nonexistent/zdbsp"}, 1000, nullptr, nullptr);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(process_find("/nonexistent/zdbsp"), "");
    // A name is looked up in PATH; /bin/sh is on every system the tests run on.
    EXPECT_NE(process_find("sh"), "");
}

TEST(Process, LastLines) {
    struct Case {
        std::string output;
        int count;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 3, {}},
        {"one\ntwo\nthree\nfour\n", 2, {"three", "four"}},
        {"one\n\n\ntwo", 5, {"one", "two"}},
        // Progress lines rewritten with carriage returns show their last state.
        {"BSP: 1%\rBSP: 50%\rBSP: 100%\r\nerror here\n", 5, {"BSP: 100%", "error here"}},
        {"tab\there 0123456789\n", 1, {"tab here 0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process_last_lines(c.output, c.count, 10), c.lines) << c.output;
    }
}
