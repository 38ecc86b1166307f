// "p" at the map's feature level: dsda-doom and woof are told it with -complevel and play
// it (the real ports, still running a few seconds in and recording a demo of that level);
// chocolate-doom and crispy-doom are not started on a map above vanilla; the default port
// is one that plays the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

namespace {

const char* const MAP12 = "E 12\nQ\n";

class PlayLevel : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(freedoom_path("freedoom2.wad"))) {
            GTEST_SKIP() << "freedoom2.wad is not installed";
        }
        dir = fixture_temp_dir();
        tools = dir + "/tools";
        fs::create_directories(tools);
        fs::create_symlink(freedoom_path("freedoom2.wad"), dir + "/freedoom2.wad");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A stand-in under `name` that writes its arguments, one a line, to args.txt.
    std::string recorder(const std::string& name) {
        return stand_in(tools, name, "printf '%s\\n' \"$@\" > " + dir + "/args.txt\n");
    }
    // The arguments after "-skill 3" the last run gave its port.
    std::vector<std::string> args_after_skill() {
        std::vector<std::string> args;
        std::string text = read_text_file(dir + "/args.txt");
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t stop = text.find('\n', at);
            args.push_back(text.substr(at, stop - at));
            at = stop == std::string::npos ? text.size() : stop + 1;
        }
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "-skill") {
                return std::vector<std::string>(args.begin() + static_cast<long>(i) + 2,
                                                args.end());
            }
        }
        return {};
    }
    std::string dir;
    std::string tools;
};

}  // namespace

TEST_F(PlayLevel, DsdaAndWoofAreToldTheLevel) {
    struct Case {
        const char* port;
        const char* game;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"dsda-doom", "vanilla", {"-complevel", "2"}},
        {"dsda-doom", "boom", {"-complevel", "9"}},
        {"dsda-doom", "mbf", {"-complevel", "11"}},
        {"dsda-doom", "mbf21", {"-complevel", "21", "-nomusic"}},
        {"woof", "vanilla", {"-complevel", "vanilla"}},
        {"woof", "boom", {"-complevel", "boom"}},
        {"woof", "mbf", {"-complevel", "mbf"}},
        {"woof", "mbf21", {"-complevel", "mbf21", "-nomusic"}},
        // Any other program is told nothing of the level.
        {"myport", "boom", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.game);
        fs::remove(dir + "/args.txt");
        const std::string port = recorder(c.port);
        std::vector<std::string> args = {"-main", "freedoom2.wad", "-port", port, "-game", c.game};
        if (c.after.size() > 2) {
            args.insert(args.end(), {"-portargs", "-nomusic"});
        }
        const ProgramResult r = run_plotwerk(dir, args, MAP12, "key Esc\nkey p\nwait 2\nkey Esc\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(args_after_skill(), c.after);
    }
}

TEST_F(PlayLevel, VanillaPortsAreNotStartedAboveVanillaAndTheBoxNamesOne) {
    for (const char* name : {"chocolate-doom", "crispy-doom"}) {
        SCOPED_TRACE(name);
        fs::remove(dir + "/args.txt");
        const std::string port = recorder(name);
        for (const char* game : {"boom", "mbf21"}) {
            const ProgramResult r =
                run_plotwerk(dir, {"-main", "freedoom2.wad", "-port", port, "-game", game}, MAP12,
                             "key Esc\nkey p\nwait 2\nshot box.png\nkey Space\nwait 2\nkey Esc\n");
            ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
            const std::string other = fs::exists("/usr/games/dsda-doom") ? "dsda-doom"
                                      : fs::exists("/usr/games/woof")    ? "woof"
                                                                         : "dsda-doom or woof";
            EXPECT_EQ(r.err, std::string("play: MAP12 is a ") + game + " map: " + name +
                                 " plays vanilla maps only; set port to " + other + "\n");
            EXPECT_FALSE(fs::exists(dir + "/args.txt"));
            // Nothing was written for the play either.
            EXPECT_FALSE(fs::exists(dir + "/.cache/plotwerk") &&
                         !fs::is_empty(dir + "/.cache/plotwerk"));
        }
        // At vanilla the same port plays.
        const ProgramResult r = run_plotwerk(dir, {"-main", "freedoom2.wad", "-port", port}, MAP12,
                                             "key Esc\nkey p\nwait 2\nkey Esc\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(fs::exists(dir + "/args.txt"));
    }
}

TEST_F(PlayLevel, TheDefaultPortPlaysTheMapsLevel) {
    recorder("chocolate-doom");
    stand_in(tools, "dsda-doom", "echo dsda > " + dir + "/chosen.txt\n");
    const std::string path = "PATH=" + tools + ":/usr/bin:/bin";
    for (const char* game : {"vanilla", "mbf"}) {
        SCOPED_TRACE(game);
        fs::remove(dir + "/args.txt");
        fs::remove(dir + "/chosen.txt");
        const FinishedProgram r =
            finish_plotwerk(start_plotwerk(dir, {"-main", "freedoom2.wad", "-game", game}, MAP12,
                                           "key Esc\nkey p\nwait 2\nkey Esc\n", {path}));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const bool vanilla = std::string(game) == "vanilla";
        EXPECT_EQ(fs::exists(dir + "/args.txt"), vanilla);
        EXPECT_EQ(fs::exists(dir + "/chosen.txt"), !vanilla);
    }
}

// The real ports play the map at the level asked: still running a few seconds in (a port
// that cannot load the map ends at once), the demo they record carries the level's format
// (202 for Boom, 221 for MBF21), the map being MAP12.
TEST_F(PlayLevel, DsdaDoomAndWoofPlayTheMapAtItsLevel) {
    struct Case {
        const char* port;
        const char* game;
        int demo_version;
    };
    const Case cases[] = {
        {"dsda-doom", "boom", 202},
        {"dsda-doom", "mbf21", 221},
        {"woof", "boom", 202},
        {"woof", "mbf21", 221},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.game);
        const std::string real = std::string("/usr/games/") + c.port;
        if (!fs::exists(real)) {
            GTEST_SKIP() << real << " is not installed";
        }
        const std::string demo = tools + "/played";
        fs::remove(demo + ".lmp");
        // Ended by the time limit (exit code 124) means it was still playing then; the limit leaves
        // a loaded machine room to load the map first.
        const std::string port =
            stand_in(tools, c.port,
                     "HOME=" + tools + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 8 " +
                         real + " \"$@\" -record " + demo + " > " + tools +
                         "/port.log 2>&1\n"
                         "[ $? -eq 124 ] && [ -s " +
                         demo + ".lmp ] && exit 0\nexit 1\n");
        const ProgramResult r = run_plotwerk(
            dir,
            {"-main", "freedoom2.wad", "-port", port, "-game", c.game, "-portargs", "-nosound"},
            MAP12, "key Esc\nkey Ins\nwait 2\nkey p\nwait 2\nkey Esc\nkey y\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "") << read_text_file(tools + "/port.log");
        const std::vector<uint8_t> played = read_file_bytes(demo + ".lmp");
        ASSERT_GT(played.size(), 20u) << read_text_file(tools + "/port.log");
        EXPECT_EQ(played[0], c.demo_version);
    }
}
