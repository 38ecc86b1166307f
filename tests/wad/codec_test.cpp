// The WAD header and directory codec: hostile headers and directories refused with their
// fault, from memory and from a file alike; sound ones read and written back byte for byte.
#include "wad/codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/wad_fixture.h"

namespace {

using Entries = std::vector<std::pair<int64_t, int64_t>>;   // position, size

// A header with `count` and `offset` as given, these entries right after it (each named
// "L"), then `pad` zero bytes.
Bytes wad(const char* id, int64_t count, int64_t offset, const Entries& entries,
          std::size_t pad) {
    Bytes b(id, id + 4);
    put32(b, count);
    put32(b, offset);
    for (auto [pos, size] : entries) {
        put32(b, pos);
        put32(b, size);
        put_name(b, "L");
    }
    b.resize(b.size() + pad, 0);
    return b;
}

struct Read {
    WadDirectoryStatus status;
    WadHeader header;
    std::vector<WadDirEntry> entries;
};

Read parse(const Bytes& b) {
    Read r;
    r.status = wad_directory_parse(b.data(), b.size(), r.header, r.entries);
    return r;
}

// The same bytes read through a file, as the merge reads them.
Read read_file(const Bytes& b, const std::string& path) {
    Read r;
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    if (f == nullptr) {
        ADD_FAILURE() << "cannot create " << path;
        return r;
    }
    if (!b.empty()) {
        std::fwrite(b.data(), 1, b.size(), f);
    }
    std::rewind(f);
    r.status = wad_directory_read(f, r.header, r.entries);
    std::fclose(f);
    return r;
}

}  // namespace

// Each fault is found before any byte outside the file is read (ASan sees the reads of the
// memory form), and both forms agree on the status, the message and what they keep.
TEST(WadCodec, HostileHeadersAndDirectoriesAreRefusedWithTheirFault) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;   // "" when sound
        std::size_t entries;   // kept: the directory lies inside the file
    };
    const char* const SHORT = "too short for a WAD header";
    const char* const ID = "identification is neither IWAD nor PWAD";
    const char* const OUTSIDE = "directory does not lie inside the file";
    const char* const LUMP0_OUTSIDE = "lump 0 does not lie inside the file";
    const Case cases[] = {
        {"empty file", Bytes{}, SHORT, 0},
        {"short header", Bytes{'P', 'W', 'A', 'D', 1, 0, 0, 0, 12, 0, 0}, SHORT, 0},
        {"identification", wad("ZWAD", 0, 12, {}, 0), ID, 0},
        {"lower-case identification", wad("pwad", 0, 12, {}, 0), ID, 0},
        {"negative count", wad("PWAD", -1, 12, {}, 0), "negative lump count", 0},
        {"directory past the end", wad("PWAD", 2, 12, {{0, 0}}, 0), OUTSIDE, 0},
        {"directory offset past the end", wad("PWAD", 0, 13, {}, 0), OUTSIDE, 0},
        {"directory offset negative", wad("PWAD", 0, -4, {}, 0), OUTSIDE, 0},
        // 0x10000001 * 16 is 16 in 32-bit arithmetic, which would fit.
        {"count * 16 wraps 32 bits", wad("PWAD", 0x10000001, 12, {{0, 0}}, 0), OUTSIDE, 0},
        {"largest count", wad("PWAD", 0x7FFFFFFF, 12, {{0, 0}}, 0), OUTSIDE, 0},
        {"offset + count * 16 wraps", wad("PWAD", 0x08000000, 0x7FFFFFF0, {}, 0), OUTSIDE, 0},
        {"negative size", wad("IWAD", 1, 12, {{0, -1}}, 0), "lump 0 has a negative size", 1},
        {"data past the end", wad("IWAD", 1, 12, {{28, 5}}, 4), LUMP0_OUTSIDE, 1},
        {"position past the end", wad("IWAD", 1, 12, {{33, 1}}, 4), LUMP0_OUTSIDE, 1},
        {"negative position", wad("IWAD", 1, 12, {{-4, 4}}, 4), LUMP0_OUTSIDE, 1},
        {"position + size wraps", wad("IWAD", 1, 12, {{0x7FFFFFF0, 0x7FFFFFF0}}, 4),
         LUMP0_OUTSIDE, 1},
        {"second lump bad", wad("PWAD", 2, 12, {{44, 4}, {44, 5}}, 4),
         "lump 1 does not lie inside the file", 2},
        {"no lumps", wad("PWAD", 0, 12, {}, 0), "", 0},
        {"directory ends the file", wad("PWAD", 1, 12, {{0, 0}}, 0), "", 1},
        // Markers carry any position; a lump may end exactly at the end of the file.
        {"markers anywhere", wad("IWAD", 2, 12, {{-12345, 0}, {44, 4}}, 4), "", 2},
    };
    const std::string path = fixture_temp_dir() + "/codec.wad";
    for (const Case& c : cases) {
        const bool sound = c.message[0] == '\0';
        for (const Read& r : {parse(c.bytes), read_file(c.bytes, path)}) {
            EXPECT_EQ(r.status.ok, sound) << c.what;
            EXPECT_EQ(r.status.message, c.message) << c.what;
            EXPECT_EQ(r.entries.size(), c.entries) << c.what;
        }
    }
}

// What is read is what the file says, field for field: signed values, names with bytes
// after their NUL, and the header's fields even when the directory is refused.
TEST(WadCodec, FieldsAreReadAsStored) {
    Bytes b = wad("IWAD", 2, 12, {{-12345, 0}, {44, 4}}, 4);
    std::memcpy(b.data() + 12 + 8, "AB\0junk!", 8);
    const Read r = parse(b);
    ASSERT_TRUE(r.status.ok);
    EXPECT_EQ(std::string(r.header.identification, 4), "IWAD");
    EXPECT_EQ(r.header.lump_count, 2);
    EXPECT_EQ(r.header.directory_offset, 12);
    EXPECT_EQ(r.entries[0].file_position, -12345);
    EXPECT_EQ(r.entries[0].size, 0);
    EXPECT_EQ(std::memcmp(r.entries[0].name, "AB\0junk!", 8), 0);
    EXPECT_EQ(r.entries[1].file_position, 44);
    EXPECT_EQ(r.entries[1].size, 4);

    const Read refused = parse(wad("PWAD", 0x10000001, -7, {}, 0));
    EXPECT_FALSE(refused.status.ok);
    EXPECT_EQ(refused.header.lump_count, 0x10000001);
    EXPECT_EQ(refused.header.directory_offset, -7);
}

// Writing gives back the bytes a sound directory was read from, name bytes and all.
TEST(WadCodec, HeaderAndEntriesWriteBackTheBytesTheyWereReadFrom) {
    Bytes b = wad("PWAD", 3, 12, {{-1, 0}, {60, 4}, {0x7FFFFFFF, 0}}, 4);
    std::memcpy(b.data() + 12 + 16 + 8, "\xFFNAME\0x\x01", 8);
    const Read r = parse(b);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    Bytes written(WAD_HEADER_BYTES + WAD_ENTRY_BYTES * r.entries.size());
    wad_header_put(written.data(), r.header);
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        wad_entry_put(written.data() + WAD_HEADER_BYTES + WAD_ENTRY_BYTES * i, r.entries[i]);
    }
    EXPECT_EQ(written, Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(written.size())));
}

TEST(WadCodec, NameFieldsHoldAtMostEightCharactersNulFilled) {
    struct Case {
        const char* text;
        const char* field;   // 8 bytes
    };
    const Case cases[] = {
        {"THINGS", "THINGS\0\0"},
        {"", "\0\0\0\0\0\0\0\0"},
        {"VERTEXES", "VERTEXES"},
        {"GL_MAP01X", "GL_MAP01"},
    };
    for (const Case& c : cases) {
        char field[8];
        std::memset(field, '?', sizeof field);
        wad_name_set(field, c.text);
        EXPECT_EQ(std::memcmp(field, c.field, 8), 0) << c.text;
    }
}
