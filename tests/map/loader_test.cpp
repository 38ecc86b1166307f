// The map loader: records, vertex compaction, the bounding box, repaired references and
// the limits of the format; every map of Freedoom as real data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "map/map_data.h"
#include "map/map_id.h"
#include "support/printed.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

namespace {

// Record i is the point (i, -i), so a test can tell from the x of a kept vertex which record of
// the lump it was, even after the loader has renumbered it.
Bytes n_vertexes(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) {
        put16(b, i);
        put16(b, -i);
    }
    return b;
}

Bytes text_bytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

// The loader works on global state: the merged directory, map_id and map_data. The fixture clears
// all three around each test, and tests that load more than one WAD call SetUp() again between
// loads, so that nothing merged or loaded earlier can be found by the next load.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        wad_reset();
        map_free();
        // Gives the bounding box its defaults as well. A load that keeps no vertexes leaves the
        // box as it was, so an old one would otherwise show through.
        map_data = {};
        map_id = {};
        dir = fixture_temp_dir();
    }
    void TearDown() override {
        map_free();
        map_data = {};
        wad_reset();
        map_id = {};
    }
    // Merges `wad` as the base and loads the map numbered `n`.
    Status load(const WadFixture& wad, int16_t n) {
        ::testing::internal::CaptureStdout();
        // The merge prints an "Open" line, which is captured to keep the test log readable. The
        // capture ends before the map is loaded, so what map_load_printed() prints is not
        // swallowed here.
        wad_merge_printed(wad.write(dir + "/map.wad"));
        ::testing::internal::GetCapturedStdout();
        // map_load_printed() takes no argument and loads the map that map_id names, so the number
        // has to be set first. After SetUp() the scheme is the MAPxy one: 1 gives MAP01.
        mapid_from_number(n);
        return map_load_printed();
    }
    std::string dir;
};

}  // namespace

// Each record holds values that differ from field to field, several of them negative, so a field
// read from the wrong offset or without its sign shows up as a wrong number.
TEST_F(LoaderTest, RecordsLoadFieldForFieldAndTheWholeFlagsWordSurvives) {
    WadFixture wad("IWAD");
    wad.marker("MAP01")
        .lump("THINGS", things_bytes({{-5, 7, 90, 3004, 0x0107}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 0xFF01, 11, 5, 0, -1}, {1, 0, 0x0100, 0, 0, 1, 0}}))
        .lump("SIDEDEFS", sides_bytes({{3, -4, "UPPERTEX", "LOW", "-", 0},
                                       {0, 0, "-", "-", "MIDDLE", 0}}))
        .lump("VERTEXES", vertexes_bytes({{-64, 128}, {256, -32}}))
        .lump("SECTORS", sectors_bytes({{-8, 200, "FLOOR4_8", "CEIL3_5", 160, 9, 4}}));
    load(wad, 1);
    ASSERT_EQ(map_thing_count(), 1);
    EXPECT_EQ(map_data.things[0].x, -5);
    EXPECT_EQ(map_data.things[0].angle, 90);
    EXPECT_EQ(map_data.things[0].type, 3004);
    EXPECT_EQ(map_data.things[0].flags, 0x0107);
    ASSERT_EQ(map_line_count(), 2);
    EXPECT_EQ(map_data.lines[0].flags, 0xFF01);   // the high byte is kept
    EXPECT_EQ(map_data.lines[1].flags, 0x0100);   // bit 8 survives a load
    EXPECT_EQ(map_data.lines[0].type, 11);
    EXPECT_EQ(map_data.lines[0].tag, 5);
    EXPECT_EQ(map_data.lines[0].side1, 0);
    EXPECT_EQ(map_data.lines[0].side2, -1);
    ASSERT_EQ(map_side_count(), 2);
    EXPECT_EQ(map_data.sides[0].y_offset, -4);
    // A name of eight characters fills its field in the lump with no zero after it, so the length
    // is given here. The shorter names below are read up to their zero.
    EXPECT_EQ(std::string(map_data.sides[0].upper_texture, 8), "UPPERTEX");
    EXPECT_EQ(std::string(map_data.sides[1].middle_texture), "MIDDLE");
    ASSERT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_data.sectors[0].floor_height, -8);
    EXPECT_EQ(std::string(map_data.sectors[0].ceil_texture), "CEIL3_5");
    EXPECT_EQ(map_data.sectors[0].light, 160);
    EXPECT_EQ(map_data.sectors[0].tag, 4);
    // The box spans (-64, 128) and (256, -32), and each edge comes from a different coordinate, so
    // mixing up x and y or min and max would fail one of the four checks.
    EXPECT_EQ(map_data.min_x, -64);
    EXPECT_EQ(map_data.max_x, 256);
    EXPECT_EQ(map_data.min_y, -32);
    EXPECT_EQ(map_data.max_y, 128);
    EXPECT_EQ(lump_name(map_data.marker), "MAP01");
}

TEST_F(LoaderTest, OnlyVertexesThatLinesUseAreKeptAndLinesRenumbered) {
    // 900 vertexes, lines over the first 820 (the node builder's come after).
    WadFixture tail("IWAD");
    Bytes lines;
    // 410 lines join the pairs 0-1, 2-3 and so on up to 818-819. Each of the first 820 vertexes is
    // used once and the last 80 by no line.
    for (int i = 0; i < 820; i += 2) {
        put16(lines, i); put16(lines, i + 1); put16(lines, 0); put16(lines, 0); put16(lines, 0);
        put16(lines, -1); put16(lines, -1);
    }
    tail.marker("MAP01").lump("LINEDEFS", lines).lump("VERTEXES", n_vertexes(900));
    load(tail, 1);
    EXPECT_EQ(map_vertex_count(), 820);
    // The unused vertexes all lie at the end, so no number shifts: the last line still ends at
    // 819.
    EXPECT_EQ(map_data.lines[409].vertex2, 819);

    // An unused vertex in the middle: later numbers drop by one, points stay the same.
    SetUp();
    WadFixture middle("IWAD");
    middle.marker("MAP01")
        .lump("LINEDEFS", lines_bytes({{0, 2, 0, 0, 0, -1, -1}, {3, 2, 0, 0, 0, -1, -1}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {500, 500}, {10, 0}, {10, 10}}));
    load(middle, 1);
    ASSERT_EQ(map_vertex_count(), 3);
    EXPECT_EQ(map_data.lines[0].vertex2, 1);
    EXPECT_EQ(map_data.lines[1].vertex1, 2);
    EXPECT_EQ(map_data.vertexes[map_data.lines[1].vertex1].y, 10);
    EXPECT_EQ(map_data.max_x, 10);   // the unused vertex does not widen the box
}

TEST_F(LoaderTest, LumpsAreSearchedForwardFromTheMarker) {
    WadFixture wad("IWAD");
    wad.marker("MAP01").lump("SECTORS", sectors_bytes({{0, 8, "A", "B", 1, 0, 0}}));
    wad.marker("MAP02")
        .lump("THINGS", things_bytes({{1, 1, 0, 1, 7}, {2, 2, 0, 2, 7}}))
        .lump("SECTORS", sectors_bytes({{0, 8, "C", "D", 1, 0, 0}, {0, 8, "E", "F", 1, 0, 0}}));
    // Values no computed box would have here, set after SetUp() so that they are still in place
    // when the load runs. They show whether the load writes to the box.
    map_data.min_x = 11;
    map_data.max_y = -11;
    load(wad, 1);
    EXPECT_EQ(map_thing_count(), 2);     // MAP01 has none of its own: MAP02's are taken
    // The search stops at the first match after the marker, so MAP01's own single sector is taken
    // and not the two of MAP02.
    EXPECT_EQ(map_sector_count(), 1);
    EXPECT_EQ(map_vertex_count(), 0);    // no lines, no vertexes
    EXPECT_EQ(map_data.min_x, 11);       // and the box as it was
    EXPECT_EQ(map_data.max_y, -11);
}

TEST_F(LoaderTest, MapNamesFollowTheScheme) {
    WadFixture wad("IWAD");
    wad.marker("E1M1").marker("E2M4").marker("E3M1");
    ::testing::internal::CaptureStdout();
    wad_merge_printed(wad.write(dir + "/e.wad"));
    ::testing::internal::GetCapturedStdout();
    // The scheme must be settled from the merged directory before a number is turned into a name.
    // Under scheme 1 the tens digit is the episode, so 24 is E2M4; under scheme 0 it would be
    // MAP24.
    mapid_follow_directory();
    ASSERT_EQ(map_id.scheme, 1);
    mapid_from_number(24);
    EXPECT_EQ(mapid_name(), "E2M4");
    map_load_printed();
    EXPECT_EQ(lump_name(map_data.marker), "E2M4");
    // The name is formed from the fields of map_id at the time of the call, so changing them is
    // enough and no MAP07 has to exist in the directory.
    map_id.scheme = 0;
    map_id.episode = 0;
    map_id.map = 7;
    EXPECT_EQ(mapid_name(), "MAP07");
}

TEST_F(LoaderTest, BadReferencesAreRepairedWithOneLineEach) {
    WadFixture wad("IWAD");
    wad.marker("MAP01")
        .lump("LINEDEFS", lines_bytes({
                              {0, 1, 0, 0, 0, 0, 7},     // side 7 of 2: none
                              {-1, 1, 0, 0, 0, 0, -1},   // vertex 65535 of 3: dropped
                              {1, 3, 0, 0, 0, -2, 1},    // vertex 3 of 3: dropped
                              {2, 1, 0, 0, 0, -5, 1},    // side 65531 of 2: none
                          }))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "-", 0}, {0, 0, "-", "-", "-", 4}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {8, 0}, {8, 8}}))
        .lump("SECTORS", sectors_bytes({{0, 8, "A", "B", 1, 0, 0}}));
    ::testing::internal::CaptureStderr();
    load(wad, 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(map_line_count(), 2);
    EXPECT_EQ(map_data.lines[0].side2, -1);
    EXPECT_EQ(map_data.lines[1].side1, -1);
    EXPECT_EQ(map_data.lines[1].side2, 1);
    // A side with a bad sector stays in the list with no sector. Removing it would shift the side
    // numbers that lines refer to.
    EXPECT_EQ(map_data.sides[1].sector, -1);
    // The two remaining lines use vertexes 0, 1 and 2, 1, so all three are kept.
    EXPECT_EQ(map_vertex_count(), 3);
    EXPECT_NE(err.find("MAP01: line 0 names side 7"), std::string::npos) << err;
    // References are unsigned: 0xFFFF names vertex 65535; as a side it would be none.
    EXPECT_NE(err.find("MAP01: line 1 names vertex 65535 of 3"), std::string::npos) << err;
    EXPECT_NE(err.find("MAP01: line 2 names vertex 3"), std::string::npos) << err;
    EXPECT_NE(err.find("MAP01: line 3 names side 65531 of 2"), std::string::npos) << err;
    EXPECT_NE(err.find("MAP01: side 1 names sector 4"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;

    // Lines without a VERTEXES lump are dropped the same way.
    SetUp();
    WadFixture bare("IWAD");
    bare.marker("MAP01").lump("LINEDEFS", lines_bytes({{0, 1, 0, 0, 0, -1, -1}}));
    ::testing::internal::CaptureStderr();
    load(bare, 1);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(map_line_count(), 0);
    EXPECT_NE(err.find("line 0 names vertex 0 of 0"), std::string::npos) << err;
}

TEST_F(LoaderTest, LumpsBeyondTheFormatsReachAreRefusedNamingMapAndLump) {
    WadFixture wad("IWAD");
    // The limit applies to the records in the lump, before unused vertexes are left out. There are
    // no lines here, so none would be kept, yet the lump is refused.
    wad.marker("MAP01").lump("VERTEXES", n_vertexes(32768));
    const Status refused = load(wad, 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "MAP01: VERTEXES holds 32768 records, more than 32767");

    SetUp();
    WadFixture fits("IWAD");
    Bytes line;
    // With 32767 records the highest vertex number is 32766. The line names the first and the
    // last, so the top of the signed range is read through a reference as well as counted.
    put16(line, 0); put16(line, 32766); put16(line, 0); put16(line, 0); put16(line, 0);
    put16(line, -1); put16(line, -1);
    fits.marker("MAP01").lump("LINEDEFS", line).lump("VERTEXES", n_vertexes(32767));
    const Status loaded = load(fits, 1);
    EXPECT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(loaded.message, "");
    EXPECT_EQ(map_vertex_count(), 2);
    EXPECT_EQ(map_data.vertexes[1].x, 32766);
}

// Past vanilla the format's numbers are unsigned: a boom map reads references up to 65534
// and holds up to 65535 records of a kind; one more is refused naming the level's limit,
// and vanilla keeps its signed limit.
TEST_F(LoaderTest, ABoomMapNumbersItsObjectsUnsignedUpToTheFormatsLimit) {
    // Above 32767, so the highest numbers of vertexes, sides and sectors would turn negative if
    // they were read as signed.
    const int big = 40000;
    Bytes lines;
    put16(lines, 0); put16(lines, big - 1); put16(lines, 0); put16(lines, 0); put16(lines, 0);
    put16(lines, big - 1); put16(lines, -1);   // 0xFFFF: no second side
    Bytes sides;
    for (int i = 0; i < big; ++i) {
        put16(sides, 0); put16(sides, 0);
        // Three texture names of eight characters. With the two offsets before them and the sector
        // after them, a side comes to 4 + 24 + 2 = 30 bytes.
        for (int k = 0; k < 24; ++k) {
            sides.push_back('-');
        }
        // Just the last side names the last sector, 39999, which makes a sector reference pass the
        // signed range too. The others name sector 0.
        put16(sides, i == big - 1 ? big - 1 : 0);
    }
    Bytes sectors(26 * static_cast<std::size_t>(big), 0);
    WadFixture wad("IWAD");
    wad.marker("MAP01")
        .lump("LINEDEFS", lines)
        .lump("SIDEDEFS", sides)
        .lump("VERTEXES", n_vertexes(big))
        .lump("SECTORS", sectors)
        .lump("COMPLVL", text_bytes("boom"));
    const Status loaded = load(wad, 1);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(map_data.feature_level, FeatureLevel::boom);
    EXPECT_EQ(map_side_count(), big);
    EXPECT_EQ(map_data.lines[0].vertex2, 1);   // the unused vertexes between are left out
    // Coordinates stay signed at this level although references do not: 39999 is stored as -25537,
    // and the cast brings it back for the comparison.
    EXPECT_EQ(static_cast<uint16_t>(map_data.vertexes[1].x), big - 1);   // the file's last
    EXPECT_EQ(map_data.lines[0].side1, big - 1);
    EXPECT_EQ(map_data.lines[0].side2, -1);
    EXPECT_EQ(map_data.sides[static_cast<std::size_t>(big - 1)].sector, big - 1);

    struct Case {
        const char* level;
        int vertexes;
        const char* message;
        bool advised;   // the refusal is followed by how to open the map at a higher level
    };
    // The advice depends on whether a higher level would help. 32768 vertexes are too many for
    // vanilla but fit boom's 65535, so it is given; 65536 fit no level, so it is not. The boom and
    // mbf21 rows sit on either side of the unsigned limit.
    const Case cases[] = {
        {"boom", 65535, "", false},
        {"mbf21", 65536, "MAP01: VERTEXES holds 65536 records, more than 65535", false},
        {"vanilla", 32768, "MAP01: VERTEXES holds 32768 records, more than 32767", true},
        {"vanilla", 65536, "MAP01: VERTEXES holds 65536 records, more than 32767", false},
    };
    for (const Case& c : cases) {
        SetUp();
        WadFixture at_level("IWAD");
        at_level.marker("MAP01").lump("VERTEXES", n_vertexes(c.vertexes));
        at_level.lump("COMPLVL", text_bytes(c.level));
        ::testing::internal::CaptureStdout();
        // The steps of load() are written out here because the test needs what the load prints,
        // and merging inside load() starts a stdout capture of its own. Google Test allows one
        // such capture at a time.
        wad_merge_printed(at_level.write(dir + "/map.wad"));
        ::testing::internal::GetCapturedStdout();
        mapid_from_number(1);
        ::testing::internal::CaptureStdout();
        const Status status = map_load_printed();
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status.ok, c.message[0] == '\0') << c.level;
        EXPECT_EQ(status.message, c.message) << c.level;
        EXPECT_EQ(said.find("open it at level boom (-game boom)") != std::string::npos, c.advised)
            << c.level << ": " << said;
        EXPECT_EQ(map_vertex_count(), 0) << c.level;   // no line uses them, or refused whole
    }
}

// A map that cannot be read is the caller's to report: the program goes on, with nothing of
// the map half loaded.
TEST_F(LoaderTest, AMapThatCannotBeReadReturnsWhyAndLeavesNothingLoaded) {
    // The lines and vertexes are valid and within the limits, so if they were left in map_data
    // after THINGS is refused, the checks for empty lists would catch it. A thing takes 10 bytes,
    // hence 10 * 32768.
    WadFixture wad("IWAD");
    wad.marker("MAP01")
        .lump("THINGS", Bytes(10 * 32768, 0))
        .lump("LINEDEFS", lines_bytes({{0, 1, 0, 0, 0, -1, -1}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {64, 0}}));
    struct Case {
        int16_t number;
        const char* message;
    };
    const Case cases[] = {
        {1, "MAP01: THINGS holds 32768 records, more than 32767"},
        {2, "Map not found"},
    };
    for (const Case& c : cases) {
        SetUp();
        const Status failed = load(wad, c.number);
        EXPECT_FALSE(failed.ok) << c.message;
        EXPECT_EQ(failed.message, c.message);
        EXPECT_TRUE(map_data.things.empty() && map_data.lines.empty() &&
                    map_data.vertexes.empty())
            << c.message;
        // The marker is null as well, so a failed load does not leave map_data pointing at a map
        // whose contents were never taken.
        EXPECT_EQ(map_data.marker, nullptr) << c.message;
    }
}

// Real data: every map of both Freedoom WADs loads with the counts its lumps imply.
TEST_F(LoaderTest, EveryFreedoomMapLoads) {
    for (const char* file : {"freedoom1.wad", "freedoom2.wad"}) {
        // Without this the episode markers of the first WAD would still be in the directory when
        // the second is merged, and the naming scheme would follow them.
        SetUp();
        std::string path = freedoom_path(file);
        ::testing::internal::CaptureStdout();
        wad_merge_printed(path);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Open " + path + "\n");
        bool doom1 = std::string(file) == "freedoom1.wad";
        mapid_follow_directory();
        EXPECT_EQ(map_id.scheme, doom1 ? 1 : 0);
        int maps = 0;
        // Numbers 11 to 49 are E1M1 to E4M9, with the episode in the tens. 20, 30 and 40 would be
        // a map 0 and are skipped below. The MAPxy names run from 1 to 32.
        for (int n = doom1 ? 11 : 1; n <= (doom1 ? 49 : 32); ++n) {
            mapid_from_number(static_cast<int16_t>(n));
            LumpRef* marker = lump_find(wad_directory.head, mapid_name().c_str());
            if (marker == nullptr || (doom1 && n % 10 == 0)) {
                continue;
            }
            ::testing::internal::CaptureStderr();
            map_load_printed();
            std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(err, "") << mapid_name();
            EXPECT_EQ(map_data.marker, marker);
            // Looks forward from the marker as the loader does, so the sizes belong to the lumps
            // the loader read. The divisors below are the record sizes in bytes, and equal counts
            // mean that no line was dropped.
            auto size = [&](const char* lump) { return lump_find(marker, lump)->size; };
            EXPECT_EQ(map_thing_count(), size("THINGS") / 10) << mapid_name();
            EXPECT_EQ(map_line_count(), size("LINEDEFS") / 14) << mapid_name();
            EXPECT_EQ(map_side_count(), size("SIDEDEFS") / 30) << mapid_name();
            EXPECT_EQ(map_sector_count(), size("SECTORS") / 26) << mapid_name();
            Bytes raw = lump_read(lump_find(marker, "LINEDEFS"));
            // Works out the expected vertex count independently of the loader: the distinct vertex
            // numbers in the raw lump, where each 14-byte line starts with its two vertexes, low
            // byte first. Reading them as signed does not merge two different numbers, so the
            // count holds.
            std::set<int> used;
            for (std::size_t i = 0; i + 14 <= raw.size(); i += 14) {
                used.insert(static_cast<int16_t>(raw[i] | (raw[i + 1] << 8)));
                used.insert(static_cast<int16_t>(raw[i + 2] | (raw[i + 3] << 8)));
            }
            EXPECT_EQ(map_vertex_count(), static_cast<int>(used.size())) << mapid_name();
            for (const LineDef& l : map_data.lines) {
                ASSERT_LT(l.vertex1, map_vertex_count());
                ASSERT_LT(l.vertex2, map_vertex_count());
            }
            if (!doom1 && n == 12) {
                EXPECT_EQ(map_line_count(), 10884);
                EXPECT_EQ(map_side_count(), 16985);
                // 10169 vertexes in the lump; the node builder's are left out.
                EXPECT_EQ(size("VERTEXES") / 4, 10169);
                EXPECT_EQ(map_vertex_count(), 9004);
            }
            map_free();
            ++maps;
        }
        // Missing markers are skipped without a failure, so this count keeps the loop from passing
        // with nothing loaded: four episodes of nine maps, or 32 maps.
        EXPECT_EQ(maps, doom1 ? 36 : 32) << file;
    }
}

// A file cut short after it was merged (changed on disk) is read as far as it goes, whole
// records only: the lump that was cut is longer than one piece the loader reads at a time,
// so the records are counted and numbered across pieces, and what names a record lost is
// repaired as anything else naming nothing.
TEST_F(LoaderTest, AFileCutShortIsReadAsFarAsItGoes) {
    constexpr int SIDES = 10000;
    constexpr int THINGS = 30000;
    Bytes sides;
    for (int i = 0; i < SIDES; ++i) {
        // The x offset holds the side's own number, so the last side kept tells whether the
        // numbering ran on correctly from one piece to the next.
        put16(sides, i);
        put16(sides, 0);
        put_name(sides, "-");
        put_name(sides, "-");
        put_name(sides, "STARTAN3");
        // Side 8800 lies before the cut at 9000, so its bad sector must be reported under that
        // number whether or not the sides are cut.
        put16(sides, i == 8800 ? 5 : 0);  // 5 of 1 sector
    }
    Bytes things;
    for (int i = 0; i < THINGS; ++i) {
        for (int field = 0; field < 5; ++field) {
            // The five fields of thing i are i to i + 4, which makes the flags, the last field, i
            // + 4.
            put16(things, i + field);
        }
    }
    struct Case {
        const char* last;   // the lump the file ends in, cut inside it
        int64_t kept;       // its whole records left
        int record_bytes;
    };
    const Case cases[] = {{"SIDEDEFS", 9000, 30}, {"THINGS", 29000, 10}};
    for (const Case& c : cases) {
        SetUp();
        WadFixture wad("IWAD");
        wad.marker("MAP01")
            .lump("LINEDEFS", lines_bytes({{0, 1, 0, 0, 0, 0, -1}, {1, 0, 0, 0, 0, 9500, -1}}))
            .lump("VERTEXES", vertexes_bytes({{0, 0}, {8, 0}}))
            .lump("SECTORS", sectors_bytes({{0, 8, "A", "B", 1, 0, 0}}));
        // The lump to be cut goes last, so that shortening the file takes nothing from the other
        // lumps.
        if (std::string(c.last) == "SIDEDEFS") {
            wad.lump("THINGS", things).lump("SIDEDEFS", sides);
        } else {
            wad.lump("SIDEDEFS", sides).lump("THINGS", things);
        }
        const std::string path = wad.write(dir + "/map.wad");
        ::testing::internal::CaptureStdout();
        wad_merge_printed(path);
        ::testing::internal::GetCapturedStdout();
        const LumpRef* cut = lump_find(wad_directory.head, c.last);
        ASSERT_NE(cut, nullptr);
        // The merge has already recorded the full size, so the loader meets the end of the file
        // early. The 7 extra bytes are less than a record of either kind: 9000 * 30 + 7 leaves
        // 9000 whole sides and a fragment that must not become a side.
        std::filesystem::resize_file(
            path, static_cast<std::uintmax_t>(cut->file_position + c.kept * c.record_bytes + 7));
        mapid_from_number(1);
        ::testing::internal::CaptureStderr();
        const Status loaded = map_load_printed();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded.ok) << c.last << ": " << loaded.message;
        const bool sides_cut = std::string(c.last) == "SIDEDEFS";
        EXPECT_EQ(map_data.sides.size(), sides_cut ? 9000u : SIDES) << c.last;
        EXPECT_EQ(map_data.things.size(), sides_cut ? THINGS : 29000u) << c.last;
        EXPECT_EQ(map_data.sides.back().x_offset, sides_cut ? 8999 : SIDES - 1) << c.last;
        // With the things cut, the last one kept is number 28999, so its flags are 29003. Uncut,
        // it is 29999 with 30003.
        EXPECT_EQ(map_data.things.back().flags, (sides_cut ? THINGS - 1 : 28999) + 4) << c.last;
        EXPECT_EQ(map_data.sides[8800].sector, -1) << c.last;
        EXPECT_NE(err.find("MAP01: side 8800 names sector 5 of 1"), std::string::npos) << err;
        EXPECT_EQ(map_data.lines[1].side1, sides_cut ? -1 : 9500) << c.last;
        // Compared with sides_cut in both directions: the message must appear when side 9500 is
        // lost and must be absent when just the things are cut.
        EXPECT_EQ(err.find("MAP01: line 1 names side 9500 of 9000") != std::string::npos,
                  sides_cut)
            << err;
    }
}
