// A map in map_data form written as a one-map PWAD, and a saved map read back into that
// form, for end-to-end tests that hand the program a small fixture and check what it saved.
//
//   map_wad(map_data, "MAP01").write(dir + "/FIXTURE.WAD");
//   MapData saved = map_from_wad(wad_read_file(dir + "/MAP01.WAD"));
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "map/map_data.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

// Turns map records into the little WAD that a test feeds the program, and turns a WAD's lumps
// back into records. Both directions walk the same field order with the same record sizes, 10
// bytes for a thing, 14 for a line, 30 for a side, 4 for a vertex and 26 for a sector, so a field
// changed in the writer must change in the reader too. Names fill eight bytes and have no
// terminator when full, which is why their length is bounded at 8 before a string is made.
inline std::string map_wad_name(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

// The five lumps of `m` under `marker`.
inline WadFixture map_wad(const MapData& m, const std::string& marker) {
    Bytes things, lines, sides, vertexes, sectors;
    for (const Thing& t : m.things) {
        for (int v : {t.x, t.y, t.angle, t.type, t.flags}) {
            put16(things, v);
        }
    }
    for (const LineDef& l : m.lines) {
        // The int{} conversions give the braced list one element type, since flags is unsigned and
        // the list could not be deduced from mixed types.
        for (int v : {int{l.vertex1}, int{l.vertex2}, int{l.flags}, int{l.type}, int{l.tag},
                      int{l.side1}, int{l.side2}}) {
            put16(lines, v);
        }
    }
    for (const SideDef& s : m.sides) {
        put16(sides, s.x_offset);
        put16(sides, s.y_offset);
        // The textures go upper, lower, middle, at bytes 4, 12 and 20 of the record.
        put_name(sides, map_wad_name(s.upper_texture));
        put_name(sides, map_wad_name(s.lower_texture));
        put_name(sides, map_wad_name(s.middle_texture));
        put16(sides, s.sector);
    }
    for (const Vertex& v : m.vertexes) {
        put16(vertexes, v.x);
        put16(vertexes, v.y);
    }
    for (const Sector& s : m.sectors) {
        put16(sectors, s.floor_height);
        put16(sectors, s.ceil_height);
        put_name(sectors, map_wad_name(s.floor_texture));
        put_name(sectors, map_wad_name(s.ceil_texture));
        put16(sectors, s.light);
        put16(sectors, s.type);
        put16(sectors, s.tag);
    }
    WadFixture wad("PWAD");
    // The marker goes in first because a map's lumps are found by following it.
    wad.marker(marker)
        .lump("THINGS", things)
        .lump("LINEDEFS", lines)
        .lump("SIDEDEFS", sides)
        .lump("VERTEXES", vertexes)
        .lump("SECTORS", sectors);
    return wad;
}

// The first map's five lumps of `wad` as records (whole records only); the bounding box
// as the loader gives it.
inline MapData map_from_wad(const WadRead& wad) {
    MapData m;
    auto get16 = [](const std::vector<uint8_t>& b, std::size_t at) {
        // Low byte first. The cast restores the sign: bytes FF FF make 65535, which becomes -1,
        // the value for no side or no sector.
        return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
    };
    auto get_name = [](const std::vector<uint8_t>& b, std::size_t at, char (&field)[8]) {
        std::memcpy(field, b.data() + at, 8);
    };
    std::vector<uint8_t> b = wad.lump("THINGS");
    // Testing the record's end leaves out a cut-off tail: 25 bytes give the records at 0 and 10,
    // and an empty lump gives none.
    for (std::size_t at = 0; at + 10 <= b.size(); at += 10) {
        m.things.push_back({get16(b, at), get16(b, at + 2), get16(b, at + 4), get16(b, at + 6),
                            get16(b, at + 8)});
    }
    b = wad.lump("LINEDEFS");
    for (std::size_t at = 0; at + 14 <= b.size(); at += 14) {
        LineDef l;
        l.vertex1 = get16(b, at);
        l.vertex2 = get16(b, at + 2);
        // Going back through uint16_t undoes the sign, so 0x8000 reads as 32768 and not -32768.
        l.flags = static_cast<uint16_t>(get16(b, at + 4));
        l.type = get16(b, at + 6);
        l.tag = get16(b, at + 8);
        l.side1 = get16(b, at + 10);
        l.side2 = get16(b, at + 12);
        m.lines.push_back(l);
    }
    b = wad.lump("SIDEDEFS");
    for (std::size_t at = 0; at + 30 <= b.size(); at += 30) {
        SideDef s;
        s.x_offset = get16(b, at);
        s.y_offset = get16(b, at + 2);
        get_name(b, at + 4, s.upper_texture);
        get_name(b, at + 12, s.lower_texture);
        get_name(b, at + 20, s.middle_texture);
        s.sector = get16(b, at + 28);
        m.sides.push_back(s);
    }
    b = wad.lump("VERTEXES");
    for (std::size_t at = 0; at + 4 <= b.size(); at += 4) {
        Vertex v{get16(b, at), get16(b, at + 2)};
        m.vertexes.push_back(v);
        // The box grows from MapData's initial values, and keeps them when there are no vertexes.
        m.min_x = std::min(m.min_x, v.x);
        m.max_x = std::max(m.max_x, v.x);
        m.min_y = std::min(m.min_y, v.y);
        m.max_y = std::max(m.max_y, v.y);
    }
    b = wad.lump("SECTORS");
    for (std::size_t at = 0; at + 26 <= b.size(); at += 26) {
        Sector s;
        s.floor_height = get16(b, at);
        s.ceil_height = get16(b, at + 2);
        get_name(b, at + 4, s.floor_texture);
        get_name(b, at + 12, s.ceil_texture);
        s.light = get16(b, at + 20);
        s.type = get16(b, at + 22);
        s.tag = get16(b, at + 24);
        m.sectors.push_back(s);
    }
    return m;
}
