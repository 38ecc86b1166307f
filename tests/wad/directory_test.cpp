// The merged directory: opening, checking and merging WADs, replacement runs, lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_id.h"
#include "support/printed.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

namespace {

// The lumps that follow a map marker, in the order add_map10 writes them. The base test compares
// the merged list against this order, so rearranging the names changes what it expects.
const char* const TEN[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                           "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
// Five names, all of them in TEN too; the marker that add_map6 writes first makes the sixth entry.
// SEGS, SSECTORS, NODES, REJECT and BLOCKMAP are absent, which lets tests see what becomes of a
// base map's lumps when the merged file has no counterpart for them.
const char* const SIX[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};

// A map marker and the ten lumps of a map of the game's WADs, each holding one byte.
void add_map10(WadFixture& wad, const std::string& marker) {
    wad.marker(marker);
    for (const char* n : TEN) {
        wad.lump(n, Bytes{1});
    }
}

// A map as the map writer saves it: marker and five lumps.
void add_map6(WadFixture& wad, const std::string& marker) {
    wad.marker(marker);
    for (const char* n : SIX) {
        // Two bytes of 2, against the single 1 of add_map10, so reading a lump tells which kind of
        // map it came from.
        wad.lump(n, Bytes{2, 2});
    }
}

// Walks the global list from its head and keeps duplicates, so comparing two results detects
// added, lost and moved entries alike.
std::vector<std::string> entry_names() {
    std::vector<std::string> names;
    for (const LumpRef* l = wad_directory.head; l != nullptr; l = l->next) {
        names.push_back(lump_name(l));
    }
    return names;
}

// A failed lookup gives "none" instead of dereferencing null, so a missing lump shows up as a
// readable mismatch with the expected path.
std::string owner_of(const LumpRef* l) {
    return l == nullptr || l->owner == nullptr ? std::string("none") : l->owner->name;
}

// The directory under test is the global wad_directory, so it is reset both before and after each
// test; otherwise the first WAD of one test would be merged on top of another test's base.
class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        wad_reset();
        dir = fixture_temp_dir();
    }
    void TearDown() override { wad_reset(); }

    // Merges and returns what it printed.
    std::string merge(const std::string& name) {
        ::testing::internal::CaptureStdout();
        // Only standard output is captured here. GoogleTest allows one capture per stream at a
        // time, so a test that already captures standard output has to call the merge function
        // directly instead of this helper.
        wad_merge_printed(name);
        return ::testing::internal::GetCapturedStdout();
    }
    // The returned path doubles as the expected owner name and as the text expected after "Open",
    // so tests keep it rather than rebuilding it.
    std::string write(const WadFixture& wad, const std::string& file) {
        return wad.write(dir + "/" + file);
    }
    // Merges base.wad, an IWAD of three ten-lump maps MAP01-MAP03; its path.
    std::string merge_three_map_base() {
        WadFixture base("IWAD");
        add_map10(base, "MAP01");
        add_map10(base, "MAP02");
        add_map10(base, "MAP03");
        std::string base_path = write(base, "base.wad");
        merge(base_path);
        return base_path;
    }

    std::string dir;
};

}  // namespace

TEST_F(DirectoryTest, SchemeFollowsE3M1Alone) {
    struct Case { std::vector<std::string> maps; int scheme; };
    // The second list has E3M1 and expects 1. The third uses the same style of names without E3M1
    // and expects 0, so the style of the names alone doesn't decide the scheme.
    const Case cases[] = {
        {{"MAP01", "MAP02", "MAP32"}, 0},
        {{"E1M1", "E2M1", "E3M1", "E3M9"}, 1},
        {{"E1M1", "E1M2", "E1M9"}, 0},
    };
    for (const Case& c : cases) {
        wad_reset();
        // Starts from the opposite of the expected value: the two three-map cases expect 0 and
        // start at 1, the four-map case expects 1 and starts at 0. A scheme left untouched
        // therefore fails in every case.
        map_id.scheme = c.maps.size() == 3 ? 1 : 0;   // the merge must set it either way
        WadFixture wad("IWAD");
        for (const auto& m : c.maps) {
            add_map10(wad, m);
        }
        std::string path = write(wad, "scheme.wad");
        EXPECT_EQ(merge(path), "Open " + path + "\n");   // the base prints its Open line only
        mapid_follow_directory();
        EXPECT_EQ(map_id.scheme, c.scheme) << c.maps.front();
    }
}

TEST_F(DirectoryTest, BaseKeepsEveryEntryInOrderWithDuplicates) {
    WadFixture wad("IWAD");
    // The two DUP lumps hold different bytes, so the lookup below proves that the first one wins:
    // it must read 1, not 2.
    wad.lump("PLAYPAL", Bytes{1}).lump("DUP", Bytes{1}).lump("DUP", Bytes{2});
    add_map10(wad, "MAP01");
    merge(write(wad, "base.wad"));
    std::vector<std::string> expected = {"PLAYPAL", "DUP", "DUP", "MAP01"};
    expected.insert(expected.end(), std::begin(TEN), std::end(TEN));
    // Fourteen entries: three loose lumps, the marker and its ten lumps. The second DUP must not
    // be folded into the first.
    EXPECT_EQ(entry_names(), expected);
    EXPECT_EQ(lump_read(lump_find(wad_directory.head, "DUP")), Bytes{1});
    EXPECT_EQ(lump_find(nullptr, "DUP"), nullptr);
    EXPECT_EQ(lump_find(wad_directory.head, "NOTHERE"), nullptr);
}

TEST_F(DirectoryTest, TenLumpMapsReplaceInPlaceWithOneUpdateLinePerMarker) {
    std::string base_path = merge_three_map_base();
    std::vector<std::string> before = entry_names();

    WadFixture file;
    add_map10(file, "MAP01");
    add_map10(file, "MAP03");
    std::string file_path = write(file, "two.wad");
    // One line for each marker and none for the ten lumps behind it, although those are replaced
    // as well.
    EXPECT_EQ(merge(file_path), "Open " + file_path + "\n   Update MAP01\n   Update MAP03\n");
    EXPECT_EQ(entry_names(), before);
    LumpRef* map01 = lump_find(wad_directory.head, "MAP01");
    LumpRef* map02 = lump_find(wad_directory.head, "MAP02");
    LumpRef* map03 = lump_find(wad_directory.head, "MAP03");
    // The search starts at the marker, not at the head, and takes the first match from there. That
    // is how the same ten names can be checked separately for each map; from the head, every
    // lookup would end in MAP01's block.
    for (const char* n : TEN) {
        EXPECT_EQ(owner_of(lump_find(map01, n)), file_path) << n;
        EXPECT_EQ(owner_of(lump_find(map02, n)), base_path) << n;
        EXPECT_EQ(owner_of(lump_find(map03, n)), file_path) << n;
    }
}

TEST_F(DirectoryTest, SavedSixLumpMapOverTenLumpMapKeepsAllItsLumpsWithItsMarker) {
    std::string base_path = merge_three_map_base();
    std::vector<std::string> before = entry_names();

    WadFixture saved;
    add_map6(saved, "MAP02");
    std::string saved_path = write(saved, "MAP02.WAD");
    // The report names the marker only, just as for a ten-lump map.
    EXPECT_EQ(merge(saved_path), "Open " + saved_path + "\n   Update MAP02\n");
    EXPECT_EQ(entry_names(), before);   // nothing added, nothing moved

    LumpRef* map02 = lump_find(wad_directory.head, "MAP02");
    for (const char* n : SIX) {
        LumpRef* l = lump_find(map02, n);
        EXPECT_EQ(owner_of(l), saved_path) << n;
        EXPECT_EQ(lump_read(l), (Bytes{2, 2})) << n;
    }
    // The node builder's lumps stay the base's; the other maps are untouched.
    EXPECT_EQ(owner_of(lump_find(map02, "SEGS")), base_path);
    // The neighbours on both sides are checked, because a replacement that matched by name from
    // the head would land in MAP01, and one that ran past the block would reach MAP03.
    for (const char* map : {"MAP01", "MAP03"}) {
        LumpRef* marker = lump_find(wad_directory.head, map);
        EXPECT_EQ(owner_of(marker), base_path);
        for (const char* n : TEN) {
            EXPECT_EQ(owner_of(lump_find(marker, n)), base_path) << map << " " << n;
        }
    }
}

TEST_F(DirectoryTest, MapLumpMissingFromTheBlockIsPutIntoTheBlock) {
    // The base's MAP02 has no SECTORS: the file's goes into MAP02's block, not MAP03's.
    WadFixture base("IWAD");
    add_map10(base, "MAP01");
    // SIDEDEFS and VERTEXES are missing along with SECTORS, so this merge has to replace two lumps
    // and insert three.
    base.marker("MAP02").lump("THINGS", Bytes{1}).lump("LINEDEFS", Bytes{1});
    add_map10(base, "MAP03");
    std::string base_path = write(base, "base.wad");
    merge(base_path);

    WadFixture saved;
    add_map6(saved, "MAP02");
    std::string saved_path = write(saved, "MAP02.WAD");
    // The three inserted lumps get no "Add" lines of their own; the marker's "Update" line covers
    // the whole block.
    EXPECT_EQ(merge(saved_path), "Open " + saved_path + "\n   Update MAP02\n");
    LumpRef* map02 = lump_find(wad_directory.head, "MAP02");
    LumpRef* map03 = lump_find(wad_directory.head, "MAP03");
    for (const char* n : SIX) {
        LumpRef* l = lump_find(map02, n);
        EXPECT_EQ(owner_of(l), saved_path) << n;
        // Found before the next map's marker.
        bool before_map03 = false;
        // The owner check alone can't show where a lump sits, since a lookup from MAP02 runs on
        // into later maps. This walk stops at MAP03's marker, so a lump placed behind it leaves
        // the flag false.
        for (const LumpRef* p = map02; p != nullptr && p != map03; p = p->next) {
            before_map03 = before_map03 || p == l;
        }
        EXPECT_TRUE(before_map03) << n;
    }
    for (const char* n : TEN) {
        EXPECT_EQ(owner_of(lump_find(map03, n)), base_path) << n;
    }
}

TEST_F(DirectoryTest, AddedMarkerBringsItsLumpsAfterIt) {
    WadFixture base("IWAD");
    add_map10(base, "MAP01");
    std::string base_path = write(base, "base.wad");
    merge(base_path);

    WadFixture file;
    add_map6(file, "E1M1");   // a map of the other game's naming
    // NEWLUMP isn't one of the map's lumps, so it ends the run behind E1M1 and is reported on a
    // line of its own.
    file.lump("NEWLUMP", Bytes{3});
    std::string file_path = write(file, "e1m1.wad");
    EXPECT_EQ(merge(file_path), "Open " + file_path + "\n   Add E1M1\n   Add NEWLUMP\n");
    LumpRef* e1m1 = lump_find(wad_directory.head, "E1M1");
    for (const char* n : SIX) {
        EXPECT_EQ(owner_of(lump_find(e1m1, n)), file_path) << n;
    }
    // MAP01 comes earlier in the list and has lumps of the same names. They must stay the base's,
    // because the file's copies belong to the E1M1 marker.
    LumpRef* map01 = lump_find(wad_directory.head, "MAP01");
    for (const char* n : TEN) {
        EXPECT_EQ(owner_of(lump_find(map01, n)), base_path) << n;
    }
    EXPECT_EQ(entry_names().back(), "NEWLUMP");
    // The tail pointer has to move with each append; a stale one would make a later append cut off
    // or misplace entries.
    EXPECT_EQ(wad_directory.tail, lump_find(wad_directory.head, "NEWLUMP"));

    // Merging it again finds the marker and replaces its block in place.
    std::size_t count = entry_names().size();
    EXPECT_EQ(merge(file_path), "Open " + file_path + "\n   Update E1M1\n   Update NEWLUMP\n");
    EXPECT_EQ(entry_names().size(), count);
}

TEST_F(DirectoryTest, LooseLumpsAddOrReplaceTheFirstOfTheirName) {
    WadFixture base("IWAD");
    add_map10(base, "MAP01");
    add_map10(base, "MAP02");
    std::string base_path = write(base, "base.wad");
    merge(base_path);

    WadFixture file;
    // No marker precedes this THINGS, so it belongs to no map and is matched by name over the
    // whole directory. The first match is MAP01's, and MAP02's stays as it was.
    file.lump("THINGS", Bytes{9}).lump("DEMO9", Bytes{9});
    std::string file_path = write(file, "loose.wad");
    EXPECT_EQ(merge(file_path), "Open " + file_path + "\n   Update THINGS\n   Add DEMO9\n");
    EXPECT_EQ(owner_of(lump_find(lump_find(wad_directory.head, "MAP01"), "THINGS")), file_path);
    EXPECT_EQ(owner_of(lump_find(lump_find(wad_directory.head, "MAP02"), "THINGS")), base_path);
    EXPECT_EQ(entry_names().back(), "DEMO9");
}

TEST_F(DirectoryTest, RecordsAreReusedByNameExceptTheBaseAndOrphansAreReleased) {
    WadFixture base("IWAD");
    base.lump("A", Bytes{1}).lump("B", Bytes{1});
    std::string base_path = write(base, "base.wad");
    merge(base_path);

    WadFixture one;
    one.lump("A", Bytes{2});
    std::string one_path = write(one, "one.wad");
    merge(one_path);
    // Same file again: its record is reused.
    EXPECT_EQ(merge(one_path), "Open " + one_path + "\n   Update A\n");
    // The base's own name merged as a file WAD gets a record of its own.
    merge(base_path);
    std::vector<std::string> names;
    // Four merges leave three records, listed in the order they were first made: the repeated
    // one.wad adds none, while base.wad appears twice.
    for (const WadFile* w = wad_directory.wads; w != nullptr; w = w->next) {
        names.push_back(w->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{base_path, one_path, base_path}));

    // The second record of base.wad now provides both lumps: base and one.wad are orphans.
    wad_release_orphans();
    ASSERT_NE(wad_directory.wads, nullptr);
    EXPECT_EQ(wad_directory.wads->name, base_path);
    EXPECT_EQ(wad_directory.wads->next, nullptr);
    // Reads 1 from the second base.wad record, not the 2 of one.wad, which shows that the
    // surviving entries still work after the orphans are gone.
    EXPECT_EQ(lump_read(lump_find(wad_directory.head, "A")), Bytes{1});
}

TEST_F(DirectoryTest, MissingFileChangesNothing) {
    std::string missing = dir + "/missing.wad";
    EXPECT_EQ(merge(missing), missing + " no exist\n");
    EXPECT_EQ(wad_directory.wads, nullptr);
    EXPECT_FALSE(wad_directory.base_merged);
    // The first file that exists becomes the base.
    WadFixture file;
    file.lump("X", Bytes{1});
    std::string path = write(file, "first.wad");
    // No "Add X" line follows, which shows that this file was taken as the base: the failed
    // attempt before it did not use up that role.
    EXPECT_EQ(merge(path), "Open " + path + "\n");
}

TEST_F(DirectoryTest, ManyLumpsAndFullSizesAreRead) {
    WadFixture wad("IWAD");
    for (int i = 0; i < 5000; ++i) {
        // The byte is the index modulo 256, so L4999 holds 135.
        wad.lump("L" + std::to_string(i), Bytes{static_cast<uint8_t>(i)});
    }
    wad.lump("BIG", Bytes(70000, 7));   // more than a 16-bit byte count
    merge(write(wad, "many.wad"));
    EXPECT_EQ(entry_names().size(), 5001u);
    EXPECT_EQ(lump_read(lump_find(wad_directory.head, "L4999")), Bytes{static_cast<uint8_t>(4999)});
    // A size cut to 16 bits would give 4464 here.
    EXPECT_EQ(lump_read(lump_find(wad_directory.head, "BIG")).size(), 70000u);
}

TEST_F(DirectoryTest, MarkersMayLieAnywhereAndLumpsMayEndAtTheEndOfTheFile) {
    Bytes b;
    b.insert(b.end(), {'P', 'W', 'A', 'D'});
    // Two entries starting at offset 12, right behind the header. At 16 bytes each they end at 44,
    // where DATA's four bytes begin, and the file ends at 48.
    put32(b, 2);
    put32(b, 12);
    // Directory first, then one lump ending exactly at the end of the file.
    put32(b, -12345); put32(b, 0); put_name(b, "MARK");
    put32(b, 44); put32(b, 4); put_name(b, "DATA");
    b.insert(b.end(), {1, 2, 3, 4});
    std::string path = dir + "/edge.wad";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    merge(path);
    EXPECT_EQ(lump_read(lump_find(wad_directory.head, "DATA")), (Bytes{1, 2, 3, 4}));
    // MARK has size 0, so its position of -12345 is accepted and reading it gives no bytes.
    EXPECT_TRUE(lump_read(lump_find(wad_directory.head, "MARK")).empty());
}

// Each malformed header or directory is refused with one line on standard error naming the
// file and the fault, and changes nothing: a WAD merged before under the same name still
// reads as it did.
TEST_F(DirectoryTest, MalformedWadsAreRefused) {
    struct Case { const char* what; Bytes bytes; const char* fault; };
    using Entries = std::vector<std::pair<int64_t, int64_t>>;   // position, size
    // Count and offset go into the header as given, whatever entries really follow, so a case can
    // make them disagree. The pad adds zero bytes that serve as lump data.
    auto wad = [](const char* id, int64_t count, int64_t offset, Entries entries,
                  std::size_t pad) {
        Bytes b(id, id + 4);
        put32(b, count);
        put32(b, offset);
        for (auto [pos, size] : entries) {
            put32(b, pos);
            put32(b, size);
            put_name(b, "L");
        }
        b.resize(b.size() + pad, 0);
        return b;
    };
    // Several cases catch arithmetic done too narrowly. 0x10000001 entries of 16 bytes are
    // 0x100000010 bytes, which cut to 32 bits is 16 and would fit the one entry present. Position
    // -4 with size 4 ends at 0, so checking the end alone would pass it. 0x7FFFFFF0 twice sums to
    // -32 in signed 32 bits. "Data past end" misses by one byte: 28 + 5 is 33 in a file of 32.
    const Case cases[] = {
        {"short header", Bytes{'P', 'W', 'A', 'D', 1, 0}, "too short"},
        {"identification", wad("ZWAD", 0, 12, {}, 0), "identification"},
        {"negative count", wad("PWAD", -1, 12, {}, 0), "negative lump count"},
        {"directory past end", wad("PWAD", 2, 12, {{0, 0}}, 0), "directory does not lie"},
        {"directory offset negative", wad("PWAD", 0, -4, {}, 0), "directory does not lie"},
        {"count wraps 32 bits", wad("PWAD", 0x10000001, 12, {{0, 0}}, 0), "directory does not lie"},
        {"negative size", wad("IWAD", 1, 12, {{0, -1}}, 0), "negative size"},
        {"data past end", wad("IWAD", 1, 12, {{28, 5}}, 4), "does not lie inside"},
        {"negative position", wad("IWAD", 1, 12, {{-4, 4}}, 4), "does not lie inside"},
        {"sum overflows", wad("IWAD", 1, 12, {{0x7FFFFFF0, 0x7FFFFFF0}}, 4), "does not lie inside"},
    };
    WadFixture base("IWAD");
    base.lump("PLAYPAL", Bytes{1});
    merge(write(base, "base.wad"));
    WadFixture good("PWAD");
    good.lump("GOOD", Bytes{7, 8});
    const std::string path = write(good, "bad.wad");
    merge(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file under the name, as a save puts one there; the merged one stays open.
        std::remove(path.c_str());
        // Opening with "wb" without the removal before it would truncate the very file that GOOD
        // is still read from, and the last check of the loop would then fail.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        // Called directly rather than through merge(), because both streams are already being
        // captured here.
        EXPECT_EQ(wad_merge_printed(path).outcome, WadMergeOutcome::DAMAGED);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Open " + path + "\n");
        const std::string err = ::testing::internal::GetCapturedStderr();
        // rfind with position 0 can only match at the start, so this tests that the line begins
        // with the path.
        EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        // Repeated after each refusal, so a case that damages the earlier merge is caught under
        // its own trace name.
        EXPECT_EQ(lump_read(lump_find(wad_directory.head, "GOOD")), (std::vector<uint8_t>{7, 8}));
    }
}

// The merge prints nothing itself: every line comes back in its report, in order and on the
// stream the console prints it on, and the status carries the failure's line.
TEST_F(DirectoryTest, MergeReportsItsLinesAndPrintsNone) {
    WadFixture base("IWAD");
    base.lump("SHARED", Bytes{1});
    // A base has to be in place first: a base merge reports its "Open" line only, so the "Update"
    // and "Add" lines expected below need a second WAD.
    merge(write(base, "base.wad"));
    WadFixture extra("PWAD");
    extra.lump("SHARED", Bytes{2});
    extra.lump("NEW", Bytes{3});
    const std::string good = write(extra, "extra.wad");
    const std::string bad = dir + "/short.wad";
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    // Four bytes hold the identification but not the count and offset, so the header is too short.
    std::fputs("PWAD", f);
    std::fclose(f);
    const std::string absent = dir + "/absent.wad";

    struct Case {
        std::string name;
        WadMergeOutcome outcome;
        // An empty text means that only the stream is compared, not the wording.
        std::vector<std::pair<bool, std::string>> lines;   // (standard error, text)
    };
    const std::vector<Case> cases = {
        {good, WadMergeOutcome::MERGED,
         {{false, "Open " + good}, {false, "   Update SHARED"}, {false, "   Add NEW"}}},
        {absent, WadMergeOutcome::MISSING, {{false, absent + " no exist"}}},
        {bad, WadMergeOutcome::DAMAGED, {{false, "Open " + bad}, {true, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        // wad_merge rather than wad_merge_printed: the lines must come back in the result while
        // both captured streams stay empty.
        const WadMergeResult r = wad_merge(c.name);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.status.ok, c.outcome == WadMergeOutcome::MERGED);
        // Has to stop the test on a mismatch, since the loop below indexes the report by the
        // expected count and back() needs at least one line.
        ASSERT_EQ(r.report.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(r.report[i].error, c.lines[i].first) << i;
            if (!c.lines[i].second.empty()) {
                EXPECT_EQ(r.report[i].text, c.lines[i].second) << i;
            }
        }
        if (!r.status.ok) {
            // The failure's line is the report's last, word for word.
            EXPECT_EQ(r.status.message, r.report.back().text);
        }
    }
    // Merges the damaged file again to check what the table left open: its last line starts with
    // the path of the file.
    const WadMergeResult damaged = wad_merge(bad);
    ASSERT_FALSE(damaged.report.empty());
    EXPECT_EQ(damaged.report.back().text.rfind(bad + ": ", 0), 0u) << damaged.report.back().text;
}
