// Undo and redo in the real program on freedoom2 MAP12: each change undone (or undone and
// redone) and then saved gives the very file that saving without it (or after it alone)
// gives, and a map undone back to its saved form quits without the question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/script_input.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// MAP12 chosen, zoomed out to 1/20, where the whole map lies between (120, 120) and
// (520, 360) on the screen.
const std::string OPEN_MAP12 = "key e\ntext map12\nkey Enter\nkey 0\nkey - - - - - - - - - -\n";
// A band over all of it, in the current mode.
const std::string BAND_ALL = "mouse 60 60\nmouse 60 60 1\nmouse 580 380 1\nmouse 580 380 0\n";
// The whole map dragged by the highlighted vertex and dropped.
const std::string DRAG = "key d\nmouse 300 250\nwait 2\nmouse 310 262\nwait 2\nkey d\n";
// F2 with the offered file name, then Esc to the console.
const std::string SAVE_AND_QUIT = "key F2\nkey Enter\nwait 2\nkey Esc\n";

// MAP12.WAD as the run of `script` saved it; not valid when the run failed or saved nothing.
WadRead saved_wad(const std::string& name, const std::string& script) {
    std::string dir = fresh_dir("undo_" + name);
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n", script);
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err << r.out;
    WadRead wad = wad_read_file(dir + "/MAP12.WAD");
    EXPECT_TRUE(wad.valid) << name << " saved no MAP12.WAD";
    return wad;
}

std::vector<uint8_t> saved_after(const std::string& name, const std::string& script) {
    return saved_wad(name, script).bytes;
}

class UndoE2e : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!std::filesystem::exists(FREEDOOM2)) {
            GTEST_SKIP() << FREEDOOM2 << " is missing";
        }
    }
};

TEST_F(UndoE2e, DeleteOfEverythingUndoneSavesTheUnchangedFile) {
    std::vector<uint8_t> plain = saved_after("plain", OPEN_MAP12 + SAVE_AND_QUIT);
    WadRead deleted =
        saved_wad("deleted", OPEN_MAP12 + "key l\n" + BAND_ALL + "key Del\n" + SAVE_AND_QUIT);
    std::vector<uint8_t> undone = saved_after(
        "undone", OPEN_MAP12 + "key l\n" + BAND_ALL + "key Del\nkey u\n" + SAVE_AND_QUIT);
    ASSERT_FALSE(plain.empty());
    ASSERT_TRUE(deleted.valid);
    EXPECT_TRUE(deleted.lump("LINEDEFS").empty()) << "the band and Del took every line";
    EXPECT_EQ(undone, plain);
}

TEST_F(UndoE2e, DragUndoneAndRedoneSavesWhatTheDragAloneSaves) {
    std::vector<uint8_t> plain = saved_after("drag_none", OPEN_MAP12 + SAVE_AND_QUIT);
    std::vector<uint8_t> dragged =
        saved_after("drag", OPEN_MAP12 + "key v\n" + BAND_ALL + DRAG + SAVE_AND_QUIT);
    std::vector<uint8_t> again =
        saved_after("drag_again", OPEN_MAP12 + "key v\n" + BAND_ALL + DRAG +
                                      "key Ctrl+Z\nkey Ctrl+Y\n" + SAVE_AND_QUIT);
    std::vector<uint8_t> back = saved_after(
        "drag_back", OPEN_MAP12 + "key v\n" + BAND_ALL + DRAG + "key Ctrl+Z\n" + SAVE_AND_QUIT);
    ASSERT_FALSE(dragged.empty());
    EXPECT_NE(dragged, plain) << "the drag moved the map";
    EXPECT_EQ(again, dragged);
    EXPECT_EQ(back, plain);
}

TEST_F(UndoE2e, EachTextureFillOfTheMapCheckIsUndoneOnItsOwn) {
    // MAP12 has lines without a lower texture: y fills one, Esc at a report ends the
    // check.
    const std::string check = OPEN_MAP12 + "key F10\nkey 4\n";
    std::vector<uint8_t> plain = saved_after("fill_none", OPEN_MAP12 + SAVE_AND_QUIT);
    std::vector<uint8_t> one =
        saved_after("fill_one", check + "key y\nkey Esc\n" + SAVE_AND_QUIT);
    std::vector<uint8_t> two_less_one = saved_after(
        "fill_two_undo_one", check + "key y\nkey y\nkey Esc\nkey u\n" + SAVE_AND_QUIT);
    std::vector<uint8_t> none = saved_after("fill_one_undone", check +
                                                                   "key y\nkey Esc\n"
                                                                   "key u\n" +
                                                                   SAVE_AND_QUIT);
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(one, plain) << "the fill changed a side";
    EXPECT_EQ(two_less_one, one);
    EXPECT_EQ(none, plain);
}

TEST_F(UndoE2e, UndomemOfNothingOnTheCommandLineKeepsOnlyTheLastStep) {
    // Every line deleted, then every thing: two undos.
    const std::string script = OPEN_MAP12 + "key l\n" + BAND_ALL + "key Del\nkey t\n" + BAND_ALL +
                               "key Del\nkey u\nkey u\n" + SAVE_AND_QUIT;
    std::string dir = fresh_dir("undomem_0");
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2, "-undomem", "0"}, "Q\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    WadRead kept_one = wad_read_file(dir + "/MAP12.WAD");
    ASSERT_TRUE(kept_one.valid);
    EXPECT_FALSE(kept_one.lump("THINGS").empty()) << "the things' delete was undone";
    EXPECT_TRUE(kept_one.lump("LINEDEFS").empty()) << "the lines' delete was dropped";

    std::vector<uint8_t> plain = saved_after("undomem_plain", OPEN_MAP12 + SAVE_AND_QUIT);
    EXPECT_EQ(saved_after("undomem_default", script), plain);
}

TEST_F(UndoE2e, UndoneToTheSavedFormEscAsksNothingAndPastASaveItAsks) {
    // Without a question, Esc goes straight to the console, which reads Q: exit code 0. A
    // question would wait for a key the script does not have (exit code 3).
    std::string dir = fresh_dir("undo_quit");
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n",
                                   OPEN_MAP12 + "key l\n" + BAND_ALL + "key Del\nkey u\nkey Esc\n");
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;

    // Saved after the Del, the undo makes the map differ from its file.
    dir = fresh_dir("undo_quit_saved");
    r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n",
                     OPEN_MAP12 + "key l\n" + BAND_ALL +
                         "key Del\nkey F2\nkey Enter\nwait 2\n"
                         "key u\nkey Esc\nshot question.png\nkey y\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    ScriptedInput in("wait 1\n");
    Screenshot shot = read_screenshot(dir + "/question.png");
    ASSERT_FALSE(shot.empty());
    Screen s(shot.index.begin(), shot.index.end());
    EXPECT_TRUE(text_at(s, 200, 228, "Quit without save?", 15));
}

}  // namespace
