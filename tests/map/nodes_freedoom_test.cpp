// Every map of freedoom1 and freedoom2 saved as F2 saves it (write, nodes from zdbsp, and
// once from glbsp, reload): the reloaded map is the map saved, and chocolate-doom plays the
// file (still running after a few seconds with the dummy video driver).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/map_id.h"
#include "map/nodes.h"
#include "map/writer.h"
#include "platform/process.h"
#include "shell/settings.h"
#include "support/freedoom_map.h"
#include "support/map_compare.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// Seconds the port must keep running on each map, and how many run side by side.
constexpr int PLAY_SECONDS = 3;
constexpr std::size_t PLAY_BATCH = 8;

bool is_marker(const WadEntryRead& e) {
    const std::string& n = e.name;
    return e.size == 0 && ((n.size() == 4 && n[0] == 'E' && n[2] == 'M') ||
                           (n.size() == 5 && n.compare(0, 3, "MAP") == 0));
}

// The same map with the vertexes in any order: zdbsp numbers them as the lines use them.
std::string geometry_difference(const MapSnapshot& a, const MapSnapshot& b) {
    MapSnapshot x = a;
    MapSnapshot y = b;
    if (x.lines.size() != y.lines.size() || x.vertexes.size() != y.vertexes.size()) {
        return "line or vertex count differs";
    }
    for (std::size_t i = 0; i < x.lines.size(); ++i) {
        const LineDef& l = x.lines[i];
        const LineDef& m = y.lines[i];
        const Vertex& a1 = x.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& a2 = x.vertexes[static_cast<std::size_t>(l.vertex2)];
        const Vertex& b1 = y.vertexes[static_cast<std::size_t>(m.vertex1)];
        const Vertex& b2 = y.vertexes[static_cast<std::size_t>(m.vertex2)];
        if (a1.x != b1.x || a1.y != b1.y || a2.x != b2.x || a2.y != b2.y || l.flags != m.flags ||
            l.type != m.type || l.tag != m.tag || l.side1 != m.side1 || l.side2 != m.side2) {
            return "line " + std::to_string(i) + " differs";
        }
    }
    // With the lines alike, the rest compares record for record.
    y.lines = x.lines;
    y.vertexes = x.vertexes;
    return map_difference(x, y);
}

struct Game {
    pid_t pid = -1;
    std::string what;
    std::string log;
};

// One game to start: the port, the file with the map, the map.
struct Play {
    std::string port;
    std::string wad;
    std::string map;
};

// The port on the file, its output to `log`, no sound (the video driver is the dummy).
Game game_start(const std::string& iwad, const Play& play, const std::string& log) {
    std::vector<std::string> argv = {play.port, "-iwad", iwad, "-file", play.wad, "-warp"};
    if (play.map[0] == 'E') {
        argv.push_back(play.map.substr(1, 1));
        argv.push_back(play.map.substr(3, 1));
    } else {
        argv.push_back(play.map.substr(3));
    }
    for (const char* a : {"-skill", "3", "-nosound", "-nomusic"}) {
        argv.emplace_back(a);
    }
    Game g{-1, play.map + " in " + play.port, log};
    g.pid = ::fork();
    if (g.pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> args;
        for (std::string& a : argv) {
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return g;
}

// Starts the games in batches; each must (or, with `playable` false, must not) still be
// running after PLAY_SECONDS.
void expect_all_play(const std::string& iwad, const std::vector<Play>& plays,
                     const std::string& dir, bool playable = true) {
    for (std::size_t first = 0; first < plays.size(); first += PLAY_BATCH) {
        std::vector<Game> games;
        for (std::size_t i = first; i < std::min(plays.size(), first + PLAY_BATCH); ++i) {
            games.push_back(game_start(iwad, plays[i], dir + "/game" + std::to_string(i) + ".log"));
        }
        ::sleep(PLAY_SECONDS);
        for (Game& g : games) {
            int status = 0;
            const bool running = ::waitpid(g.pid, &status, WNOHANG) == 0;
            if (running) {
                ::kill(g.pid, SIGKILL);
                ::waitpid(g.pid, &status, 0);
            }
            const std::vector<uint8_t> log = read_file_bytes(g.log);
            EXPECT_EQ(running, playable) << g.what << (playable ? " ended early" : " ran") << ":\n"
                                         << std::string(log.begin(), log.end());
        }
    }
}

// Each map in chocolate-doom from its own saved file.
std::vector<Play> in_chocolate_doom(const std::vector<std::string>& maps, const std::string& dir) {
    std::vector<Play> plays;
    for (const std::string& m : maps) {
        plays.push_back({"/usr/games/chocolate-doom", dir + "/" + m + ".WAD", m});
    }
    return plays;
}

class FreedoomNodes : public WadFolderTest {
   protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        old_home = process_env("HOME");
        // The port keeps its configuration under the home folder: the test's own.
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        reset();
    }
    void TearDown() override {
        reset();
        ::setenv("HOME", old_home.c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
        WadFolderTest::TearDown();
    }
    static void reset() {
        wad_session_reset();
    }
    static bool ready(const char* wad) {
        return fs::exists(freedoom_path(wad)) && !process_find("zdbsp").empty() &&
               fs::exists("/usr/games/chocolate-doom");
    }
    // Opens the map of the main WAD, then what F2 does after its dialog: the write, the
    // node step and the reload. The reloaded map must be the one saved.
    static void save_with_nodes(const std::string& name) {
        freedoom_map_load(name);
        const MapSnapshot before = map_snapshot();
        ::testing::internal::CaptureStdout();
        const WriteStatus s = map_write(name + ".WAD");
        nodes_build_saved(name + ".WAD");
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(s.ok) << name << ": " << s.message;
        map_free();
        map_load();
        EXPECT_EQ(geometry_difference(before, map_snapshot()), "") << name;
        // The reload reads the file with its nodes: the node lumps are in the directory.
        const LumpRef* segs = lump_find(map_data.marker, "SEGS");
        ASSERT_NE(segs, nullptr) << name;
        EXPECT_EQ(segs->owner->name, name + ".WAD") << name;
        const WadRead wad = wad_read_file(name + ".WAD");
        EXPECT_GE(wad.find("BLOCKMAP"), 0) << name;
    }

    std::string old_home;
};

}  // namespace

TEST_F(FreedoomNodes, EveryMapSavedWithZdbspNodesPlaysInChocolateDoom) {
    for (const char* wad : {"freedoom1.wad", "freedoom2.wad"}) {
        SCOPED_TRACE(wad);
        reset();
        if (!ready(wad)) {
            GTEST_SKIP() << wad << ", zdbsp or chocolate-doom is not installed";
        }
        settings.main = freedoom_path(wad);
        ::testing::internal::CaptureStdout();
        wad_merge(settings.main);
        mapid_follow_directory();
        ::testing::internal::GetCapturedStdout();
        const WadRead original = wad_read_file(settings.main);
        std::vector<std::string> maps;
        for (const WadEntryRead& e : original.entries) {
            if (is_marker(e)) {
                maps.push_back(e.name);
                save_with_nodes(e.name);
            }
        }
        EXPECT_EQ(maps.size(), std::string(wad) == "freedoom1.wad" ? 36u : 32u);
        expect_all_play(settings.main, in_chocolate_doom(maps, dir), dir);
    }
}

TEST_F(FreedoomNodes, GlbspNodesPlayToo) {
    if (!ready("freedoom2.wad") || process_find("glbsp").empty()) {
        GTEST_SKIP() << "freedoom2.wad, glbsp or chocolate-doom is not installed";
    }
    settings.main = freedoom_path("freedoom2.wad");
    settings.nodebuilder = "glbsp";
    ::testing::internal::CaptureStdout();
    wad_merge(settings.main);
    mapid_follow_directory();
    ::testing::internal::GetCapturedStdout();
    save_with_nodes("MAP12");
    expect_all_play(settings.main, in_chocolate_doom({"MAP12"}, dir), dir);
}

TEST_F(FreedoomNodes, EveryInstalledPortPlaysTheSaveAndNoneWithoutNodes) {
    if (!ready("freedoom2.wad")) {
        GTEST_SKIP() << "freedoom2.wad, zdbsp or chocolate-doom is not installed";
    }
    settings.main = freedoom_path("freedoom2.wad");
    ::testing::internal::CaptureStdout();
    wad_merge(settings.main);
    mapid_follow_directory();
    ::testing::internal::GetCapturedStdout();
    save_with_nodes("MAP12");
    std::vector<Play> plays;
    for (const char* port : {"chocolate-doom", "crispy-doom", "dsda-doom", "woof"}) {
        const std::string found = process_find(port);
        if (!found.empty()) {
            plays.push_back({found, dir + "/MAP12.WAD", "MAP12"});
        }
    }
    expect_all_play(settings.main, plays, dir);

    // The six lumps alone, as saved with nodebuilder none: no port gets far with them,
    // which is what makes the games above a test of the nodes.
    settings.nodebuilder = "none";
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(map_write("SIX.WAD").ok);
    nodes_build_saved("SIX.WAD");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(wad_read_file("SIX.WAD").entries.size(), 6u);
    for (Play& p : plays) {
        p.wad = dir + "/SIX.WAD";
    }
    expect_all_play(settings.main, plays, dir, false);
}
