// Saving the map as a six-lump WAD of its own, the save dialog that names the file, and the
// open-map dialog of the editor's choose-map command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What became of a save or a group write: `ok`, or a short text for the message box (or
// the console) saying what failed. A failed write has changed nothing on disk or in memory.
struct WriteStatus {
    bool ok = false;      // the file is in place under its name
    std::string message;  // what failed, fit for a message box; empty when ok
};

// The whole six-lump file of map_data under the map id's marker name, as map_write stores it.
std::vector<uint8_t> map_file_bytes();

// Asks for the file to save to, offering the map's source file WAD or its own file name
// ("MAP01.WAD", "E2M4.WAD"). Shows again, after a message, on a name map_write refuses (the
// main WAD, a pipe or device, a read-only file, a backup name that is an open WAD's file),
// on a file that is there but cannot be read ("NAME cannot be read: REASON"), and on a file
// that is no WAD unless the user confirms replacing it. Returns the chosen
// name, or "" when the user cancels. Writes nothing.
std::string save_dialog();

// Saves map_data to `name`: into the existing WAD there (every other lump kept in its place,
// the map's run replaced or the map appended), else as the map's own six-lump file. The
// file is replaced whole in one rename, links followed, the old one kept under its ".BAK"
// name beside it; then read back and merged, map_modified cleared and orphaned WADs
// released, and "Saved MAP01 to NAME" printed. On failure the message names the failed
// step, the files are as they were (or, when only the read-back failed, the new file is in
// place with its backup), the merged directory reads what it read and map_modified is set.
// A target that holds a Hexen or UDMF map under this map's name is refused. A save onto a
// file that another program is saving waits for it a few seconds (the two saves follow one
// another, the earlier one's file becoming the backup); past that it fails with "NAME is
// being saved by another program; try again". Never ends the program.
WriteStatus map_write(const std::string& name);

// Lets the user choose a map of the merged directory (markers of the current naming scheme)
// and sets the map id from the choice; Esc leaves it as it was. Maps in another format are
// listed with their format's mark; choosing one shows why it does not open and the dialog
// comes again. True when the map id names a Doom-format map of the merged directory, false
// when it names none (a new map never saved) or a map in another format.
bool open_map_dialog();

// The editor's save command after the player-start test: save_dialog, map_write, then the
// map released and read again from the directory. A failed write is shown in a message box
// and leaves the map as it was. True when the map was saved and reloaded; the caller then
// drops numbers that may no longer name the same objects and redraws.
bool map_save();

// What the last successful F2 did ("Saved MAP01 to MEGA.WAD"), for the status line to
// show once; the status line empties it.
extern std::string save_notice;

// The editor's choose-map command on a released map: open_map_dialog, then the chosen map
// read from the directory, or, when the map id names no map there (Esc on a new map never
// saved), that map started again as a new empty map. map_modified is clear afterwards.
void map_choose();
