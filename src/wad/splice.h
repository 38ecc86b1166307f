// Putting one map into an existing WAD file's bytes: the map's run of lumps is replaced in
// place (or the map appended), every other lump copied byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class SpliceResult {
    SPLICED,      // `out` holds the new file
    NOT_A_WAD,    // the old bytes are no WAD (bad header or a directory outside the file)
    TOO_LARGE,    // the new file would pass the format's 32-bit offsets
};

// The new file made of the `old` WAD file and `map_file`, a WAD whose first entry is the
// map's marker followed by its lumps (map_file_bytes). The old file's run of that map is
// its marker and the map lumps after it (THINGS .. SCRIPTS), or TEXTMAP .. ENDMAP, and a
// GL_<marker> run of GL node lumps right after; it is replaced in place by map_file's
// lumps, or they are appended when the old file has no such marker. Every other lump keeps
// its place, name and bytes; data shared by several entries stays shared; the old
// identification is kept. An old file holding nothing but that map gives `map_file` itself.
// Pure: reads only its arguments.
SpliceResult wad_splice_map(const uint8_t* old, std::size_t old_size,
                            const std::vector<uint8_t>& map_file, std::vector<uint8_t>& out);

// True when `bytes` form a WAD file: "IWAD" or "PWAD", and a directory and lumps that lie
// inside the file.
bool wad_bytes_valid(const uint8_t* bytes, std::size_t size);
