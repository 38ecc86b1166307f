// Running another program (a node builder, a source port): started from an argument
// vector with posix_spawn, never through a shell, its standard output and error captured
// together, bounded by a time limit and killed on the caller's demand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/status.h"

// What became of one run.
struct ProcessResult {
    Status status;             // ok: the program was found and started; else why it could
                               //   not be (empty when a signal came before the start)
    bool timed_out = false;    // killed when the time limit ran out
    bool cancelled = false;    // killed because the poll asked for it
    bool interrupted = false;  // killed (or, when it said so before the start, never
                               //   started) because process_stop_hook said this program ends
    int exit_code = -1;        // its exit status when it exited by itself, else -1
    int signal = 0;            // the signal that ended it, else 0
    std::string output;        // standard output and error as they came, at most the last
                               //   PROCESS_OUTPUT_KEEP bytes
};

// The most output a run keeps: the tail, which is where a program says what went wrong.
constexpr std::size_t PROCESS_OUTPUT_KEEP = 64 * 1024;

// Called about every 20 ms while the program runs; returning false kills it. The caller
// keeps its window alive here.
using ProcessPoll = bool (*)(void* context);

// Asked at every poll of a running program, before the caller's poll: true kills it
// (ProcessResult::interrupted). The editor answers whether a signal came that ends this
// program, so that no program it started outlives it. None by default.
extern bool (*process_stop_hook)();

// Runs argv[0] (a path, or a name looked up with process_find) with the arguments, standard
// input from /dev/null, in a process group of its own: whatever is left of the group is
// killed when the program ends, by itself or killed, so no helper it started outlives it.
// `time_limit_ms` <= 0 means no limit; `poll` may be null. Waits until the program has
// ended; never ends this program.
ProcessResult process_run(const std::vector<std::string>& argv, int time_limit_ms, ProcessPoll poll,
                          void* context);

// Whether process_run is waiting for a program now: true only inside its poll.
bool process_running();

// The executable file a program name reaches: the name itself when it holds a "/", else
// the first match in each folder of PATH and then /usr/games. "" when there is none.
std::string process_find(const std::string& program);

// The last `count` non-empty lines of a program's output, each at most `width` characters.
std::vector<std::string> process_last_lines(const std::string& output, int count, int width);

// The environment variable's value, or "" when it is not set.
std::string process_env(const char* name);
