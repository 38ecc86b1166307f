// The true-colour layer over the 16-colour picture: the picture under it never changes,
// the shown colour mixes the two, and the scripted shot writes what is shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/input.h"
#include "support/screen_copy.h"
#include "support/screen_rgb.h"

namespace {

// Each test starts with the screen open and a script loaded, and ends with both put back. If
// loading the script fails, the fatal assertion skips the test body, but TearDown still runs.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(input_script_load_text("wait 1000000000\n"));
        gfx_open();
    }
    void TearDown() override {
        gfx_close();
        input_reset();
    }
};

// Gives the pixels row by row, so (x, y) is at y * GFX_WIDTH + x, as 0xRRGGBB without an alpha
// byte.
std::vector<uint32_t> read_rgb(const std::string& path) {
    return read_rgb_shot(path).pixels;
}

TEST_F(LayerTest, ThePictureUnderTheLayerStaysAndShowsAgainOnClear) {
    screen_noise(7);
    Screen before = screen_copy();
    uint32_t generation = gfx_generation();

    // Both corners are inclusive and the part off the screen is dropped: (20, 10) is covered,
    // while (21, 5) and (0, 11) still show the picture.
    gfx_layer_bar(-5, -5, 20, 10, 0xFF123456);
    // Transparent texels of a block leave what the layer held there.
    const uint32_t block[4] = {0xFFABCDEF, 0x00FFFFFF, 0xFF000001, 0xFF000002};
    // The four texels go row by row to (18, 9), (19, 9), (18, 10) and (19, 10). The second has
    // alpha 0, so (19, 9) keeps the bar's 0x123456.
    gfx_layer_blit(18, 9, 2, 2, block);
    gfx_layer_blit(638, 478, 2, 2, block);   // clipped at the screen's corner
    gfx_layer_text(100, 100, "A", 0xFEDCBA);
    EXPECT_NE(gfx_generation(), generation) << "a window must know to show the layer";
    EXPECT_TRUE(gfx_layer_in_use());
    EXPECT_EQ(screen_copy(), before);

    struct Case { int x, y; uint32_t shown; };
    for (const Case& c : {Case{0, 0, 0x123456}, Case{20, 10, 0x123456}, Case{18, 9, 0xABCDEF},
                          Case{19, 9, 0x123456}, Case{18, 10, 0x000001}, Case{19, 10, 0x000002},
                          Case{638, 478, 0xABCDEF}, Case{21, 5, gfx_palette_rgb(getpixel(21, 5))},
                          Case{0, 11, gfx_palette_rgb(getpixel(0, 11))}}) {
        EXPECT_EQ(gfx_shown_rgb(c.x, c.y), c.shown) << c.x << "," << c.y;
    }
    // Counts lit pixels in the 8 by 8 cell at (100, 100), so the test does not depend on the
    // glyph's exact shape.
    int glyph_pixels = 0;
    for (int y = 100; y < 108; ++y) {
        for (int x = 100; x < 108; ++x) {
            glyph_pixels += gfx_shown_rgb(x, y) == 0xFEDCBA;
        }
    }
    EXPECT_GT(glyph_pixels, 8);

    gfx_layer_clear();
    EXPECT_FALSE(gfx_layer_in_use());
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            // Compares with the copy taken before the layer was drawn, so a picture damaged by the
            // layer or by clearing it fails here too.
            ASSERT_EQ(gfx_shown_rgb(x, y), gfx_palette_rgb(before[y * GFX_WIDTH + x]));
        }
    }
}

TEST_F(LayerTest, TheScriptedShotWritesWhatTheWindowShows) {
    std::string dir = std::filesystem::temp_directory_path() /
                      ("plotwerk_layer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string with = dir + "/with.png";
    const std::string without = dir + "/without.png";
    screen_noise(3);
    gfx_layer_bar(10, 20, 300, 200, 0xFF808182);
    ASSERT_TRUE(input_script_load_text(("shot " + with + "\nwait 1000\n").c_str()));
    // Peeking for a key runs the script as far as the shot, so the file must exist when the next
    // line reads it.
    key_peek();
    std::vector<uint32_t> shot = read_rgb(with);
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(GFX_WIDTH * GFX_HEIGHT));
    int wrong = 0;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            wrong += shot[static_cast<std::size_t>(y * GFX_WIDTH + x)] != gfx_shown_rgb(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    // The bar's top left corner, index 12810, must hold the bar's colour. The loop above would
    // also pass if the layer were missing from both sides.
    EXPECT_EQ(shot[static_cast<std::size_t>(20 * GFX_WIDTH + 10)], 0x808182u);

    // Opening the screen again starts with no layer.
    gfx_close();
    // The bar was never cleared, so only closing and reopening can have emptied the layer.
    gfx_open();
    EXPECT_FALSE(gfx_layer_in_use());
    screen_noise(4);
    ASSERT_TRUE(gfx_write_png(without.c_str()));
    std::vector<uint32_t> plain = read_rgb(without);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(GFX_WIDTH * GFX_HEIGHT));
    EXPECT_EQ(plain[0], gfx_palette_rgb(getpixel(0, 0)));
    std::filesystem::remove_all(dir);
}

}  // namespace
