// The feature-level check: what a map uses above its level, bit 8 with the Boom/MBF thing
// flags, and tag 0 on tagged generalized lines, each reported with the object to show.
#include "check/level_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/object_kind.h"
#include "support/map_builder.h"

namespace {

// One line, sector and thing of each kind of finding, and one of each that is fine.
void level_map() {
    map_builder_reset();
    build_sector();
    build_sector();
    const int v0 = build_vertex(0, 0);
    const int v1 = build_vertex(64, 0);
    const int side = build_side(0);
    struct LineSpec {
        int type;
        int tag;
        int flags;
    };
    const LineSpec lines[] = {
        {1, 0, 1},                   // 0: DR Door
        {15409, 3, 1},               // 1: generalized door, WR, tagged
        {0x3C00 + 6, 0, 1},          // 2: generalized door, D1: no tag needed
        {0x6000 + 1, 0, 1},          // 3: generalized floor, WR, tag 0
        {271, 4, 0x0200 | 0x0C00},   // 4: MBF sky transfer, Boom pass use, unnamed bits
        {1024, 5, 0x1000 | 0x2000},  // 5: MBF21 scroller, MBF21 flags
    };
    for (const LineSpec& l : lines) {
        const int n = build_line(v0, v1, side, -1, l.flags);
        map_data.lines[static_cast<std::size_t>(n)].type = static_cast<int16_t>(l.type);
        map_data.lines[static_cast<std::size_t>(n)].tag = static_cast<int16_t>(l.tag);
    }
    map_data.sectors[0].type = 0x80 | 9;
    map_data.sectors[1].type = 0x2000 | 0x0C00;
    const int types[] = {3001, 5001, 888, 3004, 3004};
    const int flags[] = {0x07, 0x07, 0x07 | 0x20 | 0x80, 0x0107, 0x0127};
    for (int i = 0; i < 5; ++i) {
        build_thing(0, 0, types[i]);
        map_data.things[static_cast<std::size_t>(i)].flags = static_cast<int16_t>(flags[i]);
    }
}

std::vector<std::string> messages(const std::vector<CheckFinding>& found) {
    std::vector<std::string> out;
    for (const CheckFinding& f : found) {
        out.push_back(f.message);
    }
    return out;
}

}  // namespace

TEST(LevelCheck, EachLevelReportsWhatIsAboveIt) {
    level_map();
    const std::vector<std::string> at_vanilla = {
        "Line 1: type 15409 needs boom",
        "Line 2: type 15366 needs boom",
        "Line 3: type 24577 needs boom",
        "Line 3: type 24577 has tag 0",
        "Line 4: type 271 needs mbf",
        "Line 4: flags 0x0200 need boom",
        "Line 5: type 1024 needs mbf21",
        "Line 5: flags 0x3000 need mbf21",
        "Sector 0: type 137 needs boom",
        "Sector 1: type 11264 needs mbf21",
        "Thing 1: type 5001 needs boom",
        "Thing 2: type 888 needs mbf",
        "Thing 2: flags 0x00A0 need mbf",
        "Thing 4: flags 0x0020 need boom",
        "Thing 4: bit 8 is set: MBF ports ignore its flags 0x0020",
    };
    EXPECT_EQ(messages(check_level_features(FeatureLevel::vanilla)), at_vanilla);
    const std::vector<std::string> at_mbf = {
        "Line 3: type 24577 has tag 0",
        "Line 5: type 1024 needs mbf21",
        "Line 5: flags 0x3000 need mbf21",
        "Sector 1: type 11264 needs mbf21",
        "Thing 4: bit 8 is set: MBF ports ignore its flags 0x0020",
    };
    EXPECT_EQ(messages(check_level_features(FeatureLevel::mbf)), at_mbf);
    const std::vector<CheckFinding> at_mbf21 = check_level_features(FeatureLevel::mbf21);
    ASSERT_EQ(at_mbf21.size(), 2u);
    EXPECT_EQ(at_mbf21[0].kind, OBJ_LINE);
    EXPECT_EQ(at_mbf21[0].number, 3);
    EXPECT_EQ(at_mbf21[1].kind, OBJ_THING);
    EXPECT_EQ(at_mbf21[1].number, 4);
}

TEST(LevelCheck, AVanillaMapAtVanillaHasNothingToReport) {
    map_builder_reset();
    build_line(build_vertex(0, 0), build_vertex(8, 0), build_side(build_sector()), -1, 0x01FF);
    map_data.lines[0].type = 141;
    map_data.sectors[0].type = 17;
    build_thing(0, 0, 3001);
    map_data.things[0].flags = 0x1F;
    EXPECT_TRUE(check_level_features(FeatureLevel::vanilla).empty());
}
