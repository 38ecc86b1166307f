// The monotonic clock, or the scripted input's test clock when a script drives the program.
#include "platform/clock.h"

#include <chrono>

#include "platform/input.h"

int64_t clock_ms() {
    if (input_script_active()) {
        return input_script_clock_ms();
    }
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}
