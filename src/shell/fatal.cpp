// The fatal path and the allocation routines.
#include "shell/fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/gfx.h"

// Ends the program with code 5 from one place, reached by the malloc and realloc wrappers and by
// operator new's handler when memory runs out.
FatalHook fatal_hook = nullptr;

namespace {

// The cleanups of the layers above, in the order they were registered.
std::vector<FatalCleanup>& fatal_cleanups() {
    static std::vector<FatalCleanup> cleanups;
    return cleanups;
}

// Set once the way out has begun: a failure while releasing (say, a second exhaustion)
// must not recurse.
bool in_fatal = false;

void run_cleanups() {
    const std::vector<FatalCleanup>& cleanups = fatal_cleanups();
    for (auto at = cleanups.rbegin(); at != cleanups.rend(); ++at) {
        (*at)();
    }
}

}  // namespace

void fatal_at_exit(FatalCleanup cleanup) {
    std::vector<FatalCleanup>& cleanups = fatal_cleanups();
    if (std::find(cleanups.begin(), cleanups.end(), cleanup) == cleanups.end()) {
        cleanups.push_back(cleanup);
    }
}

void fatal_error(const char* message) {
    if (fatal_hook != nullptr) {
        fatal_hook(message);
    }
    if (!in_fatal) {
        in_fatal = true;
        gfx_close();
        std::fputs(message, stdout);
        std::fflush(stdout);
        run_cleanups();
    }
    std::exit(5);
}

void fatal_exit(int code) {
    if (!in_fatal) {
        in_fatal = true;
        run_cleanups();
    }
    std::exit(code);
}

void* mem_alloc(std::size_t size) {
    // malloc(0) may return null with memory to spare, so a zero size asks for one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        fatal_error("malloc fail");
    }
    return block;
}

void* mem_realloc(void* block, std::size_t size) {
    // Size zero could free the block and return null, which would pass for exhaustion here.
    void* grown = std::realloc(block, size == 0 ? 1 : size);
    if (grown == nullptr) {
        fatal_error("realloc fail");
    }
    return grown;
}

static void out_of_memory() {
    fatal_error("malloc fail");
}

void mem_install_new_handler() {
    std::set_new_handler(out_of_memory);
}
