// The play-test: the map as it stands in the editor, written to a WAD of its own in the
// user's cache folder, given nodes and played in a source port on top of the open WADs.
#pragma once

#include <string>
#include <vector>

// The folder the play-test's WAD goes to: $XDG_CACHE_HOME/plotwerk, else
// $HOME/.cache/plotwerk. "" when neither variable is set.
std::string play_cache_folder();

// What a port is told of the map's level, by its file name.
enum class PortFamily {
    dsda,           // dsda-doom: -complevel 2, 9, 11 or 21
    woof,           // woof: -complevel vanilla, boom, mbf or mbf21
    vanilla_only,   // chocolate-doom, crispy-doom: plays vanilla maps only
    other,          // any other program: told nothing
};
PortFamily play_port_family(const std::string& port);

// The port the setting names, or, when it is empty, the first found in PATH or /usr/games
// of dsda-doom and woof for a map above vanilla, then of chocolate-doom, crispy-doom,
// dsda-doom and woof; "" when there is none.
std::string play_port();

// The port's argument vector: the port, -iwad the main WAD, -file every open file WAD in
// merge order and then `wad`, -warp the map, -skill 3, -complevel and the map's level for
// dsda-doom and woof, then the portargs setting split at blanks.
std::vector<std::string> play_arguments(const std::string& port, const std::string& wad);

// The editor's play command: writes the map with the map writer's bytes (map_data and the
// user's files stay as they are), builds its nodes, starts the port and waits for it with
// the window shown; the temporary WAD is removed afterwards. The window's close button asks
// "Stop the game?" meanwhile; yes ends the game and leaves the close's Esc to the editor.
// A signal that ends the program ends the game or the builder, and is acted on once the
// temporary WAD is gone. Every failure is a message box (the port's or the builder's last
// lines of output, or the setting to change). A map above vanilla is not started in
// chocolate-doom or crispy-doom: the box names a port that plays it. The caller redraws
// afterwards.
void play_map();
