// The WAD file's own layout: the 12-byte header ("IWAD" or "PWAD", lump count, directory
// offset) and the 16-byte directory entries (position, size, name), read from memory or a
// file with every offset and size checked once against the file's size, and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/status.h"

constexpr std::size_t WAD_HEADER_BYTES = 12;
constexpr std::size_t WAD_ENTRY_BYTES = 16;

// One 16-byte directory entry, as it lies in the file.
struct WadDirEntry {
    int32_t file_position = 0;
    int32_t size = 0;
    char name[8] = {};  // NUL-filled, not terminated when 8 long
};

// The 12-byte header, as it lies in the file.
struct WadHeader {
    char identification[4] = {};   // "IWAD" or "PWAD" in a sound file
    int32_t lump_count = 0;        // entries in the directory
    int32_t directory_offset = 0;  // where the directory begins
};

// What reading a WAD's header and directory found: `ok` when header, directory and every
// lump lie inside the file, else the fault worded to follow the file's name ("negative lump
// count").
using WadDirectoryStatus = Status;

// Reads the header and directory of the WAD file held in bytes[0, size). Fails on a short
// header, an identification other than IWAD or PWAD, a negative count, a directory that
// does not lie inside the file, or an entry with a negative size or whose data (size > 0)
// does not lie inside it; markers (size 0) may carry any position. `header` holds what was
// read of the header; `entries` holds the directory whenever it lies inside the file, even
// when one of its lumps does not (a look at the names alone may still use it), and is empty
// otherwise. Reads nothing outside the bytes.
WadDirectoryStatus wad_directory_parse(const uint8_t* bytes, std::size_t size, WadHeader& header,
                                       std::vector<WadDirEntry>& entries);

// The same for the file open for reading in `stream`, positioned at its start: the bounds are
// the file's size as the system gives it. Also fails when that size cannot be found or the
// directory cannot be read. Leaves the stream at some position inside the file.
WadDirectoryStatus wad_directory_read(std::FILE* stream, WadHeader& header,
                                      std::vector<WadDirEntry>& entries);

// Writes `header` as its 12 bytes at `at`.
void wad_header_put(uint8_t* at, const WadHeader& header);

// Writes `entry` as its 16 bytes at `at`, the name's 8 bytes as they are.
void wad_entry_put(uint8_t* at, const WadDirEntry& entry);

// Sets a name field from the text `name`: its first 8 characters, the rest NUL.
void wad_name_set(char (&field)[8], const char* name);
