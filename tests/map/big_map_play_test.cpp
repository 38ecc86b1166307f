// The largest maps the editor saves, played: grids of rooms of an exact number of sides up
// to the record limit of the boom level, and a room of sticks whose segs only extended nodes
// number, each saved as F2 saves it (the write, zdbsp's nodes, the reload), read back as the
// map saved, measured by the limits report on the saved lumps, and played in dsda-doom and
// woof, each running an idle demo of it to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/engine_limits.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/nodes.h"
#include "platform/process.h"
#include "shell/settings.h"
#include "support/game_demo.h"
#include "support/grid_map.h"
#include "support/map_compare.h"
#include "support/printed.h"
#include "support/sticks_map.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// A second of game time: the maps carry some twenty thousand monsters each, and a game that
// loaded the map, nodes and all, and ran its tics has shown what the test asks.
constexpr int BIG_MAP_TICS = 35;

// The same map with the vertexes in any order: zdbsp numbers them as the lines use them.
std::string geometry_difference(const MapSnapshot& a, const MapSnapshot& b) {
    if (a.lines.size() != b.lines.size() || a.vertexes.size() != b.vertexes.size()) {
        return "line or vertex count differs";
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const LineDef& l = a.lines[i];
        const LineDef& m = b.lines[i];
        const Vertex& a1 = a.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& a2 = a.vertexes[static_cast<std::size_t>(l.vertex2)];
        const Vertex& b1 = b.vertexes[static_cast<std::size_t>(m.vertex1)];
        const Vertex& b2 = b.vertexes[static_cast<std::size_t>(m.vertex2)];
        if (a1.x != b1.x || a1.y != b1.y || a2.x != b2.x || a2.y != b2.y || l.flags != m.flags ||
            l.type != m.type || l.tag != m.tag || l.side1 != m.side1 || l.side2 != m.side2) {
            return "line " + std::to_string(i) + " differs";
        }
    }
    MapSnapshot y = b;
    y.lines = a.lines;
    y.vertexes = a.vertexes;
    return map_difference(a, y);
}

class BigMapPlay : public WadFolderTest {
   protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        wad_session_reset();
    }
    void TearDown() override {
        wad_session_reset();
        WadFolderTest::TearDown();
    }
};

}  // namespace

// Each size is built and saved once; its games run while the next is built.
TEST_F(BigMapPlay, GridMapsSavedWithZdbspNodesPlayInDsdaDoomAndWoof) {
    const std::string iwad = freedoom_path("freedoom2.wad");
    if (process_find("zdbsp").empty() || !fs::exists(iwad)) {
        GTEST_SKIP() << "zdbsp or freedoom2.wad is not installed";
    }
    std::vector<std::string> ports;
    for (const char* port : {"/usr/games/dsda-doom", "/usr/games/woof"}) {
        if (fs::exists(port)) {
            ports.push_back(port);
        }
    }
    if (ports.empty()) {
        GTEST_SKIP() << "neither dsda-doom nor woof is installed";
    }
    // A grid's segs are its sides (no partition cuts a wall), so zdbsp writes the game's own
    // nodes up to 65535 sides; the sticks, cut by the partitions, have twice as many segs.
    // The grids' BLOCKMAPs pass 65535 words, which the ports rebuild themselves.
    struct Case {
        int sides;
        bool sticks;    // a room of sticks, else a grid of rooms
        bool extended;  // zdbsp needs extended nodes for it
    };
    const Case cases[] = {
        {40000, false, false}, {60000, false, false}, {65534, false, false}, {65534, true, true}};
    std::vector<GameRun> games;
    for (const Case& c : cases) {
        const std::string name = (c.sticks ? "S" : "G") + std::to_string(c.sides) + ".WAD";
        SCOPED_TRACE(name);
        ASSERT_LE(c.sides, feature_level_record_limit(FeatureLevel::boom));
        if (c.sticks) {
            sticks_map_build((c.sides - 4) / 2);
        } else {
            grid_map_build_sides(c.sides);
        }
        ASSERT_EQ(map_data.sides.size(), static_cast<std::size_t>(c.sides));
        map_data.feature_level = FeatureLevel::boom;
        map_id = {};
        map_id.episode = 0;  // MAP01
        const MapSnapshot before = map_snapshot();

        ::testing::internal::CaptureStdout();
        const WriteStatus saved = map_write_printed(name);
        const NodesResult nodes = nodes_build_saved_printed(name);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(saved.ok) << saved.message;
        ASSERT_EQ(nodes.outcome, NodesOutcome::BUILT) << nodes.status.message << nodes.output;

        const LimitsReport limits =
            limits_of_marker(lump_find(wad_directory.head, "MAP01"), FeatureLevel::boom);
        EXPECT_EQ(limits.counts[LIMIT_SIDES].count, c.sides);
        EXPECT_TRUE(nodes_playable(limits.nodes, FeatureLevel::boom));
        EXPECT_EQ(limits_over_names(limits), "") << limits_summary(limits);
        EXPECT_EQ(nodes_need_extended_port(limits.nodes), c.extended);
        // The line a save prints says when the map needs a port with extended nodes.
        const std::string needs = "; needs a port with extended nodes";
        const std::string summary = limits_summary(limits);
        EXPECT_EQ(summary.size() > needs.size() &&
                      summary.compare(summary.size() - needs.size(), needs.size(), needs) == 0,
                  c.extended)
            << summary;
        for (const std::string& port : ports) {
            games.push_back(game_start(port, iwad, dir + "/" + name, "MAP01",
                                       dir + "/" + fs::path(port).filename().string() +
                                           std::to_string(c.sides),
                                       BIG_MAP_TICS));
        }

        map_free();
        ::testing::internal::CaptureStdout();
        const Status reloaded = map_load_printed();
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(reloaded.ok) << reloaded.message;
        EXPECT_EQ(geometry_difference(before, map_snapshot()), "");
    }
    // The safety net leaves a loaded machine room for eight games of maps this large.
    for (const GameRun& g : games) {
        const GameEnd end = game_finish(g, 900);
        EXPECT_TRUE(end.ended) << g.what << " did not end:\n" << end.log;
        EXPECT_TRUE(end.played) << g.what << " did not play:\n" << end.log;
    }
}
