// Builders of the game's texture lumps for test fixtures: TEXTURE1/TEXTURE2 records,
// PNAMES and patches in the column format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wad_fixture.h"

// The texture and patch builders gather variable-length records in one buffer, noting where each
// starts, then put the header and offset table in front of them. Offsets therefore count from the
// start of the lump and already include that table. A placement's patch number indexes the list
// given to pnames_bytes, so both lists must be built in step.
struct Placement { int x, y, patch; };
struct TextureDef { std::string name; int width, height; std::vector<Placement> patches; };

inline Bytes texture1_bytes(const std::vector<TextureDef>& textures) {
    Bytes records;
    std::vector<int64_t> offsets;
    // The records follow the count and one 4-byte offset per texture: with two textures the first
    // starts at 12.
    int64_t base = 4 + 4 * static_cast<int64_t>(textures.size());
    for (const TextureDef& t : textures) {
        offsets.push_back(base + static_cast<int64_t>(records.size()));
        put_name(records, t.name);
        put32(records, 0);
        put16(records, t.width);
        put16(records, t.height);
        put32(records, 0);
        put16(records, static_cast<int>(t.patches.size()));
        for (const Placement& p : t.patches) {
            put16(records, p.x); put16(records, p.y); put16(records, p.patch);
            put16(records, 1); put16(records, 0);
        }
    }
    Bytes b;
    put32(b, static_cast<int64_t>(textures.size()));
    for (int64_t o : offsets) {
        put32(b, o);
    }
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

inline Bytes pnames_bytes(const std::vector<std::string>& names) {
    Bytes b;
    put32(b, static_cast<int64_t>(names.size()));
    for (const std::string& n : names) {
        put_name(b, n);
    }
    return b;
}

struct Post { int top; Bytes pixels; };
using Column = std::vector<Post>;

// A patch in the game's column format; its width is the number of columns.
inline Bytes patch_bytes(int height, const std::vector<Column>& columns) {
    Bytes data;
    std::vector<int64_t> offsets;
    // Four 16-bit header fields and one offset per column come first, so three columns put the
    // data at 20.
    int64_t base = 8 + 4 * static_cast<int64_t>(columns.size());
    for (const Column& column : columns) {
        offsets.push_back(base + static_cast<int64_t>(data.size()));
        for (const Post& post : column) {
            // Top and length take one byte each, so a post holds at most 255 pixels, and a top of
            // 255 would read as the column's end.
            data.push_back(static_cast<uint8_t>(post.top));
            data.push_back(static_cast<uint8_t>(post.pixels.size()));
            // The padding bytes around the pixels are not counted in the length.
            data.push_back(0);
            data.insert(data.end(), post.pixels.begin(), post.pixels.end());
            data.push_back(0);
        }
        // Ends the column; one without posts is this byte alone.
        data.push_back(255);
    }
    Bytes b;
    put16(b, static_cast<int>(columns.size()));
    put16(b, height);
    put16(b, 0);
    put16(b, 0);
    for (int64_t o : offsets) {
        put32(b, o);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A solid width x height patch of one palette index.
inline Bytes solid_patch(int width, int height, uint8_t index) {
    // Each column is a single post, so the height must not exceed 255.
    std::vector<Column> columns(static_cast<std::size_t>(width),
                                Column{Post{0, Bytes(static_cast<std::size_t>(height), index)}});
    return patch_bytes(height, columns);
}
