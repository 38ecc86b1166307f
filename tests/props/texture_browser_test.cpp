// The texture and flat browser driven by scripted keys, mouse and wheel over freedoom2.wad
// and over a damaged fixture; its screenshots checked at the thumbnails' places.
#include "props/texture_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/catalogue.h"
#include "platform/gfx.h"
#include "shell/settings.h"
#include "support/browser_shot.h"
#include "support/screen_rgb.h"
#include "support/texture_fixture.h"
#include "support/wad_fixture.h"
#include "ui/screen_probe.h"
#include "wad/directory.h"

namespace {

constexpr uint32_t CURRENT_FRAME = 0xFFE040;
constexpr uint32_t NONE_MARK = 0xD03030;
constexpr uint32_t PLACEHOLDER_MAGENTA = 0xFF00FF;

// The grid cell a name stands in when the browser opens on it: its row on top, unless the
// rows after it are too few to fill the grid.
int slot_opened(const std::vector<std::string>& names, const std::string& name) {
    int index = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    int rows = (static_cast<int>(names.size()) + BROWSER_COLUMNS - 1) / BROWSER_COLUMNS;
    int top_row = std::min(index / BROWSER_COLUMNS, std::max(rows - BROWSER_ROWS, 0));
    return index - top_row * BROWSER_COLUMNS;
}

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        wad_reset();
        browser_cache_free();
        dir_ = fixture_temp_dir();
    }
    void TearDown() override {
        browser_cache_free();
        catalogue_free();
        gfx_close();
        input_reset();
        wad_reset();
        settings = {};
    }
    bool open_freedoom() {
        const std::string path = freedoom_path("freedoom2.wad");
        if (!std::ifstream(path).good()) {
            return false;
        }
        merge(path);
        catalogue_build();
        return true;
    }
    void merge(const std::string& path) {
        testing::internal::CaptureStdout();
        wad_merge(path);
        testing::internal::GetCapturedStdout();
    }
    // Runs the browser under `script` (a shot may be among its lines); the chosen name.
    std::string run(BrowserKind kind, const std::string& current, const std::string& script) {
        script_start(script);
        std::string chosen = browser_choose(kind, current);
        EXPECT_TRUE(script_consumed()) << script;
        EXPECT_FALSE(gfx_layer_in_use()) << "the layer must be cleared on return";
        return chosen;
    }
    std::string shot(const char* name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST(BrowserFilter, SubstringsAndWildcardsWithoutRegardToCase) {
    struct Case { const char* filter; const char* name; bool match; };
    const Case cases[] = {
        {"", "STARTAN3", true},       {"star", "STARTAN3", true},   {"TAN3", "STARTAN3", true},
        {"tan2", "STARTAN3", false},  {"s*3", "STARTAN3", true},    {"s*2", "STARTAN3", false},
        {"?tar", "STARTAN3", true},   {"s?ar", "STARTAN3", true},   {"st??a", "STARTAN3", false},
        {"*", "-", true},             {"?", "-", true},             {"??", "-", false},
        {"startan3x", "STARTAN3", false}, {"a*a*a", "A-ASKIN1", false}, {"a*a", "A-ASKIN1", true},
        {"-", "P-SKY2", true},        {"*sky*", "P-SKY2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(browser_filter_match(c.filter, c.name), c.match) << c.filter << " / " << c.name;
    }
}

// The key and mouse moves from the current name, each run on its own: the name they choose,
// as an offset in the browser's order from the current one (or -1 for "-" and -2 for none).
TEST_F(BrowserTest, KeysMouseAndWheelMoveFromTheCurrentName) {
    if (!open_freedoom()) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    std::vector<std::string> names = browser_names(BrowserKind::TEXTURES);
    ASSERT_EQ(names.front(), "-");
    ASSERT_GT(names.size(), 400u);
    const int at = 7 * 5 + 2;   // opens with its row on top, two cells in
    const std::string current = names[at];
    // The cell at slot 8 (second row, fourth column), in screen pixels.
    const int cx = browser_thumb_left(8) + 10;
    const int cy = browser_thumb_top(8) + 10;
    const std::string mouse = std::to_string(cx) + " " + std::to_string(cy);
    struct Case { std::string keys; int offset; };
    const Case cases[] = {
        {"key Enter", 0},
        {"key Right Enter", 1},
        {"key Left Left Left Enter", -3},
        {"key Down Enter", 5},
        {"key Down Up Up Enter", -5},
        {"key PgDn Enter", 20},
        {"key PgDn PgDn PgUp Enter", 20},
        {"key Home Enter", -at},
        {"key End Enter", static_cast<int>(names.size()) - 1 - at},
        {"key Esc", -1000},
        // One notch toward the user shows the next row on top; the cursor keeps to the page.
        {"wheel -1\nkey Enter", 3},
        {"wheel 1\nkey Enter", 0},
        {"wheel 1\nwheel 1\nwheel 1\nwheel 1\nkey Enter", -3},
        // Hovering moves the cursor; a click chooses the cell under it.
        {"mouse " + mouse + " 0\nkey Enter", 8 - 2},
        {"mouse " + mouse + " 0\nmouse " + mouse + " 1\nmouse " + mouse + " 0", 8 - 2},
        {"mouse " + mouse + " 0\nmouse " + mouse + " 2", -1000},
        // Typing filters, Backspace widens again, and the cursor goes to the first shown.
        {"text zzzq\nkey Enter", -1001},
        {"text tan\nkey Backspace Backspace Backspace Enter", -at},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string chosen = run(BrowserKind::TEXTURES, current, c.keys);
        if (c.offset <= -1000) {
            EXPECT_EQ(chosen, "");
        } else {
            EXPECT_EQ(chosen, names[static_cast<std::size_t>(at + c.offset)]);
        }
    }
    // Filtering to a whole name takes it even where a name before it in the order contains
    // it (A-BRICK1 holds BRICK1).
    std::string whole;
    for (const std::string& n : names) {
        for (const std::string& m : names) {
            if (n != "-" && m < n && m.find(n) != std::string::npos && whole.empty()) {
                whole = n;
            }
        }
    }
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(run(BrowserKind::TEXTURES, current, "text " + whole + "\nkey Enter"), whole);
    // Tab hands over to the name chooser for a name typed whole.
    EXPECT_EQ(run(BrowserKind::TEXTURES, current, "key Tab\ntext bigdoor2\nkey Enter"),
              "BIGDOOR2");
}

// It opens scrolled to the current name, framed; "-" is first and marked; a see-through
// texture shows the checkerboard; the flats browser shows the flats texel for texel.
TEST_F(BrowserTest, OpensOnTheCurrentNameAndShowsThePictures) {
    if (!open_freedoom()) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    std::vector<std::string> names = browser_names(BrowserKind::TEXTURES);
    auto slot_of_frame = [](const RgbShot& s) {
        int found = -1;
        for (int slot = 0; slot < BROWSER_COLUMNS * BROWSER_ROWS; ++slot) {
            int left = BROWSER_GRID_LEFT + (slot % BROWSER_COLUMNS) * BROWSER_CELL_WIDTH;
            int top = BROWSER_GRID_TOP + (slot / BROWSER_COLUMNS) * BROWSER_CELL_HEIGHT;
            if (s.at(left + 2, top + 50) == CURRENT_FRAME) {
                EXPECT_EQ(found, -1) << "two cells framed";
                found = slot;
            }
        }
        return found;
    };
    struct Case { std::size_t index; int slot; };
    const std::size_t last = names.size() - 1;
    for (const Case& c : {Case{123, 3}, Case{0, 0}, Case{last, slot_opened(names, names[last])}}) {
        SCOPED_TRACE(names[c.index]);
        EXPECT_EQ(run(BrowserKind::TEXTURES, names[c.index], "shot " + shot("open.png") + "\nkey Esc"),
                  "");
        RgbShot s = read_rgb_shot(shot("open.png"));
        ASSERT_EQ(s.width, GFX_WIDTH);
        EXPECT_EQ(slot_of_frame(s), c.slot);
        if (c.index == 0) {
            int marks = 0;
            for (int y = 0; y < BROWSER_THUMB_HEIGHT; ++y) {
                for (int x = 0; x < BROWSER_THUMB_WIDTH; ++x) {
                    marks += s.at(browser_thumb_left(0) + x, browser_thumb_top(0) + y) == NONE_MARK;
                }
            }
            EXPECT_GT(marks, 100) << "\"-\" is not marked";
        } else if (c.index != last) {
            expect_thumbnail_shown(s, c.slot, BrowserKind::TEXTURES, names[c.index]);
        }
    }

    // MIDGRATE is see-through: both checkerboard squares show through it.
    run(BrowserKind::TEXTURES, "MIDGRATE", "shot " + shot("grate.png") + "\nkey Esc");
    RgbShot grate = read_rgb_shot(shot("grate.png"));
    int slot = slot_opened(names, "MIDGRATE");
    expect_thumbnail_shown(grate, slot, BrowserKind::TEXTURES, "MIDGRATE");
    int light = 0, dark = 0;
    for (int y = 0; y < BROWSER_THUMB_HEIGHT; ++y) {
        for (int x = 0; x < BROWSER_THUMB_WIDTH; ++x) {
            uint32_t c = grate.at(browser_thumb_left(slot) + x, browser_thumb_top(slot) + y);
            light += c == BROWSER_CHECK_LIGHT;
            dark += c == BROWSER_CHECK_DARK;
        }
    }
    EXPECT_GT(light, 10);
    EXPECT_GT(dark, 10);

    // A flat at its own size against the bytes of the WAD file and PLAYPAL read plainly.
    std::vector<std::string> flats = browser_names(BrowserKind::FLATS);
    const std::string flat = "FLOOR4_8";
    std::size_t flat_index = static_cast<std::size_t>(
        std::find(flats.begin(), flats.end(), flat) - flats.begin());
    ASSERT_LT(flat_index, flats.size());
    EXPECT_EQ(run(BrowserKind::FLATS, flat, "shot " + shot("flat.png") + "\nkey Right Enter"),
              flats[flat_index + 1]);
    RgbShot s = read_rgb_shot(shot("flat.png"));
    std::ifstream in(freedoom_path("freedoom2.wad"), std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        return uint32_t{file[at]} | uint32_t{file[at + 1]} << 8 | uint32_t{file[at + 2]} << 16 |
               uint32_t{file[at + 3]} << 24;
    };
    std::size_t playpal = 0, lump = 0;
    bool in_flats = false;
    for (uint32_t i = 0; i < u32(4); ++i) {
        std::size_t e = u32(8) + 16 * i;
        std::string n(reinterpret_cast<const char*>(&file[e + 8]), strnlen(reinterpret_cast<const char*>(&file[e + 8]), 8));
        if (n == "PLAYPAL" && playpal == 0) playpal = u32(e);
        if (n == "F_START") in_flats = true;
        if (in_flats && n == flat && lump == 0) lump = u32(e);
    }
    ASSERT_NE(lump, 0u);
    int wrong = 0;
    int slot_flat = slot_opened(flats, flat);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::size_t p = playpal + 3 * file[lump + static_cast<std::size_t>(y * 64 + x)];
            uint32_t want = uint32_t{file[p]} << 16 | uint32_t{file[p + 1]} << 8 | file[p + 2];
            wrong += s.at(browser_thumb_left(slot_flat) + x, browser_thumb_top(slot_flat) + y) != want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(BrowserTest, ThumbnailsStayWithinTheBudgetLeastRecentlyUsedFirstToGo) {
    if (!open_freedoom()) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    std::vector<std::string> names = browser_names(BrowserKind::TEXTURES);
    // The default budget holds every freedoom2 thumbnail: each is composed once.
    for (std::size_t i = 1; i < names.size(); ++i) {
        browser_thumbnail(BrowserKind::TEXTURES, names[i]);
    }
    EXPECT_EQ(browser_cache_count(), names.size() - 1);
    EXPECT_LE(browser_cache_bytes(), std::size_t{64} << 20);

    browser_cache_free();
    settings.texmem = 1;
    const std::string kept = names[1];
    const std::string dropped = names[2];
    browser_thumbnail(BrowserKind::TEXTURES, kept);
    browser_thumbnail(BrowserKind::TEXTURES, dropped);
    std::size_t count = 0;
    int kept_lost = 0;
    for (std::size_t i = 3; i < names.size(); ++i) {
        browser_thumbnail(BrowserKind::TEXTURES, names[i]);
        kept_lost += !browser_cache_holds(BrowserKind::TEXTURES, kept);
        browser_thumbnail(BrowserKind::TEXTURES, kept);   // kept in use all along
        EXPECT_LE(browser_cache_bytes(), std::size_t{1} << 20);
        count = std::max(count, browser_cache_count());
    }
    EXPECT_EQ(kept_lost, 0) << "a thumbnail in use went before older ones";
    EXPECT_FALSE(browser_cache_holds(BrowserKind::TEXTURES, dropped));
    EXPECT_TRUE(browser_cache_holds(BrowserKind::TEXTURES, names.back()));
    EXPECT_GT(count, 20u);

    // With no budget the thumbnail asked for is still there to draw.
    settings.texmem = 0;
    const Thumbnail& t = browser_thumbnail(BrowserKind::TEXTURES, names[5]);
    EXPECT_GT(t.picture.pixels.size(), 0u);
    EXPECT_EQ(browser_cache_count(), 1u);
}

TEST_F(BrowserTest, ADamagedTextureShowsItsPlaceholderAndTheRestWorks) {
    Bytes playpal;
    for (int i = 0; i < 256; ++i) {
        playpal.insert(playpal.end(), {static_cast<uint8_t>(i), 40, 200});
    }
    WadFixture wad("IWAD");
    wad.lump("PLAYPAL", playpal)
        .lump("TEXTURE1", texture1_bytes({{"AGOOD", 8, 8, {{0, 0, 0}}},
                                          {"BBROKEN", 16, 16, {{0, 0, 1}}},
                                          {"CBADNUM", 16, 16, {{0, 0, 9}}}}))
        .lump("PNAMES", pnames_bytes({"PGOOD", "PGONE"}))
        .lump("PGOOD", solid_patch(8, 8, 77))
        .marker("F_START")
        .lump("SHORTF", Bytes(10, 1))
        .marker("F_END");
    merge(wad.write(dir_ + "/damaged.wad"));
    catalogue_build();
    ASSERT_EQ(browser_names(BrowserKind::TEXTURES),
              (std::vector<std::string>{"-", "AGOOD", "BBROKEN", "CBADNUM"}));
    EXPECT_EQ(run(BrowserKind::TEXTURES, "BBROKEN", "shot " + shot("d.png") + "\nkey Left Enter"),
              "AGOOD");
    RgbShot s = read_rgb_shot(shot("d.png"));
    ASSERT_EQ(s.width, GFX_WIDTH);
    for (int slot : {2, 3}) {
        int magenta = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                magenta += s.at(browser_thumb_left(slot) + x, browser_thumb_top(slot) + y) ==
                           PLACEHOLDER_MAGENTA;
            }
        }
        EXPECT_GT(magenta, 20) << "slot " << slot;
    }
    expect_thumbnail_shown(s, 1, BrowserKind::TEXTURES, "AGOOD");
    EXPECT_EQ(s.at(browser_thumb_left(1), browser_thumb_top(1)), (77u << 16) | (40u << 8) | 200u);
    EXPECT_EQ(run(BrowserKind::FLATS, "SHORTF", "shot " + shot("f.png") + "\nkey Enter"), "SHORTF");
    RgbShot f = read_rgb_shot(shot("f.png"));
    EXPECT_EQ(f.at(browser_thumb_left(0), browser_thumb_top(0)), PLACEHOLDER_MAGENTA);
}

}  // namespace
