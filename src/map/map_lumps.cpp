// Decoding and encoding the five record lumps of a Doom-format map: the one place where
// their records are read from bytes and where the references between them are bounded.
#include "map/map_lumps.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <cstring>

#include "platform/bytes.h"

// Things, vertexes and sectors lie in memory exactly as on disk (little-endian, packed), so
// their lumps are copied straight into the arrays. Lines and sides hold their references
// wider than the disk's unsigned 16 bits and are read field by field.
static_assert(std::endian::native == std::endian::little, "map records are read as stored");
static_assert(sizeof(Thing) == MAP_RECORD_BYTES[LUMP_THINGS] &&
              sizeof(Vertex) == MAP_RECORD_BYTES[LUMP_VERTEXES] &&
              sizeof(Sector) == MAP_RECORD_BYTES[LUMP_SECTORS]);

namespace {

constexpr int LINE_BYTES = MAP_RECORD_BYTES[LUMP_LINEDEFS];
constexpr int SIDE_BYTES = MAP_RECORD_BYTES[LUMP_SIDEDEFS];

// A side reference as stored: unsigned, 0xFFFF being every port's "no side" (-1).
int32_t side_number(const uint8_t* p) {
    const uint16_t raw = bytes_u16(p);
    return raw == 0xFFFF ? -1 : int32_t{raw};
}

// The bytes pulled from a file at a time: whole records of every lump, few enough to stay
// in cache between the read and the decode, many enough that the reads cost little (256 KB
// did best, against 32 KB to 1 MB).
constexpr std::size_t PULL_BYTES = std::size_t{256} * 1024 / (2 * 3 * 5 * 7 * 13) *
                                   (2 * 3 * 5 * 7 * 13);
static_assert(PULL_BYTES % 10 == 0 && PULL_BYTES % 14 == 0 && PULL_BYTES % 30 == 0 &&
              PULL_BYTES % 4 == 0 && PULL_BYTES % 26 == 0);

// Pulls a lump's bytes (at most lump.size) straight into `records`, whole records only,
// stopping at the first short read.
template <typename Record>
void records_pull(MapLumpBytes lump, std::vector<Record>& records) {
    const std::size_t count = lump.size / sizeof(Record);
    records.clear();
    records.reserve(count);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = std::min(count - done, PULL_BYTES / sizeof(Record));
        records.resize(done + want);
        const std::size_t got = lump.read(lump.context,
                                          reinterpret_cast<uint8_t*>(records.data() + done),
                                          want * sizeof(Record));
        done += got / sizeof(Record);
        if (got < want * sizeof(Record)) {
            break;
        }
    }
    records.resize(done);
}

// Fills `records` with the lump's whole records as stored.
template <typename Record>
void records_copy(MapLumpBytes lump, std::vector<Record>& records) {
    if (lump.data == nullptr && lump.read != nullptr) {
        records_pull(lump, records);
        return;
    }
    const std::size_t count = lump.size / sizeof(Record);
    if (reinterpret_cast<std::uintptr_t>(lump.data) % alignof(Record) == 0) {
        // In one copy, without first filling the array with default records.
        const Record* first = reinterpret_cast<const Record*>(lump.data);
        records.assign(first, first + count);
        return;
    }
    // Bytes at an odd place (inside a file held in memory) are copied as bytes.
    records.resize(count);
    if (count > 0) {
        std::memcpy(records.data(), lump.data, count * sizeof(Record));
    }
}

std::string repair_line(const char* format, const std::string& map, int object, int named,
                        int count) {
    char line[160];
    std::snprintf(line, sizeof line, format, map.c_str(), object, named, count);
    return line;
}

// A side's offsets and textures lie in memory as on disk, ahead of its sector number.
constexpr std::size_t SIDE_BYTES_AS_STORED = 28;
static_assert(offsetof(SideDef, sector) == SIDE_BYTES_AS_STORED);

// The repair of side i, whose sector number names nothing; kept out of the copy's loop.
[[gnu::noinline, gnu::cold]] void side_repair(const std::string& map, int i, int sector,
                                              int sectors, std::vector<std::string>& repairs) {
    repairs.push_back(repair_line("%s: side %d names sector %d of %d; sector set to none", map, i,
                                  sector, sectors));
}

// Decodes `count` sides from `in` into out[first..]; a sector number of 0xFFFF is the file's
// "none" (-1), every other one is read unsigned, and one that names none of the `sectors`
// becomes none with a repair line (side numbers counted from the lump's first).
void sides_decode(const std::string& map, const uint8_t* in, std::size_t first, std::size_t count,
                  int sectors, SideDef* out, std::vector<std::string>& repairs) {
    for (std::size_t i = first; i < first + count; ++i) {
        const uint8_t* p = in + (i - first) * SIDE_BYTES;
        SideDef& s = out[i];
        std::memcpy(static_cast<void*>(&s), p, SIDE_BYTES_AS_STORED);
        int32_t sector = side_number(p + 28);
        // -1 (0xFFFF) is the file's own "no sector" (the editor keeps such sides and asks
        // before saving them); only a number that names nothing is a repair worth a word.
        if (sector >= sectors) {
            side_repair(map, static_cast<int>(i), sector, sectors, repairs);
            sector = -1;
        }
        s.sector = sector;
    }
}

// Fills `sides` with the lump's whole records, decoded as sides_decode does; a lump in a
// file is pulled in pieces, each decoded while it is in cache, up to the first short read.
void sides_copy(const std::string& map, MapLumpBytes lump, int sectors,
                std::vector<SideDef>& sides, std::vector<std::string>& repairs) {
    const std::size_t count = lump.size / SIDE_BYTES;
    if (lump.data != nullptr || lump.read == nullptr) {
        sides.resize(count);
        sides_decode(map, lump.data, 0, count, sectors, sides.data(), repairs);
        return;
    }
    // One for the program, kept from load to load: maps are decoded one at a time.
    static uint8_t piece[PULL_BYTES];
    sides.clear();
    sides.reserve(count);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = std::min(count - done, PULL_BYTES / SIDE_BYTES);
        const std::size_t got = lump.read(lump.context, piece, want * SIDE_BYTES);
        const std::size_t whole = got / SIDE_BYTES;
        sides.resize(done + whole);
        sides_decode(map, piece, done, whole, sectors, sides.data(), repairs);
        done += whole;
        if (whole < want) {
            break;
        }
    }
}

// The lump's bytes in memory: its own, or for a lump in a file all of them pulled into
// `held` (whole records of `record_bytes` only, up to the first short read).
MapLumpBytes lump_gather(MapLumpBytes lump, int record_bytes, std::vector<uint8_t>& held) {
    if (lump.data != nullptr || lump.read == nullptr) {
        return lump;
    }
    held.resize(lump.size / static_cast<std::size_t>(record_bytes) *
                static_cast<std::size_t>(record_bytes));
    const std::size_t got = held.empty() ? 0 : lump.read(lump.context, held.data(), held.size());
    return MapLumpBytes{held.data(), got / static_cast<std::size_t>(record_bytes) *
                                         static_cast<std::size_t>(record_bytes)};
}

// Stores one line read from `p` with its checked vertexes and sides into `l` and marks
// (0) the two vertexes it uses.
void line_store(LineDef& l, const uint8_t* p, int32_t v1, int32_t v2, int32_t side1, int32_t side2,
                int32_t* marks) {
    l.side1 = side1;
    l.side2 = side2;
    l.vertex1 = v1;
    l.vertex2 = v2;
    l.type = bytes_i16(p + 6);
    l.tag = bytes_i16(p + 8);
    l.flags = bytes_u16(p + 4);
    marks[v1] = 0;
    marks[v2] = 0;
}

// Decodes the lines when every reference is sound, marking (0) the vertexes they use;
// false, leaving the lines half filled, at the first reference that names nothing.
bool lines_decode_sound(const uint8_t* line_in, int line_count, int vertex_count, int side_count,
                        int32_t* marks, std::vector<LineDef>& lines) {
    lines.resize(static_cast<std::size_t>(line_count));
    LineDef* const out = lines.data();
    const auto vertexes = static_cast<unsigned>(vertex_count);
    const auto sides_or_none = static_cast<unsigned>(side_count) + 1;  // -1 .. count-1
    for (int i = 0; i < line_count; ++i) {
        // Each field goes through a local: the marks are 32-bit stores that the compiler
        // must otherwise assume to overwrite the line.
        const uint8_t* p = line_in + i * LINE_BYTES;
        const int32_t v1 = bytes_u16(p);
        const int32_t v2 = bytes_u16(p + 2);
        const int32_t side1 = side_number(p + 10);
        const int32_t side2 = side_number(p + 12);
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
// lump drops the line, a side number that names no side becomes none; one repair line for
// each. Marks (0) the vertexes the kept lines use.
void lines_decode_repairing(const std::string& map, const uint8_t* line_in, int line_count,
                            int vertex_count, int side_count, int32_t* marks,
                            std::vector<LineDef>& lines, std::vector<std::string>& repairs) {
    lines.reserve(static_cast<std::size_t>(line_count));
    for (int i = 0; i < line_count; ++i) {
        // Each field goes through a local: the marks are 32-bit stores that the compiler
        // must otherwise assume to overwrite the line.
        const uint8_t* p = line_in + i * LINE_BYTES;
        const int32_t v1 = bytes_u16(p);
        const int32_t v2 = bytes_u16(p + 2);
        int32_t side1 = side_number(p + 10);
        int32_t side2 = side_number(p + 12);
        if (v1 >= vertex_count || v2 >= vertex_count) {
            repairs.push_back(repair_line("%s: line %d names vertex %d of %d; line dropped", map, i,
                                          v1 >= vertex_count ? v1 : v2, vertex_count));
            continue;
        }
        if (side1 >= side_count) {
            repairs.push_back(repair_line("%s: line %d names side %d of %d; side set to none", map,
                                          i, side1, side_count));
            side1 = -1;
        }
        if (side2 >= side_count) {
            repairs.push_back(repair_line("%s: line %d names side %d of %d; side set to none", map,
                                          i, side2, side_count));
            side2 = -1;
        }
        // Filled in place: a copy of a record built from 16-bit stores stalls.
        line_store(lines.emplace_back(), p, v1, v2, side1, side2, marks);
    }
}

// Keeps the vertexes the lines marked (0), in their order, and renumbers the lines to the
// places their vertexes took. Usually the used ones are all in front, and nobody moves.
void vertexes_keep_used(std::vector<Vertex>& vertexes, int32_t* marks,
                        std::vector<LineDef>& lines) {
    const int vertex_count = static_cast<int>(vertexes.size());
    Vertex* const vertex_io = vertexes.data();
    int kept = 0;
    while (kept < vertex_count && marks[kept] == 0) {
        ++kept;
    }
    bool moved = false;
    for (int i = kept; i < vertex_count; ++i) {
        if (marks[i] == 0) {
            marks[i] = kept;
            vertex_io[kept++] = vertex_io[i];
            moved = true;
        }
    }
    vertexes.resize(static_cast<std::size_t>(kept));
    if (moved) {
        for (int i = 0; i < vertex_count && marks[i] == 0; ++i) {
            marks[i] = i;
        }
        for (LineDef& l : lines) {
            const int32_t v1 = l.vertex1;
            const int32_t v2 = l.vertex2;
            l.vertex1 = marks[v1];
            l.vertex2 = marks[v2];
        }
    }
}

// Writes little-endian fields and name fields into a buffer sized beforehand.
struct ByteCursor {
    uint8_t* at = nullptr;  // the next byte to write

    void put16(int value) {
        bytes_put16(at, value);
        at += 2;
    }
    // A name field as held: 8 bytes, NUL-filled.
    void put_field(const char (&field)[8]) {
        std::memcpy(at, field, 8);
        at += 8;
    }
};

}  // namespace

std::string map_lumps_refusal(const std::string& map, const int64_t (&sizes)[MAP_RECORD_LUMPS],
                              int limit) {
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        // A record past the limit cannot be referred to: the lump is refused rather than cut
        // short.
        const int64_t records = sizes[k] / MAP_RECORD_BYTES[k];
        if (records > limit) {
            char message[128];
            std::snprintf(message, sizeof message, "%s: %s holds %lld records, more than %d",
                          map.c_str(), MAP_RECORD_LUMP_NAMES[k], static_cast<long long>(records),
                          limit);
            return message;
        }
    }
    return {};
}

MapLumpsResult map_lumps_decode(const std::string& map,
                                const MapLumpBytes (&lumps)[MAP_RECORD_LUMPS], MapData& out) {
    MapLumpsResult result;
    int64_t sizes[MAP_RECORD_LUMPS];
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        sizes[k] = static_cast<int64_t>(lumps[k].size);
    }
    result.status.message =
        map_lumps_refusal(map, sizes, feature_level_record_limit(out.feature_level));
    if (!result.status.message.empty()) {
        return result;
    }

    records_copy(lumps[LUMP_THINGS], out.things);
    records_copy(lumps[LUMP_SECTORS], out.sectors);
    const int sectors = static_cast<int>(out.sectors.size());

    sides_copy(map, lumps[LUMP_SIDEDEFS], sectors, out.sides, result.repairs);
    const int side_count = static_cast<int>(out.sides.size());

    std::vector<Vertex> file_vertexes;
    records_copy(lumps[LUMP_VERTEXES], file_vertexes);
    const int vertex_count = static_cast<int>(file_vertexes.size());

    // Lines: a vertex number outside the VERTEXES lump drops the line; a side number that
    // names no side becomes none. The vertexes they use are marked (0) on the way.
    std::vector<uint8_t> line_bytes;
    const MapLumpBytes line_lump = lump_gather(lumps[LUMP_LINEDEFS], LINE_BYTES, line_bytes);
    const uint8_t* line_in = line_lump.data;
    const int line_count = static_cast<int>(line_lump.size / LINE_BYTES);
    std::vector<int32_t> place(static_cast<std::size_t>(vertex_count), -1);
    int32_t* const marks = place.data();
    out.lines.clear();
    if (!lines_decode_sound(line_in, line_count, vertex_count, side_count, marks, out.lines)) {
        // Some reference names nothing: start again, repairing line by line.
        out.lines.clear();
        std::fill(place.begin(), place.end(), int32_t{-1});
        lines_decode_repairing(map, line_in, line_count, vertex_count, side_count, marks, out.lines,
                               result.repairs);
    }

    // Vertexes no line uses are the node builder's, appended after the map's own: they
    // are left out.
    vertexes_keep_used(file_vertexes, marks, out.lines);
    out.vertexes = std::move(file_vertexes);
    result.status.ok = true;
    return result;
}

MapLumpsResult map_lumps_decode_exact(const MapLumpBytes (&lumps)[MAP_RECORD_LUMPS], MapData& out) {
    MapLumpsResult result;
    records_copy(lumps[LUMP_THINGS], out.things);
    std::vector<std::string> unchecked;   // sector numbers are bounded below, with the rest
    sides_copy("", lumps[LUMP_SIDEDEFS], INT32_MAX, out.sides, unchecked);
    records_copy(lumps[LUMP_VERTEXES], out.vertexes);
    records_copy(lumps[LUMP_SECTORS], out.sectors);
    const int vertex_count = static_cast<int>(out.vertexes.size());
    const int side_count = static_cast<int>(out.sides.size());
    const int sector_count = static_cast<int>(out.sectors.size());
    std::vector<uint8_t> line_bytes;
    const MapLumpBytes line_lump = lump_gather(lumps[LUMP_LINEDEFS], LINE_BYTES, line_bytes);
    const uint8_t* line_in = line_lump.data;
    const int line_count = static_cast<int>(line_lump.size / LINE_BYTES);
    out.lines.resize(static_cast<std::size_t>(line_count));
    for (int i = 0; i < line_count; ++i) {
        const uint8_t* p = line_in + i * LINE_BYTES;
        LineDef& l = out.lines[static_cast<std::size_t>(i)];
        l.vertex1 = bytes_u16(p);
        l.vertex2 = bytes_u16(p + 2);
        l.flags = bytes_u16(p + 4);
        l.type = bytes_i16(p + 6);
        l.tag = bytes_i16(p + 8);
        l.side1 = side_number(p + 10);
        l.side2 = side_number(p + 12);
        if (l.vertex1 >= vertex_count || l.vertex2 >= vertex_count || l.side1 >= side_count || l.side2 >= side_count) {
            result.status.message = "line " + std::to_string(i) + " names nothing";
            return result;
        }
    }
    for (int i = 0; i < side_count; ++i) {
        const int32_t sector = out.sides[static_cast<std::size_t>(i)].sector;
        if (sector >= sector_count) {
            result.status.message = "side " + std::to_string(i) + " names no sector";
            return result;
        }
    }
    result.status.ok = true;
    return result;
}

void map_lumps_sizes(const MapData& map, int32_t (&sizes)[MAP_RECORD_LUMPS]) {
    sizes[LUMP_THINGS] = static_cast<int32_t>(map.things.size()) * MAP_RECORD_BYTES[LUMP_THINGS];
    sizes[LUMP_LINEDEFS] = static_cast<int32_t>(map.lines.size()) * LINE_BYTES;
    sizes[LUMP_SIDEDEFS] = static_cast<int32_t>(map.sides.size()) * MAP_RECORD_BYTES[LUMP_SIDEDEFS];
    sizes[LUMP_VERTEXES] =
        static_cast<int32_t>(map.vertexes.size()) * MAP_RECORD_BYTES[LUMP_VERTEXES];
    sizes[LUMP_SECTORS] = static_cast<int32_t>(map.sectors.size()) * MAP_RECORD_BYTES[LUMP_SECTORS];
}

void map_lumps_encode(const MapData& map, uint8_t* out) {
    ByteCursor c{out};
    for (const Thing& t : map.things) {
        c.put16(t.x);
        c.put16(t.y);
        c.put16(t.angle);
        c.put16(t.type);
        c.put16(t.flags);
    }
    for (const LineDef& l : map.lines) {
        c.put16(l.vertex1);
        c.put16(l.vertex2);
        c.put16(l.flags);  // the whole word: the high byte holds real maps' bits too
        c.put16(l.type);
        c.put16(l.tag);
        c.put16(l.side1);
        c.put16(l.side2);
    }
    for (const SideDef& s : map.sides) {
        c.put16(s.x_offset);
        c.put16(s.y_offset);
        c.put_field(s.upper_texture);
        c.put_field(s.lower_texture);
        c.put_field(s.middle_texture);
        c.put16(s.sector);
    }
    for (const Vertex& v : map.vertexes) {
        c.put16(v.x);
        c.put16(v.y);
    }
    for (const Sector& s : map.sectors) {
        c.put16(s.floor_height);
        c.put16(s.ceil_height);
        c.put_field(s.floor_texture);
        c.put_field(s.ceil_texture);
        c.put16(s.light);
        c.put16(s.type);
        c.put16(s.tag);
    }
}
