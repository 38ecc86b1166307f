// A tiny WAD writer for test fixtures: lumps in order, written to a file in a few lines.
//
//   WadFixture wad("PWAD");
//   wad.marker("MAP01").lump("THINGS", things_bytes(...));
//   std::string path = wad.write(temp_dir() + "/x.wad");
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first. A negative value goes out in two's complement, so the
// -1 that stands for "no second side" in a line becomes FF FF. Higher bits are dropped silently:
// 65536 is written as 00 00.
inline void put16(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Takes 64 bits so that sums of sizes can be passed as they are, but writes only the low four
// bytes, lowest first: 12 becomes 0C 00 00 00.
inline void put32(Bytes& out, int64_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
    }
}

// Fills a field of exactly eight bytes: a shorter name is padded with zeros and a longer one is
// cut. A name of eight characters, such as STARTAN3, therefore has no terminating zero, and
// readers must not count on one.
inline void put_name(Bytes& out, const std::string& name) {
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    }
}

// The fixture records are plain aggregates, filled by position from brace lists. Their members
// stand in the order in which the functions below write them, so a change of order here has to be
// matched there and in each brace list.
struct FixtureThing { int x, y, angle, type, flags; };
struct FixtureLine { int v1, v2, flags, type, tag, side1, side2; };
struct FixtureSide { int x_offset, y_offset; std::string upper, lower, middle; int sector; };
struct FixtureVertex { int x, y; };
struct FixtureSector { int floor, ceil; std::string floor_tex, ceil_tex; int light, type, tag; };

// Ten bytes per thing with no count in front; a reader gets the number from the lump's size. An
// empty list gives an empty lump.
inline Bytes things_bytes(std::initializer_list<FixtureThing> things) {
    Bytes b;
    for (const auto& t : things) {
        put16(b, t.x); put16(b, t.y); put16(b, t.angle); put16(b, t.type); put16(b, t.flags);
    }
    return b;
}

// Fourteen bytes per line: seven 16-bit values, the two side numbers last.
inline Bytes lines_bytes(std::initializer_list<FixtureLine> lines) {
    Bytes b;
    for (const auto& l : lines) {
        put16(b, l.v1); put16(b, l.v2); put16(b, l.flags); put16(b, l.type); put16(b, l.tag);
        put16(b, l.side1); put16(b, l.side2);
    }
    return b;
}

// Thirty bytes per side: two offsets, three eight-byte names in the order upper, lower, middle,
// then the sector number.
inline Bytes sides_bytes(std::initializer_list<FixtureSide> sides) {
    Bytes b;
    for (const auto& s : sides) {
        put16(b, s.x_offset); put16(b, s.y_offset);
        put_name(b, s.upper); put_name(b, s.lower); put_name(b, s.middle);
        put16(b, s.sector);
    }
    return b;
}

inline Bytes vertexes_bytes(std::initializer_list<FixtureVertex> vertexes) {
    Bytes b;
    for (const auto& v : vertexes) {
        put16(b, v.x); put16(b, v.y);
    }
    return b;
}

// Twenty-six bytes per sector: both heights, both eight-byte texture names, then light, type and
// tag.
inline Bytes sectors_bytes(std::initializer_list<FixtureSector> sectors) {
    Bytes b;
    for (const auto& s : sectors) {
        put16(b, s.floor); put16(b, s.ceil); put_name(b, s.floor_tex); put_name(b, s.ceil_tex);
        put16(b, s.light); put16(b, s.type); put16(b, s.tag);
    }
    return b;
}

// Gathers lumps in memory in the order of the calls. The file image is built anew by each call of
// bytes() or write(), neither of which changes the fixture, so lumps may be added between two
// writes.
class WadFixture {
public:
    explicit WadFixture(std::string identification = "PWAD") : id_(std::move(identification)) {}

    // Repeated names are kept as separate entries, which lets one WAD hold several maps, each with
    // its own THINGS after its marker.
    WadFixture& lump(const std::string& name, Bytes data) {
        lumps_.emplace_back(name, std::move(data));
        return *this;
    }
    WadFixture& marker(const std::string& name) { return lump(name, {}); }

    // The whole file: header, lump data back to back, directory at the end.
    Bytes bytes() const {
        Bytes data;
        std::vector<std::pair<int64_t, int64_t>> places;
        for (const auto& [name, body] : lumps_) {
            // Positions count from the start of the file, hence the 12 header bytes, and must be
            // taken before the body is appended. With lumps of 10 and 4 bytes they are 12 and 22.
            places.emplace_back(12 + static_cast<int64_t>(data.size()),
                                static_cast<int64_t>(body.size()));
            data.insert(data.end(), body.begin(), body.end());
        }
        Bytes out(id_.begin(), id_.end());
        // Forces the identification to four bytes, padded with spaces or cut, so that the lump
        // count stays at offset 4 and the directory position at offset 8.
        out.resize(4, ' ');
        put32(out, static_cast<int64_t>(lumps_.size()));
        put32(out, 12 + static_cast<int64_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        for (std::size_t i = 0; i < lumps_.size(); ++i) {
            // Markers conventionally sit at position 0 in the game's WADs.
            put32(out, places[i].second == 0 ? 0 : places[i].first);
            put32(out, places[i].second);
            put_name(out, lumps_[i].first);
        }
        return out;
    }

    // Replaces a file already at `path`. The path comes back whether or not the file could be
    // opened, so a failure shows only when the file is read.
    std::string write(const std::string& path) const {
        Bytes b = bytes();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(b.data(), 1, b.size(), f);
            std::fclose(f);
        }
        return path;
    }

private:
    std::string id_;
    std::vector<std::pair<std::string, Bytes>> lumps_;
};

// A square room of the Doom format under `marker`: `things`, then the closed square from
// (x, y) of side `size` (vertexes 0-3 anticlockwise from its corner, lines 0-3 in turn,
// each impassable with one STARTAN3 side facing sector 0), and that one sector.
inline WadFixture& add_square_map(WadFixture& wad, const std::string& marker, Bytes things,
                                  int x, int y, int size) {
    return wad.marker(marker)
        .lump("THINGS", std::move(things))
        .lump("LINEDEFS", lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                       {1, 2, 1, 0, 0, 1, -1},
                                       {2, 3, 1, 0, 0, 2, -1},
                                       {3, 0, 1, 0, 0, 3, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0}}))
        .lump("VERTEXES",
              vertexes_bytes({{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}}))
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
}

// A fresh empty directory for one test's files.
inline std::string fixture_temp_dir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable, zero-terminated
    // copy of the pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "plotwerk-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made != nullptr ? std::string(made) : std::string("/tmp");
}

// Freedoom as Debian installs it.
inline std::string freedoom_path(const char* wad) {
    // Only joins the path; whether the file is installed is for the caller to find out.
    return std::string("/usr/share/games/doom/") + wad;
}
