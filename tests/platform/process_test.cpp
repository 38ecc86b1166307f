// The process runner: exit codes and output of a real program, the time limit, the poll's
// and the stop hook's kill, the helpers a program leaves behind, a program that is not
// there, and the last lines shown in message boxes.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process_watch.h"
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

// A program that starts a helper, says so and waits: the helper's pid in helper.pid,
// "started" in its output before that.
std::string helper_starter(const std::string& dir, const std::string& name,
                           const std::string& then) {
    return stand_in(dir, name,
                    "echo started\nsleep 1000 &\necho $! > " + dir + "/helper.pid\n" + then);
}

// Whether the helper has started; the poll and the stop hook below wait for it.
std::string helper_file;

struct Watch {
    bool running_inside = false;   // process_running() as the poll saw it
};

bool stop_once_helper_runs(void* context) {
    static_cast<Watch*>(context)->running_inside = process_running();
    return pid_in_file(helper_file) < 0;
}

bool hook_once_helper_runs() {
    return pid_in_file(helper_file) > 0;
}

}  // namespace

TEST(Process, ExitCodeAndBothStreamsInOrder) {
    const std::string dir = fixture_temp_dir();
    // The arguments arrive as given, a blank and a quote inside one of them included.
    const std::string script =
        stand_in(dir, "talk", "echo out \"$1\"\necho err \"$2\" >&2\nexit 7\n");
    PollCount polls;
    const ProcessResult r = process_run({script, "a b", "it's"}, 5000, count_polls, &polls);
    EXPECT_TRUE(r.status.ok);
    EXPECT_FALSE(r.timed_out);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.exit_code, 7);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.output, "out a b\nerr it's\n");
}

TEST(Process, TimeLimitAndPollKill) {
    const std::string dir = fixture_temp_dir();
    const std::string hang = stand_in(dir, "hang", "exec sleep 1000\n");
    ProcessResult r = process_run({hang}, 300, nullptr, nullptr);
    EXPECT_TRUE(r.timed_out);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_EQ(r.signal, SIGKILL);

    PollCount polls{0, 3};
    r = process_run({hang}, 0, count_polls, &polls);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(polls.calls, 3);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_FALSE(process_running());
}

// However the run ends (the poll, the stop hook, or the program by itself), the helper it
// started is ended with it, even though it still holds the output pipe.
TEST(Process, NoHelperOutlivesTheRun) {
    const std::string dir = fixture_temp_dir();
    helper_file = dir + "/helper.pid";
    struct Case {
        const char* how;
        std::string then;             // what the program does after starting its helper
        ProcessPoll poll;
        bool (*hook)();
        bool cancelled, interrupted;  // what the result says
        int exit_code;
    } cases[] = {
        {"poll", "wait\n", stop_once_helper_runs, nullptr, true, false, -1},
        {"stop hook", "wait\n", nullptr, hook_once_helper_runs, false, true, -1},
        {"by itself", "exit 4\n", nullptr, nullptr, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::remove(helper_file.c_str());
        const std::string program = helper_starter(dir, "starter", c.then);
        Watch watch;
        process_stop_hook = c.hook;
        const ProcessResult r = process_run({program}, 0, c.poll, &watch);
        process_stop_hook = nullptr;
        EXPECT_TRUE(r.status.ok);
        EXPECT_EQ(r.cancelled, c.cancelled);
        EXPECT_EQ(r.interrupted, c.interrupted);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.output, "started\n");
        EXPECT_FALSE(process_running());
        if (c.cancelled) {
            EXPECT_TRUE(watch.running_inside);
        }
        const pid_t helper = pid_in_file(helper_file);
        ASSERT_GT(helper, 0);
        EXPECT_TRUE(wait_process_dead(helper, 60));
        if (!process_dead(helper)) {
            ::kill(helper, SIGKILL);
        }
    }
}

TEST(Process, StopHookBeforeTheStartStartsNothing) {
    const std::string dir = fixture_temp_dir();
    const std::string marker = dir + "/ran";
    const std::string program = stand_in(dir, "marker", "touch " + marker + "\n");
    process_stop_hook = [] { return true; };
    const ProcessResult r = process_run({program}, 0, nullptr, nullptr);
    process_stop_hook = nullptr;
    EXPECT_FALSE(r.status.ok);
    EXPECT_TRUE(r.interrupted);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Process, MissingProgramIsNotStarted) {
    ProcessResult r = process_run({"plotwerk-no-such-program"}, 1000, nullptr, nullptr);
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.message, "plotwerk-no-such-program not found");
    r = process_run({"/nonexistent/zdbsp"}, 1000, nullptr, nullptr);
    EXPECT_FALSE(r.status.ok);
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
