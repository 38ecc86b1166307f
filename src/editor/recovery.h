// Unsaved work kept safe: the recovery file of the map being edited, written by the
// autosave and on SIGHUP, SIGTERM and SIGINT, and offered back when the map is opened again.
#pragma once

#include <string>

#include "platform/status.h"

// Installs the handlers of SIGHUP, SIGTERM and SIGINT (they only note the signal), the
// input poll hook that acts on a noted one, and the stop hook that ends another program
// running when one is noted. Called once at start-up.
void recovery_install();

// Acts on a signal noted since the last call: a changed map in the editor is written to its
// recovery file and the program ends with exit code 5 and a line saying where the file is;
// with no changed map the signal ends the program as it would have by default. Returns
// when no signal came, and while another program runs (process_run ends that program
// first; its caller removes its own files and calls this again).
void recovery_check_signal();

// The start of an editing period, after editor_start: a recovery file of this map that is
// newer than the map's source is named on the console and offered ("Recover unsaved
// changes from HH:MM?"). Yes puts its map in map_data, marked changed; no moves the file
// aside, where it stays until the map is saved. A file under the name that is no regular
// file (a link, a pipe), larger than any map, unreadable, or of another map (its marker or
// its recorded source differs) is not offered: it is moved aside as "….refused.wad", with
// a message, and kept. Temporaries of autosaves whose program is gone are removed first.
// Starts the autosave's clock.
void recovery_start();

// Once a pass of the editor's loop: a map the choose-map command opened is offered its
// recovery file as at the start; at most once every `autosave` seconds, a changed map
// that differs from what was last written goes to the recovery file, by the same writer
// and the same safe replacement as a save. A map that stopped being changed without a save
// (the user confirmed leaving it) has its recovery file removed. A file that cannot be
// written is reported once and never stops the editing.
void recovery_tick();

// Writes the map being edited to its recovery file now, unless the file already holds
// exactly these bytes; ok when it holds them afterwards, else what failed. The autosave
// and the signals write through it.
Status recovery_write_map();

// Why a recovery file's bytes are not the recovery file of the map being edited: their
// marker names another map, or the source WAD they record is not the map's (a file copied
// or renamed to this map's name). "" when they fit, also when they record no source (files
// of older releases) and the marker fits; damage is left to recovery_load_bytes.
std::string recovery_identity_refusal(const std::string& bytes);

// Puts the map of a recovery file's bytes into map_data, marked changed; the marker stays,
// so a save offers the map's own source. Not ok, saying why, with map_data untouched when
// the bytes are no map this program wrote or a reference in them names nothing.
Status recovery_load_bytes(const std::string& bytes);

// A successful save: the map's recovery file and any file put aside for it are removed.
void recovery_saved();

// The end of an editing period; a map still marked changed was left without saving, as the
// user confirmed, and its recovery file goes.
void recovery_end();

// The folder of the recovery files: $XDG_STATE_HOME/plotwerk/recover, else
// $HOME/.local/state/plotwerk/recover; "" when neither variable is set.
std::string recovery_folder();

// The recovery file of the map being edited, named after the map and its source WAD
// ("MAP12-freedoom2.wad-1a2b3c4d.wad", "MAP01-new.wad" for a map created new); "" without
// a recovery folder.
std::string recovery_path();
