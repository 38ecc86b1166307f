// The combined WAD of the console's group command: every lump the file WADs provide in the
// merged directory, in directory order, in one file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/report.h"
#include "platform/status.h"

struct WadBuildResult {
    Status status;           // ok: the combined WAD is in place under its name; else what
                             //   failed or why nothing was written
    int32_t lump_count = 0;  // entries written to its directory
    int32_t pieces = 0;      // reads-and-writes of at most 32768 bytes the data took
    Report report;           // "Build WAD %s" once the build begins; the caller prints it
};

// Reports "Build WAD %s" and writes the combined WAD to `name` through a temporary file
// beside it that is renamed into place only when complete and flushed to disk. A name that
// reaches an open WAD (its name in any case, or the same file another way) reports and
// writes nothing; the result says why. Prints nothing.
// Reads the merged directory and the open WADs only; never ends the program.
WadBuildResult wad_build(const std::string& name);

// A name beside `target` for writing it in full before it replaces `target`: `target`
// followed by ".$$$" (or ".$$0" ... when that file exists already).
std::string wad_temp_name(const std::string& target);

// True when `target` exists and may not be written: no write permission bit is set, or this
// process may not write it. A file replaced through a temporary would otherwise lose its
// read-only protection without a word.
bool wad_target_read_only(const std::string& target);
