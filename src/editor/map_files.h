// The editor's save and choose-map commands with their dialogs: the save dialog that names
// the file, the open-map dialog that names the map, and the reload after each.
#pragma once

#include <string>

// Asks for the file to save to, offering the map's source file WAD or its own file name
// ("MAP01.WAD", "E2M4.WAD"). Shows again, after a message, on a name map_write refuses (the
// main WAD, a pipe or device, a read-only file, a backup name that is an open WAD's file),
// on a file that is there but cannot be read ("NAME cannot be read: REASON"), and on a file
// that is no WAD unless the user confirms replacing it. Returns the chosen
// name, or "" when the user cancels. Writes nothing.
std::string save_dialog();

// Lets the user choose a map of the merged directory (markers of the current naming scheme)
// and sets the map id from the choice; Esc leaves it as it was. Maps in another format are
// listed with their format's mark; choosing one shows why it does not open and the dialog
// comes again. True when the map id names a Doom-format map of the merged directory, false
// when it names none (a new map never saved) or a map in another format.
bool open_map_dialog();

// The editor's save command after the player-start test: save_dialog, map_write, the node
// step, the engine limits of the map as saved (a line on the terminal, the passed ones on
// the status line), then the map read again from the directory. A failed write is shown in a message box
// and leaves the map as it was. A saved map that cannot be read again (a lump past the
// format's numbering) is named in a message box and the map as it was saved stays, its
// marker the saved one. True when the map was saved; the caller then drops numbers that may
// no longer name the same objects and redraws.
bool map_save();

// What the last successful F2 did ("Saved MAP01 to MEGA.WAD"), for the status line to
// show once; the status line empties it.
extern std::string save_notice;
// What the status line adds to it in red, in place of the file's name: the saved map's need
// of a port with extended nodes and the engine limits it passes at its feature level
// ("needs extended nodes; over vanilla: segs"); empty when there is nothing to say.
extern std::string save_notice_over;

// The editor's choose-map command on a released map: open_map_dialog, then the chosen map
// read from the directory, or, when the map id names no map there (Esc on a new map never
// saved), that map started again as a new empty map. A chosen map that cannot be read (a
// lump past the format's numbering) is named in a message box and the dialog comes again,
// Esc then naming the map that was left; it never becomes a new empty map that a save would
// put over it. map_modified is clear afterwards.
void map_choose();
