// The texture preview: composed textures checked pixel by pixel on the in-memory screen,
// against small fixtures and against every texture of freedoom2.wad composed by the test.
#include "props/texture_preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/catalogue.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/texture_browser.h"
#include "support/printed.h"
#include "support/screen_rgb.h"
#include "support/texture_fixture.h"
#include "support/wad_fixture.h"
#include "ui/dialog.h"
#include "wad/directory.h"

namespace {

// Where the tests put the preview area; the label's field lies left of it.
constexpr int LEFT = 300;
constexpr int TOP = 100;
constexpr int SENTINEL = 5;   // a colour the preview never has a reason to draw here

// The screen colour the game's palette index shows as, written out plainly.
int expected_colour(int index) {
    if (index == 0 || index > 240) {
        return 0;
    }
    return 15 - (index - 1) / 16;
}

// ---- screen helpers ---------------------------------------------------------------------

void fill(int left, int top, int right, int bottom, int colour) {
    setfillstyle(colour);
    bar(left, top, right, bottom);
}

// The screen as a test leaves it before a preview: sentinel everywhere, and the preview
// area cleared to black as the chooser does.
void prepare_screen(int area_colour = 0) {
    fill(0, 0, GFX_WIDTH - 1, GFX_HEIGHT - 1, SENTINEL);
    fill(LEFT, TOP, LEFT + PREVIEW_WIDTH - 1, TOP + PREVIEW_HEIGHT - 1, area_colour);
}

bool in_label_field(int x, int y) {
    return x >= LEFT - 148 && x <= LEFT - 77 && y >= TOP + 40 && y <= TOP + 50;
}

bool in_area(int x, int y) {
    return x >= LEFT && x < LEFT + PREVIEW_WIDTH && y >= TOP && y < TOP + PREVIEW_HEIGHT;
}

// Every pixel outside the area and the label field is still the sentinel.
void expect_nothing_outside() {
    int wrong = 0;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            if (!in_area(x, y) && !in_label_field(x, y) && getpixel(x, y) != SENTINEL) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels drawn outside the preview area and its label";
}

// The label field as it should look: light grey with `label` in black, or empty.
std::vector<uint8_t> label_reference(const char* label) {
    fill(LEFT - 148, TOP + 40, LEFT - 77, TOP + 50, 7);
    if (label != nullptr) {
        setcolor(0);
        outtextxy(LEFT - 148, TOP + 40, label);
    }
    std::vector<uint8_t> out;
    for (int y = TOP + 40; y <= TOP + 50; ++y) {
        for (int x = LEFT - 148; x <= LEFT - 77; ++x) {
            out.push_back(static_cast<uint8_t>(getpixel(x, y)));
        }
    }
    return out;
}

std::vector<uint8_t> label_as_drawn() {
    std::vector<uint8_t> out;
    for (int y = TOP + 40; y <= TOP + 50; ++y) {
        for (int x = LEFT - 148; x <= LEFT - 77; ++x) {
            out.push_back(static_cast<uint8_t>(getpixel(x, y)));
        }
    }
    return out;
}

// The area's pixels, row by row.
std::vector<int> area_pixels() {
    std::vector<int> out;
    for (int y = TOP; y < TOP + PREVIEW_HEIGHT; ++y) {
        for (int x = LEFT; x < LEFT + PREVIEW_WIDTH; ++x) {
            out.push_back(getpixel(x, y));
        }
    }
    return out;
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        wad_reset();
        // No key waiting for as long as any test here polls.
        ASSERT_TRUE(input_script_load_text("wait 1000000000\n"));
        gfx_open();
        dir_ = fixture_temp_dir();
    }
    void TearDown() override {
        gfx_close();
        input_reset();
        wad_reset();
    }
    void merge(const WadFixture& wad) {
        testing::internal::CaptureStdout();
        wad_merge_printed(wad.write(dir_ + "/t" + std::to_string(files_++) + ".wad"));
        testing::internal::GetCapturedStdout();
    }
    std::string dir_;
    int files_ = 0;
};

// ---- fixtures ---------------------------------------------------------------------------

TEST_F(PreviewTest, PaletteIndexesFoldOntoTheSixteenColours) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(preview_colour(b), expected_colour(b)) << "index " << b;
    }
    // Drawn: one column holding the telling indexes, over a non-black area so that the
    // black pixels (0 and 255) show as drawn.
    const Bytes indexes = {0, 255, 100, 1, 16, 17, 240, 241};
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes({{"COLOURS", 1, 8, {{0, 0, 0}}}}))
        .lump("PNAMES", pnames_bytes({"COLPATCH"}))
        .lump("COLPATCH", patch_bytes(8, {Column{Post{0, indexes}}}));
    merge(wad);
    prepare_screen(SENTINEL);
    texture_preview(LEFT, TOP, "COLOURS");
    const std::vector<int> want = {0, 0, 9, 15, 15, 14, 1, 0};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(getpixel(LEFT, TOP + k), want[static_cast<std::size_t>(k)]) << "row " << k;
    }
    EXPECT_EQ(getpixel(LEFT + 1, TOP), SENTINEL);
    EXPECT_EQ(getpixel(LEFT, TOP + 8), SENTINEL);
}

TEST_F(PreviewTest, NamesMatchWithoutRegardToCase) {
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes({{"lowtex", 2, 2, {{0, 0, 0}}},
                                         {"UPTEX", 2, 2, {{0, 0, 1}}},
                                         {"EIGHTCHR", 2, 2, {{0, 0, 0}}}}))
        // PNAMES names are taken in upper case to find the patch lumps.
        .lump("PNAMES", pnames_bytes({"lowpat", "UPPAT"}))
        .lump("LOWPAT", solid_patch(2, 2, 100))
        .lump("UPPAT", solid_patch(2, 2, 20));
    merge(wad);
    const std::vector<std::pair<const char*, int>> cases = {
        {"LOWTEX", 9}, {"lowtex", 9}, {"LoWtEx", 9}, {"uptex", 14}, {"UPTEX", 14},
        // A name that fills its 8-character field has no terminator to stop at.
        {"eightchr", 9},
    };
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text);
        prepare_screen();
        texture_preview(LEFT, TOP, text);
        EXPECT_EQ(getpixel(LEFT, TOP), colour);
        EXPECT_EQ(getpixel(LEFT + 1, TOP + 1), colour);
        EXPECT_EQ(getpixel(LEFT + 2, TOP), 0);
        EXPECT_EQ(label_as_drawn(), label_reference("2x2"));
    }
}

TEST_F(PreviewTest, Texture2IsSearchedAfterTexture1) {
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes({{"BOTH", 2, 2, {{0, 0, 0}}}}))
        .lump("TEXTURE2", texture1_bytes({{"both", 4, 4, {{0, 0, 1}}},
                                          {"onlyin2", 3, 1, {{0, 0, 1}}}}))
        .lump("TEXTURE2", texture1_bytes({{"LATER", 2, 2, {{0, 0, 0}}}}))
        .lump("PNAMES", pnames_bytes({"PAT100", "PAT20"}))
        .lump("PAT100", solid_patch(4, 4, 100))
        .lump("PAT20", solid_patch(4, 4, 20));
    merge(wad);
    struct Case {
        const char* text;
        const char* label;   // nullptr: not found
        int width, height, colour;
    };
    const std::vector<Case> cases = {
        {"both", "2x2", 2, 2, 9},         // TEXTURE1's record, not TEXTURE2's 4x4 one
        {"ONLYIN2", "3x1", 3, 1, 14},
        {"LATER", nullptr, 0, 0, 0},      // only the first TEXTURE2 is searched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prepare_screen();
        texture_preview(LEFT, TOP, c.text);
        EXPECT_EQ(label_as_drawn(), label_reference(c.label));
        std::vector<int> pixels = area_pixels();
        int wrong = 0;
        for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
            for (int x = 0; x < PREVIEW_WIDTH; ++x) {
                int want = x < c.width && y < c.height ? c.colour : 0;
                wrong += pixels[static_cast<std::size_t>(y * PREVIEW_WIDTH + x)] != want;
            }
        }
        EXPECT_EQ(wrong, 0);
        expect_nothing_outside();
    }
}

TEST_F(PreviewTest, UnmatchedTextShowsOnlyTheEmptyLabelField) {
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes({{"STARTAN3", 4, 4, {{0, 0, 0}}}}))
        .lump("PNAMES", pnames_bytes({"P1"}))
        .lump("P1", solid_patch(4, 4, 100));
    merge(wad);
    for (const char* text : {"STAR", "", "STARTAN4", "-"}) {
        SCOPED_TRACE(text);
        prepare_screen();
        texture_preview(LEFT, TOP, text);
        EXPECT_EQ(label_as_drawn(), label_reference(nullptr));
        EXPECT_EQ(area_pixels(), std::vector<int>(PREVIEW_WIDTH * PREVIEW_HEIGHT, 0));
        expect_nothing_outside();
    }
}

TEST_F(PreviewTest, A64x128TextureFillsTheLeftQuarterWithItsLabel) {
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes({{"TALL", 64, 128, {{0, 0, 0}}}}))
        .lump("PNAMES", pnames_bytes({"TALLPAT"}))
        .lump("TALLPAT", solid_patch(64, 128, 100));
    merge(wad);
    prepare_screen();
    texture_preview(LEFT, TOP, "TALL");
    std::vector<int> pixels = area_pixels();
    int wrong = 0;
    for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
        for (int x = 0; x < PREVIEW_WIDTH; ++x) {
            int want = x < 64 ? 9 : 0;
            wrong += pixels[static_cast<std::size_t>(y * PREVIEW_WIDTH + x)] != want;
        }
    }
    EXPECT_EQ(wrong, 0);
    expect_nothing_outside();
    EXPECT_EQ(label_as_drawn(), label_reference("64x128"));
}

TEST_F(PreviewTest, PatchesClipAtTheTextureAndNegativeOriginsStartAtItsEdge) {
    struct Case {
        const char* what;
        int width, height;        // the texture
        int origin_x, origin_y;   // of one 8x8 patch
        int patch_w, patch_h;
        int from_x, from_y;       // where the patch lands inside the texture
    };
    const std::vector<Case> cases = {
        {"clipped right and bottom", 10, 6, 4, 2, 8, 8, 4, 2},
        {"negative x origin", 10, 6, -8, 0, 8, 8, 0, 0},
        {"negative y origin", 10, 6, 3, -5, 8, 8, 3, 0},
        {"both negative", 5, 5, -1, -1, 8, 8, 0, 0},
        {"origin beyond the texture", 10, 6, 10, 0, 8, 8, 10, 0},
        {"texture larger than the area", 300, 140, 0, 0, 300, 140, 0, 0},
        {"patch inside, area edge", 256, 128, 250, 120, 8, 8, 250, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wad_reset();
        WadFixture wad("IWAD");
        wad.lump("TEXTURE1", texture1_bytes({{"CLIP", c.width, c.height,
                                              {{c.origin_x, c.origin_y, 0}}}}))
            .lump("PNAMES", pnames_bytes({"CLIPPAT"}))
            .lump("CLIPPAT", solid_patch(c.patch_w, c.patch_h, 100));
        merge(wad);
        prepare_screen();
        texture_preview(LEFT, TOP, "CLIP");
        std::vector<int> pixels = area_pixels();
        int wrong = 0;
        for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
            for (int x = 0; x < PREVIEW_WIDTH; ++x) {
                bool inside = x >= c.from_x && x < c.from_x + c.patch_w && y >= c.from_y &&
                              y < c.from_y + c.patch_h && x < c.width && y < c.height;
                int want = inside ? 9 : 0;
                wrong += pixels[static_cast<std::size_t>(y * PREVIEW_WIDTH + x)] != want;
            }
        }
        EXPECT_EQ(wrong, 0);
        expect_nothing_outside();
    }
}

TEST_F(PreviewTest, AWaitingKeyStopsBeforeThePatchesAndStaysWaiting) {
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes({{"WALL", 8, 8, {{0, 0, 0}}}}))
        .lump("PNAMES", pnames_bytes({"WALLPAT"}))
        .lump("WALLPAT", solid_patch(8, 8, 100));
    merge(wad);
    ASSERT_TRUE(input_script_load_text("key a\n"));
    ASSERT_TRUE(key_peek());
    prepare_screen();
    texture_preview(LEFT, TOP, "WALL");
    EXPECT_EQ(label_as_drawn(), label_reference("8x8"));
    EXPECT_EQ(area_pixels(), std::vector<int>(PREVIEW_WIDTH * PREVIEW_HEIGHT, 0));
    ASSERT_TRUE(key_peek());
    EXPECT_EQ(key_read() & 0xFF, 'a');
}

TEST_F(PreviewTest, DamagedDataDrawsWhatIsValidAndNothingElse) {
    // A patch whose width claims 4000 columns; its offset table holds four: a good column,
    // an offset far outside, a post the lump ends inside (3 of 10 pixels exist) and a post
    // whose count byte is missing. The bytes after the table, read as further offsets,
    // all point outside.
    Bytes patch;
    put16(patch, 4000); put16(patch, 16); put16(patch, 0); put16(patch, 0);
    put32(patch, 24);
    put32(patch, 0xFFFFFFF0LL);
    put32(patch, 31);
    put32(patch, 37);
    const Bytes column0 = {0, 2, 0, 100, 100, 0, 255};   // 24: rows 0 and 1
    const Bytes column2 = {0, 10, 0, 100, 100, 100};     // 31: rows 0 to 2 exist
    patch.insert(patch.end(), column0.begin(), column0.end());
    patch.insert(patch.end(), column2.begin(), column2.end());
    patch.push_back(0);                                   // 37: top row, then the end
    ASSERT_EQ(patch.size(), 38u);

    // TEXTURE1's record claims 40 placements but holds 6: the damaged patch, a patch
    // number past PNAMES's count, a negative one, one PNAMES counts but does not hold, a
    // good 2x2 patch at x 30 and a name with no lump.
    Bytes texture1 = texture1_bytes({{"DAMAGED", 64, 16,
                                      {{0, 0, 0}, {20, 0, 5}, {20, 0, -1}, {20, 0, 3},
                                       {30, 0, 2}, {40, 0, 1}}}});
    texture1[4 + 4 + 20] = 40;   // the patch count of the one record
    Bytes pnames = pnames_bytes({"BROKEN", "MISSING", "GOOD"});
    pnames[0] = 4;               // counts four names, holds three
    // The same damaged record read from TEXTURE2, behind a TEXTURE1 that lacks it.
    for (const char* lump_name : {"TEXTURE1", "TEXTURE2"}) {
        SCOPED_TRACE(lump_name);
        wad_reset();
        WadFixture wad("IWAD");
        if (std::string(lump_name) == "TEXTURE2") {
            wad.lump("TEXTURE1", texture1_bytes({{"OTHER", 2, 2, {{0, 0, 2}}}}));
        }
        wad.lump(lump_name, texture1).lump("PNAMES", pnames).lump("BROKEN", patch)
            .lump("GOOD", solid_patch(2, 2, 100))
            .lump("SHORT", Bytes{5, 0, 5});   // not even a header
        merge(wad);
        prepare_screen();
        texture_preview(LEFT, TOP, "DAMAGED");
        std::vector<int> pixels = area_pixels();
        auto at = [&](int x, int y) {
            return pixels[static_cast<std::size_t>(y * PREVIEW_WIDTH + x)];
        };
        int wrong = 0;
        for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
            for (int x = 0; x < PREVIEW_WIDTH; ++x) {
                bool drawn =
                    (x == 0 && y < 2) || (x == 2 && y < 3) || ((x == 30 || x == 31) && y < 2);
                wrong += at(x, y) != (drawn ? 9 : 0);
            }
        }
        EXPECT_EQ(wrong, 0);
        expect_nothing_outside();
    }

    // Patches drawn on their own: a header-less lump and a missing one draw nothing.
    prepare_screen();
    patch_draw(LEFT, TOP, LEFT + 100, TOP + 100, "SHORT");
    patch_draw(LEFT, TOP, LEFT + 100, TOP + 100, "NOSUCH");
    EXPECT_EQ(area_pixels(), std::vector<int>(PREVIEW_WIDTH * PREVIEW_HEIGHT, 0));
}

// ---- freedoom2.wad ----------------------------------------------------------------------

// The WAD file read plainly into memory, for composing textures the test's own way.
struct RawWad {
    Bytes file;
    struct Entry { uint32_t position, size; std::string name; };
    std::vector<Entry> entries;

    uint32_t u32(std::size_t at) const {
        return file.at(at) | (file.at(at + 1) << 8) | (file.at(at + 2) << 16) |
               (static_cast<uint32_t>(file.at(at + 3)) << 24);
    }
    int s16(std::size_t at) const {
        return static_cast<int16_t>(file.at(at) | (file.at(at + 1) << 8));
    }
    std::string name8(std::size_t at) const {
        std::string n;
        for (std::size_t i = 0; i < 8 && file.at(at + i) != 0; ++i) {
            n += static_cast<char>(file.at(at + i));
        }
        return n;
    }
    const Entry* find(const std::string& name) const {
        for (const Entry& e : entries) {
            if (e.name == name) {
                return &e;
            }
        }
        return nullptr;
    }
};

RawWad raw_wad_read(const std::string& path) {
    RawWad wad;
    std::ifstream in(path, std::ios::binary);
    wad.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    uint32_t count = wad.u32(4);
    uint32_t directory = wad.u32(8);
    for (uint32_t i = 0; i < count; ++i) {
        std::size_t at = directory + 16 * i;
        wad.entries.push_back({wad.u32(at), wad.u32(at + 4), wad.name8(at + 8)});
    }
    return wad;
}

struct Composed {
    std::string name;
    int width = 0, height = 0;
    std::vector<int> pixels;   // palette index per pixel, -1 where no patch covers it
};

// Every texture of the first lump named `lump` (TEXTURE1 or TEXTURE2).
std::vector<Composed> compose_all_textures(const RawWad& wad, const char* lump = "TEXTURE1") {
    std::vector<Composed> out;
    const RawWad::Entry* texture1 = wad.find(lump);
    const RawWad::Entry* pnames = wad.find("PNAMES");
    uint32_t count = wad.u32(texture1->position);
    for (uint32_t t = 0; t < count; ++t) {
        std::size_t record = texture1->position + wad.u32(texture1->position + 4 + 4 * t);
        Composed c;
        c.name = wad.name8(record);
        c.width = wad.s16(record + 12);
        c.height = wad.s16(record + 14);
        c.pixels.assign(static_cast<std::size_t>(c.width * c.height), -1);
        int patches = wad.s16(record + 20);
        for (int p = 0; p < patches; ++p) {
            std::size_t placement = record + 22 + 10 * static_cast<std::size_t>(p);
            int origin_x = std::max(0, wad.s16(placement));
            int origin_y = std::max(0, wad.s16(placement + 2));
            std::string patch_name = wad.name8(pnames->position + 4 + 8 * wad.s16(placement + 4));
            for (char& ch : patch_name) {
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
            const RawWad::Entry* patch = wad.find(patch_name);
            if (patch == nullptr) {
                continue;
            }
            int patch_width = wad.s16(patch->position);
            for (int col = 0; col < patch_width; ++col) {
                std::size_t column_entry = patch->position + 8 + 4 * static_cast<std::size_t>(col);
                std::size_t at = patch->position + wad.u32(column_entry);
                while (wad.file.at(at) != 255) {
                    int row = wad.file.at(at);
                    int n = wad.file.at(at + 1);
                    for (int k = 0; k < n; ++k) {
                        int x = origin_x + col;
                        int y = origin_y + row + k;
                        if (x < c.width && y < c.height) {
                            c.pixels[static_cast<std::size_t>(y * c.width + x)] =
                                wad.file.at(at + 3 + static_cast<std::size_t>(k));
                        }
                    }
                    at += static_cast<std::size_t>(n) + 4;
                }
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Each texture previewed and compared with its plain composition, pixel and label.
void expect_previews_match(const std::vector<Composed>& textures) {
    int mismatched_textures = 0;
    for (const Composed& c : textures) {
        prepare_screen();
        texture_preview(LEFT, TOP, c.name.c_str());
        int wrong = 0;
        for (int y = 0; y < PREVIEW_HEIGHT; ++y) {
            for (int x = 0; x < PREVIEW_WIDTH; ++x) {
                int want = 0;
                if (x < c.width && y < c.height) {
                    int index = c.pixels[static_cast<std::size_t>(y * c.width + x)];
                    want = index < 0 ? 0 : expected_colour(index);
                }
                wrong += getpixel(LEFT + x, TOP + y) != want;
            }
        }
        if (wrong != 0) {
            ADD_FAILURE() << c.name << ": " << wrong << " pixels differ";
            ++mismatched_textures;
        }
        char label[32];
        std::snprintf(label, sizeof label, "%dx%d", c.width, c.height);
        std::vector<uint8_t> drawn = label_as_drawn();
        EXPECT_EQ(drawn, label_reference(label)) << c.name;
        if (&c == &textures.front() || c.width > PREVIEW_WIDTH || c.height > PREVIEW_HEIGHT) {
            expect_nothing_outside();
        }
    }
    EXPECT_EQ(mismatched_textures, 0);
}

// freedoom2.wad's TEXTURE1, and freedoom1.wad's TEXTURE2, where a DOOM 1 WAD keeps a
// good part of its wall textures.
TEST_F(PreviewTest, EveryFreedoomTextureMatchesItsPlainComposition) {
    struct Case { const char* wad; const char* lump; std::size_t at_least; };
    for (const Case& source : {Case{"freedoom2.wad", "TEXTURE1", 800},
                               Case{"freedoom1.wad", "TEXTURE2", 150}}) {
        SCOPED_TRACE(source.wad);
        const std::string path = freedoom_path(source.wad);
        ASSERT_TRUE(std::ifstream(path).good()) << path;
        RawWad raw = raw_wad_read(path);
        std::vector<Composed> textures = compose_all_textures(raw, source.lump);
        ASSERT_GT(textures.size(), source.at_least);
        wad_reset();
        testing::internal::CaptureStdout();
        wad_merge_printed(path);
        testing::internal::GetCapturedStdout();
        expect_previews_match(textures);
    }
}

}  // namespace

namespace {

// The wall-texture chooser, as the side editor opens it, shows the texture its text names.
TEST_F(PreviewTest, TextureChooserShowsThePreviewOfItsText) {
    const std::string path = freedoom_path("freedoom2.wad");
    RawWad raw = raw_wad_read(path);
    std::vector<Composed> textures = compose_all_textures(raw);
    const Composed* shown = nullptr;
    for (const Composed& c : textures) {
        if (c.width == 64 && c.height == 128 && shown == nullptr) {
            shown = &c;
        }
    }
    ASSERT_NE(shown, nullptr);
    testing::internal::CaptureStdout();
    wad_merge_printed(path);
    testing::internal::GetCapturedStdout();
    catalogue_build();

    // The first pass draws the preview; the wait keeps the Enter from being seen waiting.
    ASSERT_TRUE(input_script_load_text("wait 1\nkey Enter\n"));
    char text[9] = {};
    std::snprintf(text, sizeof text, "%s", shown->name.c_str());
    const int x = 100, y = 100;
    int key = dialog_choose_texture(x, y, "Choose texture",
                                    static_cast<int>(texture_catalogue.textures.size()),
                                    texture_catalogue.textures.data(), text, texture_preview);
    EXPECT_EQ(key, 13);
    EXPECT_EQ(std::string(text), shown->name);
    int wrong = 0;
    for (int py = 0; py < PREVIEW_HEIGHT; ++py) {
        for (int px = 0; px < PREVIEW_WIDTH; ++px) {
            int want = 0;
            if (px < shown->width && py < shown->height) {
                int index = shown->pixels[static_cast<std::size_t>(py * shown->width + px)];
                want = index < 0 ? 0 : expected_colour(index);
            }
            wrong += getpixel(x + 160 + px, y + 11 + py) != want;
        }
    }
    EXPECT_EQ(wrong, 0) << shown->name;
    catalogue_free();
}


// The same chooser with the true-colour preview: the texture in PLAYPAL's colours on the
// layer, see-through texels as the checkerboard, the rest of the area the chooser's black.
TEST_F(PreviewTest, TrueColourPreviewShowsTheTextureInThePalettesColours) {
    const std::string path = freedoom_path("freedoom2.wad");
    RawWad raw = raw_wad_read(path);
    std::vector<Composed> textures = compose_all_textures(raw);
    const RawWad::Entry* playpal = raw.find("PLAYPAL");
    ASSERT_NE(playpal, nullptr);
    testing::internal::CaptureStdout();
    wad_merge(path);
    testing::internal::GetCapturedStdout();
    catalogue_build();
    const std::string shot = dir_ + "/preview.png";
    // A 64x128 wall, and MIDGRATE whose see-through texels show the checkerboard.
    for (const char* name : {"ASHWALL2", "MIDGRATE"}) {
        SCOPED_TRACE(name);
        const Composed* shown = nullptr;
        for (const Composed& c : textures) {
            shown = c.name == name ? &c : shown;
        }
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(input_script_load_text(("wait 1\nshot " + shot + "\nkey Enter\n").c_str()));
        char text[9] = {};
        std::snprintf(text, sizeof text, "%s", name);
        const int x = 100, y = 100;
        dialog_choose_texture(x, y, "Choose texture",
                              static_cast<int>(texture_catalogue.textures.size()),
                              texture_catalogue.textures.data(), text, texture_preview_true_colour);
        RgbShot s = read_rgb_shot(shot);
        ASSERT_EQ(s.width, GFX_WIDTH);
        int wrong = 0, holes = 0;
        for (int py = 0; py < PREVIEW_HEIGHT; ++py) {
            for (int px = 0; px < PREVIEW_WIDTH; ++px) {
                uint32_t got = s.at(x + 160 + px, y + 11 + py);
                if (px >= shown->width || py >= shown->height) {
                    wrong += got != 0;
                    continue;
                }
                int index = shown->pixels[static_cast<std::size_t>(py * shown->width + px)];
                if (index < 0) {
                    ++holes;
                    wrong += got != 0x9C9C9C && got != 0x646464;
                } else {
                    std::size_t at = playpal->position + 3 * static_cast<std::size_t>(index);
                    wrong += got != (uint32_t{raw.file.at(at)} << 16 |
                                     uint32_t{raw.file.at(at + 1)} << 8 | raw.file.at(at + 2));
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(holes > 0, std::string(name) == "MIDGRATE");
        gfx_layer_clear();
    }
    browser_cache_free();
    catalogue_free();
}

}  // namespace
