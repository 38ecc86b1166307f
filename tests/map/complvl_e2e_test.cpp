// The map's feature level through the real program: read from the COMPLVL lump of the map's
// WAD or the `game` setting, chosen from the File menu, shown in the menu bar, and written
// into the saved WAD above vanilla (every other lump kept byte for byte); vanilla writes none
// and removes none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace fs = std::filesystem;

namespace {

void add_room(WadFixture& wad, const std::string& marker, int shift) {
    const int s = shift;
    wad.marker(marker)
        .lump("THINGS", things_bytes({{64 + s, 64, 90, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                       {1, 2, 1, 0, 0, 1, -1},
                                       {2, 3, 1, 0, 0, 2, -1},
                                       {3, 0, 1, 0, 0, 3, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0}}))
        .lump("VERTEXES", vertexes_bytes({{s, 0}, {s, 128}, {128 + s, 128}, {128 + s, 0}}))
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
}

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A PWAD with a lump before the map, MAP01, a lump after it and, when `complvl` is not
// empty, a COMPLVL holding it between them.
WadFixture target(const std::string& complvl) {
    WadFixture wad("PWAD");
    wad.lump("MAPINFO", text_bytes("map MAP01"));
    add_room(wad, "MAP01", 0);
    if (!complvl.empty()) {
        wad.lump("COMPLVL", text_bytes(complvl));
    }
    wad.lump("D_RUNNIN", Bytes{'M', 'U', 'S', 0x1A});
    return wad;
}

struct FolderCleanup {
    std::string dir;
    ~FolderCleanup() { fs::remove_all(fs::path(dir).parent_path()); }
};

}  // namespace

// Each case opens MAP01 of MAP.WAD, inserts a thing and saves to MAP.WAD: the COMPLVL the
// file then holds (empty: none), and everything else as it was but the map's own lumps.
TEST(ComplvlE2e, SaveWritesKeepsOrLeavesTheLevel) {
    struct Case {
        const char* name;
        const char* found;     // COMPLVL of MAP.WAD before, "" none
        const char* game;      // -game, "" none
        const char* keys;      // after the Insert, before the save
        const char* expected;  // COMPLVL after the save, "" none
        const char* shown;     // the level the menu bar shows while editing
    };
    const Case cases[] = {
        {"written from the setting", "", "boom", "", "boom", "boom"},
        {"kept as found", " Boom\r\n", "", "", " Boom\r\n", "boom"},
        {"updated from the setting", "boom", "mbf21", "", "mbf21", "mbf21"},
        {"chosen from the menu", "", "", "key Alt+F\nkey l\nkey 3\n", "mbf", "mbf"},
        {"vanilla writes none", "", "", "", "", "vanilla"},
        {"vanilla removes none", "mbf", "vanilla", "", "mbf", "vanilla"},
        {"menu back to vanilla", "mbf21", "", "key Alt+F\nkey l\nkey 1\n", "mbf21", "vanilla"},
        {"unreadable text counts as none", "doom", "", "", "doom", "vanilla"},
        // The level is a change of the map like any edit: undo takes it back.
        {"menu then undo", "", "", "key Alt+F\nkey l\nkey 2\nkey u\n", "", "vanilla"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = fresh_dir("complvl");
        const FolderCleanup cleanup{dir};
        WadFixture main("IWAD");
        add_room(main, "MAP01", 1024);
        main.write(dir + "/main.wad");
        target(c.found).write(dir + "/MAP.WAD");
        const WadRead before = wad_read_file(dir + "/MAP.WAD");
        std::vector<std::string> args = {"-main",   "main.wad",     "-file",
                                         "MAP.WAD", "-nodebuilder", "none"};
        if (c.game[0] != '\0') {
            args.insert(args.end(), {"-game", c.game});
        }
        const std::string script = std::string("key Esc\nkey Ins\n") + c.keys +
                                   "wait 1\nshot level.png\nkey F2\nkey Enter\nwait 2\nkey Esc\n";
        ProgramResult r = run_plotwerk(dir, args, "E 1\nQ\n", script);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        ASSERT_NE(r.out.find("Saved MAP01 to MAP.WAD"), std::string::npos) << r.out << r.err;

        gfx_open();
        const Screenshot shot = read_screenshot(dir + "/level.png");
        ASSERT_FALSE(shot.empty());
        const std::string shown = c.shown;
        EXPECT_TRUE(text_at(Screen(shot.index.begin(), shot.index.end()), 406, 4, shown, 0));

        const WadRead saved = wad_read_file(dir + "/MAP.WAD");
        ASSERT_TRUE(saved.valid);
        EXPECT_EQ(saved.lump("THINGS", saved.find("MAP01")).size(), 20u);
        const int complvl = saved.find("COMPLVL");
        if (c.expected[0] == '\0') {
            EXPECT_EQ(complvl, -1);
        } else {
            EXPECT_EQ(saved.lump("COMPLVL"), text_bytes(c.expected));
            // A lump that was there keeps its place in the directory; a new one comes last.
            const int place = before.find("COMPLVL");
            EXPECT_EQ(complvl, place >= 0 ? place : static_cast<int>(saved.entries.size()) - 1);
            EXPECT_EQ(saved.find("COMPLVL", complvl + 1), -1);
        }
        for (const char* lump : {"MAPINFO", "D_RUNNIN"}) {
            EXPECT_EQ(saved.lump(lump), before.lump(lump)) << lump;
        }
        std::vector<std::string> names = before.names();
        if (before.find("COMPLVL") < 0 && complvl >= 0) {
            names.push_back("COMPLVL");
        }
        EXPECT_EQ(saved.names(), names);
    }
}

// A save to a new file above vanilla gives the map's own file with its COMPLVL, and the
// level stays when the saved map is opened again in a later run; the nodes the builder
// adds keep it too.
TEST(ComplvlE2e, ANewFileCarriesTheLevelThroughTheNodesAndTheNextOpen) {
    const std::string dir = fresh_dir("complvl-new");
    const FolderCleanup cleanup{dir};
    WadFixture main("IWAD");
    add_room(main, "MAP01", 1024);
    main.write(dir + "/main.wad");
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-game", "mbf21"}, "E 1\nQ\n",
                                   "key Esc\nkey F2\ntext NEW.WAD\nkey Enter\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const WadRead saved = wad_read_file(dir + "/NEW.WAD");
    ASSERT_TRUE(saved.valid) << r.out << r.err;
    EXPECT_EQ(saved.lump("COMPLVL"), text_bytes("mbf21"));
    EXPECT_GE(saved.find("NODES"), 0) << r.err;

    r = run_plotwerk(dir, {"-main", "main.wad", "-file", "NEW.WAD"}, "E 1\nQ\n",
                     "key Esc\nwait 1\nshot again.png\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    gfx_open();
    const Screenshot shot = read_screenshot(dir + "/again.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(text_at(Screen(shot.index.begin(), shot.index.end()), 406, 4, "mbf21", 0));
}

// A map of every added line type, a generalized line of every class, every sector bit and
// every thing and line flag bit, with values no level names among them, opens at mbf21 and
// is saved with its lumps exactly as they were.
TEST(ComplvlE2e, EveryLevelValueSurvivesOpenAndSave) {
    const std::string dir = fresh_dir("complvl-values");
    const FolderCleanup cleanup{dir};
    WadFixture main("IWAD");
    add_room(main, "MAP01", 1024);
    main.write(dir + "/main.wad");

    std::vector<int> types = {78, 85};
    for (int t = 142; t <= 269; ++t) {
        types.push_back(t);
    }
    for (int t : {271, 272, 1024, 1025, 1026}) {
        types.push_back(t);
    }
    // One of each generalized class, and values no level names (270, 9999).
    for (int t : {0x2F80 + 0x5F, 0x3000 + 0x3FF, 0x3400 + 0x2A1, 0x3800 + 0x3FF, 15409,
                  0x4000 + 0x1ABC, 0x6000 + 0x1FFF, 270, 9999}) {
        types.push_back(t);
    }
    Bytes lines;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int flags = static_cast<int>(0x0001 | 0x0200 | 0x0400 | 0x0800 | 0x1000 | 0x2000 |
                                           (i % 2 == 0 ? 0xC000 : 0));
        for (int value : {0, 1, flags, types[i], static_cast<int>(i % 5), 0, -1}) {
            put16(lines, value);
        }
    }
    Bytes things;
    for (int t : {1, 5001, 5002, 888, 2016, 2017}) {
        for (int value : {64, 64, 0, t, 0xFFE7}) {
            put16(things, value);
        }
    }
    WadFixture wad("PWAD");
    wad.marker("MAP01")
        .lump("THINGS", things)
        .lump("LINEDEFS", lines)
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {64, 0}}))
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, -1, 0},
                                        {0, 128, "FLOOR4_8", "CEIL3_5", 160, 0x33E9, 0}}))
        .lump("COMPLVL", text_bytes("mbf21"));
    wad.write(dir + "/MAP.WAD");
    const WadRead before = wad_read_file(dir + "/MAP.WAD");
    ProgramResult r =
        run_plotwerk(dir, {"-main", "main.wad", "-file", "MAP.WAD", "-nodebuilder", "none"},
                     "E 1\nQ\n", "key Esc\nkey F2\nkey Enter\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_NE(r.out.find("Saved MAP01 to MAP.WAD"), std::string::npos) << r.out << r.err;
    const WadRead saved = wad_read_file(dir + "/MAP.WAD");
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS", "COMPLVL"}) {
        EXPECT_EQ(saved.lump(lump), before.lump(lump)) << lump;
    }
}

// A game setting that names no level is said at the start; the WAD's COMPLVL then decides.
TEST(ComplvlE2e, AGameSettingThatNamesNoLevelIsSaidAndPassedOver) {
    const std::string dir = fresh_dir("complvl-bad");
    const FolderCleanup cleanup{dir};
    WadFixture main("IWAD");
    add_room(main, "MAP01", 1024);
    main.write(dir + "/main.wad");
    target("mbf").write(dir + "/MAP.WAD");
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-file", "MAP.WAD", "-game", "doom2"},
                                   "E 1\nQ\n", "key Esc\nwait 1\nshot level.png\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("game doom2 is no level (vanilla, boom, mbf, mbf21): each map's "
                         "COMPLVL decides\n"),
              std::string::npos)
        << r.out;
    gfx_open();
    const Screenshot shot = read_screenshot(dir + "/level.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(text_at(Screen(shot.index.begin(), shot.index.end()), 406, 4, "mbf", 0));
}

// The line panel under the pointer names a generalized type at the map's level, and says
// which level it needs when the map's is lower (screenshots read back).
TEST(ComplvlE2e, ThePanelNamesTheTypeAtTheMapsLevel) {
    struct Case {
        const char* game;
        const char* row;
    };
    const Case cases[] = {{"", "Type:  15409 WR DrF OS1"}, {"vanilla", "Type:  15409 (boom)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string dir = fresh_dir("complvl-panel");
        const FolderCleanup cleanup{dir};
        WadFixture main("IWAD");
        add_room(main, "MAP01", 1024);
        main.write(dir + "/main.wad");
        WadFixture wad("PWAD");
        wad.marker("MAP01")
            .lump("THINGS", things_bytes({{64, 64, 90, 1, 7}}))
            .lump("LINEDEFS", lines_bytes({{0, 1, 1, 15409, 1, 0, -1},
                                           {1, 2, 1, 0, 0, 1, -1},
                                           {2, 3, 1, 0, 0, 2, -1},
                                           {3, 0, 1, 0, 0, 3, -1}}))
            .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                           {0, 0, "-", "-", "STARTAN3", 0},
                                           {0, 0, "-", "-", "STARTAN3", 0},
                                           {0, 0, "-", "-", "STARTAN3", 0}}))
            .lump("VERTEXES", vertexes_bytes({{0, 0}, {0, 128}, {128, 128}, {128, 0}}))
            .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 1}}))
            .lump("COMPLVL", text_bytes("boom"));
        wad.write(dir + "/MAP.WAD");
        std::vector<std::string> args = {"-main", "main.wad", "-file", "MAP.WAD"};
        if (c.game[0] != '\0') {
            args.insert(args.end(), {"-game", c.game});
        }
        // Scale 1 centres the room's middle (64, 64); its west wall, line 0, is at x 256.
        ProgramResult r = run_plotwerk(dir, args, "E 1\nQ\n",
                                       "key Esc\nkey 1\nkey l\nmouse 256 240 0\nwait 1\n"
                                       "shot panel.png\nkey Esc\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        gfx_open();
        const Screenshot shot = read_screenshot(dir + "/panel.png");
        ASSERT_FALSE(shot.empty());
        EXPECT_TRUE(text_at(Screen(shot.index.begin(), shot.index.end()), 10, 415, c.row, 0));
    }
}
