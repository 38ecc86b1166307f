// What the targets that give the WAD reader a file of arbitrary bytes share: the fatal path
// leaving the input in place of ending the process, a quiet standard output, and the input
// written where the reader opens it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/fatal.h"

// Thrown by the fatal hook; the target catches it around the calls that may reach it.
struct FatalReached {};

// The fatal path ends the process; here it leaves the input instead.
inline void fuzz_leave_input(const char*) {
    throw FatalReached{};
}

// Standard output to /dev/null (the merge's progress lines, which the fuzzer does not
// need) and the fatal path to fuzz_leave_input; false when /dev/null does not open.
inline bool fuzz_quiet_start() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return false;
    }
    fatal_hook = fuzz_leave_input;
    return true;
}

// A path of this process's own under /tmp: "/tmp/plotwerk-<name>-<pid><ending>".
inline std::string fuzz_temp_path(const char* name, const char* ending = "") {
    return std::string("/tmp/plotwerk-") + name + "-" + std::to_string(::getpid()) + ending;
}

// Writes the fuzzer's bytes to `path`; false when the file does not open.
inline bool fuzz_write_file(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}
