// The texture and flat catalogue over small WADs built in the test.
#include "map/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/printed.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

namespace {

using Names = std::vector<std::string>;

// TEXTURE1 whose records hold only what the catalogue reads: the count, the offsets, and
// at each offset an 8-byte name followed by a few bytes of record.
Bytes texture1_bytes(const Names& names) {
    Bytes b;
    put32(b, static_cast<int64_t>(names.size()));
    int64_t record = 4 + 4 * static_cast<int64_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        put32(b, record + 12 * static_cast<int64_t>(i));
    }
    for (const std::string& name : names) {
        put_name(b, name);
        put32(b, 0);
    }
    return b;
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        wad_reset();
        catalogue_free();
        dir_ = fixture_temp_dir();
    }
    void TearDown() override {
        catalogue_free();
        wad_reset();
    }
    // Writes the fixture and merges it into the directory, as the console does.
    void merge(const WadFixture& wad, const std::string& file) {
        testing::internal::CaptureStdout();   // the merge's "Open ..." lines
        wad_merge_printed(wad.write(dir_ + "/" + file));
        testing::internal::GetCapturedStdout();
    }
    std::string dir_;
};

TEST_F(CatalogueTest, FlatsBetweenMarkersIncludeNestedMarkersSorted) {
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes({"STARTAN3"}))
        .marker("F_START")
        .lump("FLOOR4_8", Bytes(4096, 1))
        .marker("F1_START")
        .lump("NUKAGE1", Bytes(4096, 2))
        .lump("CEIL3_5", Bytes(4096, 3))
        .marker("F1_END")
        .marker("F_END")
        .lump("AFTER", Bytes(4, 0));
    merge(wad, "main.wad");
    catalogue_build();
    EXPECT_EQ(texture_catalogue.flats,
              (Names{"CEIL3_5", "F1_END", "F1_START", "FLOOR4_8", "NUKAGE1"}));
}

TEST_F(CatalogueTest, MarkerChoiceAndMissingEnd) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;   // markers and flats in directory order
        Names flats;
    };
    const std::vector<Case> cases = {
        {"doubled markers", {"FF_START", "SLIME2", "BLOOD1", "FF_END", "LATER"},
         {"BLOOD1", "SLIME2"}},
        {"F_START wins over FF_START", {"FF_START", "A1", "FF_END", "F_START", "B1", "F_END"},
         {"B1"}},
        // F_START chosen, so FF_END does not end the list; only F_END does.
        {"end marker of the other kind", {"F_START", "B1", "FF_END", "C1", "F_END"},
         {"B1", "C1", "FF_END"}},
        {"end marker never comes", {"X9", "F_START", "ZED", "ABC", "MID"},
         {"ABC", "MID", "ZED"}},
        {"no flat markers", {"FLOOR1", "F_END"}, {}},
        {"empty flat block", {"F_START", "F_END", "FLOOR1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wad_reset();
        WadFixture wad("IWAD");
        for (const std::string& name : c.entries) {
            wad.lump(name, name.find('_') != std::string::npos ? Bytes{} : Bytes(64, 7));
        }
        merge(wad, "main.wad");
        catalogue_build();
        EXPECT_EQ(texture_catalogue.flats, c.flats);
        // No TEXTURE1 anywhere: the list still offers "no texture".
        EXPECT_EQ(texture_catalogue.textures, Names{"-"});
    }
}

TEST_F(CatalogueTest, TexturesSortedByBytesWithDashFirst) {
    // 125 names given in descending order, an 8-character name that fills its field, one
    // starting with a digit and one with a byte above 127, which sorts after every letter.
    Names given;
    for (int i = 121; i >= 0; --i) {
        char name[9];
        std::snprintf(name, sizeof name, "TEX%03d", i);
        given.push_back(name);
    }
    given.push_back("STARTAN3");
    given.push_back("0BEFORE");
    given.push_back("\xC0HIGH");
    ASSERT_EQ(given.size(), 125u);
    WadFixture wad("IWAD");
    wad.lump("TEXTURE1", texture1_bytes(given))
        .lump("TEXTURE1", texture1_bytes({"SECOND1"}));
    merge(wad, "main.wad");
    catalogue_build();

    const Names& t = texture_catalogue.textures;
    ASSERT_EQ(t.size(), 126u);
    EXPECT_EQ(t[0], "-");
    EXPECT_EQ(t[1], "0BEFORE");
    EXPECT_EQ(t[2], "STARTAN3");
    EXPECT_EQ(t[3], "TEX000");
    EXPECT_EQ(t[124], "TEX121");
    EXPECT_EQ(t[125], "\xC0HIGH");
    for (const std::string& name : t) {
        EXPECT_NE(name, "SECOND1");   // only the first TEXTURE1 is read
    }
}

TEST_F(CatalogueTest, Texture2AddsTheNamesTexture1DoesNotDefine) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Names>> lumps;   // in directory order
        Names textures;
    };
    const std::vector<Case> cases = {
        // A name in both lumps is listed once, as TEXTURE1 spells it; case does not make
        // two textures of one name.
        {"both lumps",
         {{"TEXTURE1", {"STARTAN3", "both1", "BOTH2"}},
          {"TEXTURE2", {"ONLYIN2", "BOTH1", "both2", "AAA"}},
          {"TEXTURE2", {"LATER2"}}},   // only the first TEXTURE2 is read
         {"-", "AAA", "BOTH2", "ONLYIN2", "STARTAN3", "both1"}},
        {"TEXTURE2 alone", {{"TEXTURE2", {"ONLYIN2", "ZED"}}}, {"-", "ONLYIN2", "ZED"}},
        {"empty TEXTURE1", {{"TEXTURE1", {}}, {"TEXTURE2", {"B", "A"}}}, {"-", "A", "B"}},
        // TEXTURE2 before TEXTURE1 in the directory: TEXTURE1's definition still wins.
        {"TEXTURE2 first", {{"TEXTURE2", {"wall", "DOOR"}}, {"TEXTURE1", {"WALL"}}},
         {"-", "DOOR", "WALL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wad_reset();
        WadFixture wad("IWAD");
        for (const auto& [name, names] : c.lumps) {
            wad.lump(name, texture1_bytes(names));
        }
        merge(wad, "main.wad");
        catalogue_build();
        EXPECT_EQ(texture_catalogue.textures, c.textures);
    }
}

TEST_F(CatalogueTest, HostileTextureLumpsListOnlyRecordsInsideTheLump) {
    // The count claims 1000 records but the lump holds 5 offsets: a good one, one far
    // beyond the end, one whose name runs past the end, one "negative", and the good one
    // again (two offsets may share a record).
    Bytes b;
    put32(b, 1000);
    int64_t names_at = 4 + 4 * 5;
    put32(b, names_at);            // GOOD1
    put32(b, 1 << 20);             // far outside
    put32(b, names_at + 8);        // straddles the end: 4 of its 8 bytes exist
    put32(b, 0xFFFFFFF0LL);        // -16 if taken as signed
    put32(b, names_at);            // GOOD1 again
    put_name(b, "GOOD1");
    put32(b, 0x41414141);
    ASSERT_EQ(b.size(), static_cast<std::size_t>(names_at + 12));

    const std::vector<std::pair<Bytes, Names>> cases = {
        {b, {"-", "GOOD1", "GOOD1"}},
        {Bytes{1, 0}, {"-"}},       // too short for its count
        {Bytes{}, {"-"}},           // empty lump
        {Bytes{0, 0, 0, 0}, {"-"}}, // no textures
    };
    // TEXTURE2 is read with the same care.
    for (const char* lump_name : {"TEXTURE1", "TEXTURE2"}) {
        SCOPED_TRACE(lump_name);
        for (const auto& [lump, names] : cases) {
            wad_reset();
            WadFixture wad("IWAD");
            wad.lump(lump_name, lump).marker("F_START").marker("F_END");
            merge(wad, "main.wad");
            catalogue_build();
            EXPECT_EQ(texture_catalogue.textures, names);
            EXPECT_TRUE(texture_catalogue.flats.empty());
        }
    }
}

TEST_F(CatalogueTest, RebuiltFromTheDirectoryAsItStandsAndFreed) {
    WadFixture main_wad("IWAD");
    main_wad.lump("TEXTURE1", texture1_bytes({"OLDTEX"})).marker("F_START")
        .lump("FLAT1", Bytes(4096, 0)).marker("F_END");
    merge(main_wad, "main.wad");
    catalogue_build();
    EXPECT_EQ(texture_catalogue.textures, (Names{"-", "OLDTEX"}));

    WadFixture file_wad("PWAD");
    file_wad.lump("TEXTURE1", texture1_bytes({"NEWTEX2", "NEWTEX1"}));
    merge(file_wad, "file.wad");
    catalogue_build();   // the next editing period
    EXPECT_EQ(texture_catalogue.textures, (Names{"-", "NEWTEX1", "NEWTEX2"}));
    EXPECT_EQ(texture_catalogue.flats, Names{"FLAT1"});

    catalogue_free();
    EXPECT_TRUE(texture_catalogue.textures.empty());
    EXPECT_TRUE(texture_catalogue.flats.empty());
    catalogue_free();   // harmless a second time
}

}  // namespace
