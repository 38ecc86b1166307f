// Text on the raster device: glyphs of code page 437 from the console font, compared with the
// font file decoded here on its own; placement, clipping, and a missing or broken font.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/gfx.h"
#include "support/screen_copy.h"

namespace {
struct DecodedFont {
    std::vector<uint8_t> data;   // the decompressed PSF (version 1) file
    int glyph_count = 0;

    // The 8 rows of the glyph the font's Unicode table gives for a character; empty if none.
    std::vector<uint8_t> glyph_for(uint32_t code_point) const {
        std::size_t at = 4 + static_cast<std::size_t>(glyph_count) * 8;
        int glyph = 0;
        bool sequence = false;
        for (; at + 1 < data.size() && glyph < glyph_count; at += 2) {
            uint32_t v = data[at] | (uint32_t{data[at + 1]} << 8);
            if (v == 0xFFFF) {
                ++glyph;
                sequence = false;
            } else if (v == 0xFFFE) {
                sequence = true;
            } else if (!sequence && v == code_point) {
                auto first = data.begin() + 4 + glyph * 8;
                return std::vector<uint8_t>(first, first + 8);
            }
        }
        return {};
    }
};

DecodedFont decode_font() {
    DecodedFont font;
    gzFile in = gzopen(FONT_DEFAULT_PATH, "rb");
    if (in == nullptr) {
        return font;
    }
    uint8_t chunk[4096];
    int n = 0;
    while ((n = gzread(in, chunk, sizeof chunk)) > 0) {
        font.data.insert(font.data.end(), chunk, chunk + n);
    }
    gzclose(in);
    if (font.data.size() < 4 || font.data[0] != 0x36 || font.data[1] != 0x04) {
        font.data.clear();
        return font;
    }
    font.glyph_count = (font.data[2] & 1) ? 512 : 256;
    return font;
}

// The 8x8 cell at (x, y) as rows of bits: pixel set in `colour` = 1.
std::vector<uint8_t> cell_at(int x, int y, int colour) {
    std::vector<uint8_t> rows(8, 0);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (getpixel(x + c, y + r) == colour) {
                rows[static_cast<std::size_t>(r)] |= static_cast<uint8_t>(0x80 >> c);
            }
        }
    }
    return rows;
}

std::string temp_path(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("plotwerk_font_") + std::to_string(::getpid()) + "_" + name))
        .string();
}
}  // namespace

TEST(FontText, Cp437GlyphsComeFromTheConsoleFont) {
    DecodedFont font = decode_font();
    ASSERT_FALSE(font.data.empty()) << FONT_DEFAULT_PATH << " (console-setup-linux) is needed";
    ASSERT_TRUE(font_load(FONT_DEFAULT_PATH));
    struct Case {
        unsigned char code;
        uint32_t unicode;
    };
    // Letters and digits, the thing options' diamond, the degree sign and the square root.
    const Case cases[] = {{'A', 'A'},      {'z', 'z'},      {'0', '0'},      {'7', '7'},
                          {0x04, 0x2666},  {0xF8, 0x00B0},  {0xFB, 0x221A},  {0x01, 0x263A},
                          {0x7F, 0x2302},  {0xDB, 0x2588},  {0xB3, 0x2502},  {0x9C, 0x00A3},
                          {0x10, 0x25B6},  {0x11, 0x25C0}};   // the fonts' names for > and <
    for (const Case& c : cases) {
        std::vector<uint8_t> want = font.glyph_for(c.unicode);
        ASSERT_EQ(want.size(), 8u) << "font lacks U+" << std::hex << c.unicode;
        screen_reset();
        setcolor(14);
        char text[2] = {static_cast<char>(c.code), 0};
        outtextxy(100, 60, text);
        EXPECT_EQ(cell_at(100, 60, 14), want) << "code 0x" << std::hex << int{c.code};
        // Nothing outside the cell.
        int lit = 0;
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            for (int x = 0; x < GFX_WIDTH; ++x) {
                lit += getpixel(x, y) != 0 && (x < 100 || x >= 108 || y < 60 || y >= 68);
            }
        }
        EXPECT_EQ(lit, 0);
    }
    // The letters really are drawn (a blank glyph would pass the comparison above only if
    // the font's own were blank too).
    EXPECT_NE(font.glyph_for('A'), std::vector<uint8_t>(8, 0));
}

TEST(FontText, CharactersFollowEightPixelsApartOverWhatIsThere) {
    screen_reset();
    setfillstyle(1);
    bar(0, 0, 639, 479);
    setcolor(15);
    outtextxy(40, 30, "AB");
    // Against each glyph on its own.
    std::vector<uint8_t> a = cell_at(40, 30, 15);
    std::vector<uint8_t> b = cell_at(48, 30, 15);
    screen_reset();
    outtextxy(0, 0, "A");
    EXPECT_EQ(cell_at(0, 0, 15), a);
    outtextxy(0, 10, "B");
    EXPECT_EQ(cell_at(0, 10, 15), b);
    // Unset glyph bits leave the background.
    screen_reset();
    setfillstyle(1);
    bar(0, 0, 639, 479);
    outtextxy(40, 30, " ");
    EXPECT_EQ(cell_at(40, 30, 1), std::vector<uint8_t>(8, 0xFF));
}

TEST(FontText, TextAtTheEdgesIsClipped) {
    screen_reset();
    outtextxy(10, 10, "W");
    std::vector<uint8_t> w = cell_at(10, 10, 15);
    screen_reset();
    outtextxy(-4, -3, "W");   // the right half and the lower rows remain
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            bool want = (w[static_cast<std::size_t>(r + 3)] & (0x80 >> (c + 4))) != 0;
            EXPECT_EQ(getpixel(c, r) == 15, want) << c << "," << r;
        }
    }
    outtextxy(636, 476, "WWWW");
    outtextxy(INT_MIN, INT_MIN, "W");
    outtextxy(INT_MAX, INT_MAX, "W");
    outtextxy(INT_MAX - 3, 100, "WW");
    outtextxy(0, 0, nullptr);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            bool want = (w[static_cast<std::size_t>(r)] & (0x80 >> c)) != 0;
            EXPECT_EQ(getpixel(636 + c, 476 + r) == 15, want) << c << "," << r;
        }
    }
}

TEST(FontText, MissingOrBrokenFontSaysSoAndDrawsNothing) {
    std::string garbage = temp_path("garbage.psf");
    std::string truncated = temp_path("truncated.psf");
    {
        std::FILE* f = std::fopen(garbage.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is no font at all", f);
        std::fclose(f);
        // A PSF header promising 512 glyphs and a Unicode table, with the data cut short.
        f = std::fopen(truncated.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const unsigned char header[] = {0x36, 0x04, 0x03, 0x08, 0xFF, 0x00};
        std::fwrite(header, 1, sizeof header, f);
        std::fclose(f);
    }
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {{"/nonexistent/Uni2-VGA8.psf.gz", "cannot be read"},
                          {garbage, "not an 8x8 PSF"},
                          {truncated, "not an 8x8 PSF"}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(font_load(c.path.c_str()));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("console-setup-linux"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        EXPECT_EQ(font_glyph('A'), nullptr);
        screen_reset();
        outtextxy(10, 10, "Hello");
        int lit = 0;
        for (int i = 0; i < GFX_WIDTH * GFX_HEIGHT; ++i) {
            lit += gfx_pixels()[i] != 0;
        }
        EXPECT_EQ(lit, 0);
    }
    std::filesystem::remove(garbage);
    std::filesystem::remove(truncated);
    ASSERT_TRUE(font_load(FONT_DEFAULT_PATH));   // the other tests need the real font back
    EXPECT_NE(font_glyph('A'), nullptr);
}
