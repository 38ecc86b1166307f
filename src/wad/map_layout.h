// Which layout a map's lumps follow, told from the names in a directory. Plotwerk edits the
// classic Doom layout only: a Hexen map (its own BEHAVIOR lump, 20-byte things, 16-byte
// lines) or a UDMF map (TEXTMAP text) read as Doom records is a wreck.
#pragma once

#include <cstddef>
#include <vector>

#include "wad/codec.h"

struct LumpRef;
struct WadFile;

enum class MapFormat {
    DOOM,    // THINGS, LINEDEFS, ... in the game's 10- and 14-byte records
    HEXEN,   // the map's lumps hold a BEHAVIOR lump
    UDMF,    // TEXTMAP is the first lump after the marker
};

// The format of the map whose marker is `marker` in the merged directory. A BEHAVIOR lump
// counts when it lies in the map's run of lumps and comes from the WAD that gave the marker;
// Doom for a null marker.
MapFormat map_format_of(const LumpRef* marker);

// The same for the marker at `index` of one WAD's own directory.
MapFormat map_format_in_directory(const WadFile& wad, std::size_t index);

// The same for the marker at `index` of a directory's entries as they lie in a file.
MapFormat map_format_in_entries(const std::vector<WadDirEntry>& entries, std::size_t index);
