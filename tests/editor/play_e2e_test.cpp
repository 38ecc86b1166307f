// "p" and the node step of F2 end to end through the real program: a port stand-in that
// records what it was given, chocolate-doom itself, a port that fails or is missing, node
// builders that fail, hang or are missing, and a signal while the port or a builder runs.
// Each leaves the map and the files as they were.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process_watch.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t stop = text.find('\n', at);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        lines.push_back(text.substr(at, stop - at));
        at = stop + 1;
    }
    return lines;
}

// The files of the run's folder and its cache, the scripts and logs the test made aside.
std::vector<std::string> user_files(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().lexically_relative(dir).string();
        // The views file is the program's state, kept on purpose for the next run.
        if (!e.is_symlink() && e.is_regular_file() && name.find(".txt") == std::string::npos &&
            name.rfind("tools/", 0) != 0 && name != "state/plotwerk/views") {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a message box stands in the middle of the screen: mostly its light grey face.
bool box_shown(const Screenshot& shot) {
    int grey = 0;
    for (int y = 225; y < 255; ++y) {
        for (int x = 220; x < 420; ++x) {
            grey += shot.at(x, y) == 7 ? 1 : 0;
        }
    }
    return grey > 3000;
}

// The start's new map is left with Esc; at the console E 12 opens freedoom2's MAP12.
const char* const MAP12 = "E 12\nQ\n";

class PlayEndToEnd : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(freedoom_path("freedoom2.wad"))) {
            GTEST_SKIP() << "freedoom2.wad is not installed";
        }
        dir = fixture_temp_dir();
        tools = dir + "/tools";
        fs::create_directories(tools);
        fs::create_symlink(freedoom_path("freedoom2.wad"), dir + "/freedoom2.wad");
        WadFixture extra("PWAD");
        extra.lump("DEHACKED", Bytes{'P', 'a', 't', 'c', 'h'}).write(dir + "/EXTRA.WAD");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
    std::string tools;
};

}  // namespace

TEST_F(PlayEndToEnd, PortGetsTheOpenWadsAndTheUnsavedMapWithNodes) {
    // The stand-in keeps its arguments and the WAD given last before -warp.
    const std::string port = stand_in(tools, "port",
                                      "printf '%s\\n' \"$@\" > " + dir +
                                          "/args.txt\n"
                                          "while [ \"$2\" != -warp ]; do shift; done\ncp \"$1\" " +
                                          dir + "/tools/played.wad\n");
    // A thing is inserted, the map played unsaved, then saved: the save holds the thing,
    // so editing went on with the map as it was.
    const std::string script =
        "key Esc\n"
        "key Ins\nwait 2\nkey p\nwait 2\n"
        "key F2\nwait 2\nkey Enter\nwait 2\nkey Esc\n";
    const ProgramResult r = run_plotwerk(dir,
                                         {"-main", "freedoom2.wad", "-file", "extra.wad", "-port",
                                          port, "-portargs", " -nomusic  -nosound"},
                                         MAP12, script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> args = lines_of(read_text_file(dir + "/args.txt"));
    ASSERT_EQ(args.size(), 11u) << read_text_file(dir + "/args.txt");
    EXPECT_EQ(args[0], "-iwad");
    EXPECT_EQ(args[1], "freedoom2.wad");
    EXPECT_EQ(args[2], "-file");
    EXPECT_EQ(args[3], "EXTRA.WAD");
    EXPECT_EQ(args[4].rfind(dir + "/.cache/plotwerk/play-", 0), 0u) << args[4];
    EXPECT_EQ(std::vector<std::string>(args.begin() + 5, args.end()),
              (std::vector<std::string>{"-warp", "12", "-skill", "3", "-nomusic", "-nosound"}));

    const WadRead played = wad_read_file(tools + "/played.wad");
    const WadRead saved = wad_read_file(dir + "/MAP12.WAD");
    const WadRead original = wad_read_file(freedoom_path("freedoom2.wad"));
    ASSERT_TRUE(played.valid && saved.valid);
    EXPECT_EQ(played.names(), (std::vector<std::string>{"MAP12", "THINGS", "LINEDEFS", "SIDEDEFS",
                                                        "VERTEXES", "SEGS", "SSECTORS", "NODES",
                                                        "SECTORS", "REJECT", "BLOCKMAP"}));
    EXPECT_EQ(played.lump("THINGS").size(),
              original.lump("THINGS", original.find("MAP12")).size() + 10);
    EXPECT_TRUE(played.lump("THINGS") == saved.lump("THINGS"));
    // The temporary WAD is gone; the save is the only file the run made.
    EXPECT_EQ(user_files(dir), (std::vector<std::string>{"EXTRA.WAD", "MAP12.WAD"}));
}

TEST_F(PlayEndToEnd, ChocolateDoomPlaysTheMapBeingEdited) {
    if (!fs::exists("/usr/games/chocolate-doom")) {
        GTEST_SKIP() << "chocolate-doom is not installed";
    }
    // The port records a demo of what it plays. With -maxdemo 1 it ends the game by itself
    // once a kilobyte of tics is recorded ("Demo ... recorded", exit code 255), which it
    // can do only in a map it loaded, nodes and all. Its own time limit is a safety net.
    const std::string demo = tools + "/played";
    const std::string port =
        stand_in(tools, "choco",
                 "HOME=" + tools +
                     " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                     "timeout 100 /usr/games/chocolate-doom \"$@\" -record " +
                     demo + " -maxdemo 1\n[ -s " + demo + ".lmp ] && exit 0\nexit 1\n");
    const ProgramResult r =
        run_plotwerk(dir, {"-main", "freedoom2.wad", "-port", port, "-portargs", "-nosound"}, MAP12,
                     "key Esc\nkey Ins\nwait 2\nkey p\nwait 2\nkey Esc\nkey y\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // The demo's header: version 1.9, skill 3 (stored from 0), episode 1, map 12; tics follow.
    const std::vector<uint8_t> played = read_file_bytes(demo + ".lmp");
    ASSERT_GT(played.size(), 100u);
    EXPECT_EQ(std::vector<uint8_t>(played.begin(), played.begin() + 4),
              (std::vector<uint8_t>{109, 2, 1, 12}));
    EXPECT_EQ(user_files(dir), std::vector<std::string>{"EXTRA.WAD"});
}

TEST_F(PlayEndToEnd, FailingAndMissingPortsSayWhy) {
    const std::string failing = stand_in(
        tools, "failing", "echo 'W_Init: Init WADfiles.'\necho 'I_Error: no map' >&2\nexit 3\n");
    struct Case {
        std::string port;
        std::string message;
    } cases[] = {
        {failing, "play: " + failing + " ended with exit code 3\n"},
        {"plotwerk-no-such-port",
         "play: plotwerk-no-such-port not found: set port to a Doom port\n"},
    };
    for (const Case& c : cases) {
        // Once by the key, once from the File menu. The message box takes the Space; without
        // it the Esc would be taken there and the script run dry.
        const ProgramResult r = run_plotwerk(
            dir, {"-main", "freedoom2.wad", "-port", c.port}, MAP12,
            std::string("key Esc\n") + (c.port == failing ? "key p\n" : "key Alt+F\nkey p\n") +
                "wait 2\nshot box.png\nkey Space\nwait 2\nkey Esc\n");
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, c.message);
        const Screenshot box = read_screenshot(dir + "/box.png");
        ASSERT_FALSE(box.empty());
        EXPECT_TRUE(box_shown(box)) << c.port;
        EXPECT_EQ(user_files(dir), (std::vector<std::string>{"EXTRA.WAD", "box.png"}));
        fs::remove(dir + "/box.png");
    }
}

TEST_F(PlayEndToEnd, FailingHangingAndMissingBuildersKeepTheSixLumpSave) {
    const std::string failing = stand_in(tools, "zdbsp-failing", "echo 'Error: bad map'\nexit 1\n");
    const std::string hanging = stand_in(tools, "zdbsp-hanging", "echo working\nsleep 30\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-nodebuilder", failing}, "nodes: " + failing + " failed (exit 1)\n"},
        {{"-nodebuilder", hanging, "-nodetime", "1"},
         "nodes: " + hanging + " took more than 1 s\n"},
        {{"-nodebuilder", "plotwerk-no-builder"}, "nodes: plotwerk-no-builder not found\n"},
    };
    const WadRead original = wad_read_file(freedoom_path("freedoom2.wad"));
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-main", "freedoom2.wad"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Two saves: the box comes at the first (its Space), a missing builder is told once
        // a period, the others every time.
        const bool missing = c.args[1] == "plotwerk-no-builder";
        const std::string script =
            std::string("key Esc\n") +
            "key F2\nwait 2\nkey Enter\nwait 2\nshot box.png\nkey Space\nwait 2\n"
            "key F2\nwait 2\nkey Enter\nwait 2\n" +
            (missing ? "" : "key Space\nwait 2\n") + "key Esc\n";
        const ProgramResult r = run_plotwerk(dir, args, MAP12, script);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, c.message + c.message);
        const Screenshot box = read_screenshot(dir + "/box.png");
        ASSERT_FALSE(box.empty());
        EXPECT_TRUE(box_shown(box)) << c.args[1];
        const WadRead saved = wad_read_file(dir + "/MAP12.WAD");
        EXPECT_EQ(saved.names(), (std::vector<std::string>{"MAP12", "THINGS", "LINEDEFS",
                                                           "SIDEDEFS", "VERTEXES", "SECTORS"}));
        for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS"}) {
            EXPECT_TRUE(saved.lump(lump) == original.lump(lump, original.find("MAP12"))) << lump;
        }
        EXPECT_EQ(user_files(dir),
                  (std::vector<std::string>{"EXTRA.WAD", "MAP12.BAK", "MAP12.WAD", "box.png"}));
        for (const char* f : {"/MAP12.WAD", "/MAP12.BAK", "/box.png"}) {
            fs::remove(dir + f);
        }
    }
}

namespace {

// A stand-in that never ends by itself: it starts a helper, writes the helper's pid and
// then its own, and waits for the helper.
std::string hanging_child(const std::string& tools, const std::string& name) {
    return stand_in(tools, name,
                    "sleep 1000 &\necho $! > " + tools + "/helper.pid\necho $$ > " + tools +
                        "/child.pid\nwait\n");
}

// Every file under `folder`, as paths relative to it; none when it does not exist.
std::vector<std::string> files_under(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto e = fs::recursive_directory_iterator(folder, ec); !ec && e != fs::end(e);
         e.increment(ec)) {
        if (!e->is_directory()) {
            names.push_back(e->path().lexically_relative(folder).string());
        }
    }
    return names;
}

}  // namespace

// SIGTERM while the port or the builder runs: the child and its helper are ended, the
// temporary files go, and the signal is then acted on: an unsaved change goes to the
// recovery file (exit 5); a map that was just saved leaves the program ended by the signal.
TEST_F(PlayEndToEnd, SignalWhileAChildRunsEndsItsGroupAndKeepsTheChange) {
    const std::string child = hanging_child(tools, "hang");
    const WadRead original = wad_read_file(freedoom_path("freedoom2.wad"));
    const std::vector<uint8_t> things = original.lump("THINGS", original.find("MAP12"));
    struct Case {
        const char* how;
        std::vector<std::string> args;
        std::string keys;   // what the script does before the child starts
        bool saved;         // the map was saved: no change to keep
    } cases[] = {
        {"port", {"-port", child}, "key Ins\nwait 2\nkey p\n", false},
        {"builder of the play", {"-port", "true", "-nodebuilder", child},
         "key Ins\nwait 2\nkey p\n", false},
        {"builder of the save", {"-nodebuilder", child}, "key F2\nwait 2\nkey Enter\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        fs::remove_all(dir + "/state");
        fs::remove_all(dir + "/.cache");
        fs::remove(dir + "/MAP12.WAD");
        fs::remove(tools + "/child.pid");
        fs::remove(tools + "/helper.pid");
        std::vector<std::string> args = {"-main", "freedoom2.wad", "-autosave", "0",
                                         "-nodetime", "600"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunningProgram run =
            start_plotwerk(dir, args, MAP12, "key Esc\n" + c.keys + "wait 1000000000\n",
                           {"XDG_CACHE_HOME=" + dir + "/.cache"});
        const pid_t child_pid = wait_for_pid_file(tools + "/child.pid", 60);
        const pid_t helper_pid = pid_in_file(tools + "/helper.pid");
        ASSERT_GT(child_pid, 0) << read_text_file(dir + "/stderr.txt");
        ASSERT_GT(helper_pid, 0);
        kill(run.pid, SIGTERM);
        const FinishedProgram r = finish_plotwerk(run, 60);
        EXPECT_TRUE(wait_process_dead(child_pid, 60));
        EXPECT_TRUE(wait_process_dead(helper_pid, 60));
        for (pid_t pid : {child_pid, helper_pid}) {
            if (!process_dead(pid)) {
                kill(pid, SIGKILL);
            }
        }
        EXPECT_EQ(files_under(dir + "/.cache"), std::vector<std::string>{});
        const std::vector<std::string> kept = files_under(dir + "/state");
        if (c.saved) {
            EXPECT_EQ(r.signal, SIGTERM) << r.out << r.err;
            EXPECT_EQ(kept, std::vector<std::string>{});
            EXPECT_EQ(wad_read_file(dir + "/MAP12.WAD").count, 6);
            EXPECT_EQ(user_files(dir), (std::vector<std::string>{"EXTRA.WAD", "MAP12.WAD"}));
        } else {
            EXPECT_EQ(r.exit_code, 5) << r.out << r.err;
            EXPECT_EQ(kept.size(), 1u);
            if (kept.size() == 1) {
                const WadRead recovered = wad_read_file(dir + "/state/" + kept[0]);
                EXPECT_EQ(recovered.lump("THINGS").size(), things.size() + 10);
            }
        }
        if (c.args[c.args.size() - 2] == "-nodebuilder") {
            EXPECT_NE(r.err.find("nodes: " + child + " stopped by a signal\n"), std::string::npos)
                << r.err;
        }
    }
}
