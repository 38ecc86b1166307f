// The map lump codec on bytes alone: the game's record layouts both ways, whole records
// only, bytes at any address, oversized lumps refused untouched, references repaired with
// one line each.
#include "map/map_lumps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/map_compare.h"
#include "support/wad_fixture.h"

namespace {

// The fixture writer's bytes of one small map, every vertex used.
struct FixtureLumps {
    Bytes lumps[MAP_RECORD_LUMPS] = {
        things_bytes({{-5, 7, 90, 3004, 0x0107}, {32767, -32768, 270, 1, 7}}),
        lines_bytes({{0, 1, 0xFF01, 11, 5, 0, -1}, {1, 2, 0x0100, 0, 0, 1, 0}}),
        sides_bytes({{3, -4, "UPPERTEX", "LOW", "-", 0}, {0, 0, "-", "-", "MIDDLE", -1}}),
        vertexes_bytes({{-64, 128}, {256, -32}, {0, 0}}),
        sectors_bytes({{-8, 200, "FLOOR4_8", "CEIL3_5", 160, 9, 4}}),
    };

    void spans(MapLumpBytes (&out)[MAP_RECORD_LUMPS]) const {
        for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
            out[k] = {lumps[k].data(), lumps[k].size()};
        }
    }
};

MapSnapshot snapshot_of(const MapData& m) {
    return MapSnapshot{m.things, m.lines, m.sides, m.vertexes, m.sectors, 0, 0, 0, 0};
}

}  // namespace

// The encoder writes what the fixture writer writes, field order and all, and decoding
// those bytes gives the records back.
TEST(MapLumps, RecordsEncodeAsTheGameLaysThemOutAndDecodeBack) {
    const FixtureLumps fixture;
    MapLumpBytes spans[MAP_RECORD_LUMPS];
    fixture.spans(spans);
    MapData map;
    const MapLumpsResult status = map_lumps_decode("MAP01", spans, map);
    ASSERT_TRUE(status.status.ok) << status.status.message;
    EXPECT_TRUE(status.repairs.empty());
    EXPECT_EQ(map.lines[0].flags, 0xFF01);
    EXPECT_EQ(std::string(map.sides[0].upper_texture, 8), "UPPERTEX");
    EXPECT_EQ(map.things[1].y, -32768);

    int32_t sizes[MAP_RECORD_LUMPS];
    map_lumps_sizes(map, sizes);
    Bytes expected;
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        EXPECT_EQ(sizes[k], static_cast<int32_t>(fixture.lumps[k].size())) << k;
        expected.insert(expected.end(), fixture.lumps[k].begin(), fixture.lumps[k].end());
    }
    Bytes encoded(expected.size());
    map_lumps_encode(map, encoded.data());
    EXPECT_EQ(encoded, expected);
}

// A last partial record is left out, and bytes at an odd address decode as at an even one.
TEST(MapLumps, WholeRecordsAreReadFromBytesAtAnyAddress) {
    FixtureLumps fixture;
    for (Bytes& lump : fixture.lumps) {
        lump.push_back(0x7F);   // a record cut short after one byte
    }
    MapLumpBytes spans[MAP_RECORD_LUMPS];
    fixture.spans(spans);
    MapData even;
    ASSERT_TRUE(map_lumps_decode("MAP01", spans, even).status.ok);
    EXPECT_EQ(even.things.size(), 2u);
    EXPECT_EQ(even.lines.size(), 2u);
    EXPECT_EQ(even.sides.size(), 2u);
    EXPECT_EQ(even.vertexes.size(), 3u);
    EXPECT_EQ(even.sectors.size(), 1u);

    std::vector<Bytes> shifted;
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        Bytes& b = shifted.emplace_back(1, 0);
        b.insert(b.end(), fixture.lumps[k].begin(), fixture.lumps[k].end());
        spans[k] = {b.data() + 1, fixture.lumps[k].size()};
    }
    MapData odd;
    ASSERT_TRUE(map_lumps_decode("MAP01", spans, odd).status.ok);
    EXPECT_EQ(map_difference(snapshot_of(odd), snapshot_of(even)), "");
}

// More records than the format can number: refused naming map and lump, the arrays left
// as they were; one record fewer fits.
TEST(MapLumps, LumpsPastTheFormatsReachAreRefusedUntouched) {
    struct Case {
        int lump;
        const char* message;
    };
    const Case cases[] = {
        {LUMP_THINGS, "E1M1: THINGS holds 32768 records, more than 32767"},
        {LUMP_LINEDEFS, "E1M1: LINEDEFS holds 32768 records, more than 32767"},
        {LUMP_SIDEDEFS, "E1M1: SIDEDEFS holds 32768 records, more than 32767"},
        {LUMP_VERTEXES, "E1M1: VERTEXES holds 32768 records, more than 32767"},
        {LUMP_SECTORS, "E1M1: SECTORS holds 32768 records, more than 32767"},
    };
    for (const Case& c : cases) {
        const Bytes big(static_cast<std::size_t>(MAP_RECORD_BYTES[c.lump]) * 32768, 0);
        MapLumpBytes spans[MAP_RECORD_LUMPS];
        spans[c.lump] = {big.data(), big.size()};
        MapData map;
        map.things.resize(3);
        const MapLumpsResult status = map_lumps_decode("E1M1", spans, map);
        EXPECT_FALSE(status.status.ok);
        EXPECT_EQ(status.status.message, c.message);
        EXPECT_EQ(map.things.size(), 3u) << c.message;

        spans[c.lump].size = big.size() - 1;   // 32767 whole records and a part
        EXPECT_TRUE(map_lumps_decode("E1M1", spans, map).status.ok) << c.message;
    }
    int64_t sizes[MAP_RECORD_LUMPS] = {0, 0, 0, 4LL * 0x7FFFFFFF, 0};
    EXPECT_EQ(map_lumps_refusal("MAP07", sizes, 32767),
              "MAP07: VERTEXES holds 2147483647 records, more than 32767");
}

// The repairs come back as lines, sides first, in the order they were made.
TEST(MapLumps, RepairsAreReturnedOneLineEachInOrder) {
    FixtureLumps fixture;
    fixture.lumps[LUMP_SIDEDEFS] = sides_bytes({{0, 0, "-", "-", "-", 1}, {0, 0, "-", "-", "-", -2}});
    fixture.lumps[LUMP_LINEDEFS] = lines_bytes({
        {0, 1, 0, 0, 0, 2, 0},      // side 2 of 2: none
        {0, 9, 0, 0, 0, 0, 1},      // vertex 9 of 3: dropped
        {2, 1, 0, 0, 0, 1, -3},     // side 65533 (0xFFFD) of 2: none
    });
    MapLumpBytes spans[MAP_RECORD_LUMPS];
    fixture.spans(spans);
    MapData map;
    const MapLumpsResult status = map_lumps_decode("MAP01", spans, map);
    ASSERT_TRUE(status.status.ok);
    const std::vector<std::string> expected = {
        "MAP01: side 0 names sector 1 of 1; sector set to none",
        "MAP01: side 1 names sector 65534 of 1; sector set to none",
        "MAP01: line 0 names side 2 of 2; side set to none",
        "MAP01: line 1 names vertex 9 of 3; line dropped",
        "MAP01: line 2 names side 65533 of 2; side set to none",
    };
    EXPECT_EQ(status.repairs, expected);
    ASSERT_EQ(map.lines.size(), 2u);
    EXPECT_EQ(map.lines[0].side1, -1);
    EXPECT_EQ(map.lines[1].side2, -1);
    EXPECT_EQ(map.sides[0].sector, -1);
    EXPECT_EQ(map.sides[1].sector, -1);
    EXPECT_EQ(map.vertexes.size(), 3u);
}
