// Whole-WAD saving: the old file's lumps in their order with one map's run exchanged.
#include "wad/splice.h"

#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace {

struct Entry {
    int32_t position = 0;
    int32_t size = 0;
    char name[8] = {};
};

int32_t get32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

void put32(uint8_t* p, int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// The directory of a WAD held in memory; false when the bytes are no WAD. Markers (size 0)
// may carry any position, as the loader allows.
bool directory_read(const uint8_t* bytes, std::size_t size, std::vector<Entry>& entries) {
    if (size < 12 || (std::memcmp(bytes, "IWAD", 4) != 0 && std::memcmp(bytes, "PWAD", 4) != 0)) {
        return false;
    }
    const int64_t count = get32(bytes + 4);
    const int64_t offset = get32(bytes + 8);
    const auto file_size = static_cast<int64_t>(size);
    if (count < 0 || offset < 0 || offset + count * 16 > file_size) {
        return false;
    }
    entries.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const uint8_t* at = bytes + offset + 16 * static_cast<int64_t>(i);
        Entry& e = entries[i];
        e.position = get32(at);
        e.size = get32(at + 4);
        std::memcpy(e.name, at + 8, 8);
        if (e.size < 0 ||
            (e.size > 0 && (e.position < 0 || int64_t{e.position} + e.size > file_size))) {
            return false;
        }
    }
    return true;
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
std::size_t run_end(const std::vector<Entry>& entries, std::size_t first) {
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
    std::vector<Entry> entries;
    return directory_read(bytes, size, entries);
}

void wad_plan_map_file(const std::vector<uint8_t>& map_file, SplicePlan& plan) {
    const int64_t directory = get32(map_file.data() + 8);
    plan = SplicePlan{};
    plan.header.assign(map_file.begin(), map_file.begin() + 12);
    plan.data.push_back({false, 12, directory - 12});
    plan.directory.assign(map_file.begin() + directory, map_file.end());
    plan.size = static_cast<int64_t>(map_file.size());
}

SpliceResult wad_splice_plan(const uint8_t* old, std::size_t old_size,
                             const std::vector<uint8_t>& map_file, SplicePlan& plan) {
    std::vector<Entry> entries;
    std::vector<Entry> map_entries;
    if (!directory_read(old, old_size, entries) ||
        !directory_read(map_file.data(), map_file.size(), map_entries) || map_entries.empty() ||
        int64_t{get32(map_file.data() + 8)} + 16 * static_cast<int64_t>(map_entries.size()) !=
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
        Entry entry;      // position still the source's
        bool from_old;    // old file or map file
    };
    std::vector<Placed> placed;
    placed.reserve(entries.size() + map_entries.size());
    for (std::size_t i = 0; i < first; ++i) {
        placed.push_back({entries[i], true});
    }
    for (const Entry& e : map_entries) {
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
            positions[i] = p.from_old ? p.entry.position : 12 + data_size;
            continue;
        }
        auto [it, fresh] = stored.try_emplace({{p.from_old, p.entry.position}, p.entry.size},
                                              12 + data_size);
        positions[i] = it->second;
        if (!fresh) {
            continue;
        }
        data_size += p.entry.size;
        SplicePiece* back = plan.data.empty() ? nullptr : &plan.data.back();
        if (back != nullptr && back->from_old == p.from_old &&
            back->offset + back->size == p.entry.position) {
            back->size += p.entry.size;
        } else {
            plan.data.push_back({p.from_old, p.entry.position, p.entry.size});
        }
    }
    const int64_t directory = 12 + data_size;
    plan.size = directory + 16 * static_cast<int64_t>(placed.size());
    if (plan.size > std::numeric_limits<int32_t>::max()) {
        return SpliceResult::TOO_LARGE;
    }
    plan.header.assign(12, 0);
    std::memcpy(plan.header.data(), old, 4);
    put32(plan.header.data() + 4, static_cast<int64_t>(placed.size()));
    put32(plan.header.data() + 8, directory);
    plan.directory.assign(16 * placed.size(), 0);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        uint8_t* at = plan.directory.data() + 16 * i;
        put32(at, positions[i]);
        put32(at + 4, placed[i].entry.size);
        std::memcpy(at + 8, placed[i].entry.name, 8);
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
