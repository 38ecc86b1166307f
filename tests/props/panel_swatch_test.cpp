// The panels' true-colour swatches on freedoom2.wad MAP01: beside each texture and flat
// name, squeezed from the picture the game composes, cleared with the panel they belong to.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "props/panel.h"
#include "props/texture_browser.h"
#include "support/freedoom_map.h"
#include "support/wad_fixture.h"
#include "ui/screen_probe.h"

namespace {

// The layer's block at (x, y) of the swatch's size, clipped at the screen's right edge.
std::vector<uint32_t> layer_block(int x, int y) {
    // Pixels go in row by row. Where the right edge cuts the block, each row is shorter, so the
    // result can hold fewer than width times height values.
    std::vector<uint32_t> out;
    for (int dy = 0; dy < PANEL_SWATCH_HEIGHT; ++dy) {
        for (int dx = 0; dx < PANEL_SWATCH_WIDTH && x + dx < GFX_WIDTH; ++dx) {
            out.push_back(gfx_layer_pixel(x + dx, y + dy));
        }
    }
    return out;
}

// Cuts a full-size swatch to the shape layer_block returns at the same x, so the two vectors can
// be compared whole.
std::vector<uint32_t> clipped(const std::vector<uint32_t>& swatch, int x) {
    if (swatch.empty()) {
        // A name without a picture must leave the layer at zero. Only the size of this block is
        // used, and that depends on x alone, so y can be 0.
        return std::vector<uint32_t>(layer_block(x, 0).size(), 0);
    }
    std::vector<uint32_t> out;
    for (int dy = 0; dy < PANEL_SWATCH_HEIGHT; ++dy) {
        for (int dx = 0; dx < PANEL_SWATCH_WIDTH && x + dx < GFX_WIDTH; ++dx) {
            // The source keeps its full row stride even when the copied row is cut short.
            out.push_back(swatch[static_cast<std::size_t>(dy * PANEL_SWATCH_WIDTH + dx)]);
        }
    }
    return out;
}

// A name of eight characters fills its field with no terminator, so the length is bounded at 8.
std::string name_of(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

TEST(PanelSwatches, BesideEveryTextureAndFlatNameAndGoneWithThePanel) {
    if (!freedoom2_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    browser_cache_free();
    script_start("");
    // A two-sided line with a texture on some side and "-" on another.
    int line = -1;
    for (std::size_t i = 0; i < map_data.lines.size() && line < 0; ++i) {
        const LineDef& l = map_data.lines[i];
        // Both side numbers are tested before they serve as indexes. The match gives clipped() a
        // named texture as well as an empty swatch to handle.
        if (l.side1 >= 0 && l.side2 >= 0 &&
            name_of(map_data.sides[static_cast<std::size_t>(l.side1)].upper_texture) != "-" &&
            name_of(map_data.sides[static_cast<std::size_t>(l.side2)].middle_texture) == "-") {
            line = static_cast<int>(i);
        }
    }
    ASSERT_GE(line, 0);
    const LineDef& l = map_data.lines[static_cast<std::size_t>(line)];
    panel_show(OBJ_LINE, line);
    struct Side { int x; int number; };
    for (const Side& side : {Side{220, l.side1}, Side{440, l.side2}}) {
        const SideDef& s = map_data.sides[static_cast<std::size_t>(side.number)];
        // Middle, upper, lower is the order of the side panel's rows. Pointers to whole arrays
        // keep the size that name_of needs.
        const char (*fields[3])[8] = {&s.middle_texture, &s.upper_texture, &s.lower_texture};
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(name_of(*fields[row]));
            int x = panel_swatch_x(side.x, false);
            int y = panel_swatch_y(387, row);
            // Both sides of this check rely on panel_swatch, so it proves placement and clipping;
            // the colours are checked independently for the floor flat below.
            EXPECT_EQ(layer_block(x, y),
                      clipped(panel_swatch(false, name_of(*fields[row]).c_str()), x));
        }
    }
    EXPECT_TRUE(panel_swatch(false, "-").empty());

    // The sector panel's flats: the flat's texels squeezed to the swatch, read plainly
    // from the WAD file and its PLAYPAL.
    const Sector& sector = map_data.sectors[0];
    panel_show(OBJ_SECTOR, 0);
    // Counted from 0 below the title, rows 2 and 3 hold the floor and ceiling textures, after the
    // two heights.
    for (int row : {2, 3}) {
        std::string flat = name_of(row == 2 ? sector.floor_texture : sector.ceil_texture);
        SCOPED_TRACE(flat);
        EXPECT_EQ(layer_block(panel_swatch_x(0, true), panel_swatch_y(377, row)),
                  panel_swatch(true, flat.c_str()));
    }
    std::ifstream in("/usr/share/games/doom/freedoom2.wad", std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        // Little-endian: bytes 01 02 00 00 give 513. Widening before the shift keeps a high top
        // byte out of the sign bit.
        return uint32_t{file[at]} | uint32_t{file[at + 1]} << 8 | uint32_t{file[at + 2]} << 16 |
               uint32_t{file[at + 3]} << 24;
    };
    std::size_t playpal = 0, lump = 0;
    std::string floor = name_of(sector.floor_texture);
    bool flats = false;
    for (uint32_t i = 0; i < u32(4); ++i) {
        // The WAD header holds the lump count at 4 and the directory offset at 8; each 16-byte
        // entry has the data offset first and the name at byte 8.
        std::size_t e = u32(8) + 16 * i;
        std::string n(reinterpret_cast<const char*>(&file[e + 8]),
                      strnlen(reinterpret_cast<const char*>(&file[e + 8]), 8));
        // Zero means not found yet, so the first match stays.
        playpal = n == "PLAYPAL" && playpal == 0 ? u32(e) : playpal;
        flats = flats || n == "F_START";
        // Names count only from F_START on, so an earlier lump of the same name is not taken for
        // the flat.
        lump = flats && n == floor && lump == 0 ? u32(e) : lump;
    }
    ASSERT_NE(lump, 0u);
    std::vector<uint32_t> want;
    for (int y = 0; y < PANEL_SWATCH_HEIGHT; ++y) {
        for (int x = 0; x < PANEL_SWATCH_WIDTH; ++x) {
            // Multiplying before dividing keeps the integer scale: halfway down an even height, y
            // gives texel row 32, which starts at offset 2048.
            std::size_t texel = static_cast<std::size_t>((y * 64 / PANEL_SWATCH_HEIGHT) * 64 +
                                                         x * 64 / PANEL_SWATCH_WIDTH);
            // Each palette entry is three bytes, so colour 10 starts 30 bytes into the first
            // palette.
            std::size_t p = playpal + 3 * file[lump + texel];
            // Opaque alpha sits on top: red 255, green 128, blue 0 become 0xFFFF8000.
            want.push_back(0xFF000000u | uint32_t{file[p]} << 16 | uint32_t{file[p + 1]} << 8 |
                           file[p + 2]);
        }
    }
    EXPECT_EQ(panel_swatch(true, floor.c_str()), want);

    // The line's swatches went when the sector's panel came; a vertex panel has none.
    EXPECT_EQ(layer_block(panel_swatch_x(220, false), panel_swatch_y(387, 1)),
              std::vector<uint32_t>(PANEL_SWATCH_WIDTH * PANEL_SWATCH_HEIGHT, 0));
    panel_show(OBJ_VERTEX, 0);
    // Passes if the layer is out of use or the sector's floor swatch has lost its first pixel.
    EXPECT_FALSE(gfx_layer_in_use() &&
                 layer_block(panel_swatch_x(0, true), panel_swatch_y(377, 2))[0] != 0);
    browser_cache_free();
    map_free();
}

}  // namespace
