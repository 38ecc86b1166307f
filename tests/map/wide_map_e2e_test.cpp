// A boom map of 40000 sides through the real program: opened from its file, a line drawn
// across one room, saved with nodes; the saved file opens again with every count right, and
// the Level menu will not make it a vanilla map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/map_data.h"
#include "map/map_id.h"
#include "platform/process.h"
#include "support/printed.h"
#include "support/run_program.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "support/wide_map.h"
#include "ui/screen_probe.h"

namespace {

struct FolderCleanup {
    std::string dir;
    ~FolderCleanup() { std::filesystem::remove_all(std::filesystem::path(dir).parent_path()); }
};

}  // namespace

TEST(WideMapE2e, ABoomMapOf40000SidesTakesADrawingAndSaves) {
    const std::string dir = fresh_dir("wide_map");
    const FolderCleanup cleanup{dir};

    WadFixture main("IWAD");
    add_square_map(main, "MAP01", things_bytes({{64, 64, 90, 1, 7}}), 0, 0, 128);
    main.write(dir + "/main.wad");
    const MapData& grid = wide_map(40000);   // 100 x 100 rooms from (-6400, -6400)
    wide_wad(grid, "boom").write(dir + "/BIG.WAD");

    // At scale 1 on the map's centre (0, 0), screen (320 + x, 240 - y) shows map (x, y): the
    // line runs across the room (0, 0) - (128, 128) from its west wall to its east wall.
    const std::string script =
        "key Esc\nkey 1\nwait 1\n"
        "mouse 320 176\nwait 1\nkey Space\nmouse 448 176\nwait 1\nkey Space\nwait 2\n"
        "key F2\nkey Enter\nwait 2\n"
        // Vanilla cannot number it: the Level menu refuses the choice and boom stays.
        "key Alt+F\nkey l\nkey 1\nwait 1\nshot refused.png\nkey Esc\nwait 1\nshot level.png\n"
        "key Esc\n";
    const ProgramResult r =
        run_plotwerk(dir, {"-main", "main.wad", "-file", "BIG.WAD"}, "E 1\nQ\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_NE(r.out.find("Saved MAP01 to BIG.WAD"), std::string::npos) << r.out << r.err;

    gfx_open();
    const Screenshot refused = read_screenshot(dir + "/refused.png");
    ASSERT_FALSE(refused.empty());
    EXPECT_TRUE(text_at(Screen(refused.index.begin(), refused.index.end()), 109, 238,
                        "Not done: the map holds 40000 things, more than 32767 for vanilla", 15));
    const Screenshot level = read_screenshot(dir + "/level.png");
    ASSERT_FALSE(level.empty());
    EXPECT_TRUE(text_at(Screen(level.index.begin(), level.index.end()), 406, 4, "boom", 0));

    // The new line with its two sides; each wall it meets split in two, the new piece with
    // copies of the wall's two sides; the room parted into two sectors.
    const WadRead saved = wad_read_file(dir + "/BIG.WAD");
    ASSERT_TRUE(saved.valid);
    EXPECT_EQ(saved.lump("COMPLVL"), Bytes({'b', 'o', 'o', 'm'}));
    if (!process_find("zdbsp").empty()) {
        EXPECT_GT(saved.lump("SEGS", saved.find("MAP01")).size(), 0u) << r.out << r.err;
    }
    wad_session_reset();
    ::testing::internal::CaptureStdout();
    wad_merge_printed(dir + "/main.wad");
    wad_merge_printed(dir + "/BIG.WAD");
    ::testing::internal::GetCapturedStdout();
    map_id.episode = 0;   // MAP01
    const Status opened = map_load_printed();
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_EQ(map_data.feature_level, FeatureLevel::boom);
    EXPECT_EQ(map_side_count(), 40000 + 6);
    EXPECT_EQ(map_line_count(), static_cast<int>(grid.lines.size()) + 3);
    EXPECT_EQ(map_vertex_count(), static_cast<int>(grid.vertexes.size()) + 2);
    EXPECT_EQ(map_sector_count(), static_cast<int>(grid.sectors.size()) + 1);
    EXPECT_EQ(map_thing_count(), static_cast<int>(grid.things.size()));
    wad_session_reset();
}
