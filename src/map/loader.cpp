// The map loader: reads the map named by the map id from the merged directory into
// map_data, keeping only the vertexes its lines use and repairing references that name
// nothing, so that no later code can index outside an array.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/map_id.h"
#include "shell/fatal.h"
#include "wad/directory.h"

namespace {

// Record sizes of the game's map lumps.
constexpr int THING_BYTES = 10;
constexpr int LINE_BYTES = 14;
constexpr int SIDE_BYTES = 30;
constexpr int VERTEX_BYTES = 4;
constexpr int SECTOR_BYTES = 26;

// Things, sides, vertexes and sectors lie in memory exactly as on disk (little-endian,
// packed), so their lumps are read straight into the arrays. Lines differ in field order.
static_assert(std::endian::native == std::endian::little, "map records are read as stored");
static_assert(sizeof(Thing) == THING_BYTES && sizeof(SideDef) == SIDE_BYTES &&
              sizeof(Vertex) == VERTEX_BYTES && sizeof(Sector) == SECTOR_BYTES);

int16_t get16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// The number of whole records of a map lump found from the marker onward (0 when it is
// missing). Objects are numbered with signed 16-bit values: a larger lump cannot be
// referred to and is refused rather than cut short.
int lump_records(const std::string& map, const LumpRef* lump, const char* name,
                 int record_bytes) {
    if (lump == nullptr || lump->size <= 0) {
        return 0;
    }
    int32_t records = lump->size / record_bytes;
    if (records > MAP_RECORD_LIMIT) {
        static char message[128];
        std::snprintf(message, sizeof message, "%s: %s holds %d records, more than %d",
                      map.c_str(), name, records, MAP_RECORD_LIMIT);
        fatal_error(message);
    }
    return records;
}

// One lump's bytes, read into a buffer kept from load to load (the largest map lump of a
// WAD is a few hundred kilobytes): the arrays are then built in one copy each, without
// first filling them with default records.
const uint8_t* lump_bytes(const LumpRef* lump, std::size_t want, std::size_t& got) {
    static std::vector<uint8_t> scratch;
    got = 0;
    if (lump == nullptr || want == 0) {
        return scratch.data();
    }
    if (scratch.size() < want) {
        scratch.resize(want);
    }
    wad_seek(lump->owner, lump->file_position);
    // A file changed on disk since it was opened may hold less than its directory said.
    got = wad_read(lump->owner, scratch.data(), want);
    return scratch.data();
}

// Fills `records` with the lump's whole records as stored.
template <typename Record>
void lump_read_records(const LumpRef* lump, std::vector<Record>& records, int count) {
    std::size_t got = 0;
    const uint8_t* bytes = lump_bytes(lump, static_cast<std::size_t>(count) * sizeof(Record), got);
    const Record* first = reinterpret_cast<const Record*>(bytes);
    records.assign(first, first + got / sizeof(Record));
}

// Stores one line read from `p` with its checked vertexes and sides into `l` and marks
// (0) the two vertexes it uses.
void line_store(LineDef& l, const uint8_t* p, int16_t v1, int16_t v2, int16_t side1,
                int16_t side2, int16_t* marks) {
    l.side1 = side1;
    l.side2 = side2;
    l.vertex1 = v1;
    l.vertex2 = v2;
    l.type = get16(p + 6);
    l.tag = get16(p + 8);
    l.flags = static_cast<uint16_t>(get16(p + 4));
    marks[v1] = 0;
    marks[v2] = 0;
}

// Decodes the lines when every reference is sound, marking (0) the vertexes they use;
// false, leaving the lines half filled, at the first reference that names nothing.
bool lines_decode_sound(const uint8_t* line_in, int line_count, int vertex_count,
                        int side_count, int16_t* marks) {
    map_data.lines.resize(static_cast<std::size_t>(line_count));
    LineDef* const out = map_data.lines.data();
    const auto vertexes = static_cast<unsigned>(vertex_count);
    const auto sides_or_none = static_cast<unsigned>(side_count) + 1;   // -1 .. count-1
    for (int i = 0; i < line_count; ++i) {
        // Each field goes through a local: the marks are 16-bit stores that the compiler
        // must otherwise assume to overwrite the line.
        const uint8_t* p = line_in + i * LINE_BYTES;
        const int16_t v1 = get16(p);
        const int16_t v2 = get16(p + 2);
        const int16_t side1 = get16(p + 10);
        const int16_t side2 = get16(p + 12);
        if (static_cast<unsigned>(v1) >= vertexes || static_cast<unsigned>(v2) >= vertexes ||
            static_cast<unsigned>(side1 + 1) >= sides_or_none ||
            static_cast<unsigned>(side2 + 1) >= sides_or_none) {
            return false;
        }
        line_store(out[i], p, v1, v2, side1, side2, marks);
    }
    return true;
}

// Decodes the lines one by one with every repair: a vertex number outside the VERTEXES
// lump drops the line, a side number that names no side becomes none; one line on
// standard error for each. Marks (0) the vertexes the kept lines use.
void lines_decode_repairing(const char* m, const uint8_t* line_in, int line_count,
                            int vertex_count, int side_count, int16_t* marks) {
    map_data.lines.reserve(static_cast<std::size_t>(line_count));
    for (int i = 0; i < line_count; ++i) {
        // Each field goes through a local: the marks are 16-bit stores that the compiler
        // must otherwise assume to overwrite the line.
        const uint8_t* p = line_in + i * LINE_BYTES;
        const int16_t v1 = get16(p);
        const int16_t v2 = get16(p + 2);
        int16_t side1 = get16(p + 10);
        int16_t side2 = get16(p + 12);
        if (v1 < 0 || v1 >= vertex_count || v2 < 0 || v2 >= vertex_count) {
            std::fprintf(stderr, "%s: line %d names vertex %d of %d; line dropped\n", m, i,
                         v1 < 0 || v1 >= vertex_count ? v1 : v2, vertex_count);
            continue;
        }
        if (side1 != -1 && (side1 < 0 || side1 >= side_count)) {
            std::fprintf(stderr, "%s: line %d names side %d of %d; side set to none\n", m, i,
                         side1, side_count);
            side1 = -1;
        }
        if (side2 != -1 && (side2 < 0 || side2 >= side_count)) {
            std::fprintf(stderr, "%s: line %d names side %d of %d; side set to none\n", m, i,
                         side2, side_count);
            side2 = -1;
        }
        // Filled in place: a copy of a record built from 16-bit stores stalls.
        line_store(map_data.lines.emplace_back(), p, v1, v2, side1, side2, marks);
    }
}

}  // namespace

void map_load() {
    const std::string map = mapid_name();
    map_data.marker = lump_find(wad_directory.head, map.c_str());
    if (map_data.marker == nullptr) {
        fatal_error("Map not found");
    }
    const char* m = map.c_str();

    // Every lump is looked for from the marker on; all sizes are checked before anything
    // is read, so a refused map leaves nothing half loaded.
    const LumpRef* thing_lump = lump_find(map_data.marker, "THINGS");
    const LumpRef* line_lump = lump_find(map_data.marker, "LINEDEFS");
    const LumpRef* side_lump = lump_find(map_data.marker, "SIDEDEFS");
    const LumpRef* vertex_lump = lump_find(map_data.marker, "VERTEXES");
    const LumpRef* sector_lump = lump_find(map_data.marker, "SECTORS");
    const int thing_count = lump_records(map, thing_lump, "THINGS", THING_BYTES);
    int line_count = lump_records(map, line_lump, "LINEDEFS", LINE_BYTES);
    int side_count = lump_records(map, side_lump, "SIDEDEFS", SIDE_BYTES);
    int vertex_count = lump_records(map, vertex_lump, "VERTEXES", VERTEX_BYTES);
    const int sector_count = lump_records(map, sector_lump, "SECTORS", SECTOR_BYTES);

    // From here on, the counts are what was actually read: they bound every reference.
    lump_read_records(thing_lump, map_data.things, thing_count);
    lump_read_records(sector_lump, map_data.sectors, sector_count);
    const int sectors = map_sector_count();

    lump_read_records(side_lump, map_data.sides, side_count);
    side_count = map_side_count();
    SideDef* const side_io = map_data.sides.data();
    for (int i = 0; i < side_count; ++i) {
        const int16_t sector = side_io[i].sector;
        // -1 is the file's own "no sector" (the editor keeps such sides and asks before
        // saving them); only a number that names nothing is a repair worth a word.
        if (sector != -1 && (sector < 0 || sector >= sectors)) {
            std::fprintf(stderr, "%s: side %d names sector %d of %d; sector set to none\n", m,
                         i, sector, sectors);
            side_io[i].sector = -1;
        }
    }

    std::vector<Vertex> file_vertexes;
    lump_read_records(vertex_lump, file_vertexes, vertex_count);
    vertex_count = static_cast<int>(file_vertexes.size());

    // Lines: a vertex number outside the VERTEXES lump drops the line; a side number that
    // names no side becomes none. The vertexes they use are marked (0) on the way.
    std::size_t got = 0;
    const uint8_t* line_in =
        lump_bytes(line_lump, static_cast<std::size_t>(line_count) * LINE_BYTES, got);
    line_count = static_cast<int>(got / LINE_BYTES);
    std::vector<int16_t> place(static_cast<std::size_t>(vertex_count), -1);
    int16_t* const marks = place.data();
    if (!lines_decode_sound(line_in, line_count, vertex_count, side_count, marks)) {
        // Some reference names nothing: start again, repairing line by line.
        map_data.lines.clear();
        std::fill(place.begin(), place.end(), int16_t{-1});
        lines_decode_repairing(m, line_in, line_count, vertex_count, side_count, marks);
    }

    // Vertexes no line uses are the node builder's, appended after the map's own: they
    // are left out and the lines renumbered to the places their vertexes took. Usually the
    // used ones are all in front, and nobody moves.
    Vertex* const vertex_io = file_vertexes.data();
    int kept = 0;
    while (kept < vertex_count && marks[kept] == 0) {
        ++kept;
    }
    bool moved = false;
    for (int i = kept; i < vertex_count; ++i) {
        if (marks[i] == 0) {
            marks[i] = static_cast<int16_t>(kept);
            vertex_io[kept++] = vertex_io[i];
            moved = true;
        }
    }
    file_vertexes.resize(static_cast<std::size_t>(kept));
    map_data.vertexes = std::move(file_vertexes);
    if (moved) {
        for (int i = 0; i < vertex_count && marks[i] == 0; ++i) {
            marks[i] = static_cast<int16_t>(i);
        }
        for (LineDef& l : map_data.lines) {
            const int16_t v1 = l.vertex1;
            const int16_t v2 = l.vertex2;
            l.vertex1 = marks[v1];
            l.vertex2 = marks[v2];
        }
    }
    map_bounds_recompute();
}
