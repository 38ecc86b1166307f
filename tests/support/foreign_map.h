// Maps in the formats Plotwerk does not edit, as test fixtures: a Hexen-format map (20-byte
// things, 16-byte lines, a BEHAVIOR lump) and a UDMF map (TEXTMAP, ENDMAP), each a square
// room, beside a Doom-format room, alone or in one PWAD.
//
//   WadFixture wad("PWAD");
//   add_hexen_map(wad, "MAP01");
//   add_doom_room(wad, "MAP02");
//   add_udmf_map(wad, "MAP03");
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/wad_fixture.h"
#include "support/wad_reader.h"

struct HexenThing { int tid, x, y, z, angle, type, flags, special, arg0; };
struct HexenLine { int v1, v2, flags, special, arg0, side1, side2; };

// THINGS of Hexen: tid, x, y, height, angle, type, flags (2 bytes each), special and five
// arguments (1 byte each): 20 bytes a thing.
inline Bytes hexen_things_bytes(std::initializer_list<HexenThing> things) {
    Bytes b;
    for (const auto& t : things) {
        put16(b, t.tid); put16(b, t.x); put16(b, t.y); put16(b, t.z); put16(b, t.angle);
        put16(b, t.type); put16(b, t.flags);
        b.push_back(static_cast<uint8_t>(t.special));
        b.push_back(static_cast<uint8_t>(t.arg0));
        b.insert(b.end(), 4, 0);
    }
    return b;
}

// LINEDEFS of Hexen: two vertexes and the flags (2 bytes each), special and five arguments
// (1 byte each), two sides (2 bytes each): 16 bytes a line.
inline Bytes hexen_lines_bytes(std::initializer_list<HexenLine> lines) {
    Bytes b;
    for (const auto& l : lines) {
        put16(b, l.v1); put16(b, l.v2); put16(b, l.flags);
        b.push_back(static_cast<uint8_t>(l.special));
        b.push_back(static_cast<uint8_t>(l.arg0));
        b.insert(b.end(), 4, 0);
        put16(b, l.side1); put16(b, l.side2);
    }
    return b;
}

// A compiled script lump with no scripts: "ACS\0", the offset of its (empty) directory.
inline Bytes hexen_behavior_bytes() {
    Bytes b{'A', 'C', 'S', 0};
    put32(b, 8);
    put32(b, 0);   // no scripts
    put32(b, 0);   // no strings
    return b;
}

// A square room of the Hexen format: marker, THINGS, LINEDEFS, SIDEDEFS, VERTEXES,
// SECTORS, BEHAVIOR. Read as Doom records its lines name vertexes far outside the map.
inline WadFixture& add_hexen_map(WadFixture& wad, const std::string& marker, int shift = 0) {
    const int s = shift;
    return wad.marker(marker)
        .lump("THINGS", hexen_things_bytes({{0, 64 + s, 64, 0, 90, 1, 7, 0, 0},
                                            {5, 32 + s, 32, 0, 0, 8010, 7, 0, 0}}))
        .lump("LINEDEFS", hexen_lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                             {1, 2, 1, 0, 0, 1, -1},
                                             {2, 3, 0x200, 12, 3, 2, -1},
                                             {3, 0, 1, 0, 0, 3, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "FOREST01", 0},
                                       {0, 0, "-", "-", "FOREST01", 0},
                                       {0, 0, "-", "-", "D_WD07", 0},
                                       {0, 0, "-", "-", "FOREST01", 0}}))
        .lump("VERTEXES",
              vertexes_bytes({{s, 0}, {s, 128}, {128 + s, 128}, {128 + s, 0}}))
        .lump("SECTORS", sectors_bytes({{0, 128, "F_010", "F_011", 160, 0, 0}}))
        .lump("BEHAVIOR", hexen_behavior_bytes());
}

// The text of a UDMF square room.
inline Bytes udmf_textmap_bytes(int shift = 0) {
    std::string text = "namespace = \"doom\";\n";
    const int xs[4] = {shift, shift, 128 + shift, 128 + shift};
    const int ys[4] = {0, 128, 128, 0};
    for (int i = 0; i < 4; ++i) {
        text += "vertex { x = " + std::to_string(xs[i]) + ".0; y = " + std::to_string(ys[i]) +
                ".0; }\n";
    }
    for (int i = 0; i < 4; ++i) {
        text += "linedef { v1 = " + std::to_string(i) + "; v2 = " + std::to_string((i + 1) % 4) +
                "; sidefront = " + std::to_string(i) + "; blocking = true; }\n";
        text += "sidedef { sector = 0; texturemiddle = \"STARTAN3\"; }\n";
    }
    text += "sector { heightfloor = 0; heightceiling = 128; texturefloor = \"FLOOR4_8\"; "
            "textureceiling = \"CEIL3_5\"; lightlevel = 160; }\n";
    text += "thing { x = " + std::to_string(64 + shift) + ".0; y = 64.0; type = 1; }\n";
    return Bytes(text.begin(), text.end());
}

// A UDMF map: marker, TEXTMAP, ENDMAP.
inline WadFixture& add_udmf_map(WadFixture& wad, const std::string& marker, int shift = 0) {
    return wad.marker(marker).lump("TEXTMAP", udmf_textmap_bytes(shift)).lump("ENDMAP", {});
}

// A square room of the Doom format with a thing of type 1: marker, THINGS, LINEDEFS,
// SIDEDEFS, VERTEXES, SECTORS.
inline WadFixture& add_doom_room(WadFixture& wad, const std::string& marker, int shift = 0) {
    return add_square_map(wad, marker, things_bytes({{64 + shift, 64, 90, 1, 7}}), shift, 0,
                          128);
}

// One PWAD of the three kinds: MAP01 Hexen, MAP02 Doom, MAP03 UDMF.
inline WadFixture mixed_map_wad() {
    WadFixture wad("PWAD");
    add_hexen_map(wad, "MAP01");
    add_doom_room(wad, "MAP02", 256);
    add_udmf_map(wad, "MAP03");
    return wad;
}

// The names and bytes of a WAD file's entries from `marker` up to the next "MAP" marker or
// the end: one map's lumps as the file holds them.
inline std::vector<std::pair<std::string, Bytes>> wad_map_run(const WadRead& wad,
                                                              const std::string& marker) {
    std::vector<std::pair<std::string, Bytes>> run;
    const int at = wad.find(marker);
    for (int i = at; at >= 0 && i < static_cast<int>(wad.entries.size()); ++i) {
        const WadEntryRead& e = wad.entries[static_cast<std::size_t>(i)];
        if (i > at && e.name.rfind("MAP", 0) == 0) {
            break;
        }
        run.emplace_back(e.name, wad.data(e));
    }
    return run;
}
