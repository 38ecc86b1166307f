// Reading a WAD file back in tests: its bytes, header and directory, and lumps by name.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Loads a whole WAD into memory and decodes its header and directory, so that tests can find lumps
// by name and take copies of their bytes. Reading stops at the first thing that does not fit the
// file, leaving `valid` false and whatever was decoded up to then. Lump data is cut from the bytes
// kept in the same object, so an entry belongs with the WadRead it came from.
struct WadEntryRead {
    int32_t position = 0;
    int32_t size = 0;
    std::string name;
};

struct WadRead {
    bool valid = false;               // header and directory lie inside the file
    std::string identification;
    int32_t count = 0;
    int32_t directory = 0;
    std::vector<uint8_t> bytes;       // the whole file
    std::vector<WadEntryRead> entries;

    // Does no range check of its own; wad_read_file has already checked each entry it stored.
    std::vector<uint8_t> data(const WadEntryRead& e) const {
        return std::vector<uint8_t>(bytes.begin() + e.position,
                                    bytes.begin() + e.position + e.size);
    }
    // The first entry of `name` at or after entry `from`; -1 when there is none.
    int find(const std::string& name, int from = 0) const {
        // Starting at a map's marker finds that map's lump rather than an earlier one of the same
        // name. `from` must not be negative, so a -1 from a failed search cannot be passed on.
        for (int i = from; i < static_cast<int>(entries.size()); ++i) {
            if (entries[static_cast<std::size_t>(i)].name == name) {
                return i;
            }
        }
        return -1;
    }
    // A missing lump and an empty one both give an empty vector; find() tells them apart.
    std::vector<uint8_t> lump(const std::string& name, int from = 0) const {
        int i = find(name, from);
        return i < 0 ? std::vector<uint8_t>{} : data(entries[static_cast<std::size_t>(i)]);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : entries) {
            n.push_back(e.name);
        }
        return n;
    }
};

inline std::vector<uint8_t> read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Needs four bytes from `at` on. The bytes are widened to unsigned first, so shifting the top one
// never runs into a sign bit.
inline int32_t get32(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<int32_t>(uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) |
                                (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24));
}

inline WadRead wad_read_file(const std::string& path) {
    WadRead w;
    w.bytes = read_file_bytes(path);
    if (w.bytes.size() < 12) {
        return w;
    }
    w.identification.assign(w.bytes.begin(), w.bytes.begin() + 4);
    w.count = get32(w.bytes, 4);
    w.directory = get32(w.bytes, 8);
    // Summed in 64 bits because a large count times 16 would overflow 32. Two entries at 68 end at
    // 100, which just fits a file of 100 bytes.
    if (w.count < 0 || w.directory < 0 ||
        int64_t{w.directory} + int64_t{w.count} * 16 > static_cast<int64_t>(w.bytes.size())) {
        return w;
    }
    for (int32_t i = 0; i < w.count; ++i) {
        std::size_t at = static_cast<std::size_t>(w.directory) + 16 * static_cast<std::size_t>(i);
        WadEntryRead e;
        e.position = get32(w.bytes, at);
        e.size = get32(w.bytes, at + 4);
        // The ninth byte stays zero and ends a name that fills all eight.
        char name[9] = {};
        std::memcpy(name, w.bytes.data() + at + 8, 8);
        e.name = name;
        if (e.size < 0 || e.position < 0 ||
            int64_t{e.position} + e.size > static_cast<int64_t>(w.bytes.size())) {
            return w;
        }
        w.entries.push_back(e);
    }
    w.valid = true;
    return w;
}
