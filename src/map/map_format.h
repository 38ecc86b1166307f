// Which layout a map's lumps follow. Plotwerk edits the classic Doom layout only: a Hexen
// map (its own BEHAVIOR lump, 20-byte things, 16-byte lines) or a UDMF map (TEXTMAP text)
// read as Doom records is a wreck, and saved, it replaces the user's map with that wreck.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The word for a foreign format in the user's messages ("Hexen-format", "UDMF-format").
const char* map_format_word(MapFormat format);

// "MAP01 is a Hexen-format map; Plotwerk edits Doom-format maps" for `map` in `format`; ""
// for a Doom-format map.
std::string map_format_message(const std::string& map, MapFormat format);

// The message above when the merged directory's map `map` is in another format; "" when it
// is a Doom-format map or not in the directory. Reads only the directory, never a lump.
std::string map_format_refusal(const std::string& map);

// Marks each name of a list of the merged directory's maps ("MAP01", "E1M1") that is in
// another format: " HX" for Hexen, " UD" for UDMF, so that it stays within the 8 characters
// a list shows and keeps its place among names of one length. Returns for each name its
// refusal, "" for a Doom-format map.
std::vector<std::string> map_format_list_marks(std::vector<std::string>& names);

// The message above when the WAD file `path` on disk holds `map` in another format, which a
// map saved into it under that name would replace; "" when it holds no such map or cannot
// be read as a WAD (the writer reports that itself).
std::string map_format_file_refusal(const std::string& path, const std::string& map);
// The same for a WAD file's bytes as they lie in memory.
std::string map_format_bytes_refusal(const uint8_t* data, std::size_t size,
                                     const std::string& map);
