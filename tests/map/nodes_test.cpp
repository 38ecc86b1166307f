// The node builder step on small fixture files: the read-back check of a builder's output,
// builders that fail, hang, write rubbish or are missing (the file stays as it was), the
// caller's watch around the run, the real zdbsp and glbsp on a file of two maps and another
// lump, another save landing while the builder runs, and a copy that cannot be removed.
#include "map/nodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "shell/settings.h"
#include "support/printed.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

namespace {

// A square room with a player start, under `marker`.
WadFixture& square_map(WadFixture& wad, const std::string& marker, int size = 256) {
    // The start stands at the room's centre, so it lies inside for any size: 256 puts it at (128,
    // 128), the same thing that the hand-made result in the first test holds.
    return add_square_map(wad, marker, things_bytes({{size / 2, size / 2, 90, 1, 7}}), 0, 0,
                          size);
}

class NodesTest : public ::testing::Test {
   protected:
    void SetUp() override {
        settings = {};
        dir = fixture_temp_dir();
    }
    void TearDown() override {
        settings = {};
        file_fail = {};
        fs::remove_all(dir);
    }
    // The files in the test's folder: a failed build leaves no temporary behind.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
};

}  // namespace

// Calls nodes_check directly on bytes in memory, so no builder runs here. An empty string means
// the result is accepted; otherwise the string names the first thing found wrong.
TEST_F(NodesTest, CheckTakesABuildersOutputAndRefusesWhatLosesTheMap) {
    WadFixture saved("IWAD");
    // The lump after the map stands for the rest of the file, which the builder has to carry over.
    square_map(saved, "MAP01").lump("COLORMAP", Bytes(64, 7));
    const Bytes before = saved.bytes();

    // As zdbsp writes it: vertexes renumbered in the order the lines use them, one added
    // for a seg, the node lumps in the game's order.
    auto built = [](bool with_segs, int moved_x, const std::string& other) {
        WadFixture w("IWAD");
        w.marker("MAP01")
            .lump("THINGS", things_bytes({{128, 128, 90, 1, 7}}))
            .lump("LINEDEFS", lines_bytes({{3, 2, 1, 0, 0, 0, -1},
                                           {2, 1, 1, 0, 0, 1, -1},
                                           {1, 0, 1, 0, 0, 2, -1},
                                           {0, 3, 1, 0, 0, 3, -1}}))
            .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                           {0, 0, "-", "-", "STARTAN3", 0},
                                           {0, 0, "-", "-", "STARTAN3", 0},
                                           {0, 0, "-", "-", "STARTAN3", 0}}))
            .lump("VERTEXES",
                  vertexes_bytes({{256, 0}, {256, 256}, {0, 256}, {moved_x, 0}, {128, 0}}));
        if (with_segs) {
            w.lump("SEGS", Bytes(48, 1));
        }
        w.lump("SSECTORS", Bytes(4, 1))
            .lump("NODES", {})
            .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}))
            .lump("REJECT", Bytes(1, 0))
            .lump("BLOCKMAP", Bytes(20, 0))
            .lump(other, Bytes(64, 7));
        return w.bytes();
    };
    // Each case after the first spoils one thing. The last is cut off after 8 bytes, before the
    // 12-byte WAD header is complete.
    struct Case {
        Bytes after;
        std::string fault;
    } cases[] = {
        {built(true, 0, "COLORMAP"), ""},
        {built(false, 0, "COLORMAP"), "the result's MAP01 has no SEGS"},
        {built(true, 8, "COLORMAP"), "the builder changed MAP01's line 0"},
        {built(true, 0, "PLAYPAL"), "the result lost COLORMAP"},
        {Bytes{'P', 'W', 'A', 'D', 1, 0, 0, 0}, "the result is no WAD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nodes_check(before, c.after, "MAP01"), c.fault);
    }
    EXPECT_EQ(nodes_check(before, built(true, 0, "COLORMAP"), "MAP02"),
              "the result does not hold MAP02");
}

// A boom map's lines name vertexes past 32767: the check reads them unsigned and still
// finds a line the builder moved.
TEST_F(NodesTest, CheckComparesLinesWhoseVertexesPassSignedNumbers) {
    auto map = [](int moved_x, bool node_lumps) {
        Bytes vertexes;
        for (int i = 0; i < 40002; ++i) {
            put16(vertexes, i == 40001 ? moved_x : i % 1000);
            put16(vertexes, i / 1000);
        }
        WadFixture w("PWAD");
        w.marker("MAP01")
            .lump("THINGS", things_bytes({{0, 0, 90, 1, 7}}))
            .lump("LINEDEFS", lines_bytes({{40000, 40001, 1, 0, 0, 0, -1}}))
            .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0}}));
        if (node_lumps) {
            w.lump("VERTEXES", vertexes)
                .lump("SEGS", Bytes(12, 1))
                .lump("SSECTORS", Bytes(4, 1))
                .lump("NODES", {})
                .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}))
                .lump("REJECT", Bytes(1, 0))
                .lump("BLOCKMAP", Bytes(20, 0));
        } else {
            w.lump("VERTEXES", vertexes)
                .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
        }
        return w.bytes();
    };
    const Bytes before = map(1, false);
    EXPECT_EQ(nodes_check(before, map(1, true), "MAP01"), "");
    EXPECT_EQ(nodes_check(before, map(9, true), "MAP01"), "the builder changed MAP01's line 0");
}

TEST_F(NodesTest, FailingHangingAndRubbishBuildersLeaveTheFileAsItWas) {
    WadFixture saved("IWAD");
    const std::string path = square_map(saved, "MAP01").write(dir + "/MAP01.WAD");
    const Bytes original = read_file_bytes(path);
    const std::string tools = fixture_temp_dir();
    struct Case {
        std::string body;
        int seconds;
        std::string message;
        std::string last_line;
    } cases[] = {
        {"echo reading MAP01\necho 'Error: bad map' >&2\nexit 2\n", 60, "failed (exit 2)",
         "Error: bad map"},
        {"echo stuck\nsleep 30\n", 1, "took more than 1 s", "stuck"},
        // Exit 0 with rubbish where the WAD should be: the check refuses it.
        {"while [ \"$1\" != -o ]; do shift; done\necho rubbish > \"$2\"\necho done\n", 60,
         "the result is no WAD", "done"},
        {"kill -9 $$\n", 60, "was killed by signal 9", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        settings.nodebuilder = stand_in(tools, "zdbsp" + std::to_string(n++), c.body);
        settings.nodetime = static_cast<int16_t>(c.seconds);
        const NodesResult r = nodes_build_printed(path, "MAP01");
        EXPECT_EQ(r.outcome, NodesOutcome::FAILED) << c.body;
        EXPECT_NE(r.status.message.find(c.message), std::string::npos) << r.status.message;
        const std::vector<std::string> last = process_last_lines(r.output, 1, 80);
        EXPECT_EQ(last.empty() ? std::string() : last.back(), c.last_line) << c.body;
        EXPECT_TRUE(read_file_bytes(path) == original) << c.body;
        EXPECT_EQ(files(), std::vector<std::string>{"MAP01.WAD"}) << c.body;
    }
    fs::remove_all(tools);
}

TEST_F(NodesTest, MissingBuilderAndNoneChangeNothing) {
    WadFixture saved("IWAD");
    const std::string path = square_map(saved, "MAP01").write(dir + "/MAP01.WAD");
    const Bytes original = read_file_bytes(path);
    settings.nodebuilder = "plotwerk-no-such-builder";
    NodesResult r = nodes_build_printed(path, "MAP01");
    EXPECT_EQ(r.outcome, NodesOutcome::MISSING);
    EXPECT_EQ(r.status.message, "plotwerk-no-such-builder not found");
    settings.nodebuilder = "NONE";
    r = nodes_build_printed(path, "MAP01");
    EXPECT_EQ(r.outcome, NodesOutcome::SKIPPED);
    EXPECT_TRUE(read_file_bytes(path) == original);
    EXPECT_EQ(files(), std::vector<std::string>{"MAP01.WAD"});
}

// What the caller sees of a run: `start` once, just before the builder starts and never
// when no builder runs, and a poll that says stop ends the builder with the file as it was.
TEST_F(NodesTest, TheWatchSeesTheBuilderStartAndStopsIt) {
    WadFixture saved("IWAD");
    const std::string path = square_map(saved, "MAP01").write(dir + "/MAP01.WAD");
    const Bytes original = read_file_bytes(path);
    const std::string tools = fixture_temp_dir();
    struct Seen {
        std::string ran;                // the file the builder makes first thing
        int starts = 0;                 // calls of the watch's start
        bool ran_before_start = false;  // the builder had run when start was called
    } seen{tools + "/ran"};
    NodesWatch watch;
    watch.start = [](void* context) {
        Seen& s = *static_cast<Seen*>(context);
        ++s.starts;
        s.ran_before_start = fs::exists(s.ran);
    };
    // Stops the builder once it has shown that it runs.
    watch.poll = [](void* context) { return !fs::exists(static_cast<Seen*>(context)->ran); };
    watch.context = &seen;

    for (const char* setting : {"none", "plotwerk-no-such-builder"}) {
        settings.nodebuilder = setting;
        nodes_build_printed(path, "MAP01", watch);
    }
    EXPECT_EQ(seen.starts, 0);

    settings.nodebuilder =
        stand_in(tools, "zdbsp-waits", "touch '" + seen.ran + "'\nexec sleep 300\n");
    const NodesResult r = nodes_build_printed(path, "MAP01", watch);
    EXPECT_EQ(seen.starts, 1);
    EXPECT_FALSE(seen.ran_before_start);
    EXPECT_EQ(r.outcome, NodesOutcome::CANCELLED);
    EXPECT_EQ(r.status.message, settings.nodebuilder + " stopped by the close button");
    EXPECT_TRUE(read_file_bytes(path) == original);
    EXPECT_EQ(files(), std::vector<std::string>{"MAP01.WAD"});
    fs::remove_all(tools);
}

TEST_F(NodesTest, RealBuildersAddNodesToOneMapAndKeepTheRest) {
    for (const char* builder : {"zdbsp", "glbsp"}) {
        if (process_find(builder).empty()) {
            GTEST_SKIP() << builder << " is not installed";
        }
        WadFixture saved("PWAD");
        square_map(saved, "MAP01");
        saved.lump("DEHACKED", Bytes{'P', 'a', 't', 'c', 'h'});
        square_map(saved, "MAP02", 512);
        const std::string path = saved.write(dir + "/TWO.WAD");
        const WadRead original = wad_read_file(path);
        settings.nodebuilder = builder;
        const NodesResult r = nodes_build_printed(path, "MAP02");
        ASSERT_EQ(r.outcome, NodesOutcome::BUILT) << builder << ": " << r.status.message;
        const WadRead wad = wad_read_file(path);
        ASSERT_TRUE(wad.valid);
        const int map02 = wad.find("MAP02");
        ASSERT_GE(map02, 0);
        for (const char* lump : {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"}) {
            EXPECT_GE(wad.find(lump, map02), 0) << builder << " " << lump;
        }
        EXPECT_TRUE(wad.lump("DEHACKED") == original.lump("DEHACKED")) << builder;
        for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
            EXPECT_TRUE(wad.lump(lump) == original.lump(lump)) << builder << " MAP01 " << lump;
        }
        if (std::string(builder) == "zdbsp") {
            // Restricted to the saved map: MAP01 gets no nodes of its own.
            EXPECT_EQ(wad.find("SEGS", 0), wad.find("SEGS", map02));
        }
        EXPECT_EQ(files(), std::vector<std::string>{"TWO.WAD"}) << builder;
        fs::remove(path);
    }
}

// Another program's save lands while the builder runs: the result (the older map with its
// nodes) is dropped and the newer file stays. A save that holds the lock when the result is
// ready keeps it out too.
TEST_F(NodesTest, AResultNeverReplacesASaveThatCameWhileItWasBuilt) {
    if (process_find("zdbsp").empty()) {
        GTEST_SKIP() << "zdbsp is not installed";
    }
    WadFixture saved("IWAD");
    const std::string path = square_map(saved, "MAP01").write(dir + "/MAP01.WAD");
    const std::string tools = fixture_temp_dir();
    WadFixture newer("IWAD");
    const std::string other = square_map(newer, "MAP01", 512).write(tools + "/NEWER.WAD");
    // What a save does at its end: its own file renamed over the target.
    settings.nodebuilder = stand_in(tools, "zdbsp-meanwhile",
                                    "cp '" + other + "' '" + path + ".other'\n" + "mv '" + path +
                                        ".other' '" + path + "'\nexec zdbsp \"$@\"\n");
    NodesResult r = nodes_build_printed(path, "MAP01");
    EXPECT_EQ(r.outcome, NodesOutcome::FAILED);
    EXPECT_EQ(r.status.message, "another program saved " + path + " while the nodes were built");
    EXPECT_TRUE(read_file_bytes(path) == newer.bytes());
    EXPECT_EQ(files(), std::vector<std::string>{"MAP01.WAD"});

    settings.nodebuilder = "zdbsp";
    file_fail.lock = 0;
    r = nodes_build_printed(path, "MAP01");
    EXPECT_EQ(r.outcome, NodesOutcome::FAILED);
    EXPECT_EQ(r.status.message, path + " is being saved by another program");
    EXPECT_TRUE(read_file_bytes(path) == newer.bytes());
    EXPECT_EQ(files(), std::vector<std::string>{"MAP01.WAD"});
    fs::remove_all(tools);
}

// The builder's copy cannot be removed: the console line and, when the step failed, its
// message name the file that is left.
TEST_F(NodesTest, ACopyLeftBehindIsNamed) {
    WadFixture saved("IWAD");
    const std::string path = square_map(saved, "MAP01").write(dir + "/MAP01.WAD");
    const std::string tools = fixture_temp_dir();
    std::vector<std::string> builders = {stand_in(tools, "zdbsp-fails", "exit 2\n")};
    if (!process_find("zdbsp").empty()) {
        builders.push_back("zdbsp");
    }
    for (const std::string& builder : builders) {
        SCOPED_TRACE(builder);
        settings.nodebuilder = builder;
        file_fail.remove = 0;   // the step's first removal: the copy, once the builder ended
        ::testing::internal::CaptureStderr();
        const NodesResult r = nodes_build_printed(path, "MAP01");
        const std::string err = ::testing::internal::GetCapturedStderr();
        file_fail = {};
        std::vector<std::string> left = files();
        std::erase(left, "MAP01.WAD");
        ASSERT_EQ(left.size(), 1u);
        const std::string copy = dir + "/" + left[0];
        EXPECT_EQ(left[0].rfind("MAP01.WAD." + std::to_string(::getpid()) + ".", 0), 0u);
        EXPECT_NE(err.find("nodes: cannot remove " + copy + "\n"), std::string::npos) << err;
        if (builder == "zdbsp") {
            EXPECT_EQ(r.outcome, NodesOutcome::BUILT);
        } else {
            EXPECT_EQ(r.status.message, settings.nodebuilder + " failed (exit 2); cannot remove " + copy);
        }
        fs::remove(copy);
    }
    fs::remove_all(tools);
}
