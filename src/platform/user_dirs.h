// Where the program keeps what outlives a run, by the XDG base directory rules: state
// (recovery files, the clipboard, remembered views) and data (prefabs).
#pragma once

#include <string>

// $XDG_STATE_HOME/plotwerk/NAME, else ~/.local/state/plotwerk/NAME; "" with neither.
std::string user_state_path(const char* name);
// $XDG_DATA_HOME/plotwerk/NAME, else ~/.local/share/plotwerk/NAME; "" with neither.
std::string user_data_path(const char* name);
