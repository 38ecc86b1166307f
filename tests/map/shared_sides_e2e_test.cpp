// Sides shared by several lines and 0xFFFF "no side" references: read by the real program,
// saved, read again and saved again, the five lumps come back byte for byte; the lump codec's
// exact decoding (the recovery file's) gives the same bytes back too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/map_lumps.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace {

// Removes a run's folder (and the fresh temporary folder around it) at the end.
struct FolderCleanup {
    std::string dir;
    ~FolderCleanup() { std::filesystem::remove_all(std::filesystem::path(dir).parent_path()); }
};

// A room of two sectors split by a two-sided line: side 0 is the first side of all four
// outer walls of the west half, side 2 the second side of the split line and the first of
// two east walls; one east wall has no first side (0xFFFF) and only a second; flags with
// their high byte set.
WadFixture shared_sides_wad() {
    WadFixture wad("IWAD");
    wad.marker("MAP01")
        .lump("THINGS", things_bytes({{64, 64, 90, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 0x0001, 0, 0, 0, 0xFFFF},
                                       {1, 2, 0x0201, 0, 0, 0, 0xFFFF},
                                       {2, 3, 0x0001, 0, 0, 0, 0xFFFF},
                                       {3, 0, 0x8001, 0, 0, 0, 0xFFFF},
                                       {3, 2, 0x0004, 0, 0, 1, 2},
                                       {2, 4, 0x0001, 0, 0, 2, 0xFFFF},
                                       {4, 5, 0x0001, 0, 0, 0xFFFF, 3},
                                       {5, 3, 0x0001, 0, 0, 2, 0xFFFF}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                       {8, 0, "-", "-", "-", 0},
                                       {0, 16, "-", "-", "STARTAN3", 1},
                                       {0, 0, "-", "-", "STARTAN3", 1}}))
        .lump("VERTEXES",
              vertexes_bytes({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}}))
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
                                        {8, 120, "FLOOR4_8", "CEIL3_5", 144, 0, 0}}));
    return wad;
}

constexpr const char* RECORD_LUMPS[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};

}  // namespace

TEST(SharedSidesE2e, SharedSidesAndNoSideReferencesComeBackByteForByte) {
    const std::string dir = fresh_dir("shared_sides");
    const FolderCleanup cleanup{dir};
    shared_sides_wad().write(dir + "/main.wad");
    const WadRead original = wad_read_file(dir + "/main.wad");
    // Saved as loaded, then the reloaded map saved again.
    const std::string script =
        "key Esc\n"
        "key F2\nkey Enter\nwait 2\n"
        "key F2\ntext AGAIN.WAD\nkey Enter\nwait 2\n"
        "key Esc\n";
    const ProgramResult r =
        run_plotwerk(dir, {"-main", "main.wad", "-nodebuilder", "none"}, "E 1\nQ\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("repair"), std::string::npos) << r.err;
    // Saved without nodes: the limits line says so and finds nothing past vanilla's.
    EXPECT_NE(r.out.find("MAP01 within vanilla limits; no nodes\n"), std::string::npos) << r.out;
    for (const char* file : {"MAP01.WAD", "AGAIN.WAD"}) {
        SCOPED_TRACE(file);
        const WadRead saved = wad_read_file(dir + "/" + file);
        ASSERT_TRUE(saved.valid);
        for (const char* lump : RECORD_LUMPS) {
            EXPECT_EQ(saved.lump(lump, saved.find("MAP01")), original.lump(lump)) << lump;
        }
    }

    // The exact decoding a recovery file goes through keeps them as well.
    MapLumpBytes lumps[MAP_RECORD_LUMPS];
    Bytes held[MAP_RECORD_LUMPS];
    std::size_t total = 0;
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        held[k] = original.lump(RECORD_LUMPS[k]);
        lumps[k] = {held[k].data(), held[k].size()};
        total += held[k].size();
    }
    MapData m;
    ASSERT_TRUE(map_lumps_decode_exact(lumps, m).status.ok);
    Bytes encoded(total);
    map_lumps_encode(m, encoded.data());
    Bytes expected;
    for (const Bytes& b : held) {
        expected.insert(expected.end(), b.begin(), b.end());
    }
    EXPECT_EQ(encoded, expected);
}
