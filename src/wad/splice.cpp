// Whole-WAD saving: the old file's lumps in their order with one map's run exchanged.
#include "wad/splice.h"

#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "platform/bytes.h"
#include "wad/codec.h"

namespace {

// The directory of a WAD held in memory; false when the bytes are no WAD. Markers (size 0)
// may carry any position, as the loader allows.
bool directory_read(const uint8_t* bytes, std::size_t size, std::vector<WadDirEntry>& entries) {
    WadHeader header;
    return wad_directory_parse(bytes, size, header, entries).ok;
}

bool name_is(const char (&field)[8], const char* name) {
    return std::strncmp(field, name, 8) == 0;
}

bool name_in(const char (&field)[8], const char* const* names, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (name_is(field, names[i])) {
            return true;
        }
    }
    return false;
}

// The lumps that belong to a map after its marker: the game's ten, Hexen's two.
constexpr std::array<const char*, 12> MAP_LUMPS = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS",
    "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR", "SCRIPTS",
};
// The lumps glbsp writes after its GL_<marker>.
constexpr std::array<const char*, 5> GL_LUMPS = {"GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES",
                                                 "GL_PVS"};

// One past the last entry of the run that starts at the marker `first`.
std::size_t run_end(const std::vector<WadDirEntry>& entries, std::size_t first) {
    std::size_t i = first + 1;
    if (i < entries.size() && name_is(entries[i].name, "TEXTMAP")) {
        // A text-format map runs to its ENDMAP; without one, only TEXTMAP is its own.
        std::size_t j = i;
        while (j < entries.size() && !name_is(entries[j].name, "ENDMAP")) {
            ++j;
        }
        i = j < entries.size() ? j + 1 : i + 1;
    } else {
        while (i < entries.size() && name_in(entries[i].name, MAP_LUMPS.data(), MAP_LUMPS.size())) {
            ++i;
        }
    }
    // glbsp names its run GL_<marker>; a marker of more than 5 letters has none.
    const std::string gl_marker = "GL_" + std::string(entries[first].name, strnlen(entries[first].name, 8));
    if (i < entries.size() && gl_marker.size() <= 8 && name_is(entries[i].name, gl_marker.c_str())) {
        ++i;
        while (i < entries.size() && name_in(entries[i].name, GL_LUMPS.data(), GL_LUMPS.size())) {
            ++i;
        }
    }
    return i;
}

}  // namespace

bool wad_bytes_valid(const uint8_t* bytes, std::size_t size) {
    std::vector<WadDirEntry> entries;
    return directory_read(bytes, size, entries);
}

void wad_plan_map_file(const std::vector<uint8_t>& map_file, SplicePlan& plan) {
    const int64_t directory = bytes_i32(map_file.data() + 8);
    plan = SplicePlan{};
    plan.header.assign(map_file.begin(), map_file.begin() + 12);
    plan.data.push_back({false, 12, directory - 12});
    plan.directory.assign(map_file.begin() + directory, map_file.end());
    plan.size = static_cast<int64_t>(map_file.size());
}

SpliceResult wad_splice_plan(const uint8_t* old, std::size_t old_size,
                             const std::vector<uint8_t>& map_file, SplicePlan& plan) {
    std::vector<WadDirEntry> entries;
    std::vector<WadDirEntry> map_entries;
    WadHeader map_header;
    if (!directory_read(old, old_size, entries) ||
        !wad_directory_parse(map_file.data(), map_file.size(), map_header, map_entries).ok ||
        map_entries.empty() ||
        int64_t{map_header.directory_offset} + 16 * static_cast<int64_t>(map_entries.size()) !=
            static_cast<int64_t>(map_file.size())) {
        return SpliceResult::NOT_A_WAD;
    }
    std::size_t first = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Names compare as the directory compares them: up to a NUL, bytes after it are
        // no part of the name.
        if (std::strncmp(entries[i].name, map_entries[0].name, 8) == 0) {
            first = i;
            break;
        }
    }
    const std::size_t last = first < entries.size() ? run_end(entries, first) : first;
    if (last - first == entries.size()) {
        wad_plan_map_file(map_file, plan);
        return SpliceResult::SPLICED;
    }

    // The new directory: the old entries with the run exchanged (or the map appended).
    struct Placed {
        WadDirEntry entry;   // position still the source's
        bool from_old;       // old file or map file
    };
    std::vector<Placed> placed;
    placed.reserve(entries.size() + map_entries.size());
    for (std::size_t i = 0; i < first; ++i) {
        placed.push_back({entries[i], true});
    }
    for (const WadDirEntry& e : map_entries) {
        placed.push_back({e, false});
    }
    for (std::size_t i = last; i < entries.size(); ++i) {
        placed.push_back({entries[i], true});
    }

    // Data shared by several entries is stored once; the rest goes in directory order, and
    // data that lay back to back in its source becomes one piece.
    plan = SplicePlan{};
    int64_t data_size = 0;
    std::map<std::pair<std::pair<bool, int32_t>, int32_t>, int64_t> stored;
    std::vector<int64_t> positions(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        if (p.entry.size == 0) {
            // A marker keeps the position it had; a new one has the place it would begin.
            positions[i] = p.from_old ? p.entry.file_position : 12 + data_size;
            continue;
        }
        auto [it, fresh] = stored.try_emplace({{p.from_old, p.entry.file_position}, p.entry.size},
                                              12 + data_size);
        positions[i] = it->second;
        if (!fresh) {
            continue;
        }
        data_size += p.entry.size;
        SplicePiece* back = plan.data.empty() ? nullptr : &plan.data.back();
        if (back != nullptr && back->from_old == p.from_old &&
            back->offset + back->size == p.entry.file_position) {
            back->size += p.entry.size;
        } else {
            plan.data.push_back({p.from_old, p.entry.file_position, p.entry.size});
        }
    }
    const int64_t directory = 12 + data_size;
    plan.size = directory + 16 * static_cast<int64_t>(placed.size());
    if (plan.size > std::numeric_limits<int32_t>::max()) {
        return SpliceResult::TOO_LARGE;
    }
    // Within the 32-bit limit checked above, every count and position fits its field.
    WadHeader header;
    std::memcpy(header.identification, old, 4);
    header.lump_count = static_cast<int32_t>(placed.size());
    header.directory_offset = static_cast<int32_t>(directory);
    plan.header.assign(WAD_HEADER_BYTES, 0);
    wad_header_put(plan.header.data(), header);
    plan.directory.assign(WAD_ENTRY_BYTES * placed.size(), 0);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        WadDirEntry entry = placed[i].entry;
        entry.file_position = static_cast<int32_t>(positions[i]);
        wad_entry_put(plan.directory.data() + WAD_ENTRY_BYTES * i, entry);
    }
    return SpliceResult::SPLICED;
}

SpliceResult wad_splice_map(const uint8_t* old, std::size_t old_size,
                            const std::vector<uint8_t>& map_file, std::vector<uint8_t>& out) {
    SplicePlan plan;
    const SpliceResult result = wad_splice_plan(old, old_size, map_file, plan);
    if (result != SpliceResult::SPLICED) {
        return result;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(plan.size));
    out.insert(out.end(), plan.header.begin(), plan.header.end());
    for (const SplicePiece& piece : plan.data) {
        const uint8_t* from = (piece.from_old ? old : map_file.data()) + piece.offset;
        out.insert(out.end(), from, from + piece.size);
    }
    out.insert(out.end(), plan.directory.begin(), plan.directory.end());
    return SpliceResult::SPLICED;
}

bool wad_plan_put_lump(SplicePlan& plan, const char* name, int64_t offset, int64_t size) {
    const std::size_t count = plan.directory.size() / WAD_ENTRY_BYTES;
    std::size_t found = count;
    char field[8] = {};
    wad_name_set(field, name);
    for (std::size_t i = 0; i < count; ++i) {
        if (std::strncmp(reinterpret_cast<const char*>(plan.directory.data()) +
                             WAD_ENTRY_BYTES * i + 8,
                         field, 8) == 0) {
            found = i;
            break;
        }
    }
    const int64_t position = plan.size - static_cast<int64_t>(plan.directory.size());
    const int64_t grown = plan.size + size + (found == count ? WAD_ENTRY_BYTES : 0);
    if (grown > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    if (found == count) {
        plan.directory.resize(plan.directory.size() + WAD_ENTRY_BYTES);
    }
    WadDirEntry entry;
    entry.file_position = static_cast<int32_t>(position);
    entry.size = static_cast<int32_t>(size);
    std::memcpy(entry.name, field, 8);
    wad_entry_put(plan.directory.data() + WAD_ENTRY_BYTES * found, entry);
    plan.data.push_back({false, offset, size});
    plan.size = grown;
    WadHeader header;
    std::memcpy(header.identification, plan.header.data(), 4);
    header.lump_count = static_cast<int32_t>(plan.directory.size() / WAD_ENTRY_BYTES);
    header.directory_offset = static_cast<int32_t>(position + size);
    wad_header_put(plan.header.data(), header);
    return true;
}
