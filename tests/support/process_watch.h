// Watching processes that the code under test starts: the pid a stand-in wrote, whether a
// process has died, and waiting for that as an event.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

// The pid written in `path` (a stand-in's `echo $$ > path`), -1 while it holds no whole
// line yet.
inline pid_t pid_in_file(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || in.eof()) {
        return -1;   // no file, or the line's end not written yet
    }
    const long pid = std::strtol(line.c_str(), nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : -1;
}

// Waits up to `seconds` for `path` to hold a pid; -1 when it never came.
inline pid_t wait_for_pid_file(const std::string& path, int seconds) {
    for (int hundredths = 0; hundredths <= seconds * 100; ++hundredths) {
        const pid_t pid = pid_in_file(path);
        if (pid > 0) {
            return pid;
        }
        usleep(10000);
    }
    return -1;
}

// Whether the process has died: it is gone, or a zombie that nobody has reaped yet (an
// orphan waits for whoever adopts it, which may never reap it inside a container).
inline bool process_dead(pid_t pid) {
    if (::kill(pid, 0) != 0) {
        return errno == ESRCH;
    }
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "PID (NAME) STATE ...": the name may hold blanks and parentheses; the state follows
    // the last ")".
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) {
        return !in.good();   // it went between the kill and the read
    }
    const char state = stat[close + 2];
    return state == 'Z' || state == 'X';
}

// Waits up to `seconds` for the process to die; false when it still lives then.
inline bool wait_process_dead(pid_t pid, int seconds) {
    for (int hundredths = 0; hundredths <= seconds * 100; ++hundredths) {
        if (process_dead(pid)) {
            return true;
        }
        usleep(10000);
    }
    return false;
}
