// The free-memory figure of the status line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Memory the system can still give the program, in KiB; none when the system does not say.
std::optional<uint64_t> platform_free_memory_kib();

// The file the figure is read from: the kernel's /proc/meminfo; tests name one of their own.
extern std::string memory_info_path;

// MemAvailable from the text of a meminfo, in KiB as the kernel gives it; none when the
// text has no such line or no number on it.
std::optional<uint64_t> memory_available_from(const char* meminfo);
// MemAvailable from the meminfo file at `path`; none when it cannot be read or lacks it.
std::optional<uint64_t> memory_available_in(const char* path);
// Reads the figure now and shows that one for as long as a script drives the program, so
// that the screens of a scripted run do not depend on what else the machine does. Called
// when a script is loaded.
void memory_hold_figure();
// The live figure again: the script ended.
void memory_release_figure();
