// The editor's traps in the real program on a new map of freedoom2.wad: keys that acted on
// an object far from the pointer, dialogs that let keys through to the editor, and texts
// that did not tell the truth. Each case saves the map or takes a screenshot and reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/gfx.h"
#include "support/run_program.h"
#include "support/script_input.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// F2 with the offered file name (MAP01.WAD), then Esc to the console.
const std::string SAVE_AND_QUIT = "key F2\nkey Enter\nwait 2\nkey Esc\n";
// Scale 1 on the new map, centred on (0, 0): the screen point (330, 230) is (10, 10). A
// player start is inserted there.
const std::string ONE_THING = "key 1\nmouse 330 230\nkey Ins\n";

class TrapsE2e : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!std::filesystem::exists(FREEDOOM2)) {
            GTEST_SKIP() << FREEDOOM2 << " is missing";
        }
    }

    // MAP01.WAD as the run of `script` on a new map saved it.
    WadRead saved(const std::string& name, const std::string& script) {
        dir = fresh_dir("traps_" + name);
        ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n", script);
        EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err << r.out;
        WadRead wad = wad_read_file(dir + "/MAP01.WAD");
        EXPECT_TRUE(wad.valid) << name << " saved no MAP01.WAD";
        return wad;
    }

    // The screenshot `file` of the last run as a Screen for the text checks.
    Screen shot(const std::string& file) {
        Screenshot s = read_screenshot(dir + "/" + file);
        return Screen(s.index.begin(), s.index.end());
    }

    std::string dir;   // the last run's folder
};

struct SavedThing {
    int x, y, angle, type, flags;
};

std::vector<SavedThing> things_of(const WadRead& wad) {
    std::vector<uint8_t> b = wad.lump("THINGS");
    std::vector<SavedThing> out;
    for (std::size_t i = 0; i + 10 <= b.size(); i += 10) {
        auto word = [&](std::size_t at) {
            return static_cast<int>(static_cast<int16_t>(b[i + at] | (b[i + at + 1] << 8)));
        };
        out.push_back({word(0), word(2), word(4), word(6), word(8)});
    }
    return out;
}

TEST_F(TrapsE2e, DelAndEnterFarFromTheHighlightedThingLeaveTheMapAsItWas) {
    // The new thing stays highlighted while the pointer goes 200 pixels away. Enter there
    // would open its edit menu, where 2 and 1 choose the angle East; as editor keys they
    // zoom to 1/2 and back to 1. Del there would delete it.
    WadRead far = saved("far", ONE_THING +
                                   "mouse 530 230\nwait 2\n"
                                   "key Enter\nkey 2\nkey 1\n"
                                   "mouse 530 230\nwait 2\nkey Del\n" +
                                   SAVE_AND_QUIT);
    ASSERT_TRUE(far.valid);
    std::vector<SavedThing> things = things_of(far);
    ASSERT_EQ(things.size(), 1u) << "Del far from the thing deleted it";
    EXPECT_EQ(things[0].x, 10);
    EXPECT_EQ(things[0].y, 10);
    EXPECT_EQ(things[0].angle, 90) << "Enter far from the thing opened its edit menu";

    // Over the thing both keys still act: the angle becomes East, then Del takes it.
    WadRead near = saved("near", ONE_THING +
                                     "mouse 331 231\nwait 2\nkey Enter\nkey 2\nkey 1\nkey Esc\n" +
                                     SAVE_AND_QUIT);
    ASSERT_TRUE(near.valid);
    things = things_of(near);
    ASSERT_EQ(things.size(), 1u);
    EXPECT_EQ(things[0].angle, 0);
}

// The thing's edit menu over it, its flags menu (3) and that menu's last row, "Enter
// decimal" (Up from the first row), which asks for the flags in a number prompt holding 7.
const std::string FLAGS_PROMPT = ONE_THING + "mouse 331 231\nwait 2\nkey Enter 3 Up Enter\n";

TEST_F(TrapsE2e, AnEmptiedNumberFieldStaysOpenAndKeysTypedAheadOfTheRedrawAreDropped) {
    // Backspace empties "7"; the further ones, a letter and Enter on the empty field do
    // nothing, so the 1 and 2 typed next are the flags and not zoom keys, and Ins does not
    // insert a thing.
    WadRead emptied = saved("emptied", FLAGS_PROMPT +
                                           "key Backspace Backspace Backspace g Enter\n"
                                           "text 12\nkey Enter\nkey Esc\n" + SAVE_AND_QUIT);
    ASSERT_TRUE(emptied.valid);
    std::vector<SavedThing> things = things_of(emptied);
    ASSERT_EQ(things.size(), 1u);
    EXPECT_EQ(things[0].flags, 12);

    // The prompt's Enter comes with Ins and 2 right behind it, typed before the thing's menu
    // was back on the screen: they are dropped there (2 would open the angle menu), and
    // Esc leaves the menu.
    WadRead ahead = saved("ahead", FLAGS_PROMPT + "text 5\nburst Enter Ins 2\nkey Esc\n" +
                                       SAVE_AND_QUIT);
    ASSERT_TRUE(ahead.valid);
    things = things_of(ahead);
    ASSERT_EQ(things.size(), 1u) << "the Ins typed ahead inserted a thing";
    EXPECT_EQ(things[0].flags, 5);
}

// room.wad: MAP01, a closed square room whose four walls have no middle texture.
std::string write_bare_room(const std::string& dir) {
    WadFixture wad;
    wad.marker("MAP01")
        .lump("THINGS", things_bytes({{64, 64, 90, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                       {1, 2, 1, 0, 0, 1, -1},
                                       {2, 3, 1, 0, 0, 2, -1},
                                       {3, 0, 1, 0, 0, 3, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "-", 0},
                                       {0, 0, "-", "-", "-", 0},
                                       {0, 0, "-", "-", "-", 0},
                                       {0, 0, "-", "-", "-", 0}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {0, 128}, {128, 128}, {128, 0}}))
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
    return wad.write(dir + "/room.wad");
}

// The middle texture of each side of a saved SIDEDEFS lump.
std::vector<std::string> middles(const WadRead& wad) {
    std::vector<uint8_t> b = wad.lump("SIDEDEFS");
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 30 <= b.size(); i += 30) {
        const auto at = b.begin() + static_cast<long>(i);
        std::string name(at + 20, at + 28);
        out.push_back(name.substr(0, name.find('\0')));
    }
    return out;
}

TEST_F(TrapsE2e, TheTextureCheckTakesOnlyItsFourAnswersAndEveryCheckSaysWhatItFound) {
    dir = fresh_dir("traps_check");
    write_bare_room(dir);
    // Space, Enter and g answer nothing (and start no drawing); n skips wall 0, y fills
    // wall 1, a fills walls 2 and 3. The room is closed and clean: checks 2, 3 and 5
    // say so.
    ProgramResult r = run_plotwerk(
        dir, {"-main", FREEDOOM2, "-file", "room.wad", "-nodebuilder", "none"}, "E 1\nQ\n",
        "key Esc\n"
        "key F10 4\nkey Space Enter g n y a\nshot textures.png\nkey Enter\n"
        "key F10 2\nshot sectors.png\nkey Enter\n"
        "key F10 3\nshot xrefs.png\nkey Enter\n"
        "key F10 5\nshot names.png\nkey Enter\n" +
            SAVE_AND_QUIT);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    WadRead wad = wad_read_file(dir + "/room.wad");
    ASSERT_TRUE(wad.valid);
    EXPECT_EQ(middles(wad), (std::vector<std::string>{"-", "GRAYBIG", "GRAYBIG", "GRAYBIG"}));

    ScriptedInput in("wait 1\n");   // the text checks draw in memory
    gfx_open();
    struct Shown {
        const char* file;
        const char* text;
    };
    for (const Shown& s : {Shown{"textures.png", "Missing textures: 3 filled, 1 skipped"},
                           Shown{"sectors.png", "Sectors: none found"},
                           Shown{"xrefs.png", "Xreferences: none found"},
                           Shown{"names.png", "Texture names: none found"}}) {
        Screen screen = shot(s.file);
        ASSERT_FALSE(screen.empty()) << s.file;
        EXPECT_TRUE(text_at(screen, 200, 238, s.text, 15)) << s.file;
    }
}

TEST_F(TrapsE2e, AMapsOwnFileIsAPwadAndAnotherIwadIsSavedIntoOnlyWhenConfirmed) {
    WadRead own = saved("pwad", ONE_THING + SAVE_AND_QUIT);
    ASSERT_TRUE(own.valid);
    EXPECT_EQ(own.identification, "PWAD");

    // other.wad is some game's IWAD holding MAP02. n at the question brings the name back,
    // and Esc there saves nothing; y saves into it and it stays an IWAD.
    dir = fresh_dir("traps_iwad");
    WadFixture other("IWAD");
    other.lump("DEMO1", Bytes{1, 2, 3});
    const std::string path = other.write(dir + "/other.wad");
    const std::vector<uint8_t> before = read_file_bytes(path);
    const std::string save_other = "key F2\ntext other.wad\nkey Enter\nshot question.png\n";
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2, "-nodebuilder", "none"}, "Q\n",
                                   ONE_THING + save_other + "key n Esc\n" + "key y\n" +
                                       save_other + "key y\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    ScriptedInput in("wait 1\n");
    gfx_open();
    Screen question = shot("question.png");
    ASSERT_FALSE(question.empty());
    EXPECT_TRUE(text_at(question, 200, 228, "OTHER.WAD is an IWAD: save into it?", 15));
    WadRead into = wad_read_file(path);
    ASSERT_TRUE(into.valid);
    EXPECT_NE(into.bytes, before);
    EXPECT_EQ(into.identification, "IWAD");
    EXPECT_EQ(into.names(), (std::vector<std::string>{"DEMO1", "MAP01", "THINGS", "LINEDEFS",
                                                      "SIDEDEFS", "VERTEXES", "SECTORS"}));
}

TEST_F(TrapsE2e, NumberPromptsShowTheFieldsRealRanges) {
    dir = fresh_dir("traps_prompts");
    write_bare_room(dir);
    // The room's sector lies under the centre of the screen; its edit menu opens at (0, 30)
    // and each prompt's box at (42, 64) or (42, 104). Esc in a prompt goes back to the
    // sector's menu, which stays open for the next field.
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2, "-file", "room.wad"}, "E 1\nQ\n",
                                   "key Esc\nkey 1 s\nmouse 320 240\nwait 2\n"
                                   "key Enter 1\nshot floor.png\nkey Esc\n"
                                   "key 5\nshot light.png\nkey Esc\n"
                                   "key 7\nshot tag.png\nkey Esc Esc\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    ScriptedInput in("wait 1\n");
    gfx_open();
    struct Prompt {
        const char* file;
        int y;
        const char* text;
    };
    for (const Prompt& p : {Prompt{"floor.png", 72, "Enter number between -32766 and 32767:"},
                            Prompt{"light.png", 112, "Enter number between 0 and 255:"},
                            Prompt{"tag.png", 112, "Enter number between 0 and 32767:"}}) {
        Screen screen = shot(p.file);
        ASSERT_FALSE(screen.empty()) << p.file;
        EXPECT_TRUE(text_at(screen, 52, p.y, p.text, 15)) << p.file;
    }
}

TEST_F(TrapsE2e, LetteredMenuRowsAnswerTheLowerCaseKey) {
    dir = fresh_dir("traps_letters");
    write_bare_room(dir);
    // The sector's type menu: rows 1-9, then A (type 10, "Close door 30s after"), B...
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2, "-file", "room.wad",
                                         "-nodebuilder", "none"},
                                   "E 1\nQ\n",
                                   "key Esc\nkey 1 s\nmouse 320 240\nwait 2\nkey Enter 6 a Esc\n" +
                                       SAVE_AND_QUIT);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    WadRead wad = wad_read_file(dir + "/room.wad");
    ASSERT_TRUE(wad.valid);
    std::vector<uint8_t> sectors = wad.lump("SECTORS");
    ASSERT_EQ(sectors.size(), 26u);
    EXPECT_EQ(sectors[22] | (sectors[23] << 8), 10);
}

TEST_F(TrapsE2e, UndoStepsNameTheFieldAndTheCount) {
    dir = fresh_dir("traps_undo_names");
    write_bare_room(dir);
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2, "-file", "room.wad"}, "E 1\nQ\n",
                                   "key Esc\nkey 1 s\nmouse 320 240\nwait 2\n"
                                   "key Enter 1\ntext 8\nkey Enter Esc\nwait 2\n"
                                   "key Alt+E\nshot sector.png\nkey Esc\n"
                                   "key t\nmouse 320 240\nwait 2\nkey Del\nwait 2\n"
                                   "key Alt+E\nshot thing.png\nkey Esc\nkey Esc y\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    ScriptedInput in("wait 1\n");
    gfx_open();
    // The Edit menu's undo row, 8 pixels under its top (19), text at x 66 + 10.
    Screen sector = shot("sector.png");
    ASSERT_FALSE(sector.empty());
    EXPECT_TRUE(text_at(sector, 76, 77, "Undo floor height of 1 sector", 0));
    Screen thing = shot("thing.png");
    ASSERT_FALSE(thing.empty());
    EXPECT_TRUE(text_at(thing, 76, 77, "Undo delete 1 thing", 0));
}

TEST_F(TrapsE2e, AtHalfScaleRoomCornersHighlightWithinThePickDistanceAndARightDragMovesOne) {
    // A 256-unit rectangle from the shapes menu round (0, 0) at scale 1/2: its corners at
    // (+-128, +-128) stand at (320 +- 64, 240 -+ 64) on the screen. The pointer 3 pixels off
    // a corner (6 map units) picks it; a right drag takes it to where the button goes up.
    std::string script = "key 2\nkey F9 1\nkey Enter Enter\nwait 2\nkey v\n";
    const int corners[4][2] = {{256, 304}, {384, 304}, {384, 176}, {256, 176}};
    for (int i = 0; i < 4; ++i) {
        script += "mouse " + std::to_string(corners[i][0] + 3) + " " +
                  std::to_string(corners[i][1] - 3) + "\nwait 2\nshot corner" +
                  std::to_string(i) + ".png\n";
    }
    script += "mouse 387 173\nwait 2\nmouse 387 173 2\nwait 2\nmouse 400 160 2\nwait 2\n"
              "mouse 400 160 0\nwait 2\n";
    WadRead wad = saved("half_scale", script + "key t\nmouse 330 250\nkey Ins\n" + SAVE_AND_QUIT);
    ASSERT_TRUE(wad.valid);
    std::vector<uint8_t> v = wad.lump("VERTEXES");
    std::vector<std::pair<int, int>> points;
    for (std::size_t i = 0; i + 4 <= v.size(); i += 4) {
        points.emplace_back(static_cast<int16_t>(v[i] | (v[i + 1] << 8)),
                            static_cast<int16_t>(v[i + 2] | (v[i + 3] << 8)));
    }
    // The node builder may number the vertexes anew: the corners are looked for by place.
    auto has = [&](int x, int y) {
        return std::find(points.begin(), points.end(), std::make_pair(x, y)) != points.end();
    };
    EXPECT_TRUE(has(160, 160)) << "the corner at (128, 128) was dragged";
    EXPECT_FALSE(has(128, 128));
    EXPECT_TRUE(has(-128, -128) && has(128, -128) && has(-128, 128));

    ScriptedInput in("wait 1\n");
    gfx_open();
    for (int i = 0; i < 4; ++i) {
        Screen screen = shot("corner" + std::to_string(i) + ".png");
        ASSERT_FALSE(screen.empty());
        EXPECT_TRUE(text_at(screen, 5, 442, "Vertex " + std::to_string(i), 14)) << i;
    }
}

TEST_F(TrapsE2e, AfterTheWindowChangesSizeAPointerLeftAtTheEdgeDoesNotScrollTheView) {
    // MAP01 of room.wad at scale 1, centred on (64, 64). The pointer ends up at the left edge;
    // then a thing is inserted at the screen point (330, 230), which is (74, 74) while the
    // view has not moved. Without a change of the window the edge scrolls the view (the
    // rule for a pointer the user put there); right after one it does not.
    auto thing_x = [&](const std::string& name, const std::string& before_edge) {
        dir = fresh_dir("traps_" + name);
        write_bare_room(dir);
        ProgramResult r = run_plotwerk(
            dir, {"-main", FREEDOOM2, "-file", "room.wad", "-nodebuilder", "none"}, "E 1\nQ\n",
            "key Esc\nkey 1\nmouse 330 230\nwait 2\n" + before_edge +
                "mouse 2 240\nwait 20\nmouse 330 230\nwait 2\nkey Ins\n" + SAVE_AND_QUIT);
        EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
        std::vector<SavedThing> things = things_of(wad_read_file(dir + "/room.wad"));
        return things.size() == 2 ? things[1].x : -99999;
    };
    EXPECT_EQ(thing_x("resized", "resize\n"), 74);
    EXPECT_LT(thing_x("edge", ""), 74) << "the edge rule itself";
}

TEST_F(TrapsE2e, InsGivesANewThingTheLastTypeInsertedOrChosen) {
    // The first Ins makes a player 1 start; its type is changed in its menu (class 2, its
    // first type); the next two Ins, with no highlighted thing to copy ("c" drops the
    // highlight), make that type.
    WadRead wad = saved("last_type", ONE_THING +
                                         "mouse 331 231\nwait 2\nkey Enter 1 2 1 Esc\n"
                                         "mouse 430 330\nwait 2\nkey c Ins\n"
                                         "mouse 530 330\nwait 2\nkey c Ins\n"
                                         // No player start is left: the save asks first.
                                         "key F2 y\nkey Enter\nwait 2\nkey Esc\n");
    ASSERT_TRUE(wad.valid);
    std::vector<SavedThing> things = things_of(wad);
    ASSERT_EQ(things.size(), 3u);
    EXPECT_NE(things[0].type, 1) << "the menu changed the first thing's type";
    EXPECT_EQ(things[1].type, things[0].type);
    EXPECT_EQ(things[2].type, things[0].type);
}

TEST_F(TrapsE2e, ASectorsMenuStaysOpenForFourFieldsInOneTrip) {
    dir = fresh_dir("traps_four_fields");
    write_bare_room(dir);
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2, "-file", "room.wad",
                                         "-nodebuilder", "none"},
                                   "E 1\nQ\n",
                                   "key Esc\nkey 1 s\nmouse 320 240\nwait 2\nkey Enter\n"
                                   "key 1\ntext 8\nkey Enter\nkey 2\ntext 200\nkey Enter\n"
                                   "key 5\ntext 99\nkey Enter\nkey 7\ntext 5\nkey Enter\n"
                                   "key Esc\n" + SAVE_AND_QUIT);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    WadRead wad = wad_read_file(dir + "/room.wad");
    ASSERT_TRUE(wad.valid);
    std::vector<uint8_t> b = wad.lump("SECTORS");
    ASSERT_EQ(b.size(), 26u);
    auto word = [&](std::size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); };
    EXPECT_EQ(word(0), 8);     // floor
    EXPECT_EQ(word(2), 200);   // ceiling
    EXPECT_EQ(word(20), 99);   // light
    EXPECT_EQ(word(24), 5);    // tag
}

TEST_F(TrapsE2e, TheCloseButtonEndsTheProgramAfterTheQuestionAndEscReturnsToTheConsole) {
    // A changed map: the close asks, n keeps the editor, the second close with y ends the
    // program without the console's prompt (the W waiting on standard input is never read).
    dir = fresh_dir("traps_close");
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "W\nQ\n",
                                   ONE_THING + "close\nshot question.png\nkey n\nclose\nkey y\n");
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    EXPECT_EQ(r.out.find(">>"), std::string::npos) << r.out;
    ScriptedInput in("wait 1\n");
    gfx_open();
    Screen question = shot("question.png");
    ASSERT_FALSE(question.empty());
    EXPECT_TRUE(text_at(question, 200, 228, "Quit without save?", 15));

    // Esc leaves the editor for the console, which lists the WADs.
    dir = fresh_dir("traps_esc");
    r = run_plotwerk(dir, {"-main", FREEDOOM2}, "W\nQ\n", "key Esc\n");
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    EXPECT_NE(r.out.find(">>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("freedoom2.wad\n"), std::string::npos) << r.out;
}

TEST_F(TrapsE2e, TheViewOfAMapIsRestoredWhenItIsOpenedAgainAfterARestart) {
    dir = fresh_dir("traps_views");
    write_bare_room(dir);
    const std::vector<std::string> args = {"-main", FREEDOOM2, "-file", "room.wad"};
    // MAP01 at scale 1/2 in lines mode with the grid at 256, moved up half a screen (480
    // units): its centre (64, 64) goes to (64, 544). The new map at the start keeps nothing.
    ProgramResult first = run_plotwerk(dir, args, "E 1\nQ\n",
                                       "key Esc\nkey 2 l g\nkey PgUp\nwait 2\nkey Esc\n");
    ASSERT_EQ(first.exit_code, 0) << first.err << first.out;
    ProgramResult again =
        run_plotwerk(dir, args, "E 1\nQ\n", "key Esc\nwait 2\nshot again.png\nkey Esc\n");
    ASSERT_EQ(again.exit_code, 0) << again.err << again.out;
    // MAP02 of the same run is another map: it opens as a map does the first time.
    ProgramResult other = run_plotwerk(dir, args, "C 2\nQ\n",
                                       "key Esc\nwait 2\nshot other.png\nkey Esc\n");
    ASSERT_EQ(other.exit_code, 0) << other.err << other.out;

    ScriptedInput in("wait 1\n");
    gfx_open();
    Screen restored = shot("again.png");
    ASSERT_FALSE(restored.empty());
    // The readout shows the pointer's map point: at the centre, the view's.
    EXPECT_TRUE(text_at(restored, 470, 4, "64, 544", 1));
    EXPECT_TRUE(text_at(restored, 20, 472, "Mode Lines on MAP01", 0));
    bool scale_and_grid = false;
    for (int x = 20; x < 600 && !scale_and_grid; x += 8) {
        scale_and_grid = text_at(restored, x, 472, "Scale: 1/2     Grid: 256", 0);
    }
    EXPECT_TRUE(scale_and_grid);
    Screen fresh = shot("other.png");
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(text_at(fresh, 20, 472, "Mode Things on MAP02", 0));
}

TEST_F(TrapsE2e, WhileDrawingTheVertexOrLineTheNextPointSnapsToIsHighlighted) {
    dir = fresh_dir("traps_snap_shown");
    write_bare_room(dir);
    // Scale 1: the room's corner (128, 128) stands at (384, 176) and its east wall runs
    // down x = 384 to y = 304. A drawing starts out in the open at (600, 400).
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2, "-file", "room.wad"}, "E 1\nQ\n",
                                   "key Esc\nkey 1\nmouse 600 400\nwait 2\nkey Space\n"
                                   "mouse 386 174\nwait 4\nshot vertex.png\n"
                                   "mouse 386 250\nwait 4\nshot line.png\n"
                                   "mouse 520 100\nwait 4\nshot open.png\n"
                                   "key Esc\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    ScriptedInput in("wait 1\n");
    gfx_open();
    Screen vertex = shot("vertex.png");
    Screen wall = shot("line.png");
    Screen open = shot("open.png");
    ASSERT_FALSE(vertex.empty() || wall.empty() || open.empty());
    // The highlight (14) in XOR: yellow on black round the corner, white wall (15) turned
    // to colour 1 along the east wall.
    EXPECT_GT(colour_count(vertex, 374, 166, 394, 186, 14), 0);
    EXPECT_EQ(colour_count(open, 374, 166, 394, 186, 14), 0);
    EXPECT_GT(colour_count(wall, 383, 200, 385, 280, 1), 40);
    EXPECT_EQ(colour_count(open, 383, 200, 385, 280, 1), 0);
}


// Two rooms 2 units apart: room L (0..64) has its east wall, line 2, on x = 64; room R
// (66..128) its west wall, line 4, on x = 66. The lower number goes first on a tie.
void write_two_rooms(const std::string& dir) {
    WadFixture wad;
    wad.marker("MAP01")
        .lump("THINGS", things_bytes({{32, 32, 90, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                       {1, 2, 1, 0, 0, 1, -1},
                                       {2, 3, 1, 0, 0, 2, -1},
                                       {3, 0, 1, 0, 0, 3, -1},
                                       {4, 5, 1, 0, 0, 4, -1},
                                       {5, 6, 1, 0, 0, 5, -1},
                                       {6, 7, 1, 0, 0, 6, -1},
                                       {7, 4, 1, 0, 0, 7, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 1},
                                       {0, 0, "-", "-", "STARTAN3", 1},
                                       {0, 0, "-", "-", "STARTAN3", 1},
                                       {0, 0, "-", "-", "STARTAN3", 1}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {0, 128}, {64, 128}, {64, 0},
                                          {66, 0}, {66, 128}, {128, 128}, {128, 0}}))
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
                                        {0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
    wad.write(dir + "/rooms.wad");
}

TEST_F(TrapsE2e, ADrawnPointLandsOnTheLineThePointerIsOnAndOnNoLineItIsNot) {
    // The map opens centred on (64, 64); with the pointer at the centre, 1 = = zooms to
    // scale 4 there, where map x is 64 + (screen x - 320) / 4 and the walls stand at screen
    // x 320 (x = 64) and 328 (x = 66). A drawing starts at the case's pointer on y = 64,
    // goes on to (100, 74) inside room R and ends with Enter.
    struct Case {
        const char* name;
        int screen_x;
        std::pair<int, int> lands;   // the drawing's first point in the saved map
        std::pair<int, int> not_on;  // the wall point it must not take
    };
    // At 327 the pointer is 1 pixel from R's wall and 7 from L's: it is on R's wall (a
    // point on L's wall would also leave a drawn line in the void between the rooms). At
    // 335 it is 7 pixels from R's wall, on no line: the point stays where the pointer is,
    // at 67.75 truncated to 67 (the grid is off). Measured from the truncated map point,
    // both times a wall 1 unit off counted as under the pointer.
    for (const Case& c : {Case{"on_line", 327, {66, 64}, {64, 64}},
                          Case{"off_line", 335, {67, 64}, {66, 64}}}) {
        dir = fresh_dir(std::string("traps_snap_") + c.name);
        write_two_rooms(dir);
        ProgramResult r = run_plotwerk(
            dir, {"-main", FREEDOOM2, "-file", "rooms.wad", "-nodebuilder", "none"}, "E 1\nQ\n",
            "key Esc\nmouse 320 240\nwait 2\nkey 1\nkey =\nkey =\nwait 2\n"
            "mouse " + std::to_string(c.screen_x) + " 240\nwait 2\nkey Space\n"
            "mouse 464 200\nwait 2\nkey Space\nkey Enter\nwait 2\n" + SAVE_AND_QUIT);
        EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err << r.out;
        WadRead wad = wad_read_file(dir + "/rooms.wad");
        ASSERT_TRUE(wad.valid) << c.name;
        std::vector<uint8_t> v = wad.lump("VERTEXES");
        std::vector<std::pair<int, int>> points;
        for (std::size_t i = 0; i + 4 <= v.size(); i += 4) {
            points.emplace_back(static_cast<int16_t>(v[i] | (v[i + 1] << 8)),
                                static_cast<int16_t>(v[i + 2] | (v[i + 3] << 8)));
        }
        auto has = [&](std::pair<int, int> p) {
            return std::find(points.begin(), points.end(), p) != points.end();
        };
        EXPECT_TRUE(has({100, 74})) << c.name << ": the drawing was not applied";
        EXPECT_TRUE(has(c.lands)) << c.name;
        EXPECT_FALSE(has(c.not_on)) << c.name << ": the point went onto a wall it was not on";
    }
}

TEST_F(TrapsE2e, InsCopiesTheObjectUnderThePointerAndNotOneFarFromIt) {
    dir = fresh_dir("traps_ins_template");
    write_bare_room(dir);
    // Scale 1, sectors mode: (320, 240) is inside the room, whose light is 160; Ins there
    // copies it into sector 1. At (560, 420), far out in the void, the highlight stays on
    // sector 1, but Ins makes sector 2 with the defaults (light 255).
    ProgramResult r = run_plotwerk(
        dir, {"-main", FREEDOOM2, "-file", "room.wad", "-nodebuilder", "none"}, "E 1\nQ\n",
        "key Esc\nkey 1\nkey s\nmouse 320 240\nwait 2\nkey Ins\nwait 2\n"
        "mouse 560 420\nwait 2\nkey Ins\nwait 2\n" + SAVE_AND_QUIT);
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    WadRead wad = wad_read_file(dir + "/room.wad");
    ASSERT_TRUE(wad.valid);
    std::vector<uint8_t> b = wad.lump("SECTORS");
    ASSERT_EQ(b.size(), 3u * 26) << "two sectors were inserted";
    auto light = [&](std::size_t n) {
        return static_cast<int>(b[n * 26 + 20] | (b[n * 26 + 21] << 8));
    };
    EXPECT_EQ(light(1), 160) << "the room under the pointer is the template";
    EXPECT_EQ(light(2), 255) << "far from every sector the defaults apply";
}

}  // namespace
