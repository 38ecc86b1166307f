// Reading the free-memory figure (platform_free_memory_kib, declared with the input services).
#pragma once

#include <cstdint>
#include <optional>

// MemAvailable from the text of /proc/meminfo, in KiB as the kernel gives it; none when the
// text has no such line or no number on it.
std::optional<uint64_t> memory_available_from(const char* meminfo);
// MemAvailable from the file at `path` (a meminfo); none when it cannot be read or lacks it.
std::optional<uint64_t> memory_available_in(const char* path);
