// Puts a small map into WADs built from the input (lumps named from the map lumps, markers,
// GL and text-map names, or any bytes; data that may be shared; now and then a damaged
// header or directory). A refused file must be no WAD; a spliced one must be a WAD whose
// first marker of the map holds the map's lumps, and which keeps every other lump of the
// old file, name and bytes, in the old order, only one run from the map's marker dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/fuzz_input.h"
#include "wad/splice.h"

namespace {

struct Lump {
    std::string name;
    std::vector<uint8_t> data;
};

void put32(std::vector<uint8_t>& out, int64_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }
}

int32_t get32(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<int32_t>(uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) |
                                (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24));
}

std::vector<uint8_t> wad_bytes(const char* id, const std::vector<Lump>& lumps) {
    std::vector<uint8_t> data;
    std::vector<int64_t> at;
    for (const Lump& l : lumps) {
        at.push_back(12 + static_cast<int64_t>(data.size()));
        data.insert(data.end(), l.data.begin(), l.data.end());
    }
    std::vector<uint8_t> out(id, id + 4);
    put32(out, static_cast<int64_t>(lumps.size()));
    put32(out, 12 + static_cast<int64_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        put32(out, at[i]);
        put32(out, static_cast<int64_t>(lumps[i].data.size()));
        for (std::size_t k = 0; k < 8; ++k) {
            out.push_back(k < lumps[i].name.size() ? static_cast<uint8_t>(lumps[i].name[k]) : 0);
        }
    }
    return out;
}

struct Read {
    std::string name;
    std::vector<uint8_t> data;
    bool operator==(const Read&) const = default;
};

std::vector<Read> entries(const std::vector<uint8_t>& w) {
    std::vector<Read> list;
    const int32_t count = get32(w, 4);
    const int32_t dir = get32(w, 8);
    for (int32_t i = 0; i < count; ++i) {
        std::size_t at = static_cast<std::size_t>(dir) + 16 * static_cast<std::size_t>(i);
        const int32_t pos = get32(w, at);
        const int32_t size = get32(w, at + 4);
        Read r;
        const char* name = reinterpret_cast<const char*>(w.data() + at + 8);
        r.name.assign(name, strnlen(name, 8));
        if (size > 0) {
            r.data.assign(w.begin() + pos, w.begin() + pos + size);
        }
        list.push_back(r);
    }
    return list;
}

const char* const NAMES[] = {"MAP01", "MAP02", "THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES",
                             "SEGS",  "NODES", "SECTORS", "REJECT",   "BLOCKMAP", "BEHAVIOR",
                             "GL_MAP01", "GL_VERT", "GL_PVS", "TEXTMAP", "ENDMAP", "PLAYPAL",
                             "D_RUNNIN", "E1M1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    std::vector<Lump> lumps;
    const int count = in.byte() % 24;
    for (int i = 0; i < count; ++i) {
        Lump l;
        const int pick = in.byte();
        if (pick < 230) {
            l.name = NAMES[pick % (sizeof NAMES / sizeof NAMES[0])];
        } else {
            for (int k = 0; k < 8; ++k) {
                l.name.push_back(static_cast<char>(in.byte()));
            }
        }
        const int length = in.byte() % 12;
        for (int k = 0; k < length; ++k) {
            l.data.push_back(static_cast<uint8_t>(in.byte()));
        }
        lumps.push_back(l);
    }
    std::vector<uint8_t> old = wad_bytes(in.byte() % 2 == 0 ? "PWAD" : "IWAD", lumps);
    // Damage: any byte of the file changed, or the file cut short.
    const int damage = in.byte();
    if (damage % 4 == 0 && !old.empty()) {
        old[static_cast<std::size_t>(in.word() & 0x7FFF) % old.size()] =
            static_cast<uint8_t>(in.byte());
    } else if (damage % 4 == 1) {
        old.resize(old.size() - static_cast<std::size_t>(in.byte()) % (old.size() + 1));
    }

    const std::vector<Lump> map = {{"MAP01", {}},        {"THINGS", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                   {"LINEDEFS", {}},     {"SIDEDEFS", {}},
                                   {"VERTEXES", {7, 7, 7, 7}}, {"SECTORS", {}}};
    const std::vector<uint8_t> map_file = wad_bytes("IWAD", map);
    std::vector<uint8_t> out;
    const SpliceResult result = wad_splice_map(old.data(), old.size(), map_file, out);
    const bool valid = wad_bytes_valid(old.data(), old.size());
    if ((result == SpliceResult::NOT_A_WAD) == valid) {
        std::abort();   // refused exactly when the old bytes are no WAD
    }
    if (result != SpliceResult::SPLICED) {
        return 0;
    }
    if (!wad_bytes_valid(out.data(), out.size())) {
        std::abort();
    }
    const std::vector<Read> before = entries(old);
    const std::vector<Read> after = entries(out);
    const std::vector<Read> map_read = entries(map_file);
    std::size_t first = 0;
    while (first < after.size() && after[first].name != "MAP01") {
        ++first;
    }
    if (first + map_read.size() > after.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < map_read.size(); ++i) {
        if (!(after[first + i] == map_read[i])) {
            std::abort();
        }
    }
    if (after.size() == map_read.size() && out == map_file) {
        return 0;   // the old file held nothing else
    }
    // Before the map and after it the old entries stand as they were; what was dropped is
    // one run starting at the old marker (or nothing, when the map was appended).
    if (before.size() + map_read.size() < after.size()) {
        std::abort();
    }
    const std::size_t dropped = before.size() + map_read.size() - after.size();
    for (std::size_t i = 0; i < first; ++i) {
        if (!(after[i] == before[i])) {
            std::abort();
        }
    }
    for (std::size_t i = first + map_read.size(); i < after.size(); ++i) {
        if (!(after[i] == before[i - map_read.size() + dropped])) {
            std::abort();
        }
    }
    if (dropped > 0 && before[first].name != "MAP01") {
        std::abort();
    }
    if (std::memcmp(out.data(), old.data(), 4) != 0) {
        std::abort();   // the identification is kept
    }
    return 0;
}
