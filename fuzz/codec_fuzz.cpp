// Feeds arbitrary bytes to the one codec of WAD bytes and map lumps. Read as a WAD, the
// header and directory read from memory and from a file must agree, and a sound one must
// lie inside the file and write back as it was read. Cut into the five map lumps, the
// bytes must decode to a map whose every reference is sound, which encodes and decodes
// again unchanged. Any input: an answer, never a crash or a read outside a buffer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "map/map_lumps.h"
#include "support/fuzz_wad_file.h"
#include "wad/codec.h"

namespace {

std::string input_path;

bool same_entries(const std::vector<WadDirEntry>& a, const std::vector<WadDirEntry>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(WadDirEntry)) == 0);
}

void check_directory(const uint8_t* data, std::size_t size) {
    WadHeader header;
    std::vector<WadDirEntry> entries;
    const WadDirectoryStatus parsed = wad_directory_parse(data, size, header, entries);
    if (parsed.ok != parsed.message.empty()) {
        __builtin_trap();   // a fault without a word, or a word without a fault
    }
    if (parsed.ok) {
        for (const WadDirEntry& e : entries) {
            if (e.size < 0 || (e.size > 0 && (e.file_position < 0 ||
                                              int64_t{e.file_position} + e.size >
                                                  static_cast<int64_t>(size)))) {
                __builtin_trap();   // a lump outside the file let through
            }
        }
        uint8_t written[WAD_ENTRY_BYTES];
        wad_header_put(written, header);
        if (std::memcmp(written, data, WAD_HEADER_BYTES) != 0) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            wad_entry_put(written, entries[i]);
            const uint8_t* stored =
                data + header.directory_offset + WAD_ENTRY_BYTES * static_cast<int64_t>(i);
            if (std::memcmp(written, stored, WAD_ENTRY_BYTES) != 0) {
                __builtin_trap();   // an entry that does not write back as read
            }
        }
    }

    if (!fuzz_write_file(input_path, data, size)) {
        return;
    }
    std::FILE* f = std::fopen(input_path.c_str(), "rb");
    if (f == nullptr) {
        return;
    }
    WadHeader file_header;
    std::vector<WadDirEntry> file_entries;
    const WadDirectoryStatus read = wad_directory_read(f, file_header, file_entries);
    std::fclose(f);
    if (read.ok != parsed.ok || read.message != parsed.message ||
        !same_entries(file_entries, entries) ||
        std::memcmp(&file_header, &header, sizeof header) != 0) {
        __builtin_trap();   // the file and the memory form disagree
    }
}

// Every reference names a record of the map, and every vertex is used by a line.
bool map_sound(const MapData& m) {
    const auto vertexes = static_cast<int>(m.vertexes.size());
    const auto sides = static_cast<int>(m.sides.size());
    const auto sectors = static_cast<int>(m.sectors.size());
    std::vector<bool> used(m.vertexes.size());
    for (const LineDef& l : m.lines) {
        if (l.vertex1 < 0 || l.vertex1 >= vertexes || l.vertex2 < 0 || l.vertex2 >= vertexes ||
            l.side1 < -1 || l.side1 >= sides || l.side2 < -1 || l.side2 >= sides) {
            return false;
        }
        used[static_cast<std::size_t>(l.vertex1)] = true;
        used[static_cast<std::size_t>(l.vertex2)] = true;
    }
    for (const SideDef& s : m.sides) {
        if (s.sector < -1 || s.sector >= sectors) {
            return false;
        }
    }
    for (bool u : used) {
        if (!u) {
            return false;
        }
    }
    return true;
}

template <typename Record>
bool same_records(const std::vector<Record>& a, const std::vector<Record>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

// The input after its first ten bytes, cut into five lumps of the lengths those give
// (16 bits each, as far as the input reaches); the lumps start wherever the cut falls.
void check_map_lumps(const uint8_t* data, std::size_t size) {
    if (size < 10) {
        return;
    }
    MapLumpBytes lumps[MAP_RECORD_LUMPS];
    std::size_t at = 10;
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        const std::size_t want = std::size_t{data[2 * k]} | (std::size_t{data[2 * k + 1]} << 8);
        const std::size_t take = want < size - at ? want : size - at;
        lumps[k] = {data + at, take};
        at += take;
    }
    MapData map;
    const MapLumpsResult status = map_lumps_decode("MAP01", lumps, map);
    if (!status.status.ok || !map_sound(map)) {
        __builtin_trap();   // lumps this small always fit the format
    }

    int32_t sizes[MAP_RECORD_LUMPS];
    map_lumps_sizes(map, sizes);
    std::vector<uint8_t> encoded(static_cast<std::size_t>(sizes[0]) + sizes[1] + sizes[2] +
                                 sizes[3] + sizes[4]);
    map_lumps_encode(map, encoded.data());
    MapLumpBytes again[MAP_RECORD_LUMPS];
    std::size_t from = 0;
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        again[k] = {encoded.data() + from, static_cast<std::size_t>(sizes[k])};
        from += static_cast<std::size_t>(sizes[k]);
    }
    MapData decoded;
    const MapLumpsResult second = map_lumps_decode("MAP01", again, decoded);
    if (!second.status.ok || !second.repairs.empty() || !same_records(decoded.things, map.things) ||
        !same_records(decoded.lines, map.lines) || !same_records(decoded.sides, map.sides) ||
        !same_records(decoded.vertexes, map.vertexes) ||
        !same_records(decoded.sectors, map.sectors)) {
        __builtin_trap();   // a sound map that does not survive its own bytes
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_path = fuzz_temp_path("codec-fuzz", ".wad");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    check_directory(data, size);
    check_map_lumps(data, size);
    return 0;
}
