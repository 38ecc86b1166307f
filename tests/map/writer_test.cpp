// The map writer: the file's layout, the flags word and the bounding box, the ".BAK" backup
// and the record that reads it, refused names, and failures that lose nothing.
#include "map/writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/map_compare.h"
#include "support/printed.h"
#include "support/save_fixtures.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

class WriterTest : public WadFolderTest {
protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        reset();
    }
    void TearDown() override {
        reset();
        WadFolderTest::TearDown();
    }
    void reset() {
        wad_session_reset();
        file_fail = FileFailures{};
    }

    // Merges doom2.wad (MAP01 and MAP02) as the main WAD.
    void open_main(int line_flags = 1) {
        WadFixture wad("IWAD");
        add_ten_lump_room(wad, "MAP01", 0, line_flags);
        add_ten_lump_room(wad, "MAP02", 256);
        wad.write("doom2.wad");
        settings.main = "doom2.wad";
        captured([] { wad_merge_printed("doom2.wad"); });
    }
    void load(int number) {
        map_free();
        mapid_from_number(static_cast<int16_t>(number));
        map_load_printed();
    }
    std::string save(const std::string& name) {
        WriteStatus status;
        std::string out = captured([&] { status = map_write_printed(name); });
        EXPECT_TRUE(status.ok) << status.message;
        return out;
    }
};

}  // namespace

TEST_F(WriterTest, SavedFileHoldsSixLumpsInTheGamesLayouts) {
    open_main();
    load(1);
    map_data.map_modified = true;
    std::string out = save("MAP01.WAD");
    EXPECT_EQ(out, "Open MAP01.WAD\n   Update MAP01\nSaved MAP01 to MAP01.WAD\n");
    EXPECT_FALSE(map_data.map_modified);

    WadRead w = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.identification, "PWAD");
    EXPECT_EQ(w.names(),
              (std::vector<std::string>{"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                        "SECTORS"}));
    const int sizes[] = {0, 2 * 10, 4 * 14, 4 * 30, 4 * 4, 1 * 26};
    int32_t position = 12;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.entries[static_cast<std::size_t>(i)].position, position) << i;
        EXPECT_EQ(w.entries[static_cast<std::size_t>(i)].size, sizes[i]) << i;
        position += sizes[i];
    }
    EXPECT_EQ(w.directory, position);
    EXPECT_EQ(w.bytes.size(), static_cast<std::size_t>(position) + 6 * 16);

    // The records as the game lays them out; the flags word whole, bit 8 included.
    EXPECT_EQ(w.lump("THINGS"), things_bytes({{64, 64, 90, 1, 7}, {32, 32, 0, 3004, 7}}));
    EXPECT_EQ(w.lump("LINEDEFS"), lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                               {1, 2, 1, 0, 0, 1, -1},
                                               {2, 3, 0x0181, 11, 5, 2, -1},
                                               {3, 0, 1, 0, 0, 3, -1}}));
    EXPECT_EQ(w.lump("SIDEDEFS"), sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                               {8, 0, "-", "-", "STARTAN3", 0},
                                               {0, 16, "-", "-", "BIGDOOR2", 0},
                                               {0, 0, "-", "-", "STARTAN3", 0}}));
    // The node builder's vertex is gone; the lines' four remain.
    EXPECT_EQ(w.lump("VERTEXES"), vertexes_bytes({{0, 0}, {0, 128}, {128, 128}, {128, 0}}));
    EXPECT_EQ(w.lump("SECTORS"), sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));

    // Editing goes on over the saved file: the reload reads it and finds the same map.
    MapSnapshot before = map_snapshot();
    load(1);
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    EXPECT_EQ(map_data.marker->owner->name, "MAP01.WAD");
    EXPECT_EQ(lump_find(map_data.marker, "SECTORS")->owner->name, "MAP01.WAD");
}

TEST_F(WriterTest, FlagsWordWrittenWhole) {
    for (int flags : {0x0081, 0x0100, 0x0181, 0xFFFF}) {
        reset();
        open_main(flags);
        load(1);
        save("MAP01.WAD");
        WadRead w = wad_read_file(dir + "/MAP01.WAD");
        std::vector<uint8_t> lines = w.lump("LINEDEFS");
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[4] | (lines[5] << 8), flags);
    }
}

TEST_F(WriterTest, MapWithoutThingsHasEmptyThingsAt12) {
    open_main();
    load(1);
    map_data.things.clear();
    save("MAP01.WAD");
    WadRead w = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.entries[1].name, "THINGS");
    EXPECT_EQ(w.entries[1].position, 12);
    EXPECT_EQ(w.entries[1].size, 0);
    EXPECT_EQ(w.entries[2].name, "LINEDEFS");
    EXPECT_EQ(w.entries[2].position, 12);
    // Reloading finds no things: not the next map's THINGS.
    load(1);
    EXPECT_EQ(map_thing_count(), 0);
}

TEST_F(WriterTest, BoundingBoxRecomputedOverAllVertexes) {
    open_main();
    load(1);
    map_data.vertexes.push_back(Vertex{-500, 900});   // one no line uses
    map_data.min_x = 7;                                // stale
    save("MAP01.WAD");
    EXPECT_EQ(map_data.min_x, -500);
    EXPECT_EQ(map_data.max_x, 128);
    EXPECT_EQ(map_data.min_y, 0);
    EXPECT_EQ(map_data.max_y, 900);
}

TEST_F(WriterTest, SecondSaveMakesBackupAndClosesItOnceOrphaned) {
    open_main();
    load(1);
    save("MAP01.WAD");
    std::vector<uint8_t> first = read_file_bytes("MAP01.WAD");
    load(1);
    map_data.things[0].x = 100;
    std::string out = save("MAP01.WAD");
    EXPECT_EQ(out, "Open MAP01.WAD\n   Update MAP01\nSaved MAP01 to MAP01.WAD\n");
    EXPECT_EQ(read_file_bytes("MAP01.BAK"), first);
    // Every entry now reads the new file, so the backup's record is closed.
    EXPECT_EQ(open_wad_names(), (std::vector<std::string>{"doom2.wad", "MAP01.WAD"}));
    load(1);
    EXPECT_EQ(map_data.things[0].x, 100);

    // A third save deletes the older backup: MAP01.BAK is now the second file.
    std::vector<uint8_t> second = read_file_bytes("MAP01.WAD");
    map_data.things[0].x = 200;
    save("MAP01.WAD");
    EXPECT_EQ(read_file_bytes("MAP01.BAK"), second);
    EXPECT_FALSE(file_exists("MAP01.WAD.$$$"));
}

TEST_F(WriterTest, BackupFollowsTheFileTheRecordReads) {
    // The file WAD lies on disk in lower case and was opened under an upper-case name.
    open_main();
    WadFixture pwad("PWAD");
    add_ten_lump_room(pwad, "MAP01", 16);
    add_ten_lump_room(pwad, "MAP03", 32);
    pwad.write("maps.wad");
    captured([] { wad_merge_printed("MAPS.WAD"); });
    load(1);
    map_data.things[0].x = 999;
    save("Maps.Wad");
    // The open record's file went to the backup, where the old MAP01's node lumps are still
    // read from; the saved file holds MAP01 as it stands and MAP03 as it was.
    EXPECT_EQ(read_file_bytes("maps.BAK"), pwad.bytes());
    EXPECT_EQ(open_wad_names(),
              (std::vector<std::string>{"doom2.wad", "MAPS.BAK", "Maps.Wad"}));
    EXPECT_EQ(wad_read_file("maps.wad").names().size(), 17u);
    load(3);
    EXPECT_EQ(map_data.marker->owner->name, "Maps.Wad");
    EXPECT_EQ(map_data.things[0].x, 64 + 32);
    load(1);
    EXPECT_EQ(map_data.things[0].x, 999);

    // A backup cannot become its own backup: refused, nothing changes.
    auto disk = folder_state(dir);
    WriteStatus status;
    captured([&] { status = map_write_printed("MAPS.BAK"); });
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "MAPS.BAK cannot be its own backup");
    EXPECT_EQ(folder_state(dir), disk);
}

TEST_F(WriterTest, FailedSaveLosesNothing) {
    struct Case {
        const char* what;
        FileFailures fail;
    };
    const Case cases[] = {
        {"create", {.create = 0}},
        {"write", {.write = 0}},
        {"flush", {.flush = 0}},
        // Where a link fails, a copy stands in for it; both failing stops the save.
        {"link and copy of the older backup", {.create = 1, .link = 0}},
        {"link and copy of the old file", {.create = 1, .link = 1}},
        {"write of the copy", {.write = 1, .link = 1}},
        {"rename to backup", {.rename = 0}},
        {"rename into place", {.rename = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        open_main();
        load(1);
        save("MAP01.WAD");
        load(1);
        map_data.things[0].x = 1;
        save("MAP01.WAD");   // MAP01.WAD and MAP01.BAK both exist now
        load(1);
        map_data.things[0].x = 2;
        map_data.map_modified = true;

        auto disk = folder_state(dir);
        auto wads = open_wad_names();
        MapSnapshot memory = map_snapshot();
        std::vector<uint8_t> things = lump_read(lump_find(map_data.marker, "THINGS"));

        file_fail = c.fail;
        WriteStatus status;
        std::string out = captured([&] { status = map_write_printed("MAP01.WAD"); });
        file_fail = FileFailures{};
        EXPECT_FALSE(status.ok);
        EXPECT_FALSE(status.message.empty());
        EXPECT_EQ(out, "");   // nothing merged
        EXPECT_EQ(folder_state(dir), disk);
        EXPECT_EQ(open_wad_names(), wads);
        EXPECT_EQ(map_difference(memory, map_snapshot()), "");
        EXPECT_TRUE(map_data.map_modified);
        EXPECT_EQ(lump_read(lump_find(map_data.marker, "THINGS")), things);

        // The editor goes on: the next save succeeds.
        save("MAP01.WAD");
        load(1);
        EXPECT_EQ(map_data.things[0].x, 2);
    }
}

TEST_F(WriterTest, ReadOnlyTargetIsRefused) {
    open_main();
    load(1);
    save("MAP01.WAD");
    fs::permissions("MAP01.WAD", fs::perms::owner_read | fs::perms::group_read);
    auto disk = folder_state(dir);
    map_data.map_modified = true;
    WriteStatus status;
    std::string out = captured([&] { status = map_write_printed("MAP01.WAD"); });
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "MAP01.WAD is read-only");
    EXPECT_EQ(out, "");
    EXPECT_EQ(folder_state(dir), disk);
    EXPECT_TRUE(map_data.map_modified);
}

// The save prints nothing itself: its lines come back in order (the merge's, then "Saved"),
// and a failed step's line is for standard error.
TEST_F(WriterTest, SaveReportsItsLinesAndPrintsNone) {
    open_main();
    load(1);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        file_fail.create = fails ? 0 : -1;
        Report report;
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const WriteStatus status = map_write("MAP01.WAD", report);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        file_fail = FileFailures{};
        EXPECT_EQ(status.ok, !fails) << status.message;
        std::vector<std::string> texts;
        for (const ReportLine& line : report) {
            texts.push_back((line.error ? "err " : "out ") + line.text);
        }
        if (fails) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].rfind("err save: " + status.message + ": ", 0), 0u) << texts[0];
        } else {
            // The main WAD's MAP01 is updated by the saved file's.
            EXPECT_EQ(texts, (std::vector<std::string>{"out Open MAP01.WAD", "out    Update MAP01",
                                                       "out Saved MAP01 to MAP01.WAD"}));
        }
    }
}
