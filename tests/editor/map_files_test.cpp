// The editor's save and choose-map commands: the names the save dialog offers and refuses,
// its questions about the file already there, the message a failed write shows, the reload
// after a save, the node step after another program's save, and the open-map dialog under
// both naming schemes and beside maps of other formats.
#include "editor/map_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/nodes_box.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/writer.h"
#include "platform/files.h"
#include "platform/process.h"
#include "shell/settings.h"
#include "support/foreign_map.h"
#include "support/printed.h"
#include "support/run_program.h"
#include "support/save_fixtures.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// A megawad in progress: two maps and two lumps that are no map's.
WadFixture megawad() {
    WadFixture wad("PWAD");
    wad.lump("MAPINFO", Bytes{'m', 'a', 'p', ' ', '1'});
    add_ten_lump_room(wad, "MAP01", 0);
    wad.lump("D_RUNNIN", Bytes{'M', 'U', 'S', 0x1A, 9, 9});
    add_ten_lump_room(wad, "MAP02", 512);
    return wad;
}

// A main WAD of Doom-format rooms under `maps`.
WadFixture doom_main(std::initializer_list<const char*> maps) {
    WadFixture wad("IWAD");
    int shift = 0;
    for (const char* m : maps) {
        add_doom_room(wad, m, shift += 16);
    }
    return wad;
}

class MapFilesTest : public WadFolderTest {
protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        reset();
    }
    void TearDown() override {
        reset();
        input_reset();
        input_script_end_hook = nullptr;
        WadFolderTest::TearDown();
    }
    void reset() {
        wad_session_reset();
        nodes_state = {};
        file_fail = FileFailures{};
    }

    // Merges doom2.wad (MAP01 and MAP02) as the main WAD, then each of `files`.
    void open_main(const std::vector<std::string>& files = {}) {
        WadFixture wad("IWAD");
        add_ten_lump_room(wad, "MAP01", 0);
        add_ten_lump_room(wad, "MAP02", 256);
        wad.write("doom2.wad");
        settings.main = "doom2.wad";
        captured([&] {
            wad_merge_printed("doom2.wad");
            for (const std::string& f : files) {
                wad_merge_printed(f);
            }
        });
    }
    // Merges `main` as the main WAD, then each of `files` written first, and lets the map id
    // follow the directory's naming scheme.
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
    void load(int number) {
        map_free();
        mapid_from_number(static_cast<int16_t>(number));
        map_load_printed();
    }
    WriteStatus write(const std::string& name) {
        WriteStatus status;
        captured([&] { status = map_write_printed(name); });
        return status;
    }
    std::string save(const std::string& name) {
        WriteStatus status;
        std::string out = captured([&] { status = map_write_printed(name); });
        EXPECT_TRUE(status.ok) << status.message;
        return out;
    }
    // The save dialog answered by `keys`; what it returned.
    std::string dialog(const std::string& keys) {
        script_start(keys);
        std::string name = save_dialog();
        EXPECT_TRUE(script_consumed()) << keys;
        return name;
    }
};

}  // namespace

TEST_F(MapFilesTest, NewMapIsSavedAndAddedUnderItsOwnName) {
    open_main();
    mapid_from_number(7);
    map_data.marker = nullptr;
    map_data.vertexes = {{0, 0}, {64, 0}};
    map_data.lines.push_back(LineDef{});
    map_data.lines[0].vertex2 = 1;
    EXPECT_EQ(dialog("key Enter"), "MAP07.WAD");
    std::string out = save("MAP07.WAD");
    // The marker is new; its lumps go with it.
    EXPECT_EQ(out, "Open MAP07.WAD\n   Add MAP07\nSaved MAP07 to MAP07.WAD\n");
    load(7);
    EXPECT_EQ(map_line_count(), 1);
    EXPECT_EQ(map_vertex_count(), 2);
}

TEST_F(MapFilesTest, OfferedNames) {
    open_main();
    // MAP01 of the main WAD offers its own file name.
    load(1);
    EXPECT_EQ(dialog("key Enter"), "MAP01.WAD");

    // A map read from a file WAD offers that file.
    WadFixture pwad("PWAD");
    add_ten_lump_room(pwad, "MAP01", 16);
    add_ten_lump_room(pwad, "MAP02", 32);
    pwad.write("EXTRA.WAD");
    captured([] { wad_merge_printed("EXTRA.WAD"); });
    load(2);
    EXPECT_EQ(dialog("key Enter"), "EXTRA.WAD");

    // A typed name replaces the offer, letters upper-cased; Esc cancels.
    EXPECT_EQ(dialog("text new.wad\nkey Enter"), "NEW.WAD");
    EXPECT_EQ(dialog("key Esc"), "");

    // Under the ExMy scheme E2M4 offers E2M4.WAD.
    reset();
    WadFixture doom("IWAD");
    add_ten_lump_room(doom, "E2M4", 0);
    add_ten_lump_room(doom, "E3M1", 0);
    doom.write("doom.wad");
    settings.main = "doom.wad";
    captured([] { wad_merge_printed("doom.wad"); });
    mapid_follow_directory();
    ASSERT_EQ(map_id.scheme, 1);
    map_id.episode = 2;
    map_id.map = 4;
    map_load_printed();
    EXPECT_EQ(dialog("key Enter"), "E2M4.WAD");
}

TEST_F(MapFilesTest, MainWadRefusedByAnyNameThatReachesIt) {
    open_main();
    load(1);
    fs::create_symlink("doom2.wad", "link.wad");
    fs::create_hard_link("doom2.wad", "hard.wad");
    for (const char* typed : {"doom2.wad", "DOOM2.WAD", "./doom2.wad", "link.wad", "hard.wad",
                              "./DOOM2.WAD"}) {
        // Refused: a message says why (one key closes it), the dialog comes again, and Esc
        // then cancels.
        EXPECT_EQ(dialog(std::string("text ") + typed + "\nkey Enter\nkey a\nkey Esc"), "")
            << typed;
        auto before = folder_state(dir);
        WriteStatus status;
        captured([&] { status = map_write_printed(typed); });
        EXPECT_FALSE(status.ok) << typed;
        EXPECT_NE(status.message.find("main WAD"), std::string::npos) << status.message;
        EXPECT_EQ(folder_state(dir), before) << typed;
    }
    EXPECT_EQ(open_wad_names(), std::vector<std::string>{"doom2.wad"});
}

// The save dialog asks before a file that is no WAD is replaced; "no" shows it again.
TEST_F(MapFilesTest, DialogAsksBeforeReplacingAFileThatIsNoWad) {
    open_main();
    load(1);
    {
        std::FILE* f = std::fopen("NOTES.TXT", "wb");
        std::fputs("text", f);
        std::fclose(f);
    }
    script_start("text NOTES.TXT\nkey Enter\nkey n\nkey Enter\nkey y");
    std::string name = save_dialog();
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(name, "NOTES.TXT");
    EXPECT_EQ(read_text_file("NOTES.TXT"), "text");   // the dialog writes nothing
}

// The backup name never belongs to an open WAD (by name or by identity): refused, and the
// dialog comes again after the message.
TEST_F(MapFilesTest, BackupNameOfAnOpenWadIsRefused) {
    megawad().write("MEGA.BAK");
    megawad().write("MEGA.WAD");
    open_main({"MEGA.BAK"});
    load(1);
    auto disk = folder_state(dir);
    WriteStatus status = write("MEGA.WAD");
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "MEGA.BAK is an open WAD");
    EXPECT_EQ(folder_state(dir), disk);

    // The main WAD under another name: doom2.bak is the main WAD's file through a link.
    fs::create_symlink("doom2.wad", "doom2.bak");
    status = write("doom2.xyz");
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "doom2.BAK is an open WAD");
    disk = folder_state(dir);

    script_start("text MEGA.WAD\nkey Enter\nkey Space\nkey Esc");
    EXPECT_EQ(save_dialog(), "");
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(folder_state(dir), disk);
}

TEST_F(MapFilesTest, FailedSaveShowsMessageAndKeepsTheMap) {
    open_main();
    load(1);
    map_data.map_modified = true;
    file_fail.create = 0;
    script_start("key Enter\nkey Space");   // the dialog, then the message box
    EXPECT_FALSE(map_save());
    EXPECT_TRUE(script_consumed());
    // The box says what failed, inside its frame (190..480).
    EXPECT_TRUE(text_at(screen_copy(), 200, 238, "cannot save MAP01.WAD: create", 15));
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_EQ(map_thing_count(), 2);
    EXPECT_FALSE(file_exists("MAP01.WAD"));
}

TEST_F(MapFilesTest, SaveCommandReloadsFromTheSavedFile) {
    open_main();
    load(1);
    map_data.things[1].type = 2001;
    map_data.map_modified = true;
    script_start("key Enter");
    std::string out;
    bool saved = false;
    out = captured([&] { saved = map_save(); });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(script_consumed());
    EXPECT_FALSE(map_data.map_modified);
    EXPECT_EQ(map_data.things[1].type, 2001);
    EXPECT_EQ(map_data.marker->owner->name, "MAP01.WAD");
}

// Another program's save lands between this save and its node step: that file gets no
// nodes of this map and is not merged, the step says why, and the editor reads on the map
// it saved.
TEST_F(MapFilesTest, NodesAreNeverBuiltOnAnotherProgramsSave) {
    if (process_find("zdbsp").empty()) {
        GTEST_SKIP() << "zdbsp is not installed";
    }
    open_main();
    load(1);
    map_data.things[0].x = 77;
    ASSERT_TRUE(write("S.WAD").ok);
    WadFixture other("PWAD");
    add_ten_lump_room(other, "MAP01", 512);
    other.write("S.NEW");
    fs::rename("S.NEW", "S.WAD");
    settings.nodebuilder = "zdbsp";
    script_start("key Space");
    ::testing::internal::CaptureStderr();
    captured([] { nodes_after_save("S.WAD"); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(script_consumed());
    EXPECT_NE(err.find("nodes: another program saved S.WAD after this save\n"), std::string::npos)
        << err;
    EXPECT_EQ(read_file_bytes("S.WAD"), other.bytes());
    map_free();
    map_load_printed();
    EXPECT_EQ(map_data.things[0].x, 77);
}

TEST_F(MapFilesTest, OpenMapDialogSetsTheMapId) {
    open_main();
    // A file WAD adds MAP12, which the main WAD lacks, and MAP05 at the end.
    WadFixture pwad("PWAD");
    add_ten_lump_room(pwad, "MAP12", 16);
    add_ten_lump_room(pwad, "MAP05", 16);
    pwad.write("MORE.WAD");
    captured([] { wad_merge_printed("MORE.WAD"); });
    struct Case {
        const char* keys;
        int episode, map;
        bool found;
    };
    const Case cases[] = {
        {"text map12\nkey Enter", 1, 2, true},
        {"key Down Enter", 0, 2, true},          // from MAP01 to the next marker, MAP02
        {"text map05\nkey Enter", 0, 5, true},   // added last, still chosen
        {"text map07\nkey Enter\nkey Esc", 0, 1, true},   // no such map: Enter ignored
        {"key Esc", 0, 1, true},                 // Esc keeps the map id
    };
    for (const Case& c : cases) {
        map_id.episode = 0;
        map_id.map = 1;
        script_start(c.keys);
        EXPECT_EQ(open_map_dialog(), c.found) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        EXPECT_EQ(map_id.episode, c.episode) << c.keys;
        EXPECT_EQ(map_id.map, c.map) << c.keys;
    }
}

TEST_F(MapFilesTest, OpenMapDialogUnderEpisodeScheme) {
    WadFixture doom("IWAD");
    add_ten_lump_room(doom, "E1M1", 0);
    add_ten_lump_room(doom, "E2M4", 0);
    add_ten_lump_room(doom, "E3M1", 0);
    doom.write("doom.wad");
    settings.main = "doom.wad";
    captured([] { wad_merge_printed("doom.wad"); });
    mapid_follow_directory();
    map_id.episode = 1;
    map_id.map = 1;
    script_start("text e2m4\nkey Enter");
    EXPECT_TRUE(open_map_dialog());
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_id.episode, 2);
    EXPECT_EQ(map_id.map, 4);
}

TEST_F(MapFilesTest, EscOnNewMapNeverSavedStartsItAgainEmpty) {
    open_main();
    mapid_from_number(9);   // MAP09: not in the directory
    map_data.marker = nullptr;
    map_data.things.push_back(Thing{});
    map_data.map_modified = true;
    script_start("key Esc");
    map_choose();
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_id.map, 9);
    EXPECT_EQ(map_data.marker, nullptr);
    EXPECT_EQ(map_thing_count(), 0);
    EXPECT_FALSE(map_data.map_modified);

    // Choosing a map that exists loads it.
    script_start("text map02\nkey Enter");
    map_choose();
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_thing_count(), 2);
    EXPECT_EQ(lump_name(map_data.marker), "MAP02");
}

TEST_F(MapFilesTest, OpenMapDialogListsForeignMapsMarkedAndWillNotOpenThem) {
    open(doom_main({"MAP02"}), {{"MIXED.WAD", mixed_map_wad()}});
    struct Case {
        const char* keys;
        int start;      // the map id's number when the dialog opens
        bool found;     // what the dialog returns
        int chosen;     // the map id's number afterwards
    };
    const Case cases[] = {
        // Up to MAP01 HX, Enter: the message takes a key and the dialog comes again.
        {"key Up\nkey Enter\nkey Space\nkey Esc", 2, true, 2},
        {"key Down\nkey Enter\nkey Space\nkey Up\nkey Enter", 2, true, 2},
        {"key Up\nkey Enter\nkey Space\nkey Down\nkey Down\nkey Enter\nkey Space\nkey Up\n"
         "key Enter", 2, true, 2},
        // Typed, the bare name is no entry of the list: Enter does nothing.
        {"text map01\nkey Enter\nkey Esc", 2, true, 2},
        // Esc on the start's new MAP01 opens nothing: the Hexen map is not read.
        {"key Esc", 1, false, 1},
    };
    for (const Case& c : cases) {
        mapid_from_number(static_cast<int16_t>(c.start));
        script_start(c.keys);
        EXPECT_EQ(open_map_dialog(), c.found) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        EXPECT_EQ(map_id.episode * 10 + map_id.map, c.chosen) << c.keys;
    }

    // The last list drawn, from MAP01 on: each foreign map carries its format's mark.
    mapid_from_number(2);
    script_start("key Up\nkey Enter\nkey Space\nkey Esc");
    open_map_dialog();
    const Screen shown = screen_copy();
    EXPECT_TRUE(text_at(shown, 368, 227, "MAP01 HX", 0));
    EXPECT_TRUE(text_at(shown, 368, 237, "MAP02", 0));
    EXPECT_TRUE(text_at(shown, 368, 247, "MAP03 UD", 0));

    // The editor's choose-map command then starts the new map again, empty.
    mapid_from_number(1);
    map_data.marker = nullptr;
    script_start("key Esc");
    map_choose();
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(map_data.marker, nullptr);
    EXPECT_EQ(map_line_count(), 0);
    EXPECT_EQ(map_thing_count(), 0);
}

// A chosen map the editor cannot number (a lump past the format's 32767 records) is named in
// a box and the choice is asked again: it never becomes a new empty map that a save would
// put over it, and Esc then reads the map that was left.
TEST_F(MapFilesTest, AChosenMapThatCannotBeReadIsNamedAndTheChoiceAskedAgain) {
    WadFixture big("PWAD");
    big.marker("MAP03").lump("VERTEXES", Bytes(4 * 32768, 0));
    big.write("BIG.WAD");
    open_main({"BIG.WAD"});
    load(1);
    map_data.map_modified = true;   // left after "Quit without save?"
    script_start("text map03\nkey Enter\nkey Space\nkey Esc");
    ::testing::internal::CaptureStdout();
    map_choose();
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(script_consumed());
    EXPECT_NE(said.find("MAP03: VERTEXES holds 32768 records, more than 32767\n"
                        "a limit-removing map: open it at level boom (-game boom)\n"),
              std::string::npos)
        << said;
    // The box's right part, which the dialog drawn again after it leaves uncovered.
    EXPECT_TRUE(text_at(screen_copy(), 200 + 8 * 37, 238, "more than 32767", 15));
    EXPECT_EQ(mapid_name(), "MAP01");
    ASSERT_NE(map_data.marker, nullptr);
    EXPECT_EQ(lump_name(map_data.marker), "MAP01");
    EXPECT_EQ(map_thing_count(), 2);
    EXPECT_FALSE(map_data.map_modified);

    // Another map can be chosen after the box.
    script_start("text map03\nkey Enter\nkey Space\ntext map02\nkey Enter");
    map_choose();
    EXPECT_TRUE(script_consumed());
    ASSERT_NE(map_data.marker, nullptr);
    EXPECT_EQ(lump_name(map_data.marker), "MAP02");
    EXPECT_EQ(map_data.vertexes[0].x, 256);
}
