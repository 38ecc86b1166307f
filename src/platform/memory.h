// Reading the free-memory figure (platform_free_memory, declared with the input services).
#pragma once

#include <cstdint>

// MemAvailable from the text of /proc/meminfo, in bytes, capped at 0xFFFFFFFF; 0 when the
// text has no such line.
uint32_t memory_available_from(const char* meminfo);
