// The COMPLVL lump as read when a map opens and as a save keeps or writes it, for the texts
// a WAD may hold: blanks and zero padding around a level's name.
#include "map/complvl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"
#include "wad/splice.h"

namespace {

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A PWAD of MAP01 and a COMPLVL holding `text`.
WadFixture map_with_complvl(const std::string& text) {
    WadFixture wad("PWAD");
    wad.marker("MAP01").lump("THINGS", Bytes(10, 0)).lump("COMPLVL", text_bytes(text));
    return wad;
}

struct ComplvlText {
    const char* name;
    std::string text;
    FeatureLevel level;  // what the text names
};

const ComplvlText TEXTS[] = {
    {"plain", "boom", FeatureLevel::boom},
    {"blanks around", " MBF21\r\n", FeatureLevel::mbf21},
    {"zero padded", std::string("mbf\0\0\0", 6), FeatureLevel::mbf},
    {"a line ended and zero padded", std::string("mbf21\n\0\0\0\0", 10), FeatureLevel::mbf21},
    {"blank after the padding", std::string("boom\0 ", 6), FeatureLevel::boom},
    {"no level", "doom", FeatureLevel::vanilla},
    {"a name after a zero", std::string("\0boom", 5), FeatureLevel::vanilla},
};

}  // namespace

TEST(Complvl, LevelAtOpenReadsTheTextUpToItsPadding) {
    settings.game = "";
    const std::string path = fixture_temp_dir() + "/complvl.wad";
    for (const ComplvlText& c : TEXTS) {
        SCOPED_TRACE(c.name);
        map_with_complvl(c.text).write(path);
        wad_reset();
        ASSERT_EQ(wad_merge(path).outcome, WadMergeOutcome::MERGED);
        EXPECT_EQ(complvl_level_at_open(lump_find(wad_directory.head, "MAP01")), c.level);
    }
    wad_reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// A save at the level the target's COMPLVL already names leaves the lump as it is: nothing
// is appended to the map's bytes.
TEST(Complvl, PlanKeepsALumpThatNamesTheLevel) {
    WadFixture map_wad("PWAD");
    map_wad.marker("MAP01").lump("THINGS", Bytes(10, 1));
    for (const ComplvlText& c : TEXTS) {
        if (c.level == FeatureLevel::vanilla) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const Bytes old = map_with_complvl(c.text).bytes();
        std::vector<uint8_t> map = map_wad.bytes();
        SplicePlan plan;
        ASSERT_EQ(wad_splice_plan(old.data(), old.size(), map, plan), SpliceResult::SPLICED);
        const std::size_t before = map.size();
        ASSERT_TRUE(complvl_plan(plan, old.data(), old.size(), map, c.level));
        EXPECT_EQ(map.size(), before);
    }
}
