// Runs the real executable for end-to-end tests: a fresh folder for the run, arguments,
// standard input, a scripted-input file, and what came back (standard output, standard
// error, exit code). Also reads the PNG screenshots the script's "shot" lines write back
// into colour indexes.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "support/wad_fixture.h"

// A new empty folder `name` in a fresh temporary folder, for one run's files.
inline std::string fresh_dir(const std::string& name) {
    std::string dir = fixture_temp_dir() + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct ProgramResult {
    int exit_code = -1;   // exit status, or -1 when the program did not exit normally
    std::string out;      // standard output
    std::string err;      // standard error
};

inline std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A run of PLOTWERK_EXE in `dir` started without waiting for it (with an argument vector,
// never through a shell): standard input from dir/stdin.txt holding `input`, standard output
// and error to dir/stdout.txt and dir/stderr.txt, the `script` text in dir/script.txt as
// PLOTWERK_SCRIPT. The run's state folder (XDG_STATE_HOME, where recovery files go) is
// dir/state, so that a recovery file of the user's or of another run is never offered to this
// one; its cache folder (XDG_CACHE_HOME, the play-test's WAD) is dir/.cache, never the home
// of whoever runs the tests. Each "NAME=value" of `env` is added after them and wins.
struct RunningProgram {
    pid_t pid = -1;    // the program's process, -1 when it could not be started
    std::string dir;   // the folder it runs in
};

inline RunningProgram start_plotwerk(const std::string& dir, const std::vector<std::string>& args,
                                     const std::string& input, const std::string& script,
                                     const std::vector<std::string>& env = {}) {
    {
        std::ofstream in(dir + "/stdin.txt", std::ios::binary);
        in << input;
        std::ofstream s(dir + "/script.txt", std::ios::binary);
        s << script;
    }
    // Everything the child needs is built before the fork.
    std::vector<std::string> words = {PLOTWERK_EXE};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string var = *e;
        if (var.rfind("PLOTWERK_SCRIPT=", 0) != 0 && var.rfind("XDG_STATE_HOME=", 0) != 0 &&
            var.rfind("XDG_CACHE_HOME=", 0) != 0) {
            vars.push_back(var);
        }
    }
    vars.push_back("PLOTWERK_SCRIPT=" + dir + "/script.txt");
    vars.push_back("XDG_STATE_HOME=" + dir + "/state");
    vars.push_back("XDG_CACHE_HOME=" + dir + "/.cache");
    for (const std::string& var : env) {
        std::string name = var.substr(0, var.find('=') + 1);
        std::erase_if(vars, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        vars.push_back(var);
    }
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : vars) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    const std::string in_path = dir + "/stdin.txt";
    const std::string out_path = dir + "/stdout.txt";
    const std::string err_path = dir + "/stderr.txt";
    RunningProgram run;
    run.dir = dir;
    run.pid = fork();
    if (run.pid == 0) {
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0 || dup2(in, 0) < 0 ||
            dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return run;
}

// Waits for a started run to end, killing it (SIGKILL) after `timeout_seconds`; what came
// back, with `signal` set when a signal ended it.
struct FinishedProgram : ProgramResult {
    int signal = 0;   // the signal that ended the program, 0 when it exited
};

inline FinishedProgram finish_plotwerk(const RunningProgram& run, int timeout_seconds = 120) {
    FinishedProgram r;
    if (run.pid <= 0) {
        return r;
    }
    int status = 0;
    for (int hundredths = 0;; ++hundredths) {
        pid_t done = waitpid(run.pid, &status, WNOHANG);
        if (done == run.pid) {
            break;
        }
        if (done < 0) {
            return r;
        }
        if (hundredths == timeout_seconds * 100) {
            kill(run.pid, SIGKILL);
        }
        usleep(10000);
    }
    if (WIFEXITED(status)) {
        r.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    r.out = read_text_file(run.dir + "/stdout.txt");
    r.err = read_text_file(run.dir + "/stderr.txt");
    return r;
}

// Runs PLOTWERK_EXE in `dir` with `args` (already split), feeding `input` on standard input.
// The `script` text is written to dir/script.txt and passed as PLOTWERK_SCRIPT; an empty one
// stands for a script that leaves each editing period with Esc. Files and environment as
// start_plotwerk gives them. Bounded by `timeout_seconds` (the program is killed after it).
inline ProgramResult run_plotwerk(const std::string& dir, const std::vector<std::string>& args,
                                  const std::string& input, const std::string& script = "",
                                  int timeout_seconds = 120) {
    // Without a script of its own, every editing period is left at once with Esc, so a
    // console test needs no display and sees no window.
    std::string text = script;
    if (text.empty()) {
        for (int i = 0; i < 64; ++i) {
            text += "key Esc\n";
        }
    }
    return finish_plotwerk(start_plotwerk(dir, args, input, text), timeout_seconds);
}

// Waits up to `seconds` for `path` to exist; false when it never came.
inline bool wait_for_file(const std::string& path, int seconds) {
    for (int tenths = 0; tenths < seconds * 10; ++tenths) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        usleep(100000);
    }
    return std::filesystem::exists(path);
}

// A screenshot read back as colour indexes (GFX_WIDTH * GFX_HEIGHT, row by row); empty when
// the file is missing. A pixel of a colour outside the palette (the true-colour layer: the
// browser, the panels' swatches) reads as SCREENSHOT_TRUE_COLOUR.
constexpr uint8_t SCREENSHOT_TRUE_COLOUR = 16;
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> index;   // palette index per pixel

    int at(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
    bool empty() const { return index.empty(); }
};

inline Screenshot read_screenshot(const std::string& path) {
    Screenshot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return shot;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return shot;
    }
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    shot.index.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    for (std::size_t i = 0; i < shot.index.size(); ++i) {
        uint32_t c = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
        int found = -1;
        for (int k = 0; k < 16; ++k) {
            if (gfx_palette_rgb(k) == c) {
                found = k;
                break;
            }
        }
        shot.index[i] = found < 0 ? SCREENSHOT_TRUE_COLOUR : static_cast<uint8_t>(found);
    }
    return shot;
}

// The argument vector of `words` for exec, pointing into them (they must outlive it).
inline std::vector<char*> exec_vector(std::vector<std::string>& words) {
    std::vector<char*> v;
    for (std::string& w : words) {
        v.push_back(w.data());
    }
    v.push_back(nullptr);
    return v;
}

// Starts the tool `args` (args[0] found on PATH) with standard input from /dev/null, standard
// output and error in `log`, and each "NAME=value" of `env` set in its environment; its pid,
// -1 when it could not be started.
inline pid_t tool_start(const std::vector<std::string>& args, const std::string& log,
                        const std::vector<std::string>& env = {}) {
    std::vector<std::string> words = args;
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        vars.emplace_back(*e);
    }
    for (const std::string& var : env) {
        const std::string name = var.substr(0, var.find('=') + 1);
        std::erase_if(vars, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        vars.push_back(var);
    }
    std::vector<char*> argv = exec_vector(words);
    std::vector<char*> envp = exec_vector(vars);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// How a started tool ended.
struct ToolEnd {
    bool ended = false;   // it ended by itself, before the wait's limit
    int exit_code = -1;   // its exit status, -1 when a signal ended it
    int signal = 0;       // the signal that ended it, 0 when it exited
};

// Waits for the started tool `pid` to end by itself. `limit_seconds` is only a safety net:
// a tool still running then is killed (SIGKILL), and `ended` false says so.
inline ToolEnd tool_wait(pid_t pid, int limit_seconds) {
    ToolEnd end;
    if (pid <= 0) {
        return end;
    }
    int status = 0;
    for (int hundredths = 0;; ++hundredths) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0) {
            return end;
        }
        if (hundredths == limit_seconds * 100) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return end;
        }
        usleep(10000);
    }
    end.ended = true;
    if (WIFEXITED(status)) {
        end.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

// Runs the tool `args` (args[0] found on PATH) with its standard output and error in `log`;
// its exit status, -1 when it did not start or did not exit.
inline int run_tool(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = tool_start(args, log);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// What the tool `args` (args[0] found on PATH) writes on standard output, its standard
// error dropped; empty when it could not be started. A tool that writes nothing for 60 s is
// killed, only as a safety net, and what came before is returned.
inline std::string tool_output(const std::vector<std::string>& args) {
    std::vector<std::string> words = args;
    std::vector<char*> argv = exec_vector(words);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return "";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    if (spawned == 0) {
        pollfd readable{fds[0], POLLIN, 0};
        char buffer[256];
        bool at_end = false;
        while (!at_end && poll(&readable, 1, 60000) > 0) {
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            at_end = got <= 0;
            if (got > 0) {
                out.append(buffer, static_cast<std::size_t>(got));
            }
        }
        if (!at_end) {
            kill(pid, SIGKILL);   // the safety net
        }
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return out;
}

// An executable shell script `name` in `dir` that runs `body`, standing in for a program
// the code under test starts; its path.
inline std::string stand_in(const std::string& dir, const std::string& name,
                            const std::string& body) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path;
}
