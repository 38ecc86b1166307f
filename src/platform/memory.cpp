// The free-memory figure of the status line, from the kernel's own estimate of what it can
// still give a program without swapping.
#include "platform/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/input.h"

uint32_t memory_available_from(const char* meminfo) {
    const char* at = std::strstr(meminfo, "MemAvailable:");
    if (at == nullptr) {
        return 0;
    }
    at += std::strlen("MemAvailable:");
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    if (*at < '0' || *at > '9') {
        return 0;
    }
    // An absurdly long figure saturates, which the cap below turns into the largest value.
    unsigned long long kib = std::strtoull(at, nullptr, 10);
    if (kib > 0xFFFFFFFFull / 1024) {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(kib * 1024);
}

// The figure is an unsigned 32-bit count, as the status line prints it.
uint32_t platform_free_memory() {
    std::FILE* in = std::fopen("/proc/meminfo", "r");
    if (in == nullptr) {
        return 0;
    }
    std::string text = file_read_rest(in);
    std::fclose(in);
    return memory_available_from(text.c_str());
}
