// The monotonic clock, or the scripted input's test clock when a script drives the program.
#include "platform/clock.h"

#include <chrono>

namespace {

struct ClockState {
    bool scripted = false;   // a script drives the program: the test clock counts
    int64_t script_ms = 0;   // the test clock since the script was loaded
};

ClockState clock_state;

}  // namespace

int64_t clock_ms() {
    if (clock_state.scripted) {
        return clock_state.script_ms;
    }
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

void clock_script_start() {
    clock_state = ClockState{true, 0};
}

void clock_script_advance(int64_t ms) {
    clock_state.script_ms += ms;
}

void clock_script_stop() {
    clock_state = ClockState{};
}

int64_t clock_script_ms() {
    return clock_state.script_ms;
}
