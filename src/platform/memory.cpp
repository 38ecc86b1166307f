// The free-memory figure of the status line, from the kernel's own estimate of what it can
// still give a program without swapping.
#include "platform/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

std::string memory_info_path = "/proc/meminfo";

namespace {

struct MemoryState {
    bool held = false;                 // memory_hold_figure was called: while a script runs,
                                       //   the figure is held_kib
    std::optional<uint64_t> held_kib;  // the figure read then
};

MemoryState memory;

}  // namespace

std::optional<uint64_t> memory_available_from(const char* meminfo) {
    const char* at = std::strstr(meminfo, "MemAvailable:");
    if (at == nullptr) {
        return std::nullopt;
    }
    at += std::strlen("MemAvailable:");
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    if (*at < '0' || *at > '9') {
        return std::nullopt;
    }
    // A figure too long for 64 bits saturates; no kernel reports one.
    return static_cast<uint64_t>(std::strtoull(at, nullptr, 10));
}

std::optional<uint64_t> memory_available_in(const char* path) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        return std::nullopt;
    }
    std::string text = file_read_rest(in);
    std::fclose(in);
    return memory_available_from(text.c_str());
}

void memory_hold_figure() {
    memory.held = true;
    memory.held_kib = memory_available_in(memory_info_path.c_str());
}

void memory_release_figure() {
    memory = {};
}

// Machines have long had more than the 4 GiB a 32-bit count of bytes can hold, so the
// figure is kept in KiB and 64 bits, the kernel's own unit.
std::optional<uint64_t> platform_free_memory_kib() {
    if (memory.held) {
        return memory.held_kib;
    }
    return memory_available_in(memory_info_path.c_str());
}
