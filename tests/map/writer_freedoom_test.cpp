// Real data: every map of both Freedoom WADs survives load, save and reload, and the files
// saved (alone and gathered by G) build nodes with the node builders Debian packages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/writer.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/freedoom_map.h"
#include "support/map_compare.h"
#include "support/printed.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "wad/builder.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

Point vertex_at(const std::vector<uint8_t>& vertexes, int index) {
    std::size_t at = static_cast<std::size_t>(index) * 4;
    if (index < 0 || at + 4 > vertexes.size()) {
        return {99999, 99999};
    }
    auto s16 = [&](std::size_t p) {
        return static_cast<int>(static_cast<int16_t>(vertexes[p] | (vertexes[p + 1] << 8)));
    };
    return {s16(at), s16(at + 2)};
}

int field(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// "" when both LINEDEFS lumps hold the same lines between the same points (each through
// its own VERTEXES) with every other field unchanged.
std::string lines_difference(const std::vector<uint8_t>& lines0, const std::vector<uint8_t>& vert0,
                             const std::vector<uint8_t>& lines1, const std::vector<uint8_t>& vert1) {
    if (lines0.size() != lines1.size()) {
        return "line count differs";
    }
    for (std::size_t at = 0; at + 14 <= lines0.size(); at += 14) {
        if (vertex_at(vert0, field(lines0, at)) != vertex_at(vert1, field(lines1, at)) ||
            vertex_at(vert0, field(lines0, at + 2)) != vertex_at(vert1, field(lines1, at + 2))) {
            return "line " + std::to_string(at / 14) + " joins other points";
        }
        for (std::size_t k = 4; k < 14; ++k) {
            if (lines0[at + k] != lines1[at + k]) {
                return "line " + std::to_string(at / 14) + " byte " + std::to_string(k);
            }
        }
    }
    return "";
}

// Compares a saved map file with the map's lumps after `marker` in the original WAD; ""
// when they agree.
std::string saved_difference(const WadRead& original, int marker, const WadRead& saved) {
    for (const char* name : {"THINGS", "SIDEDEFS", "SECTORS"}) {
        if (saved.lump(name) != original.lump(name, marker)) {
            return std::string(name) + " differs";
        }
    }
    const std::vector<uint8_t> lines0 = original.lump("LINEDEFS", marker);
    const std::vector<uint8_t> lines1 = saved.lump("LINEDEFS");
    const std::vector<uint8_t> vert0 = original.lump("VERTEXES", marker);
    const std::vector<uint8_t> vert1 = saved.lump("VERTEXES");
    std::string lines = lines_difference(lines0, vert0, lines1, vert1);
    if (!lines.empty()) {
        return lines;
    }
    std::vector<bool> used(vert0.size() / 4, false);
    for (std::size_t at = 0; at + 14 <= lines0.size(); at += 14) {
        used[static_cast<std::size_t>(field(lines0, at))] = true;
        used[static_cast<std::size_t>(field(lines0, at + 2))] = true;
    }
    // VERTEXES: the vertexes the lines use, in their order; the node builder's are gone.
    std::vector<uint8_t> expected;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i]) {
            expected.insert(expected.end(), vert0.begin() + static_cast<long>(4 * i),
                            vert0.begin() + static_cast<long>(4 * i + 4));
        }
    }
    return vert1 == expected ? "" : "VERTEXES are not the used ones";
}

bool is_marker(const std::string& n) {
    return (n.size() == 4 && n[0] == 'E' && n[2] == 'M') ||
           (n.size() == 5 && n.compare(0, 3, "MAP") == 0);
}

class FreedoomSave : public WadFolderTest {
protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        wad_session_reset();
    }
    void TearDown() override {
        wad_session_reset();
        WadFolderTest::TearDown();
    }
    // Opens the Freedoom WAD as the main WAD; false when it is not installed.
    static bool open_main(const char* wad) {
        std::string path = freedoom_path(wad);
        if (!fs::exists(path)) {
            return false;
        }
        settings.main = path;
        ::testing::internal::CaptureStdout();
        wad_merge_printed(path);
        ::testing::internal::GetCapturedStdout();
        mapid_follow_directory();
        return true;
    }
    // Loads the map named `name`, saves it to NAME.WAD and loads it again from there.
    static void save_and_reload(const std::string& name, MapSnapshot& before) {
        freedoom_map_load(name);
        before = map_snapshot();
        ::testing::internal::CaptureStdout();
        WriteStatus s = map_write_printed(name + ".WAD");
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(s.ok) << name << ": " << s.message;
        map_free();
        map_load_printed();
    }
};

}  // namespace

TEST_F(FreedoomSave, EveryMapSurvivesSaveAndReload) {
    for (const char* wad : {"freedoom1.wad", "freedoom2.wad"}) {
        SCOPED_TRACE(wad);
        wad_session_reset();
        if (!open_main(wad)) {
            GTEST_SKIP() << wad << " is not installed";
        }
        const WadRead original = wad_read_file(freedoom_path(wad));
        ASSERT_TRUE(original.valid);
        int maps = 0;
        for (int i = 0; i < static_cast<int>(original.entries.size()); ++i) {
            const std::string& name = original.entries[static_cast<std::size_t>(i)].name;
            if (!is_marker(name) || original.entries[static_cast<std::size_t>(i)].size != 0) {
                continue;
            }
            SCOPED_TRACE(name);
            ++maps;
            MapSnapshot before;
            save_and_reload(name, before);
            EXPECT_EQ(map_difference(before, map_snapshot()), "");
            EXPECT_EQ(lump_name(map_data.marker), name);
            EXPECT_EQ(map_data.marker->owner->name, name + ".WAD");
            EXPECT_EQ(saved_difference(original, i, wad_read_file(name + ".WAD")), "");
        }
        EXPECT_EQ(maps, std::string(wad) == "freedoom1.wad" ? 36 : 32);
    }
}

TEST_F(FreedoomSave, SavedMapsBuildNodes) {
    if (!open_main("freedoom2.wad")) {
        GTEST_SKIP() << "freedoom2.wad is not installed";
    }
    MapSnapshot before;
    for (const char* m : {"MAP01", "MAP02", "MAP03"}) {
        save_and_reload(m, before);
    }
    ::testing::internal::CaptureStdout();
    WadBuildResult all = wad_build_printed("ALL.WAD");
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(all.status.ok) << all.status.message;
    EXPECT_EQ(all.lump_count, 18);

    // The node builders work on copies; the map's lumps follow each marker in both files.
    fs::copy_file("MAP01.WAD", "copy01.wad");
    fs::copy_file("ALL.WAD", "copyall.wad");
    struct Build {
        std::vector<std::string> args;
        std::string output;
        std::vector<std::string> maps;
    };
    const Build builds[] = {
        {{"zdbsp", "-o", "zd01.wad", "copy01.wad"}, "zd01.wad", {"MAP01"}},
        {{"glbsp", "copy01.wad", "-o", "gl01.wad"}, "gl01.wad", {"MAP01"}},
        {{"zdbsp", "-o", "zdall.wad", "copyall.wad"}, "zdall.wad", {"MAP01", "MAP02", "MAP03"}},
        {{"glbsp", "copyall.wad", "-o", "glall.wad"}, "glall.wad", {"MAP01", "MAP02", "MAP03"}},
    };
    for (const Build& b : builds) {
        SCOPED_TRACE(b.args[0] + " to " + b.output);
        ASSERT_EQ(run_tool(b.args, "node.log"), 0) << read_text_file("node.log");
        WadRead out = wad_read_file(b.output);
        ASSERT_TRUE(out.valid);
        for (const std::string& m : b.maps) {
            int at = out.find(m);
            ASSERT_GE(at, 0) << m;
            // zdbsp writes the normal nodes into the map; glbsp writes GL_ lumps after a
            // GL_ marker of the map.
            bool zd = b.args[0] == "zdbsp";
            int nodes = zd ? out.find("NODES", at) : out.find("GL_NODES", at);
            EXPECT_GT(nodes, at) << m;
            EXPECT_GT(out.entries[static_cast<std::size_t>(nodes)].size, 0) << m;
            // The builders keep the map: the same things, sides and lines between the same
            // points (they may merge coincident vertexes and append their own).
            WadRead saved = wad_read_file(m + ".WAD");
            EXPECT_TRUE(out.lump("THINGS", at) == saved.lump("THINGS")) << m;
            EXPECT_TRUE(out.lump("SIDEDEFS", at) == saved.lump("SIDEDEFS")) << m;
            EXPECT_EQ(lines_difference(saved.lump("LINEDEFS"), saved.lump("VERTEXES"),
                                       out.lump("LINEDEFS", at), out.lump("VERTEXES", at)),
                      "")
                << m;
        }
    }
}

// Opened at each level above vanilla (the game setting), every map saves with its lumps as
// they were and a COMPLVL naming the level, and reads back at that level.
TEST_F(FreedoomSave, EveryMapSavesTheSameAtEachLevel) {
    for (FeatureLevel level : {FeatureLevel::boom, FeatureLevel::mbf, FeatureLevel::mbf21}) {
        for (const char* wad : {"freedoom1.wad", "freedoom2.wad"}) {
            SCOPED_TRACE(std::string(wad) + " at " + feature_level_name(level));
            wad_session_reset();
            settings.game = feature_level_name(level);
            if (!open_main(wad)) {
                GTEST_SKIP() << wad << " is not installed";
            }
            const WadRead original = wad_read_file(freedoom_path(wad));
            for (int i = 0; i < static_cast<int>(original.entries.size()); ++i) {
                const std::string& name = original.entries[static_cast<std::size_t>(i)].name;
                if (!is_marker(name) || original.entries[static_cast<std::size_t>(i)].size != 0) {
                    continue;
                }
                SCOPED_TRACE(name);
                MapSnapshot before;
                save_and_reload(name, before);
                EXPECT_EQ(map_difference(before, map_snapshot()), "");
                EXPECT_EQ(map_data.feature_level, level);
                const WadRead saved = wad_read_file(name + ".WAD");
                EXPECT_EQ(saved_difference(original, i, saved), "");
                const std::string text = feature_level_name(level);
                EXPECT_EQ(saved.lump("COMPLVL"), std::vector<uint8_t>(text.begin(), text.end()));
            }
        }
    }
    settings.game = "";
}
