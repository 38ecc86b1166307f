// Real data: every map of freedoom2 saved one by one into one growing PWAD. The file ends
// with all 32 maps, each equal to its own single-map save, and zdbsp builds nodes for each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/writer.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/printed.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// Copies up to length consecutive entries, starting at index at, as name and bytes pairs, so that
// comparing two runs checks names, order and contents together. A negative at gives an empty run,
// and a run reaching the directory's end is cut short, so a missing or truncated map shows as
// unequal instead of reading past the entries.
std::vector<std::pair<std::string, std::vector<uint8_t>>> run_of(const WadRead& w, int at,
                                                                  std::size_t length) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> run;
    for (std::size_t i = 0; i < length && at >= 0 && static_cast<std::size_t>(at) + i < w.entries.size(); ++i) {
        const WadEntryRead& e = w.entries[static_cast<std::size_t>(at) + i];
        run.emplace_back(e.name, w.data(e));
    }
    return run;
}

}  // namespace

TEST(SaveFreedoom, EveryMapSavedIntoOneGrowingPwad) {
    const std::string main = freedoom_path("freedoom2.wad");
    if (!fs::exists(main)) {
        GTEST_SKIP() << "freedoom2.wad is not installed";
    }
    // The working directory belongs to the whole process. The relative WAD names below resolve
    // inside the temporary folder, so the old one is kept to be put back at the end.
    const std::string old_cwd = fs::current_path().string();
    const std::string dir = fixture_temp_dir();
    fs::current_path(dir);
    // These globals outlive a single test, so each is cleared first; settings.main is set only
    // after settings has been replaced.
    wad_reset();
    map_data = MapData{};
    settings = Settings{};
    map_id = MapIdState{};
    settings.main = main;
    // The PWAD starts with a lump of its own, so that it is never a one-map file.
    WadFixture seed("PWAD");
    seed.lump("README", Bytes{'m', 'e', 'g', 'a'});
    seed.write("GROW.WAD");
    ::testing::internal::CaptureStdout();
    wad_merge_printed(main);
    wad_merge_printed("GROW.WAD");
    ::testing::internal::GetCapturedStdout();
    mapid_follow_directory();

    std::vector<std::string> maps;
    for (int n = 1; n <= 32; ++n) {
        map_free();
        mapid_from_number(static_cast<int16_t>(n));
        map_load_printed();
        maps.push_back(mapid_name());
        ::testing::internal::CaptureStdout();
        WriteStatus alone = map_write_printed(maps.back() + ".WAD");
        // Loading again makes the second save start from a fresh load as the first did, not from
        // whatever the first write left in memory.
        map_free();
        map_load_printed();
        WriteStatus grown = map_write_printed("GROW.WAD");
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(alone.ok && grown.ok) << maps.back() << alone.message << grown.message;
    }
    map_free();
    wad_reset();

    const WadRead grow = wad_read_file("GROW.WAD");
    ASSERT_TRUE(grow.valid);
    EXPECT_EQ(grow.identification, "PWAD");
    // README plus six entries for each of 32 maps, a marker and five lumps: 1 + 192 = 193. A map
    // appended twice or dropped would change the sum.
    EXPECT_EQ(grow.entries.size(), 1u + 32u * 6u);
    EXPECT_EQ(grow.lump("README"), (Bytes{'m', 'e', 'g', 'a'}));
    for (const std::string& m : maps) {
        SCOPED_TRACE(m);
        const WadRead single = wad_read_file(m + ".WAD");
        // With exactly six entries, the run from 0 below covers the whole single-map file.
        ASSERT_EQ(single.entries.size(), 6u);
        EXPECT_EQ(run_of(grow, grow.find(m), 6), run_of(single, 0, 6));
    }

    // zdbsp builds the nodes of every map of the file.
    fs::copy_file("GROW.WAD", "copy.wad");
    ASSERT_EQ(run_tool({"zdbsp", "-o", "built.wad", "copy.wad"}, dir + "/zdbsp.log"), 0)
        << read_text_file(dir + "/zdbsp.log");
    const WadRead built = wad_read_file("built.wad");
    ASSERT_TRUE(built.valid);
    for (const std::string& m : maps) {
        const int at = built.find(m);
        ASSERT_GE(at, 0) << m;
        // The search starts at this map's marker, so the NODES of an earlier map are not taken for
        // its own.
        const int nodes = built.find("NODES", at);
        ASSERT_GT(nodes, at) << m;
        EXPECT_GT(built.entries[static_cast<std::size_t>(nodes)].size, 0) << m;
        EXPECT_EQ(built.lump("THINGS", at), grow.lump("THINGS", grow.find(m))) << m;
    }
    // Leave the temporary folder before it is deleted.
    fs::current_path(old_cwd);
    fs::remove_all(dir);
}
