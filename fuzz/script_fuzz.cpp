// Arbitrary text as an input script: the reader must refuse bad lines with a message and
// never crash, and a loaded script must deliver its events to any mix of polls and end
// cleanly. Scripts with shots are only read, so the fuzzer writes no files.
//
// The messages of a million scripts would bury the fuzzer's own output, so standard error
// goes to /dev/null while one input runs; set PLOTWERK_FUZZ_VERBOSE=1 to see them (when
// replaying a crash, say).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/input.h"
#include "support/script_end.h"

namespace {

int quiet_begin() {
    if (std::getenv("PLOTWERK_FUZZ_VERBOSE") != nullptr) {
        return -1;
    }
    std::fflush(stderr);
    int saved = dup(2);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, 2);
        close(null_fd);
    }
    return saved;
}

void quiet_end(int saved) {
    if (saved >= 0) {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    }
}

void run_script(const std::string& text) {
    input_reset();
    input_script_end_hook = script_ended_throw;
    if (!input_script_load_text(text.c_str()) || text.find("shot") != std::string::npos) {
        return;
    }
    pointer_reset();
    try {
        for (int poll = 0; poll < 20000; ++poll) {
            int16_t x = 0;
            int16_t y = 0;
            int buttons = 0;
            switch ((poll * 7 + poll / 3) % 4) {
                case 0:
                    pointer_read(&x, &y, &buttons);
                    (void)pointer_wheel_take();
                    (void)pointer_in_picture();
                    break;
                case 1: (void)key_peek(); break;
                case 2: (void)key_read(); break;
                default: (void)key_shift_state(); break;
            }
            if (x < 0 || x >= 640 || y < 0 || y >= 480 || buttons < 0 || buttons > 7) {
                std::abort();
            }
        }
    } catch (const ScriptEnded&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    int saved = quiet_begin();
    run_script(text);
    quiet_end(saved);
    input_reset();
    return 0;
}
