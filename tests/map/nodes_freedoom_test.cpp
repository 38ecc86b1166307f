// Every map of freedoom1 and freedoom2 saved as F2 saves it (write, nodes from zdbsp, and
// once from glbsp, reload): the reloaded map is the map saved, and chocolate-doom plays the
// file (a demo of it to its end, with the dummy video driver); every installed port plays
// it, and none plays the map saved without nodes.
#include <gtest/gtest.h>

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
#include "support/game_demo.h"
#include "support/map_compare.h"
#include "support/printed.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// How many games run side by side.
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

// One game to start: the port, the file with the map, the map.
struct Play {
    std::string port;
    std::string wad;
    std::string map;
};

// Starts the games in batches, each in a folder of its own under `dir`, and waits for each
// to end by itself: each must (or, with `playable` false, must not) have played its demo.
void expect_all_play(const std::string& iwad, const std::vector<Play>& plays,
                     const std::string& dir, bool playable = true) {
    for (std::size_t first = 0; first < plays.size(); first += PLAY_BATCH) {
        std::vector<GameRun> games;
        for (std::size_t i = first; i < std::min(plays.size(), first + PLAY_BATCH); ++i) {
            const Play& p = plays[i];
            games.push_back(
                game_start(p.port, iwad, p.wad, p.map, dir + "/game" + std::to_string(i)));
        }
        for (const GameRun& g : games) {
            const GameEnd end = game_finish(g);
            EXPECT_TRUE(end.ended) << g.what << " did not end:\n" << end.log;
            EXPECT_EQ(end.played, playable)
                << g.what << (playable ? " did not play" : " played") << ":\n" << end.log;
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
        reset();
    }
    void TearDown() override {
        reset();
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
        const WriteStatus s = map_write_printed(name + ".WAD");
        nodes_build_saved_printed(name + ".WAD");
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(s.ok) << name << ": " << s.message;
        map_free();
        map_load_printed();
        EXPECT_EQ(geometry_difference(before, map_snapshot()), "") << name;
        // The reload reads the file with its nodes: the node lumps are in the directory.
        const LumpRef* segs = lump_find(map_data.marker, "SEGS");
        ASSERT_NE(segs, nullptr) << name;
        EXPECT_EQ(segs->owner->name, name + ".WAD") << name;
        const WadRead wad = wad_read_file(name + ".WAD");
        EXPECT_GE(wad.find("BLOCKMAP"), 0) << name;
    }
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
        wad_merge_printed(settings.main);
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
    wad_merge_printed(settings.main);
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
    wad_merge_printed(settings.main);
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
    ASSERT_TRUE(map_write_printed("SIX.WAD").ok);
    nodes_build_saved_printed("SIX.WAD");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(wad_read_file("SIX.WAD").entries.size(), 6u);
    for (Play& p : plays) {
        p.wad = dir + "/SIX.WAD";
    }
    expect_all_play(settings.main, plays, dir, false);
}
