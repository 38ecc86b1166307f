// Through the real program: a map whose nodes zdbsp can only write in the extended format
// ("XNOD") saves, its read-back check takes them, the reload skips them, the terminal line
// and the status line say the map now needs a port with extended nodes, and the check
// menu's engine-limits box shows the figures, those over vanilla's in red.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/engine_limits.h"
#include "map/map_id.h"
#include "map/writer.h"
#include "platform/gfx.h"
#include "platform/process.h"
#include "support/run_program.h"
#include "support/sticks_map.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

// Removes a run's folder (and the fresh temporary folder around it) at the end.
struct FolderCleanup {
    std::string dir;
    ~FolderCleanup() { std::filesystem::remove_all(std::filesystem::path(dir).parent_path()); }
};

Screen as_screen(const Screenshot& shot) {
    return Screen(shot.index.begin(), shot.index.end());
}

}  // namespace

TEST(ExtendedNodesE2e, SavedWithExtendedNodesReadBackReloadedAndReported) {
    if (process_find("zdbsp").empty()) {
        GTEST_SKIP() << "zdbsp is not installed";
    }
    const std::string dir = fresh_dir("extended_nodes");
    const FolderCleanup cleanup{dir};
    sticks_map_build(16380);
    map_id = {};
    map_id.episode = 0;  // MAP01
    const std::vector<uint8_t> bytes = map_file_bytes();
    {
        std::FILE* f = std::fopen((dir + "/main.wad").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    map_builder_reset();
    const WadRead original = wad_read_file(dir + "/main.wad");

    // F2 to the offered MAP01.WAD; the check menu's seventh entry; then the reloaded map saved
    // again, without nodes, to compare what the reload read.
    const std::string script =
        "key Esc\n"
        "key F2\nkey Enter\nwait 2\nshot saved.png\n"
        "key F10\nkey 7\nwait 2\nshot limits.png\nkey Enter\nwait 2\n"
        "key F2\ntext AGAIN.WAD\nkey Enter\nwait 2\n"
        "key Esc\n";
    const ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    // The builder wrote extended nodes, and the save kept them: the read-back check took them.
    const WadRead saved = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(saved.valid);
    const int marker = saved.find("MAP01");
    const std::vector<uint8_t> nodes = saved.lump("NODES", marker);
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(std::string(nodes.begin(), nodes.begin() + 4), "XNOD");
    EXPECT_TRUE(saved.lump("SEGS", marker).empty());
    EXPECT_EQ(r.err.find("nodes:"), std::string::npos) << r.err;

    // What the report measures on the saved lumps.
    static const uint8_t empty = 0;
    std::vector<uint8_t> held[MAP_LUMPS];
    MapLumpBytes lumps[MAP_LUMPS];
    for (int k = 0; k < MAP_LUMPS; ++k) {
        held[k] = saved.lump(MAP_LUMP_NAMES[k], marker);
        lumps[k] = {held[k].empty() ? &empty : held[k].data(), held[k].size()};
    }
    const LimitsReport limits = limits_measure("MAP01", lumps, FeatureLevel::vanilla);
    EXPECT_EQ(limits.nodes, NodesFormat::EXTENDED);
    EXPECT_GT(limits.counts[LIMIT_SEGS].count, 65535);
    const std::string line = "MAP01 over vanilla limits: segs " +
                             std::to_string(limits.counts[LIMIT_SEGS].count) +
                             "/32767; needs a port with extended nodes\n";
    EXPECT_NE(r.out.find("Saved MAP01 to MAP01.WAD\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;

    gfx_open();
    const Screen after_save = as_screen(read_screenshot(dir + "/saved.png"));
    const std::string done = "Mode Things on MAP01     Saved; ";
    EXPECT_TRUE(text_at(after_save, 20, 472, done, 0));
    const int red_x = 20 + 8 * static_cast<int>(done.size());
    EXPECT_TRUE(text_at(after_save, red_x, 472, "needs extended nodes; over vanilla: segs", 4));

    // The box: title, the nodes' line and each figure, red where vanilla refuses.
    const Screen box = as_screen(read_screenshot(dir + "/limits.png"));
    const std::vector<std::string> rows = limits_lines(limits);
    const int top = 240 - 5 * static_cast<int>(rows.size() + 1) - 20;
    EXPECT_TRUE(text_at(box, 36, top + 14, "MAP01 as saved, level vanilla", 0));
    EXPECT_TRUE(text_at(box, 36, top + 24, rows[0], 4));
    for (int k = 0; k < LIMIT_KINDS; ++k) {
        SCOPED_TRACE(rows[static_cast<std::size_t>(k + 1)]);
        EXPECT_TRUE(text_at(box, 36, top + 34 + 10 * k, rows[static_cast<std::size_t>(k + 1)],
                            limits.counts[k].over_vanilla ? 4 : 0));
    }

    // The reload read the map that was saved: saved again, its records are the original's
    // (zdbsp keeps the vertexes in order when it writes no vertexes of its own there).
    const WadRead again = wad_read_file(dir + "/AGAIN.WAD");
    ASSERT_TRUE(again.valid);
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
        EXPECT_EQ(again.lump(lump, again.find("MAP01")), original.lump(lump)) << lump;
    }
}
