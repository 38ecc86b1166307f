// Every open, create, rename and delete of the program goes through here. Names that do
// not exist as written are resolved without regard to case, one path component at a time,
// as the users' DOS habits expect.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The path that `name` reaches on disk: `name` itself when it exists as written, else the
// case-insensitive match of each component; `name` unchanged when nothing matches. When
// only a leading part matches (a file about to be created in an existing folder), that
// part is resolved and the rest is kept as written.
std::string file_resolve(const std::string& name);
bool file_exists(const std::string& name);
std::FILE* file_open_read(const std::string& name);     // binary; nullptr on failure
std::FILE* file_create(const std::string& name);        // binary, truncating; nullptr on failure
// Everything from the stream's position to its end (a read error ends it early); the
// stream stays open.
std::string file_read_rest(std::FILE* stream);
// Writes all `size` bytes; false when the stream takes fewer.
bool file_write(std::FILE* stream, const void* data, std::size_t size);
bool file_rename(const std::string& from, const std::string& to);
bool file_remove(const std::string& name);
// fflush + fsync; false on failure.
bool file_flush(std::FILE* stream);
// Creates a new file that did not exist (O_CREAT|O_EXCL), binary, for writing; nullptr
// when the name is taken or cannot be created. Two programs never share such a file.
std::FILE* file_create_new(const std::string& name);
// Flushes the folder that holds `name` (its directory entry changes reach the disk).
bool file_flush_folder(const std::string& name);
// Puts exactly these bytes under `name`, whole or not at all: they go to a uniquely named
// temporary beside it (created exclusively), are flushed to disk and renamed over `name`,
// then the folder is flushed. Returns "" when done, else a short text naming the failed
// step; a failure leaves `name` as it was and removes the temporary when it can.
std::string file_replace_atomic(const std::string& name, const void* data, std::size_t size);
// Both names reach the same file (device and inode), after case-insensitive resolution.
bool file_same(const std::string& a, const std::string& b);

// Failure injection for tests: each counter is the number of calls of that operation to
// let through before one fails (once; the counter then returns to -1). -1: never fail.
// Saving code proves with it that a failed create, write, flush, rename or remove loses
// nothing. Reset with `file_fail = {};`.
struct FileFailures {
    int create = -1;   // file_create calls before one returns nullptr
    int write = -1;    // file_write calls before one returns false
    int flush = -1;    // file_flush calls before one returns false
    int rename = -1;   // file_rename calls before one returns false
    int remove = -1;   // file_remove calls before one returns false
};

extern FileFailures file_fail;
