// Maps past vanilla's signed numbering at boom level: generated grids of rooms up to 65534
// sides open, take a drawing across a room and a pasted copy of one, undo back byte for
// byte, save with nodes and read back exactly; what would pass 65535 is refused whole.
// Vertexes past 32767 and a clipboard piece of 40000 sides come back as well.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "edit/clipboard.h"
#include "edit/drawing_geometry.h"
#include "edit/objects.h"
#include "edit/undo_store.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/map_lumps.h"
#include "map/nodes.h"
#include "platform/process.h"
#include "support/grid_map.h"
#include "support/map_compare.h"
#include "support/printed.h"
#include "support/sticks_map.h"
#include "support/wad_fixture.h"
#include "support/wad_folder.h"
#include "support/wad_reader.h"
#include "support/wide_map.h"

namespace {

class WideMap : public WadFolderTest {
protected:
    void SetUp() override {
        WadFolderTest::SetUp();
        wad_session_reset();
        undo_clear();
    }
    void TearDown() override {
        undo_clear();
        wad_session_reset();
        WadFolderTest::TearDown();
    }
    // A main WAD of one room, then BIG.WAD with `map` at `level`, merged; MAP01 loaded.
    Status open(const MapData& map, const char* level) {
        WadFixture main("IWAD");
        add_square_map(main, "MAP01", things_bytes({{64, 64, 90, 1, 7}}), 0, 0, 128);
        main.write("doom2.wad");
        wide_wad(map, level).write("BIG.WAD");
        settings.main = "doom2.wad";
        ::testing::internal::CaptureStdout();
        wad_merge_printed("doom2.wad");
        wad_merge_printed("BIG.WAD");
        ::testing::internal::GetCapturedStdout();
        map_free();
        map_data = MapData{};
        map_id = {};
        map_id.episode = 0;   // MAP01
        return map_load_printed();
    }
};

// The lines of both maps run between the same points with the same fields, and the other
// records are the same: a node builder may renumber the vertexes.
std::string same_geometry(const MapSnapshot& a, const MapSnapshot& b) {
    if (a.lines.size() != b.lines.size()) {
        return "line count differs";
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        LineDef l = a.lines[i];
        LineDef m = b.lines[i];
        const Vertex& a1 = a.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& a2 = a.vertexes[static_cast<std::size_t>(l.vertex2)];
        const Vertex& b1 = b.vertexes[static_cast<std::size_t>(m.vertex1)];
        const Vertex& b2 = b.vertexes[static_cast<std::size_t>(m.vertex2)];
        l.vertex1 = l.vertex2 = m.vertex1 = m.vertex2 = 0;
        if (a1.x != b1.x || a1.y != b1.y || a2.x != b2.x || a2.y != b2.y ||
            std::memcmp(&l, &m, sizeof l) != 0) {
            return "line " + std::to_string(i) + " differs";
        }
    }
    MapSnapshot y = b;
    y.lines = a.lines;
    y.vertexes = a.vertexes;
    return map_difference(a, y);
}

}  // namespace

// Each size: open, draw across the first room from its west wall to its east wall, paste a
// copy of that room beside the grid, undo both back to the map as opened, redo, save,
// build nodes and read the file back. At 65534 sides the drawing and the paste would pass
// 65535 and are refused whole.
TEST_F(WideMap, LargeBoomMapsEditSaveAndReadBackExactly) {
    const bool zdbsp = !process_find("zdbsp").empty();
    struct Case {
        int sides;
        bool edits;   // the drawing and the paste fit
    };
    const Case cases[] = {{32760, true}, {40000, true}, {60000, true}, {65534, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        SetUp();
        const MapData& generated = wide_map(c.sides);
        ASSERT_TRUE(open(generated, "boom").ok);
        ASSERT_EQ(map_data.feature_level, FeatureLevel::boom);
        ASSERT_EQ(map_side_count(), c.sides);
        const MapSnapshot opened = map_snapshot();
        undo_start(std::size_t{1} << 30);
        SelectionList none;

        // Room 0's walls: x and y from -n * 64 to -n * 64 + 128.
        const int x0 = map_data.min_x;
        const int y0 = map_data.min_y;
        const DrawPoint west = drawing_snap(x0, y0 + 64, 4, 0);
        const DrawPoint east = drawing_snap(x0 + GRID_ROOM_SIZE, y0 + 64, 4, 0);
        ASSERT_GE(west.line, 0);
        ASSERT_GE(east.line, 0);
        NewLook look;
        look.midtex = "STARTAN3";
        const Status drawn = drawing_apply({west, east}, false, look);
        EXPECT_EQ(drawn.ok, c.edits) << drawn.message;
        undo_record("Draw", OBJ_LINE, none, OBJ_LINE, none, false);

        SelectionList room;
        selection_add(room, 0);
        const MapData piece = clipboard_extract(OBJ_SECTOR, room);
        ASSERT_EQ(piece.sides.size(), 4u);
        const Status pasted = clipboard_paste(piece, map_data.max_x - x0 + 512, 0, look);
        EXPECT_EQ(pasted.ok, c.edits) << pasted.message;
        undo_record("Paste", OBJ_SECTOR, none, OBJ_SECTOR, none, false);

        if (c.edits) {
            EXPECT_EQ(map_sector_count(), static_cast<int>(opened.sectors.size()) + 2);
            int mode = 0;
            SelectionList back;
            ASSERT_TRUE(undo_undo(&mode, &back));
            ASSERT_TRUE(undo_undo(&mode, &back));
            EXPECT_EQ(map_difference(opened, map_snapshot()), "");
            ASSERT_TRUE(undo_redo(&mode, &back));
            ASSERT_TRUE(undo_redo(&mode, &back));
        } else {
            EXPECT_EQ(drawn.message, "Not drawn: the map would hold more than 65535 sides");
            EXPECT_EQ(pasted.message, "Not pasted: the map would hold more than 65535 sides");
            EXPECT_EQ(map_difference(opened, map_snapshot()), "");
            EXPECT_EQ(undo_label(), nullptr);
        }
        const MapSnapshot edited = map_snapshot();

        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const WriteStatus saved = map_write_printed("BIG.WAD");
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(saved.ok) << saved.message;
        // The five lumps hold exactly what the format stores for the edited map.
        const WadRead file = wad_read_file("BIG.WAD");
        const int marker = file.find("MAP01");
        const std::vector<Bytes> expected = record_lumps(map_data);
        for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
            EXPECT_EQ(file.lump(MAP_RECORD_LUMP_NAMES[k], marker),
                      expected[static_cast<std::size_t>(k)])
                << MAP_RECORD_LUMP_NAMES[k];
        }
        if (zdbsp) {
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            const NodesResult nodes = nodes_build_saved_printed("BIG.WAD");
            ::testing::internal::GetCapturedStderr();
            ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(nodes.outcome, NodesOutcome::BUILT) << nodes.status.message << nodes.output;
        }
        map_free();
        ASSERT_TRUE(map_load_printed().ok);
        EXPECT_EQ(map_data.feature_level, FeatureLevel::boom);
        EXPECT_EQ(same_geometry(edited, map_snapshot()), "");
        if (zdbsp) {
            EXPECT_NE(lump_find(map_data.marker, "SEGS"), nullptr);
        }
    }
}

// A clipboard or prefab file holds a piece past vanilla's numbering, record for record.
TEST(WidePiece, AClipboardFileHoldsAPieceOf40000Sides) {
    const MapData& piece = wide_map(40000);
    const std::vector<uint8_t> bytes = clipboard_encode(piece);
    MapData read;
    const Status decoded = clipboard_decode(bytes.data(), bytes.size(), read);
    ASSERT_TRUE(decoded.ok) << decoded.message;
    EXPECT_EQ(record_lumps(read), record_lumps(piece));
}

// Vertexes past 32767 (free-standing sticks, two vertexes each): saved with nodes, the map
// reads back line for line at the same points.
TEST_F(WideMap, VertexesPastSignedNumbersSaveWithNodesAndReadBack) {
    sticks_map_build(20000);
    const MapData sticks = map_data;
    map_builder_reset();
    ASSERT_TRUE(open(sticks, "mbf21").ok);
    ASSERT_GT(map_vertex_count(), 40000);
    const MapSnapshot opened = map_snapshot();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const WriteStatus saved = map_write_printed("BIG.WAD");
    const NodesResult nodes = nodes_build_saved_printed("BIG.WAD");
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(saved.ok) << saved.message;
    if (process_find("zdbsp").empty()) {
        GTEST_SKIP() << "zdbsp is not installed";
    }
    ASSERT_EQ(nodes.outcome, NodesOutcome::BUILT) << nodes.status.message << nodes.output;
    map_free();
    ASSERT_TRUE(map_load_printed().ok);
    EXPECT_EQ(same_geometry(opened, map_snapshot()), "");
    EXPECT_NE(lump_find(map_data.marker, "SEGS"), nullptr);
}
