// Every open, create, rename and delete of the program goes through here. Names that do
// not exist as written are resolved without regard to case, one path component at a time,
// as the users' DOS habits expect.
#pragma once

#include <cstdio>
#include <string>

// The path that `name` reaches on disk: `name` itself when it exists as written, else the
// case-insensitive match of each component; `name` unchanged when nothing matches.
std::string file_resolve(const std::string& name);
bool file_exists(const std::string& name);
std::FILE* file_open_read(const std::string& name);     // binary; nullptr on failure
std::FILE* file_create(const std::string& name);        // binary, truncating; nullptr on failure
bool file_rename(const std::string& from, const std::string& to);
bool file_remove(const std::string& name);
// fflush + fsync; false on failure.
bool file_flush(std::FILE* stream);
// Both names reach the same file (device and inode), after case-insensitive resolution.
bool file_same(const std::string& a, const std::string& b);
