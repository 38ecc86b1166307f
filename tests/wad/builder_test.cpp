// The combined WAD of the console's G: which lumps it gathers and in what order, positions,
// copying in pieces, open WADs refused, and failures that leave no file under the name.
#include "wad/builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/writer.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/printed.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// Since 251 is prime, the pattern repeats only every 251 bytes, and 32768 is no multiple of that
// (remainder 138), so a piece copied twice or out of place changes the bytes. Seed 1 gives 1, 8,
// 15 and so on; seeds equal modulo 251 give the same bytes.
Bytes pattern(std::size_t size, int seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        b[i] = static_cast<uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 251);
    }
    return b;
}

// A map of one line, its ten lumps distinct per `seed` so that misplaced data shows.
void add_map(WadFixture& wad, const std::string& marker, int seed) {
    wad.marker(marker)
        .lump("THINGS", things_bytes({{seed, seed, 0, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, seed, 0, 0, 0, -1}}))
        .lump("SIDEDEFS", sides_bytes({{seed, 0, "-", "-", "STARTAN3", 0}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {seed, 64}}));
    // The seed moves on with each filler lump. Starting at 100, SEGS, SSECTORS and NODES use 100
    // to 102, SECTORS stores 103, REJECT reuses 103 and BLOCKMAP gets 104.
    for (const char* n : {"SEGS", "SSECTORS", "NODES"}) {
        wad.lump(n, pattern(20, seed++));
    }
    wad.lump("SECTORS", sectors_bytes({{0, seed, "FLAT1", "FLAT2", 160, 0, 0}}));
    for (const char* n : {"REJECT", "BLOCKMAP"}) {
        wad.lump(n, pattern(20, seed++));
    }
}

// Each test starts with only doom2.wad merged as the main WAD, holding MAP01, MAP02 and PLAYPAL.
// Tests then add file WADs through merge or save_map and combine them with build.
class BuilderTest : public WadFolderTest {
protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        reset();
        WadFixture main("IWAD");
        add_map(main, "MAP01", 1);
        add_map(main, "MAP02", 50);
        main.lump("PLAYPAL", pattern(768, 3));
        main.write("doom2.wad");
        settings.main = "doom2.wad";
        merge("doom2.wad");
    }
    void TearDown() override {
        reset();
        WadFolderTest::TearDown();
    }
    // Clears the injected failures along with the session, so a test that stops early cannot make
    // the next one fail.
    void reset() {
        wad_session_reset();
        file_fail = FileFailures{};
    }
    // Discards the printed lines. GoogleTest allows one stdout capture at a time, so neither this
    // nor build or save_map may be called while another capture is running.
    static void merge(const std::string& name) {
        ::testing::internal::CaptureStdout();
        wad_merge_printed(name);
        wad_release_orphans();
        ::testing::internal::GetCapturedStdout();
    }
    static WadBuildResult build(const std::string& name, std::string* out = nullptr) {
        ::testing::internal::CaptureStdout();
        WadBuildResult r = wad_build_printed(name);
        std::string printed = ::testing::internal::GetCapturedStdout();
        if (out != nullptr) {
            *out = printed;
        }
        return r;
    }
    // Loads the numbered map from the merged directory and saves it under its own name, so 1 gives
    // MAP01.WAD. Tests don't merge the result themselves: they count on the save to leave that
    // file among the open WADs. The ASSERT ends only this helper, and the calling test goes on.
    static void save_map(int number) {
        map_free();
        mapid_from_number(static_cast<int16_t>(number));
        map_load_printed();
        ::testing::internal::CaptureStdout();
        WriteStatus s = map_write_printed(mapid_name() + ".WAD");
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(s.ok) << s.message;
    }
};

}  // namespace

TEST_F(BuilderTest, NoFileWadsGivesAnEmptyWad) {
    std::string out;
    WadBuildResult r = build("ALL.WAD", &out);
    EXPECT_TRUE(r.status.ok) << r.status.message;
    EXPECT_EQ(out, "Build WAD ALL.WAD\n");
    WadRead w = wad_read_file("ALL.WAD");
    // Twelve bytes are the header alone, with the directory offset pointing just past it. The main
    // WAD's maps and PLAYPAL are left out.
    EXPECT_EQ(w.bytes.size(), 12u);
    EXPECT_EQ(w.identification, "IWAD");
    EXPECT_EQ(w.count, 0);
    EXPECT_EQ(w.directory, 12);
}

TEST_F(BuilderTest, SavedMapsInDirectoryOrder) {
    // Saved in the other order: the combined WAD follows the directory, not the saves.
    save_map(2);
    save_map(1);
    WadBuildResult r = build("ALL.WAD");
    ASSERT_TRUE(r.status.ok) << r.status.message;
    WadRead w = wad_read_file("ALL.WAD");
    ASSERT_TRUE(w.valid);
    // Five lumps, which with the marker make the six entries a saved map contributes, hence 12 for
    // two maps. The other five lumps of the main WAD's maps must not appear.
    const std::vector<std::string> six = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                          "SECTORS"};
    std::vector<std::string> expected;
    for (const char* m : {"MAP01", "MAP02"}) {
        expected.push_back(m);
        expected.insert(expected.end(), six.begin(), six.end());
    }
    EXPECT_EQ(w.names(), expected);
    EXPECT_EQ(r.lump_count, 12);
    // Each map's lumps after its marker hold what its saved file holds; data back to back.
    int32_t running = 12;
    for (const char* m : {"MAP01", "MAP02"}) {
        WadRead saved = wad_read_file(std::string(m) + ".WAD");
        int at = w.find(m);
        for (const std::string& lump : six) {
            EXPECT_EQ(w.lump(lump, at), saved.lump(lump)) << m << " " << lump;
        }
        // The marker is empty but still takes the running offset, the same one its THINGS gets.
        // Adding the sizes of all six entries then gives the next map's start.
        EXPECT_EQ(w.entries[static_cast<std::size_t>(at)].position, running) << m;
        for (int i = at; i < at + 6; ++i) {
            running += w.entries[static_cast<std::size_t>(i)].size;
        }
    }
    EXPECT_EQ(w.directory, running);
}

TEST_F(BuilderTest, LumpsCopiedInPiecesOf32768) {
    struct Case {
        std::size_t size;
        int pieces;
    };
    // The count is the size divided by 32768, rounded up: 65536 takes exactly two pieces with no
    // empty third, 70000 takes two full ones and one of 4464 bytes, and an empty lump takes none.
    const Case cases[] = {{0, 0}, {1, 1}, {32768, 1}, {32769, 2}, {65536, 2}, {70000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes data = pattern(c.size, static_cast<int>(c.size));
        WadFixture pwad("PWAD");
        pwad.lump("BIGLUMP", data);
        std::string name = "BIG" + std::to_string(c.size) + ".WAD";
        pwad.write(name);
        // The session carries over between cases, so each merge replaces the BIGLUMP entry of the
        // one before. That is why every output holds a single BIGLUMP with the newest data.
        merge(name);
        std::string out_name = "OUT" + std::to_string(c.size) + ".WAD";
        WadBuildResult r = build(out_name);
        ASSERT_TRUE(r.status.ok) << r.status.message;
        EXPECT_EQ(r.pieces, c.pieces);
        WadRead w = wad_read_file(out_name);
        ASSERT_TRUE(w.valid);
        EXPECT_EQ(w.names(), std::vector<std::string>{"BIGLUMP"});
        EXPECT_TRUE(w.lump("BIGLUMP") == data);
    }
}

TEST_F(BuilderTest, MarkerAtPositionZeroKeptThere) {
    // The fixture writes markers at position 0, as the game's WADs do; the saved map's
    // marker (position 12) gets its running offset.
    WadFixture pwad("PWAD");
    add_map(pwad, "MAP02", 100);
    pwad.write("P.WAD");
    merge("P.WAD");
    save_map(1);
    WadBuildResult r = build("ALL.WAD");
    ASSERT_TRUE(r.status.ok) << r.status.message;
    WadRead w = wad_read_file("ALL.WAD");
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.entries[static_cast<std::size_t>(w.find("MAP01"))].position, 12);
    EXPECT_EQ(w.entries[static_cast<std::size_t>(w.find("MAP02"))].position, 0);
    // Seed 104 is what add_map reaches for BLOCKMAP from 100, so the data comes from P.WAD and not
    // from the main WAD's MAP02.
    EXPECT_EQ(w.lump("BLOCKMAP", w.find("MAP02")), pattern(20, 104));
}

TEST_F(BuilderTest, OpenWadNamesWriteNothing) {
    save_map(1);
    // The link has a name of its own but leads to the open file, so comparing names alone would
    // not refuse it.
    fs::create_symlink("MAP01.WAD", "link.wad");
    auto before = read_file_bytes("MAP01.WAD");
    for (const char* name : {"doom2.wad", "DOOM2.WAD", "map01.wad", "MAP01.WAD", "link.wad",
                             "./MAP01.WAD"}) {
        std::string out;
        WadBuildResult r = build(name, &out);
        EXPECT_FALSE(r.status.ok) << name;
        // Not even the "Build WAD" line appears, so the refusal comes before the build announces
        // itself.
        EXPECT_EQ(out, "") << name;
        EXPECT_NE(r.status.message.find("open WAD"), std::string::npos) << r.status.message;
    }
    EXPECT_EQ(read_file_bytes("MAP01.WAD"), before);
    EXPECT_EQ(read_file_bytes("doom2.wad").size(), fs::file_size("doom2.wad"));
}

TEST_F(BuilderTest, FailureLeavesNoFileUnderTheName) {
    save_map(1);
    WadFixture("PWAD").lump("OLD", Bytes{1, 2, 3}).write("ALL.WAD");   // an earlier group
    const Bytes earlier = read_file_bytes("ALL.WAD");
    // Each set moves one of the first four fields off -1, so every build fails from a single
    // injected cause; the second field is tried at both 0 and 3.
    for (FileFailures f : {FileFailures{0, -1, -1, -1, -1}, FileFailures{-1, 0, -1, -1, -1},
                           FileFailures{-1, 3, -1, -1, -1}, FileFailures{-1, -1, 0, -1, -1},
                           FileFailures{-1, -1, -1, 0, -1}}) {
        file_fail = f;
        WadBuildResult r = build("ALL.WAD");
        file_fail = FileFailures{};
        EXPECT_FALSE(r.status.ok);
        EXPECT_FALSE(r.status.message.empty());
        // The earlier file must survive byte for byte, and the temporary name beside it must be
        // gone.
        EXPECT_EQ(read_file_bytes("ALL.WAD"), earlier);
        EXPECT_FALSE(file_exists("ALL.WAD.$$$"));
    }
    // The same build succeeds once nothing is injected, so the failures left the session usable.
    // The six entries of MAP01 replace OLD.
    EXPECT_TRUE(build("ALL.WAD").status.ok);
    EXPECT_EQ(wad_read_file("ALL.WAD").count, 6);
}

TEST_F(BuilderTest, ReadOnlyTargetIsKept) {
    save_map(1);
    WadFixture("PWAD").lump("OLD", Bytes{1, 2, 3}).write("ALL.WAD");
    fs::permissions("ALL.WAD", fs::perms::owner_read);
    WadBuildResult r = build("ALL.WAD");
    EXPECT_FALSE(r.status.ok);
    EXPECT_NE(r.status.message.find("read-only"), std::string::npos) << r.status.message;
    EXPECT_EQ(wad_read_file("ALL.WAD").names(), std::vector<std::string>{"OLD"});
}

TEST_F(BuilderTest, SourceChangedOnDiskIsReportedNotCopied) {
    WadFixture pwad("PWAD");
    pwad.lump("DATA", pattern(5000, 1));
    pwad.write("P.WAD");
    merge("P.WAD");
    // The directory was taken in at the merge and still promises 5000 bytes for DATA, which a
    // 100-byte file cannot supply.
    fs::resize_file("P.WAD", 100);   // cut short behind the program's back
    WadBuildResult r = build("ALL.WAD");
    EXPECT_FALSE(r.status.ok);
    EXPECT_NE(r.status.message.find("DATA"), std::string::npos) << r.status.message;
    EXPECT_FALSE(file_exists("ALL.WAD"));
}
