// The process runner: posix_spawn with an argument vector, one pipe for standard output
// and error, a poll loop that reads it, checks the clock and asks the caller whether to go on.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

// Finds an executable, starts it in its own process group with its output on a pipe, and collects
// that output until it ends or is killed. process_run resolves the name through process_find,
// spawns the child, then alternates between draining the pipe, checking for exit and asking
// whether to stop. What it read goes through keep_tail into the result, and record_status fills in
// how the child ended. process_last_lines works separately on such output, cutting it down to
// short printable lines.
extern char** environ;

namespace {

constexpr int POLL_INTERVAL_MS = 20;

bool running = false;   // process_run waits for a program

bool is_executable_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Appends first and trims the front after, so the newest bytes survive. With 65,000 bytes held, a
// read of 4,096 gives 69,096, and the oldest 3,560 go to leave 65,536.
void keep_tail(std::string& output, const char* data, std::size_t size) {
    output.append(data, size);
    if (output.size() > PROCESS_OUTPUT_KEEP) {
        output.erase(0, output.size() - PROCESS_OUTPUT_KEEP);
    }
}

// Reads what the pipe holds now; false at its end (every writer has closed it).
bool drain(int fd, std::string& output) {
    // The loop ends only when a read returns no data, so the descriptor must be non-blocking;
    // otherwise it would hang here while the child is silent.
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            keep_tail(output, buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            return false;
        }
        // An empty pipe or an interrupted read means more may come; any other error counts as the
        // end.
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

// The program's state, leaving it unreaped: 1 ended, 0 still running, -1 not to be waited
// for (reaped elsewhere; this program never ignores SIGCHLD, so that does not happen).
int child_state(pid_t pid) {
    for (;;) {
        siginfo_t info {};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            return info.si_pid == pid ? 1 : 0;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

void record_status(ProcessResult& result, int status) {
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

}  // namespace

bool (*process_stop_hook)() = nullptr;

bool process_running() {
    return running;
}

std::string process_env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string process_find(const std::string& program) {
    if (program.empty()) {
        return "";
    }
    if (program.find('/') != std::string::npos) {
        return is_executable_file(program) ? program : "";
    }
    std::string folders = process_env("PATH");
    // Appended last, so a match in PATH wins. An unset PATH leaves an empty first entry, which the
    // loop skips.
    folders += ":/usr/games";
    std::size_t start = 0;
    // The last folder has no colon after it: stop becomes the size, and start then passes it,
    // which ends the loop.
    while (start <= folders.size()) {
        std::size_t stop = folders.find(':', start);
        if (stop == std::string::npos) {
            stop = folders.size();
        }
        std::string folder = folders.substr(start, stop - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + program;
            if (is_executable_file(candidate)) {
                return candidate;
            }
        }
        start = stop + 1;
    }
    return "";
}

ProcessResult process_run(const std::vector<std::string>& argv, int time_limit_ms, ProcessPoll poll,
                          void* context) {
    ProcessResult result;
    if (argv.empty()) {
        result.status.message = "no program named";
        return result;
    }
    const std::string path = process_find(argv[0]);
    if (path.empty()) {
        result.status.message = argv[0] + " not found";
        return result;
    }
    // A signal that came before the start: the program would only be killed at once.
    if (process_stop_hook != nullptr && process_stop_hook()) {
        result.interrupted = true;
        return result;
    }
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        result.status.message = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: a port's helper processes die with it, and a terminal's Ctrl+C
    // meant for the editor does not reach the game.
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        result.status.message = path + " cannot be started: " + std::strerror(spawned);
        return result;
    }
    result.status.ok = true;
    ::fcntl(pipe_fds[0], F_SETFL, ::fcntl(pipe_fds[0], F_GETFL) | O_NONBLOCK);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(time_limit_ms);
    bool pipe_open = true;
    bool stop = false;
    int state = 0;
    running = true;
    while (!stop) {
        if (pipe_open) {
            struct pollfd p {
                pipe_fds[0], POLLIN, 0
            };
            ::poll(&p, 1, POLL_INTERVAL_MS);
            pipe_open = drain(pipe_fds[0], result.output);
        } else {
            ::usleep(POLL_INTERVAL_MS * 1000);
        }
        state = child_state(pid);
        if (state != 0) {
            break;
        }
        if (process_stop_hook != nullptr && process_stop_hook()) {
            result.interrupted = true;
            stop = true;
        } else if (time_limit_ms > 0 && Clock::now() >= deadline) {
            result.timed_out = true;
            stop = true;
        } else if (poll != nullptr && !poll(context)) {
            result.cancelled = true;
            stop = true;
        }
    }
    // The group goes in every case: a helper the program left behind when it ended by
    // itself would run on with nobody to end it. The program is not reaped yet, so its
    // pid, which is the group's id, is still taken and the kill reaches this group alone.
    if (state >= 0) {
        ::kill(-pid, SIGKILL);
    }
    if (stop) {
        ::kill(pid, SIGKILL);   // in case it moved itself out of its group
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    running = false;
    // What it wrote just before it ended; a helper may have held the pipe open until the
    // kill, so this takes only what is there already.
    if (pipe_open) {
        drain(pipe_fds[0], result.output);
    }
    ::close(pipe_fds[0]);
    if (!stop) {
        record_status(result, status);
    } else {
        result.signal = SIGKILL;
    }
    return result;
}

// Walks backwards from the end and inserts at the front, so the lines come out in their original
// order.
std::vector<std::string> process_last_lines(const std::string& output, int count, int width) {
    std::vector<std::string> lines;
    std::size_t end = output.size();
    while (end > 0 && static_cast<int>(lines.size()) < count) {
        // For "a\nb\n" the first pass finds an empty piece after the last newline and skips it;
        // the next two give "b" and "a".
        std::size_t start = output.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        std::string line = output.substr(start, end - start);
        // Progress output rewrites its line with carriage returns: the last state counts.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        // Trailing returns are already gone, so "10%\r20%\r" has become "10%\r20%" and keeps
        // "20%".
        const std::size_t cr = line.rfind('\r');
        if (cr != std::string::npos) {
            line.erase(0, cr + 1);
        }
        // Works byte by byte: a two-byte UTF-8 character turns into two spaces.
        for (char& c : line) {
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
                c = ' ';
            }
        }
        if (!line.empty()) {
            if (static_cast<int>(line.size()) > width) {
                line.resize(static_cast<std::size_t>(width));
            }
            lines.insert(lines.begin(), line);
        }
        // Steps back over the newline before this line; a line starting at 0 was the first one and
        // ends the walk.
        end = start == 0 ? 0 : start - 1;
    }
    return lines;
}
