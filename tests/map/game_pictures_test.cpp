// Composed textures and flats checked pixel by pixel: freedoom2.wad's against a composition
// the test makes itself from the file's bytes, and damaged fixtures against placeholders.
#include "map/game_pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/texture_fixture.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

namespace {

// ---- an independent reading of the WAD file ---------------------------------------------

struct RawWad {
    Bytes file;
    std::map<std::string, std::pair<uint32_t, uint32_t>> lumps;   // first entry: position, size

    // Little-endian. The top byte is widened to unsigned before its shift, because 0x80 or more
    // shifted by 24 does not fit a signed int. Reads past the file throw from at() instead of
    // returning garbage.
    uint32_t u32(std::size_t at) const {
        return file.at(at) | (file.at(at + 1) << 8) | (file.at(at + 2) << 16) |
               (static_cast<uint32_t>(file.at(at + 3)) << 24);
    }
    // The cast gives the sign back: bytes FF FF read as -1, which patch origins left of or above
    // the texture need.
    int s16(std::size_t at) const { return static_cast<int16_t>(file.at(at) | (file.at(at + 1) << 8)); }
    // A name fills eight bytes or ends at the first NUL. Upper-casing here means that every lookup
    // by name has to be made in upper case too.
    std::string name8(std::size_t at) const {
        std::string n;
        for (std::size_t i = 0; i < 8 && file.at(at + i) != 0; ++i) {
            n += static_cast<char>(std::toupper(file.at(at + i)));
        }
        return n;
    }
    uint32_t at(const std::string& name) const { return lumps.at(name).first; }
    // The colour PLAYPAL's first palette gives index i, as 0xFFRRGGBB.
    uint32_t colour(int i) const {
        std::size_t p = at("PLAYPAL") + 3 * static_cast<std::size_t>(i);
        return 0xFF000000u | file.at(p) << 16 | file.at(p + 1) << 8 | file.at(p + 2);
    }
};

// The header holds the entry count at byte 4 and the directory's position at byte 8; each 16-byte
// entry is position, size, name. emplace does not replace an existing key, so the first of several
// lumps with one name wins.
RawWad raw_read(const std::string& path) {
    RawWad wad;
    std::ifstream in(path, std::ios::binary);
    wad.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    uint32_t count = wad.u32(4);
    uint32_t directory = wad.u32(8);
    for (uint32_t i = 0; i < count; ++i) {
        std::size_t e = directory + 16 * i;
        wad.lumps.emplace(wad.name8(e + 8), std::make_pair(wad.u32(e), wad.u32(e + 4)));
    }
    return wad;
}

struct Reference {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0 where no post paints
    int patches = 0;
    bool patch_off_edge = false;    // some patch reaches outside the texture
};

// The texture as the game's composite builder paints it: each patch's columns from its
// origin, each post from its top row; a post starting above the texture is shortened by the
// rows it is above, and its first pixels land on row 0.
Reference reference_texture(const RawWad& wad, const std::string& name) {
    // A name that TEXTURE1 lacks returns this untouched, so a width of 0 tells the caller it was
    // not found.
    Reference ref;
    uint32_t lump = wad.at("TEXTURE1");
    uint32_t pnames = wad.at("PNAMES");
    for (uint32_t t = 0; t < wad.u32(lump); ++t) {
        // After the count comes a table of 4-byte offsets, each measured from the start of the
        // lump, not of the file.
        std::size_t record = lump + wad.u32(lump + 4 + 4 * t);
        if (wad.name8(record) != name) {
            continue;
        }
        ref.width = wad.s16(record + 12);
        ref.height = wad.s16(record + 14);
        ref.pixels.assign(static_cast<std::size_t>(ref.width * ref.height), 0);
        ref.patches = wad.s16(record + 20);
        for (int p = 0; p < ref.patches; ++p) {
            std::size_t placement = record + 22 + 10 * static_cast<std::size_t>(p);
            int ox = wad.s16(placement);
            int oy = wad.s16(placement + 2);
            // The placement holds an index into PNAMES, whose 8-byte names follow a 4-byte count:
            // index 3 is read at byte 28. That name then leads to the patch lump itself.
            uint32_t patch = wad.at(wad.name8(pnames + 4 + 8 * static_cast<std::size_t>(wad.s16(placement + 4))));
            int pw = wad.s16(patch);
            int ph = wad.s16(patch + 2);
            ref.patch_off_edge |= ox < 0 || oy < 0 || ox + pw > ref.width || oy + ph > ref.height;
            for (int col = 0; col < pw; ++col) {
                int x = ox + col;
                // A patch has an 8-byte header, then one 4-byte offset per column, counted from
                // the patch's start.
                std::size_t post = patch + wad.u32(patch + 8 + 4 * static_cast<std::size_t>(col));
                // A top byte of 255 ends the column. Posts are painted in file order and patches
                // in placement order, so a later one overwrites what lies under it.
                while (wad.file.at(post) != 255) {
                    int top = oy + wad.file.at(post);
                    int length = wad.file.at(post + 1);
                    // With oy -5 and a post at row 2, top is -3 and three rows are skipped: a post
                    // of 10 pixels paints rows 0 to 6 with its pixels 0 to 6, not 3 to 9.
                    int skipped_above = top < 0 ? -top : 0;
                    for (int k = 0; k < length - skipped_above; ++k) {
                        int y = top + skipped_above + k;
                        if (x >= 0 && x < ref.width && y < ref.height) {
                            // Pixels start three bytes into the post, after its top, its length
                            // and one padding byte. The index is k without skipped_above, which is
                            // what puts the post's first pixel on row 0.
                            ref.pixels[static_cast<std::size_t>(y * ref.width + x)] =
                                wad.colour(wad.file.at(post + 3 + static_cast<std::size_t>(k)));
                        }
                    }
                    // The four extra bytes are top, length and the padding bytes before and after
                    // the pixels.
                    post += static_cast<std::size_t>(length) + 4;
                }
            }
        }
        return ref;
    }
    return ref;
}

// Differing sizes give -1, so a comparison with 0 fails for them as well and no index runs past
// the shorter vector.
int pixels_differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int wrong = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wrong += a[i] != b[i];
    }
    return wrong;
}

// The merged WADs are state shared by the whole process, so it is reset on both sides of a test;
// otherwise one test's lumps could answer another's lookups. Each test merges first and calls
// picture_source_load afterwards, since the source is built from what has been merged.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override { wad_reset(); }
    void TearDown() override { wad_reset(); }
    void merge(const std::string& path) {
        // Captured so that anything the merge prints stays out of the test's output.
        testing::internal::CaptureStdout();
        ASSERT_EQ(wad_merge(path).outcome, WadMergeOutcome::MERGED) << path;
        testing::internal::GetCapturedStdout();
    }
};

// ---- freedoom2.wad ----------------------------------------------------------------------

TEST_F(PicturesTest, FreedoomTexturesMatchTheGamesComposition) {
    const std::string path = freedoom_path("freedoom2.wad");
    ASSERT_TRUE(std::ifstream(path).good()) << path;
    RawWad raw = raw_read(path);
    merge(path);
    PictureSource source = picture_source_load();
    ASSERT_TRUE(source.palette_found);
    for (int i : {0, 1, 112, 176, 247, 255}) {
        EXPECT_EQ(source.palette[i], raw.colour(i)) << "palette index " << i;
    }

    enum Shape { MULTI_PATCH, SEE_THROUGH, WIDE, TALL, OFF_EDGE_LEFT, OFF_EDGE_TOP, OFF_EDGE };
    struct Case { const char* name; Shape shape; };
    const Case cases[] = {
        {"BIGDOOR1", MULTI_PATCH}, {"MIDBARS1", SEE_THROUGH}, {"MIDGRATE", SEE_THROUGH},
        {"P-SKY2", WIDE},          {"ASHWALL2", TALL},        {"BIGDOOR6", OFF_EDGE_LEFT},
        {"GRAY2", OFF_EDGE_TOP},   {"BROWN144", OFF_EDGE},    {"startan3", MULTI_PATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference knows upper-case names only, while picture_texture gets the name as the
        // table spells it; "startan3" thus checks that its lookup ignores case.
        std::string upper_name = c.name;
        for (char& ch : upper_name) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        Reference ref = reference_texture(raw, upper_name);
        ASSERT_GT(ref.width, 0) << "not in freedoom2.wad's TEXTURE1";
        Picture picture = picture_texture(source, c.name);
        EXPECT_FALSE(picture.placeholder) << picture.problem;
        EXPECT_EQ(picture.width, ref.width);
        EXPECT_EQ(picture.height, ref.height);
        EXPECT_EQ(pixels_differing(picture.pixels, ref.pixels), 0);
        // The case is what the table says it is.
        std::size_t holes = static_cast<std::size_t>(
            std::count(ref.pixels.begin(), ref.pixels.end(), 0u));
        // Guards the table itself: should freedoom2.wad's textures change, a case that no longer
        // shows its shape fails here instead of passing without testing it.
        switch (c.shape) {
        case MULTI_PATCH: EXPECT_GE(ref.patches, 2); break;
        // Painted pixels have 0xFF in the top byte, even black ones, so a value of 0 can only be a
        // spot no post reached.
        case SEE_THROUGH: EXPECT_GT(holes, 0u); break;
        case WIDE: EXPECT_GT(ref.width, 256); break;
        case TALL: EXPECT_GT(ref.height, ref.width); break;
        case OFF_EDGE_LEFT:
        case OFF_EDGE_TOP:
        case OFF_EDGE: EXPECT_TRUE(ref.patch_off_edge); break;
        }
    }
}

TEST_F(PicturesTest, EveryFreedoomTextureAndFlatComposesExactly) {
    const std::string path = freedoom_path("freedoom2.wad");
    RawWad raw = raw_read(path);
    merge(path);
    PictureSource source = picture_source_load();
    uint32_t lump = raw.at("TEXTURE1");
    int textures_wrong = 0;
    for (uint32_t t = 0; t < raw.u32(lump); ++t) {
        std::string name = raw.name8(lump + raw.u32(lump + 4 + 4 * t));
        Picture picture = picture_texture(source, name);
        Reference ref = reference_texture(raw, name);
        if (picture.placeholder || pixels_differing(picture.pixels, ref.pixels) != 0) {
            // A non-fatal failure, so the loop goes on and one run lists each wrong texture with
            // its problem.
            ADD_FAILURE() << name << " " << picture.problem;
            ++textures_wrong;
        }
    }
    EXPECT_EQ(textures_wrong, 0);

    for (const char* name : {"FLOOR4_8", "CEIL3_5", "BLOOD1", "F_SKY1", "nukage1"}) {
        SCOPED_TRACE(name);
        std::string upper_name = name;
        for (char& ch : upper_name) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        Picture flat = picture_flat(source, name);
        ASSERT_FALSE(flat.placeholder) << flat.problem;
        ASSERT_EQ(flat.width, 64);
        ASSERT_EQ(flat.height, 64);
        std::vector<uint32_t> want;
        // A flat has no header: it is 4096 palette indexes, row after row.
        for (std::size_t i = 0; i < 64 * 64; ++i) {
            want.push_back(raw.colour(raw.file.at(raw.at(upper_name) + i)));
        }
        EXPECT_EQ(pixels_differing(flat.pixels, want), 0);
    }
}

// ---- damaged data -----------------------------------------------------------------------

TEST_F(PicturesTest, DamagedLumpsGivePlaceholdersAndTheRestComposes) {
    // Palette index i is (i, 255 - i, 7).
    Bytes playpal;
    for (int i = 0; i < 256; ++i) {
        // Red differs for each index, so a pixel taken from the wrong index cannot pass by having
        // the same colour.
        playpal.insert(playpal.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
    }
    Bytes bad_column = solid_patch(2, 2, 9);
    // Byte 8 follows the patch header and is the low byte of the first column's offset.
    bad_column[8] = 0xF0;   // the first column's offset points far past the lump
    Bytes cut_post = solid_patch(2, 4, 9);
    cut_post.erase(cut_post.end() - 5, cut_post.end());   // the last column's post ends outside the lump
    // A placement is x, y and an index into the four PNAMES below: 1 is PLOST, which gets no lump,
    // 7 lies past the end and -3 before the start. HUGE uses the good patch, so only its size can
    // be the reason for its placeholder.
    Bytes texture1 = texture1_bytes({
        {"GOOD", 4, 3, {{1, 1, 0}, {-1, 0, 0}}},
        {"NOPNAME", 8, 8, {{0, 0, 7}}},
        {"NOPATCH", 8, 8, {{0, 0, 1}}},
        {"BADCOL", 8, 8, {{0, 0, 2}}},
        {"CUTPOST", 8, 8, {{0, 0, 3}}},
        {"HUGE", 30000, 8, {{0, 0, 0}}},
        {"NEGPATCH", 8, 8, {{0, 0, -3}}},
    });
    // One more record whose offset lies far past the lump: it names no texture. The table
    // grows by one entry, so every other record moves 4 bytes on.
    Bytes shifted;
    put32(shifted, 8);
    for (std::size_t i = 0; i < 7; ++i) {
        std::size_t at = 4 + 4 * i;
        // Two bytes are enough for offsets in a lump this small. A record at 32, right behind the
        // old table of 4 + 4 * 7 bytes, is now listed at 36.
        put32(shifted, (texture1[at] | texture1[at + 1] << 8) + 4);
    }
    put32(shifted, 1 << 30);
    // Skips the old count and its seven offsets, which the lines above have replaced, and copies
    // the records unchanged.
    shifted.insert(shifted.end(), texture1.begin() + 4 + 4 * 7, texture1.end());
    Bytes short_flat(100, 3);
    Bytes good_flat(64 * 64, 5);

    WadFixture wad("IWAD");
    wad.lump("PLAYPAL", playpal)
        .lump("TEXTURE1", shifted)
        .lump("PNAMES", pnames_bytes({"PGOOD", "PLOST", "PBADCOL", "PCUT"}))
        .lump("PGOOD", patch_bytes(2, {Column{Post{0, {10, 11}}}, Column{Post{1, {12}}}}))
        .lump("PBADCOL", bad_column)
        .lump("PCUT", cut_post)
        .marker("F_START")
        .lump("SHORT", short_flat)
        .lump("GREY", good_flat)
        .marker("F_END");
    std::string dir = fixture_temp_dir();
    merge(wad.write(dir + "/damaged.wad"));
    PictureSource source = picture_source_load();

    // GOOD: the second placement hangs one column off the left edge, so its second column
    // lands at x 0; the first placement at (1, 1) paints x 1 rows 1-2 and x 2 row 2.
    auto c = [](int i) { return 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | 7u; };
    Picture good = picture_texture(source, "good");
    ASSERT_FALSE(good.placeholder) << good.problem;
    std::vector<uint32_t> want = {
        0,     0,     0,     0,
        c(12), c(10), 0,     0,
        0,     c(11), c(12), 0,
    };
    // Index 12 comes out as 0xFF0CF307. Pixels that no post covers must stay 0, fully transparent,
    // not palette colour 0.
    EXPECT_EQ(good.pixels, want);

    struct Broken { const char* name; int width, height; };
    // A texture whose record can be used keeps its own size, 8 by 8, even when a patch is bad; the
    // absent one and the oversized one fall back to 64 by 64.
    for (const Broken& b : {Broken{"NOPNAME", 8, 8}, Broken{"NOPATCH", 8, 8},
                            Broken{"BADCOL", 8, 8}, Broken{"CUTPOST", 8, 8},
                            Broken{"HUGE", 64, 64}, Broken{"NEGPATCH", 8, 8},
                            Broken{"ABSENT", 64, 64}}) {
        SCOPED_TRACE(b.name);
        Picture p = picture_texture(source, b.name);
        EXPECT_TRUE(p.placeholder);
        EXPECT_FALSE(p.problem.empty());
        EXPECT_EQ(p.width, b.width);
        EXPECT_EQ(p.height, b.height);
        // Placeholders must fill their whole area too, so code that indexes by width and height
        // needs no special case.
        EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(b.width * b.height));
    }
    // SHORT has 100 bytes where a flat needs 4096.
    Picture short_one = picture_flat(source, "SHORT");
    EXPECT_TRUE(short_one.placeholder);
    Picture grey = picture_flat(source, "grey");
    ASSERT_FALSE(grey.placeholder);
    EXPECT_EQ(grey.pixels, std::vector<uint32_t>(64 * 64, c(5)));
    EXPECT_TRUE(picture_flat(source, "GOOD").placeholder) << "a texture is no flat";
}

TEST_F(PicturesTest, MissingLumpsStillGivePictures) {
    WadFixture wad("IWAD");
    // The TEXTURE1 count reads as 0x7FFFFFFF, over two thousand million records in a lump of six
    // bytes. Loading has to come back with no records instead of following that count, and the
    // missing PLAYPAL must be reported through palette_found.
    wad.lump("PNAMES", pnames_bytes({"P"}))
        .lump("TEXTURE1", Bytes{0xFF, 0xFF, 0xFF, 0x7F, 8, 0})   // a count it cannot hold
        .lump("P", solid_patch(1, 1, 4));
    std::string dir = fixture_temp_dir();
    merge(wad.write(dir + "/bare.wad"));
    PictureSource source = picture_source_load();
    EXPECT_FALSE(source.palette_found);
    EXPECT_TRUE(source.records.empty());
    EXPECT_TRUE(picture_texture(source, "ANY").placeholder);
    EXPECT_TRUE(picture_flat(source, "ANY").placeholder);
}

}  // namespace
