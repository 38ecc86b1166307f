// Maps in the Hexen and UDMF formats: recognised in the merged directory however they came
// in, kept whole when a file WAD is merged and grouped, ignored by the naming-scheme probe,
// and never written over by a save.
#include "map/map_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/writer.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/foreign_map.h"
#include "support/printed.h"
#include "support/save_fixtures.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "wad/builder.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

const std::string HEXEN_MAP01 = "MAP01 is a Hexen-format map; Plotwerk edits Doom-format maps";
const std::string UDMF_MAP03 = "MAP03 is a UDMF-format map; Plotwerk edits Doom-format maps";

// One map's entries in the merged directory, as wad_map_run gives them for a file.
std::vector<std::pair<std::string, Bytes>> merged_run_of(const std::string& marker) {
    std::vector<std::pair<std::string, Bytes>> run;
    const LumpRef* m = lump_find(wad_directory.head, marker.c_str());
    for (const LumpRef* l = m; l != nullptr; l = l->next) {
        if (l != m && lump_name(l).rfind("MAP", 0) == 0) {
            break;
        }
        run.emplace_back(lump_name(l), lump_read(l));
    }
    return run;
}

class MapFormatTest : public WadFolderTest {
protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        wad_session_reset();
    }
    void TearDown() override {
        wad_session_reset();
        WadFolderTest::TearDown();
    }
    // Merges `main` as the main WAD, then each of `files` in order.
    void open(const WadFixture& main,
              const std::vector<std::pair<std::string, WadFixture>>& files) {
        main.write("doom2.wad");
        settings.main = "doom2.wad";
        captured([] { wad_merge_printed("doom2.wad"); });
        for (const auto& [name, wad] : files) {
            wad.write(name);
            captured([&] { wad_merge_printed(name); });
        }
        mapid_follow_directory();
    }
    MapFormat format(const char* map) {
        return map_format_of(lump_find(wad_directory.head, map));
    }
};

WadFixture doom_main(std::initializer_list<const char*> maps) {
    WadFixture wad("IWAD");
    int shift = 0;
    for (const char* m : maps) {
        add_doom_room(wad, m, shift += 16);
    }
    return wad;
}

}  // namespace

TEST_F(MapFormatTest, ForeignMapsAreRecognisedHoweverTheyWereMerged) {
    WadFixture mixed_main = mixed_map_wad();
    WadFixture doom_over("PWAD");
    add_doom_room(doom_over, "MAP01");
    add_doom_room(doom_over, "MAP03");
    struct Case {
        const char* what;
        WadFixture main;
        std::vector<std::pair<std::string, WadFixture>> files;
        MapFormat map01, map02, map03;
    };
    const Case cases[] = {
        {"the three in the main WAD", mixed_main, {},
         MapFormat::HEXEN, MapFormat::DOOM, MapFormat::UDMF},
        // Over Doom maps of the same names: the old lumps stay behind the new ones.
        {"the three over Doom maps", doom_main({"MAP01", "MAP02", "MAP03"}),
         {{"MIXED.WAD", mixed_map_wad()}}, MapFormat::HEXEN, MapFormat::DOOM, MapFormat::UDMF},
        // Doom maps replacing them: BEHAVIOR and TEXTMAP left behind are no longer theirs.
        {"Doom maps over them", mixed_main, {{"DOOM.WAD", doom_over}},
         MapFormat::DOOM, MapFormat::DOOM, MapFormat::DOOM},
    };
    for (const Case& c : cases) {
        wad_session_reset();
        open(c.main, c.files);
        EXPECT_EQ(format("MAP01"), c.map01) << c.what;
        EXPECT_EQ(format("MAP02"), c.map02) << c.what;
        EXPECT_EQ(format("MAP03"), c.map03) << c.what;
    }

    wad_session_reset();
    open(mixed_main, {});
    EXPECT_EQ(map_format_refusal("MAP01"), HEXEN_MAP01);
    EXPECT_EQ(map_format_refusal("MAP03"), UDMF_MAP03);
    EXPECT_EQ(map_format_refusal("MAP02"), "");
    EXPECT_EQ(map_format_refusal("MAP09"), "");   // not in the directory: a new map
}

TEST_F(MapFormatTest, AFileWadsForeignMapsKeepTheirLumpsAndGroupByteForByte) {
    // Two maps of each format: merged naively, the second BEHAVIOR and TEXTMAP replaced
    // the first ones, and the group write lost them.
    WadFixture pwad("PWAD");
    add_hexen_map(pwad, "MAP01", 16);
    add_hexen_map(pwad, "MAP02", 32);
    add_udmf_map(pwad, "MAP03", 48);
    add_udmf_map(pwad, "MAP04", 64);
    add_doom_room(pwad, "MAP05", 80);
    open(doom_main({"MAP01", "MAP05"}), {{"FOREIGN.WAD", pwad}});
    const WadRead source = wad_read_file("FOREIGN.WAD");
    for (const char* m : {"MAP01", "MAP02", "MAP03", "MAP04", "MAP05"}) {
        EXPECT_EQ(merged_run_of(m), wad_map_run(source, m)) << m;
    }

    WadBuildResult built;
    captured([&] { built = wad_build_printed("GROUP.WAD"); });
    ASSERT_TRUE(built.status.ok) << built.status.message;
    // The maps come in the merged directory's order (MAP05 where the main WAD has it), each
    // with its own lumps in its own order.
    const WadRead group = wad_read_file("GROUP.WAD");
    ASSERT_TRUE(group.valid);
    EXPECT_EQ(group.entries.size(), source.entries.size());
    for (const char* m : {"MAP01", "MAP02", "MAP03", "MAP04", "MAP05"}) {
        EXPECT_EQ(wad_map_run(group, m), wad_map_run(source, m)) << m;
    }
}

TEST_F(MapFormatTest, OnlyADoomFormatE3M1NamesTheMapsExMy) {
    struct Case {
        const char* what;
        std::function<void(WadFixture&)> e3m1;
        int scheme;
    };
    const Case cases[] = {
        {"Doom", [](WadFixture& w) { add_doom_room(w, "E3M1"); }, 1},
        {"Hexen", [](WadFixture& w) { add_hexen_map(w, "E3M1"); }, 0},
        {"UDMF", [](WadFixture& w) { add_udmf_map(w, "E3M1"); }, 0},
    };
    for (const Case& c : cases) {
        // In the main WAD, and in a file WAD over a main WAD of MAPxy maps.
        wad_session_reset();
        WadFixture main = doom_main({"MAP01"});
        c.e3m1(main);
        open(main, {});
        EXPECT_EQ(map_id.scheme, c.scheme) << c.what << " in the main WAD";

        wad_session_reset();
        WadFixture file("PWAD");
        c.e3m1(file);
        open(doom_main({"MAP01"}), {{"EPISODE.WAD", file}});
        EXPECT_EQ(map_id.scheme, c.scheme) << c.what << " in a file WAD";
    }
}

TEST_F(MapFormatTest, ASaveNeverReplacesAForeignMapOfTheSameName) {
    open(doom_main({"MAP02"}), {});
    mixed_map_wad().write("MIXED.WAD");
    const Bytes before = read_file_bytes("MIXED.WAD");
    struct Case {
        int number;
        std::string message;
    };
    const Case cases[] = {{1, HEXEN_MAP01}, {3, UDMF_MAP03}};
    for (const Case& c : cases) {
        // A new map under the foreign map's name, as the start's first period makes.
        map_free();
        mapid_from_number(static_cast<int16_t>(c.number));
        map_data.marker = nullptr;
        map_data.things.push_back(Thing{0, 0, 0, 1, 7});
        map_data.map_modified = true;
        WriteStatus status;
        captured([&] { status = map_write_printed("mixed.wad"); });   // its name in other case
        EXPECT_FALSE(status.ok) << c.number;
        EXPECT_EQ(status.message, c.message);
        EXPECT_TRUE(map_data.map_modified);
    }
    EXPECT_EQ(read_file_bytes("MIXED.WAD"), before);
    EXPECT_FALSE(file_exists("MIXED.BAK"));
    // A file without such a map still takes the save.
    mapid_from_number(2);
    WriteStatus status;
    captured([&] { status = map_write_printed("MAP02.WAD"); });
    EXPECT_TRUE(status.ok) << status.message;
}

TEST_F(MapFormatTest, SavingTheDoomMapBesideForeignMapsKeepsThemByteForByte) {
    open(doom_main({"MAP05"}), {{"MIXED.WAD", mixed_map_wad()}});
    const WadRead before = wad_read_file("MIXED.WAD");
    mapid_from_number(2);
    captured([] { map_load_printed(); });
    ASSERT_FALSE(map_data.things.empty());
    map_data.things[0].x = static_cast<int16_t>(map_data.things[0].x + 8);
    map_data.map_modified = true;
    WriteStatus status;
    captured([&] { status = map_write_printed("MIXED.WAD"); });
    ASSERT_TRUE(status.ok) << status.message;

    const WadRead after = wad_read_file("MIXED.WAD");
    ASSERT_TRUE(after.valid);
    EXPECT_EQ(wad_map_run(after, "MAP01"), wad_map_run(before, "MAP01"));
    EXPECT_EQ(wad_map_run(after, "MAP03"), wad_map_run(before, "MAP03"));
    EXPECT_NE(wad_map_run(after, "MAP02"), wad_map_run(before, "MAP02"));
    EXPECT_EQ(after.names(), before.names());
    // Both foreign maps are still recognised for what they are after the merge of the save.
    EXPECT_EQ(format("MAP01"), MapFormat::HEXEN);
    EXPECT_EQ(format("MAP03"), MapFormat::UDMF);
}
