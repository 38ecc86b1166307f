// Runs the real executable for end-to-end tests: a fresh folder for the run, arguments,
// standard input, a scripted-input file, and what came back (standard output, standard
// error, exit code). Also reads the PNG screenshots the script's "shot" lines write back
// into colour indexes.
#pragma once

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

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

inline std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// Runs PLOTWERK_EXE in `dir` with `args` (already split), feeding `input` on standard input.
// The `script` text is written to dir/script.txt and passed as PLOTWERK_SCRIPT; an empty one
// stands for a script that leaves each editing period with Esc. Bounded by `timeout_seconds` (the program is killed after it).
inline ProgramResult run_plotwerk(const std::string& dir, const std::vector<std::string>& args,
                                  const std::string& input, const std::string& script = "",
                                  int timeout_seconds = 120) {
    std::string in_path = dir + "/stdin.txt";
    std::string out_path = dir + "/stdout.txt";
    std::string err_path = dir + "/stderr.txt";
    {
        std::ofstream in(in_path, std::ios::binary);
        in << input;
    }
    std::string command = "cd " + shell_quote(dir) + " && ";
    {
        // Without a script of its own, every editing period is left at once with Esc, so a
        // console test needs no display and sees no window.
        std::string text = script;
        if (text.empty()) {
            for (int i = 0; i < 64; ++i) {
                text += "key Esc\n";
            }
        }
        std::string script_path = dir + "/script.txt";
        std::ofstream s(script_path, std::ios::binary);
        s << text;
        command += "PLOTWERK_SCRIPT=" + shell_quote(script_path) + " ";
    }
    // The play-test's WAD and anything else cached stays in the run's folder, never in the
    // home of whoever runs the tests.
    command += "XDG_CACHE_HOME=" + shell_quote(dir + "/.cache") + " ";
    command += "timeout -k 5 " + std::to_string(timeout_seconds) + " " + shell_quote(PLOTWERK_EXE);
    for (const auto& a : args) {
        command += " " + shell_quote(a);
    }
    command += " <" + shell_quote(in_path) + " >" + shell_quote(out_path) + " 2>" +
               shell_quote(err_path);
    int status = std::system(command.c_str());
    ProgramResult r;
    if (status != -1 && WIFEXITED(status)) {
        r.exit_code = WEXITSTATUS(status);
    }
    r.out = read_text_file(out_path);
    r.err = read_text_file(err_path);
    return r;
}

// A screenshot read back as colour indexes (GFX_WIDTH * GFX_HEIGHT, row by row); empty when
// the file is missing or holds a colour outside the palette.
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
        if (found < 0) {
            return Screenshot{};
        }
        shot.index[i] = static_cast<uint8_t>(found);
    }
    return shot;
}
