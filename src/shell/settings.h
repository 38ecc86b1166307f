// The settings, read from "Plotwerk.inf" and then from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Settings {
    std::string main = "doom2.wad";        // the main WAD, base of the merged directory
    std::vector<std::string> file;         // further WADs, merged after the main WAD in order
    std::string midtex = "GRAYBIG";        // middle texture of new sides
    std::string lowtex = "GRAYBIG";        // lower texture of two-sided lines of shapes
    std::string uptex = "GRAYBIG";         // upper texture of two-sided lines of shapes
    std::string floortex = "FLAT19";       // floor flat of new sectors
    std::string ceiltex = "F_SKY1";        // ceiling flat of new sectors
    int16_t ceilheight = 256;              // ceiling height of new sectors
    int16_t floorheight = 0;               // floor height of new sectors
    int16_t autosave = 60;                 // seconds between recovery-file writes of a
                                           //   changed map; 0 (or less) turns them off
    int16_t undomem = 256;                 // megabytes the undo history may hold
    int16_t texmem = 64;                   // megabytes the texture browser's thumbnails
                                           //   may hold
    std::string nodebuilder = "zdbsp";     // builds the nodes of a saved map: zdbsp, glbsp, a
                                           //   path to either, or none
    int16_t nodetime = 60;                 // seconds the node builder may take
    std::string port = "";                 // the game that plays the map; empty: the first of
                                           //   chocolate-doom, crispy-doom, dsda-doom, woof found
    std::string portargs = "";             // further arguments for the port, split at blanks
    std::string prefabs = "";              // the prefab folder; empty: $XDG_DATA_HOME/plotwerk/
                                           //   prefabs (~/.local/share without it)
    std::string game = "";                 // the feature level maps open with: vanilla, boom,
                                           //   mbf or mbf21; empty: the map's WAD's COMPLVL
    std::string scale = "auto";            // the window's picture: auto (the largest whole
                                           //   multiple that fits) or a whole multiple 1..8
    std::string voidlines = "sector";      // an open drawing's lines around an area it closes
                                           //   in the void: sector (they bound a new sector)
                                           //   or drop (they go, the area stays void)
    bool main_named = false;               // "main" was given (file or command line): no
                                           //   Freedoom stands in for a missing main WAD
};

extern Settings settings;

// Reads "Plotwerk.inf" from the current directory if it exists; silent when it does not.
void settings_read_file();
// Same, from a named file (tests use it; settings_read_file passes "Plotwerk.inf").
void settings_read_file_named(const char* path);
// Reads the options after the program's name. An argument without "-" prints the usage
// line and returns false: the program then ends with exit code 0.
bool settings_parse_command_line(int count, char** arguments);
// Before anything else: -h or --help prints the usage text, --version "Plotwerk" and the
// version, and each returns true: the program then ends with exit code 0. Values of known
// options are passed over, so "-main --help" names a WAD. False when neither is given.
bool settings_info_options(int count, char** arguments);
// The usage text of -h and --help.
const char* settings_usage_text();
