// The free-memory figure of the status line, from the kernel's own estimate of what it can
// still give a program without swapping.
#include "platform/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/input.h"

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

// Machines have long had more than the 4 GiB a 32-bit count of bytes can hold, so the
// figure is kept in KiB and 64 bits, the kernel's own unit.
std::optional<uint64_t> platform_free_memory_kib() {
    return memory_available_in("/proc/meminfo");
}
