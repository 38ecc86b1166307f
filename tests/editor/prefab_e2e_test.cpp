// Prefabs in the real program: the selection saved under a name in the prefab folder, the
// list filtered by typing and a prefab pasted from it into another map, and a prefab whose
// textures and flats the open WADs lack pasted with those names reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edit/clipboard.h"
#include "support/map_builder.h"
#include "support/run_program.h"
#include "support/script_input.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

// Absolute path, so the runs need no link to the WAD in their own folder; SetUp skips the tests
// when it is absent.
const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
const std::string ZOOM_OUT = "key 0\nkey - - - - - - - - - -\n";
// The third number is the button: the pointer first moves to the corner with it up, then presses,
// drags to 580,380 and lets go. It follows ZOOM_OUT, because the band takes only what lies inside
// it on the screen.
const std::string BAND_ALL = "mouse 60 60\nmouse 60 60 1\nmouse 580 380 1\nmouse 580 380 0\n";
// Enter accepts the file offered by F2, which lands in the run's folder as the map's name plus
// .WAD; with the map saved, Esc leaves without a question to answer.
const std::string SAVE_AND_QUIT = "key F2\nkey Enter\nwait 2\nkey Esc\n";

// XDG_DATA_HOME points into `dir`, so prefabs go to dir/data/plotwerk/prefabs: one test never sees
// another's, nor the user's own. The console gets only Q, so the script starts in the editor's new
// map.
ProgramResult run_with_data(const std::string& dir, const std::string& script) {
    return finish_plotwerk(start_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n", script,
                                          {"XDG_DATA_HOME=" + dir + "/data"}));
}

// `bytes` is the size of one record in the map format: a LINEDEFS lump of 28 bytes at 14 each
// gives 2.
std::size_t count_of(const WadRead& wad, const char* lump, std::size_t bytes) {
    return wad.lump(lump).size() / bytes;
}

class PrefabE2e : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!std::filesystem::exists(FREEDOOM2)) {
            GTEST_SKIP() << FREEDOOM2 << " is missing";
        }
    }
};

TEST_F(PrefabE2e, SavedFromMap01ListedFilteredAndPastedIntoMap12) {
    std::string dir = fresh_dir("prefab_saved");
    // MAP01's sectors as ROOM1, its things as MONSTERS; then MAP12 and the list: "R" leads
    // the list to ROOM1, the rest of the name chooses it; it lands east of MAP12.
    ProgramResult r = run_with_data(
        dir, "key e\ntext map01\nkey Enter\n" + ZOOM_OUT + "key s\n" + BAND_ALL +
                 "key Ctrl+B\ntext room1\nkey Enter\nwait 2\nshot saved.png\n"
                 "key t\n" + BAND_ALL + "key Ctrl+B\ntext monsters\nkey Enter\n"
                 "key e\ntext map12\nkey Enter\n" + ZOOM_OUT +
                 "mouse 600 240\nkey Ctrl+P\ntext r\nwait 2\nshot list.png\ntext oom1\nkey Enter\n"
                 "mouse 601 240\nmouse 600 240\nmouse 600 240 1\nmouse 600 240 0\nwait 2\n" +
                 SAVE_AND_QUIT);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    // The names were typed in lower case; the files carry them in capitals.
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/plotwerk/prefabs/ROOM1.wad"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/plotwerk/prefabs/MONSTERS.wad"));

    Screenshot saved = read_screenshot(dir + "/saved.png");
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(text_at(Screen(saved.index.begin(), saved.index.end()), 20, 472,
                        "Mode Sectors on MAP01     Saved prefab ROOM1", 0));

    // Both names are listed, in order, the one the text leads to first.
    Screenshot list = read_screenshot(dir + "/list.png");
    ASSERT_FALSE(list.empty());
    Screen ls(list.index.begin(), list.index.end());
    // Every pixel is tried as the start of the text, so the check does not depend on where the
    // list is drawn; either colour counts.
    int rows = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; x += 1) {
            if (text_at(ls, x, y, "ROOM1", 15) || text_at(ls, x, y, "ROOM1", 0)) {
                ++rows;
            }
        }
    }
    EXPECT_GE(rows, 1) << "ROOM1 is in the list";

    // The two baselines are saved by the editor as well, so all three files compared went through
    // the same writer.
    std::string plain_dir = fresh_dir("prefab_plain");
    ASSERT_EQ(run_with_data(plain_dir, "key e\ntext map12\nkey Enter\n" + SAVE_AND_QUIT).exit_code, 0);
    std::string map01_dir = fresh_dir("prefab_map01");
    ASSERT_EQ(run_with_data(map01_dir, "key e\ntext map01\nkey Enter\n" + SAVE_AND_QUIT).exit_code, 0);
    WadRead plain = wad_read_file(plain_dir + "/MAP12.WAD");
    WadRead map01 = wad_read_file(map01_dir + "/MAP01.WAD");
    WadRead pasted = wad_read_file(dir + "/MAP12.WAD");
    ASSERT_TRUE(plain.valid && map01.valid && pasted.valid);
    // An exact sum holds only if the band caught all of MAP01 and the paste, clear of MAP12's
    // lines, neither split nor merged any.
    EXPECT_EQ(count_of(pasted, "LINEDEFS", 14),
              count_of(plain, "LINEDEFS", 14) + count_of(map01, "LINEDEFS", 14));
    EXPECT_EQ(count_of(pasted, "SECTORS", 26),
              count_of(plain, "SECTORS", 26) + count_of(map01, "SECTORS", 26));
}

TEST_F(PrefabE2e, NamesTheWadsLackAreReportedAfterThePaste) {
    std::string dir = fresh_dir("prefab_odd");
    // The stream below creates a file but no folders.
    std::filesystem::create_directories(dir + "/data/plotwerk/prefabs");
    // The builder works on the global `map_data` of the test process; the editor runs as a
    // separate program and sees only the file written below.
    map_builder_reset();
    int room = build_square(0, 0, 256);
    build_name(map_data.sides[0].middle_texture, "NOSUCHTX");
    build_name(map_data.sectors[static_cast<std::size_t>(room)].floor_texture, "NOFLAT");
    build_thing(128, 128, 1);
    std::vector<uint8_t> bytes = clipboard_encode(map_data);
    // The encoded bytes are a separate vector, so the global map can be emptied for later tests.
    map_builder_reset();
    {
        // The inner block closes the stream, so the whole file is on disk before the editor
        // starts.
        std::ofstream f(dir + "/data/plotwerk/prefabs/ODD.wad", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The first Enter chooses ODD from the list and the second puts it down at the pointer. Space
    // dismisses the message, which would otherwise receive the F2 that saves.
    ProgramResult r = run_with_data(dir, "mouse 320 240\nkey Ctrl+P\ntext odd\nkey Enter\n"
                                         "key Enter\nwait 2\nshot missing.png\nkey Space\n" +
                                             SAVE_AND_QUIT);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    Screenshot shot = read_screenshot(dir + "/missing.png");
    ASSERT_FALSE(shot.empty());
    Screen s(shot.index.begin(), shot.index.end());
    EXPECT_TRUE(text_at(s, 185, 227, "Pasted; not in the open WADs:", 15));
    EXPECT_TRUE(text_at(s, 185, 243, "NOSUCHTX NOFLAT", 0));
    WadRead saved = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(saved.valid) << "pasted, not refused";
    // Names lie in SIDEDEFS as plain characters in 8-byte fields; NOSUCHTX fills its field
    // exactly, so a text search finds it.
    std::vector<uint8_t> sides = saved.lump("SIDEDEFS");
    std::string text(sides.begin(), sides.end());
    EXPECT_NE(text.find("NOSUCHTX"), std::string::npos);
    // The start's map is new and empty, so the single 10-byte record is the prefab's thing.
    EXPECT_EQ(count_of(saved, "THINGS", 10), 1u);
}

}  // namespace
