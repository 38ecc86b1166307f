// The clipboard in the real program: a copy of all of freedoom2 MAP01 pasted into MAP12
// after "e" and after a new editing period (and undone byte for byte), into the new map of another process that shares the
// state folder, a cut undone, and a damaged clipboard file refused with a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/script_input.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
const std::string ZOOM_OUT = "key 0\nkey - - - - - - - - - -\n";
const std::string OPEN_MAP01 = "key e\ntext map01\nkey Enter\n" + ZOOM_OUT;
const std::string OPEN_MAP12 = "key e\ntext map12\nkey Enter\n" + ZOOM_OUT;
const std::string BAND_ALL = "mouse 60 60\nmouse 60 60 1\nmouse 580 380 1\nmouse 580 380 0\n";
// Every sector of MAP01 to the clipboard.
const std::string COPY_MAP01 = OPEN_MAP01 + "key s\n" + BAND_ALL + "key Ctrl+C\nwait 2\n";
// At 1/20 the point under (600, 240) lies east of all of MAP12: the piece lands in the void.
const std::string PASTE_EAST = "mouse 600 240\nkey Ctrl+V\nmouse 601 240\nmouse 600 240\n"
                               "mouse 600 240 1\nmouse 600 240 0\nwait 2\n";
const std::string SAVE_AND_QUIT = "key F2\nkey Enter\nwait 2\nkey Esc\n";

struct Counts {
    std::size_t lines = 0;
    std::size_t sides = 0;      // as the lines name them
    std::size_t sectors = 0;
    std::size_t things = 0;
};

// Sides are counted as the lines name them: a map may hold sides no line names, and a
// side two lines share comes back as two.
Counts counts_of(const WadRead& wad) {
    std::vector<uint8_t> lines = wad.lump("LINEDEFS");
    std::size_t sides = 0;
    for (std::size_t i = 0; i + 14 <= lines.size(); i += 14) {
        sides += (lines[i + 10] | (lines[i + 11] << 8)) != 0xFFFF;
        sides += (lines[i + 12] | (lines[i + 13] << 8)) != 0xFFFF;
    }
    return {lines.size() / 14, sides, wad.lump("SECTORS").size() / 26,
            wad.lump("THINGS").size() / 10};
}

class ClipboardE2e : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!std::filesystem::exists(FREEDOOM2)) {
            GTEST_SKIP() << FREEDOOM2 << " is missing";
        }
    }
    WadRead run(const std::string& name, const std::string& script, const std::string& file,
                std::string* dir_out = nullptr, const std::vector<std::string>& env = {}) {
        std::string dir = fresh_dir("clip_" + name);
        ProgramResult r =
            finish_plotwerk(start_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n", script, env));
        EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err << r.out;
        if (dir_out != nullptr) {
            *dir_out = dir;
        }
        return wad_read_file(dir + "/" + file);
    }
};

TEST_F(ClipboardE2e, CopyInMap01PasteIntoMap12AfterEAndUndo) {
    WadRead map01 = run("map01", OPEN_MAP01 + SAVE_AND_QUIT, "MAP01.WAD");
    WadRead map12 = run("map12", OPEN_MAP12 + SAVE_AND_QUIT, "MAP12.WAD");
    ASSERT_TRUE(map01.valid && map12.valid);

    std::string dir;
    WadRead pasted = run("pasted", COPY_MAP01 + "key e\ntext map12\nkey Enter\n" + ZOOM_OUT +
                                       PASTE_EAST + SAVE_AND_QUIT,
                         "MAP12.WAD", &dir);
    ASSERT_TRUE(pasted.valid);
    EXPECT_TRUE(std::filesystem::exists(dir + "/state/plotwerk/clipboard.wad"));
    Counts a = counts_of(map01);
    Counts b = counts_of(map12);
    Counts c = counts_of(pasted);
    EXPECT_EQ(c.lines, a.lines + b.lines) << "all of MAP01's lines, in the void";
    EXPECT_EQ(c.sectors, a.sectors + b.sectors);
    EXPECT_EQ(c.sides, a.sides + b.sides);
    EXPECT_EQ(c.things, b.things) << "sectors bring no things";

    // Tags: renumbered to ones MAP12 does not use, or with K kept as MAP01 has them.
    auto line_tags = [](const WadRead& wad, std::size_t from) {
        std::set<int> tags;
        std::vector<uint8_t> l = wad.lump("LINEDEFS");
        for (std::size_t i = from * 14; i + 14 <= l.size(); i += 14) {
            int tag = static_cast<int16_t>(l[i + 8] | (l[i + 9] << 8));
            if (tag != 0) {
                tags.insert(tag);
            }
        }
        return tags;
    };
    std::set<int> map12_tags = line_tags(map12, 0);
    std::set<int> renumbered = line_tags(pasted, b.lines);
    ASSERT_FALSE(renumbered.empty());
    for (int tag : renumbered) {
        EXPECT_EQ(map12_tags.count(tag), 0u) << tag;
    }
    WadRead kept = run("kept", COPY_MAP01 + "key e\ntext map12\nkey Enter\n" + ZOOM_OUT +
                                   "mouse 600 240\nkey Ctrl+V\nkey k\nmouse 601 240\nmouse 600 240\n"
                                   "mouse 600 240 1\nmouse 600 240 0\nwait 2\n" + SAVE_AND_QUIT,
                       "MAP12.WAD");
    EXPECT_EQ(line_tags(kept, b.lines), line_tags(map01, 0)) << "K kept MAP01's own tags";

    // The same copy pasted in a new editing period, the console's "E 12" between them.
    std::string period_dir = fresh_dir("clip_period");
    ProgramResult period_run = finish_plotwerk(
        start_plotwerk(period_dir, {"-main", FREEDOOM2}, "E 12\nQ\n",
                       COPY_MAP01 + "key Esc\n" + ZOOM_OUT + PASTE_EAST + SAVE_AND_QUIT));
    ASSERT_EQ(period_run.exit_code, 0) << period_run.err << period_run.out;
    WadRead period = wad_read_file(period_dir + "/MAP12.WAD");
    EXPECT_TRUE(period.valid);
    EXPECT_EQ(period.bytes, pasted.bytes) << "the paste after a new period is the one after e";

    WadRead undone = run("undone", COPY_MAP01 + "key e\ntext map12\nkey Enter\n" + ZOOM_OUT +
                                       PASTE_EAST + "key u\n" + SAVE_AND_QUIT,
                         "MAP12.WAD");
    EXPECT_EQ(undone.bytes, map12.bytes) << "one undo took the whole paste back";

    // Esc while the piece follows the pointer pastes nothing.
    WadRead cancelled =
        run("cancelled", COPY_MAP01 + "key e\ntext map12\nkey Enter\n" + ZOOM_OUT +
                             "mouse 600 240\nkey Ctrl+V\nmouse 610 240\nkey Esc\n" + SAVE_AND_QUIT,
            "MAP12.WAD");
    EXPECT_EQ(cancelled.bytes, map12.bytes);
}

TEST_F(ClipboardE2e, AnotherProcessPastesTheCopyAndACutIsOneStep) {
    WadRead map01 = run("plain01", OPEN_MAP01 + SAVE_AND_QUIT, "MAP01.WAD");
    ASSERT_TRUE(map01.valid);
    std::string first;
    run("copier", COPY_MAP01 + "key Esc\n", "none", &first);
    ASSERT_TRUE(std::filesystem::exists(first + "/state/plotwerk/clipboard.wad"));

    // A new process on its new empty map, the first one's state folder.
    std::string dir;
    // No player start among the pasted sectors: the save asks first.
    WadRead pasted = run("paster",
                         "mouse 320 240\nkey Ctrl+V\nkey Enter\nwait 2\n"
                         "key F2\nkey y\nkey Enter\nwait 2\nkey Esc\n",
                         "MAP01.WAD", &dir, {"XDG_STATE_HOME=" + first + "/state"});
    ASSERT_TRUE(pasted.valid);
    Counts a = counts_of(map01);
    Counts c = counts_of(pasted);
    EXPECT_EQ(c.lines, a.lines);
    EXPECT_EQ(c.sides, a.sides);
    EXPECT_EQ(c.sectors, a.sectors);

    // Cut: the sectors go; undone, the file is the plain one.
    WadRead cut = run("cut", COPY_MAP01 + "key Ctrl+X\n" + SAVE_AND_QUIT, "MAP01.WAD");
    ASSERT_TRUE(cut.valid);
    EXPECT_TRUE(cut.lump("SECTORS").empty());
    WadRead back = run("cut_undone", COPY_MAP01 + "key Ctrl+X\nkey u\n" + SAVE_AND_QUIT, "MAP01.WAD");
    EXPECT_EQ(back.bytes, map01.bytes);
}

TEST_F(ClipboardE2e, ADamagedClipboardIsRefusedWithAMessage) {
    std::string dir = fresh_dir("clip_damaged");
    std::filesystem::create_directories(dir + "/state/plotwerk");
    {
        std::ofstream f(dir + "/state/plotwerk/clipboard.wad", std::ios::binary);
        f << "PWAD not really";
    }
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n",
                                   "key Ctrl+V\nwait 2\nshot damaged.png\nkey Space\n"
                                   "key Ctrl+V\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    Screenshot shot = read_screenshot(dir + "/damaged.png");
    ASSERT_FALSE(shot.empty());
    Screen s(shot.index.begin(), shot.index.end());
    bool shown = false;
    for (int x = 0; x < 320 && !shown; ++x) {
        shown = text_at(s, x, 238, "The clipboard is damaged: ", 15);
    }
    EXPECT_TRUE(shown) << "the message box names the damage";
}

}  // namespace
