// The fatal path and the allocation routines.
#include "shell/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "map/catalogue.h"
#include "map/map_data.h"
#include "platform/gfx.h"

// Ends the program with code 5 from one place, reached by the malloc and realloc wrappers and by
// operator new's handler when memory runs out.
FatalHook fatal_hook = nullptr;

void fatal_error(const char* message) {
    if (fatal_hook != nullptr) {
        fatal_hook(message);
    }
    // A failure while releasing (say, a second exhaustion) must not recurse.
    static bool in_fatal = false;
    if (!in_fatal) {
        in_fatal = true;
        gfx_close();
        std::fputs(message, stdout);
        std::fflush(stdout);
        map_free();
        catalogue_free();
    }
    std::exit(5);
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
