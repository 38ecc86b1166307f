// What the benchmarks around a whole open or save need: standard output kept quiet while
// the merge prints its progress lines, and a stopwatch in seconds.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "map/writer.h"

// Standard output goes to /dev/null while it lives, so the report stays readable.
struct QuietStdout {
    int saved = -1;   // the descriptor standard output had before, put back at the end
    QuietStdout() {
        std::fflush(stdout);
        saved = ::dup(1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
};

// Seconds from `start` to now on the steady clock.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A save whose report lines the benchmark does not print.
inline WriteStatus bench_map_write(const std::string& name) {
    Report report;
    return map_write(name, report);
}
