// The user's word on maps in another layout than Doom's (wad/map_layout.h tells which): such
// a map read as Doom records is a wreck, and saved, it replaces the user's map with that
// wreck, so it is refused with a message wherever it would be opened or saved over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wad/map_layout.h"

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
