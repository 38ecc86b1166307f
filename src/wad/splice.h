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

// Where each byte of the new file comes from: written as header, data pieces and directory
// in this order, the pieces hold exactly wad_splice_map's file.
struct SplicePiece {
    bool from_old = false;   // bytes of the old file, else of the map file
    int64_t offset = 0;      // where they begin there
    int64_t size = 0;        // how many
};
struct SplicePlan {
    std::vector<uint8_t> header;       // the new file's first 12 bytes
    std::vector<SplicePiece> data;     // the lump data after the header, in file order
    std::vector<uint8_t> directory;    // the new directory, the file's last bytes
    int64_t size = 0;                  // the whole new file
};
// The plan of wad_splice_map's file, without copying any lump: a save copies the old lumps
// straight from file to file.
SpliceResult wad_splice_plan(const uint8_t* old, std::size_t old_size,
                             const std::vector<uint8_t>& map_file, SplicePlan& plan);

// The plan of a file that is `map_file` itself (a six-lump map file: its directory last).
void wad_plan_map_file(const std::vector<uint8_t>& map_file, SplicePlan& plan);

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

// Points the plan's entry named `name` (or a new entry added at the directory's end) at
// `size` bytes of the map-file source from `offset`, stored after the plan's other data.
// Every other entry keeps its data and place; data the entry held before stays in the file
// unreferenced. False when the file would pass the format's 32-bit offsets (plan unchanged).
bool wad_plan_put_lump(SplicePlan& plan, const char* name, int64_t offset, int64_t size);
