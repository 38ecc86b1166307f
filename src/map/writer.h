// Saving the map: as a six-lump WAD of its own, or into an existing WAD with its other lumps
// kept, the old file kept as the ".BAK" backup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/report.h"
#include "platform/status.h"

// What became of a save or a group write: `ok` when the file is in place under its name,
// or a short text for the message box (or the console) saying what failed. A failed write
// has changed nothing on disk or in memory.
using WriteStatus = Status;

// The whole six-lump file of map_data under the map id's marker name, as map_write stores it.
std::vector<uint8_t> map_file_bytes();

// Where a save onto a name goes, and whether it may go there at all.
struct WriteTarget {
    std::string path;     // the file replaced (links followed)
    std::string backup;   // its backup name, beside it
    std::string refusal;  // why nothing may be saved there, fit for a message box; empty when
                          //   a save may go ahead
};

// The file map_write(name) would replace and its backup, or why it refuses the name: no
// name, the main WAD (by any name that reaches its file), a pipe, device or folder, a
// read-only file, a name that is its own backup, or a backup name that is an open WAD's file.
// Looks at the disk and the merged directory; changes nothing.
WriteTarget map_write_target(const std::string& name);

// Saves map_data to `name`: into the existing WAD there (every other lump kept in its place,
// the map's run replaced or the map appended), else as the map's own six-lump file. The
// file is replaced whole in one rename, links followed, the old one kept under its ".BAK"
// name beside it; then read back and merged, map_modified cleared and orphaned WADs
// released, and "Saved MAP01 to NAME" reported. On failure the message names the failed
// step, the files are as they were (or, when only the read-back failed, the new file is in
// place with its backup), the merged directory reads what it read and map_modified is set.
// A target that holds a Hexen or UDMF map under this map's name is refused. A save onto a
// file that another program is saving waits for it a few seconds (the two saves follow one
// another, the earlier one's file becoming the backup); past that it fails with "NAME is
// being saved by another program; try again". Never ends the program and prints nothing:
// the merge's lines, "Saved ..." and the lines for standard error ("save: what failed: the
// files") are appended to `report` in order, for the caller to print.
WriteStatus map_write(const std::string& name, Report& report);

