// Wall textures and flats composed into true-colour pictures the way the game builds them:
// PLAYPAL's first palette, TEXTURE1/TEXTURE2 records, PNAMES, patch columns and 64x64 flats.
// Every count and offset comes from a WAD and is bounded against its lump; data that cannot
// be composed gives a marked placeholder picture, never a read outside a lump.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The alpha of a painted picture pixel; a pixel no patch post covers is 0, transparent (the
// game leaves such texels unpainted, and they show what lies behind a see-through middle
// texture).
constexpr uint32_t PICTURE_OPAQUE = 0xFF000000u;
constexpr int FLAT_SIZE = 64;
// Sides of a placeholder for a texture whose own size is unusable.
constexpr int PICTURE_PLACEHOLDER_SIZE = 64;
// The game's texture sizes are 16-bit, but no sane texture is larger than this; a record
// claiming more is treated as damaged rather than allocated.
constexpr int PICTURE_MAX_SIDE = 4096;

struct Picture {
    int width = 0;  // pixels
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB row by row; alpha 0 = transparent texel
    bool placeholder = false;      // the data was missing or damaged: a marked stand-in
    std::string problem;           // why, for a placeholder ("missing patch WALL01")
};

// What composing needs from the merged directory, read once per editing period.
struct PictureSource {
    uint32_t palette[256] = {};     // PLAYPAL palette 0 as 0xFFRRGGBB
    bool palette_found = false;     // a PLAYPAL of at least 768 bytes was there
    std::vector<uint8_t> texture1;  // the lumps as read (empty when missing)
    std::vector<uint8_t> texture2;
    std::vector<uint8_t> pnames;
    struct Record {
        int lump = 1;         // 1 TEXTURE1, 2 TEXTURE2
        uint32_t offset = 0;  // the record's offset in that lump
    };
    std::unordered_map<std::string, Record> records;  // upper-case name -> first record
};

// Reads PLAYPAL, TEXTURE1, TEXTURE2 and PNAMES and indexes the textures of the merged
// directory; patches and flats are looked up in it when composed. A missing palette
// leaves a grey ramp, so pictures still show shapes.
PictureSource picture_source_load();

// The wall texture `name` (matched without regard to case; TEXTURE1 before TEXTURE2 as in
// the game): patches drawn in order, clipped to the texture. A name no record holds, or a
// record, PNAMES entry or patch that is damaged or missing, gives a placeholder.
Picture picture_texture(const PictureSource& source, const std::string& name);
// The flat `name`: 64x64 palette indexes, opaque. A missing or short lump: a placeholder.
Picture picture_flat(const PictureSource& source, const std::string& name);
// The marked stand-in: a magenta and black checkerboard of the given size (clamped to
// 1..PICTURE_MAX_SIDE), with `problem` kept.
Picture picture_placeholder(int width, int height, const std::string& problem);
