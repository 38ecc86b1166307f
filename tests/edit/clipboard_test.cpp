// The clipboard's pieces: what a copy takes with it, the file it is kept in (and the damaged
// files it refuses), the tags it renumbers, and pastes of a room with a door and its switch
// from freedoom2 MAP01 into an empty map, into a sector and into MAP12 in the void and
// across its walls, each checked by the drawing's independent soundness check and zdbsp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "check/soundness.h"
#include "edit/clipboard.h"
#include "edit/search.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/object_kind.h"
#include "map/writer.h"
#include "support/default_look.h"
#include "support/drawing_check.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"
#include "support/wad_fixture.h"

namespace {

std::string name_of(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

// Two rooms side by side sharing the line x = 128 (a two-sided line of sectors 0 and 1).
void two_rooms() {
    map_builder_reset();
    build_square(0, 0, 128);     // lines 0-3: line 2 runs (128,128)->(128,0)
    build_square(128, 0, 128);   // lines 4-7: line 4 runs (128,0)->(128,128)
    // Join them as one shared two-sided line, the way a map holds it.
    map_data.lines[2].side2 = map_data.lines[4].side1;
    map_data.lines[2].flags = 4;
    map_data.lines.erase(map_data.lines.begin() + 4);
    build_name(map_data.sides[2].middle_texture, "-");
    build_name(map_data.sides[4].middle_texture, "-");
    build_name(map_data.sides[2].lower_texture, "STEP4");   // sector 1 stands higher
    map_data.sectors[1].floor_height = 16;
    build_thing(64, 64, 3001);
}

TEST(ClipboardExtract, EachKindTakesWhatItNeeds) {
    two_rooms();
    SelectionList one;
    selection_add(one, 0);

    MapData things = clipboard_extract(OBJ_THING, one);
    EXPECT_EQ(things.things.size(), 1u);
    EXPECT_TRUE(things.lines.empty() && things.vertexes.empty() && things.sectors.empty());

    // Sector 0 alone: its four lines, the shared one a wall now, facing sector 0 only.
    MapData room = clipboard_extract(OBJ_SECTOR, one);
    ASSERT_EQ(room.lines.size(), 4u);
    EXPECT_EQ(room.sides.size(), 4u);
    EXPECT_EQ(room.sectors.size(), 1u);
    EXPECT_EQ(room.vertexes.size(), 4u);
    EXPECT_TRUE(room.things.empty());
    const LineDef& shared = room.lines[2];
    EXPECT_EQ(shared.side2, -1);
    EXPECT_EQ(shared.flags & 5, 1) << "a wall: blocks, not two-sided";
    EXPECT_EQ(name_of(room.sides[static_cast<std::size_t>(shared.side1)].middle_texture), "STEP4")
        << "the wall shows the step that showed there";

    // Sector 1 alone: the shared line's first side faced sector 0, so it turns round.
    SelectionList second;
    selection_add(second, 1);
    MapData right = clipboard_extract(OBJ_SECTOR, second);
    ASSERT_EQ(right.lines.size(), 4u);
    bool turned = false;
    for (const LineDef& l : right.lines) {
        EXPECT_GE(l.side1, 0);
        EXPECT_EQ(l.side2, -1);
        const Vertex& a = right.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = right.vertexes[static_cast<std::size_t>(l.vertex2)];
        turned = turned || (a.x == 128 && a.y == 0 && b.x == 128 && b.y == 128);
    }
    EXPECT_TRUE(turned) << "the shared line runs from (128, 0) with sector 1 on its right";

    // The shared line as a line: both sides and both sectors come along.
    SelectionList line;
    selection_add(line, 2);
    MapData piece = clipboard_extract(OBJ_LINE, line);
    ASSERT_EQ(piece.lines.size(), 1u);
    EXPECT_EQ(piece.sides.size(), 2u);
    EXPECT_EQ(piece.sectors.size(), 2u);
    EXPECT_EQ(piece.vertexes.size(), 2u);
    EXPECT_EQ(piece.sectors[static_cast<std::size_t>(piece.sides[1].sector)].floor_height, 16);
}

TEST(ClipboardFile, RoundTripAndDamagedFiles) {
    two_rooms();
    SelectionList both;
    selection_add(both, 0);
    selection_add(both, 1);
    MapData piece = clipboard_extract(OBJ_SECTOR, both);
    std::vector<uint8_t> bytes = clipboard_encode(piece);
    MapData back;
    ASSERT_TRUE(clipboard_decode(bytes.data(), bytes.size(), back).ok);
    EXPECT_EQ(clipboard_encode(back), bytes);

    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 20)});
    cases.push_back({"empty", {}});
    std::vector<uint8_t> marker = bytes;
    std::size_t dir = bytes.size() - 6 * 16;
    marker[dir + 8] = 'X';
    cases.push_back({"another marker", marker});
    std::vector<uint8_t> vertex = bytes;
    // The first line's start vertex (LINEDEFS follows THINGS, which holds none here).
    vertex[12] = 0x70;
    cases.push_back({"a line naming no vertex", vertex});
    std::vector<uint8_t> broken = bytes;
    broken[dir + 2 * 16 + 4] = static_cast<uint8_t>(broken[dir + 2 * 16 + 4] - 1);   // LINEDEFS size
    cases.push_back({"a broken record", broken});
    for (const Damage& d : cases) {
        MapData out;
        out.things.push_back(Thing{});
        Status st = clipboard_decode(d.bytes.data(), d.bytes.size(), out);
        EXPECT_FALSE(st.ok) << d.what;
        EXPECT_FALSE(st.message.empty()) << d.what;
        EXPECT_EQ(out.things.size(), 1u) << d.what << ": a refused file changes nothing";
    }

    std::string folder = fixture_temp_dir() + "/clipboard_file";
    std::filesystem::remove_all(folder);
    std::string path = folder + "/deep/clipboard.wad";
    MapData none;
    Status missing = clipboard_read(path, "The clipboard", none);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "The clipboard is empty");
    ASSERT_TRUE(clipboard_write(path, piece).ok) << "the folders are made";
    MapData read;
    ASSERT_TRUE(clipboard_read(path, "The clipboard", read).ok);
    EXPECT_EQ(clipboard_encode(read), bytes);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(vertex.data(), 1, vertex.size(), f);
        std::fclose(f);
    }
    Status damaged = clipboard_read(path, "The clipboard", read);
    EXPECT_FALSE(damaged.ok);
    EXPECT_EQ(damaged.message, "The clipboard is damaged: line 0 names nothing");
    std::filesystem::remove_all(folder);
}

TEST(ClipboardTags, RenumberedToFreeTagsAndKeptInPairs) {
    map_builder_reset();
    build_square(0, 0, 64);
    map_data.sectors[0].tag = 1;
    map_data.lines[0].tag = 3;   // the map uses 1 and 3
    MapData piece;
    piece.lines.resize(3);
    piece.sectors.resize(2);
    piece.lines[0].tag = 1;
    piece.lines[1].tag = 7;
    piece.lines[2].tag = 0;
    piece.sectors[0].tag = 7;
    piece.sectors[1].tag = 1;
    clipboard_retag(piece);
    EXPECT_EQ(piece.lines[0].tag, 2);
    EXPECT_EQ(piece.lines[1].tag, 4);
    EXPECT_EQ(piece.lines[2].tag, 0) << "no tag stays no tag";
    EXPECT_EQ(piece.sectors[0].tag, 4) << "the switch's partner follows it";
    EXPECT_EQ(piece.sectors[1].tag, 2);
}

// The room of MAP01's switch line 839 (S1 door, tag 4) and its door sector, with their
// neighbours unless `alone`, taken by sectors.
MapData map01_room(bool alone = false) {
    const LineDef& sw = map_data.lines[839];
    EXPECT_EQ(sw.type, 103);
    EXPECT_EQ(sw.tag, 4);
    std::set<int> core = {map_data.sides[static_cast<std::size_t>(sw.side1)].sector};
    for (std::size_t s = 0; s < map_data.sectors.size(); ++s) {
        if (map_data.sectors[s].tag == 4) {
            core.insert(static_cast<int>(s));
        }
    }
    std::set<int> chosen = core;
    for (const LineDef& l : map_data.lines) {
        if (alone || l.side1 < 0 || l.side2 < 0) {
            continue;
        }
        int a = map_data.sides[static_cast<std::size_t>(l.side1)].sector;
        int b = map_data.sides[static_cast<std::size_t>(l.side2)].sector;
        if (core.count(a) != 0) {
            chosen.insert(b);
        }
        if (core.count(b) != 0) {
            chosen.insert(a);
        }
    }
    SelectionList list;
    for (int s : chosen) {
        selection_add(list, s);
    }
    return clipboard_extract(OBJ_SECTOR, list);
}

// The paste's checks: sound, zdbsp builds it, every piece sector is there with its fields,
// the pasted tags are free ones and the switch's tag names the pasted door alone.
void expect_pasted_well(const MapData& before, const MapData& piece, const std::string& where,
                        int first_new, bool with_switch = true) {
    EXPECT_EQ(drawing_fault(before), "") << where;
    // The soundness check, written apart from the drawing and the paste, finds nothing new.
    std::vector<CheckFinding> after = check_soundness();
    {
        MapData pasted = map_data;
        map_data = before;
        std::size_t was = check_soundness().size();
        map_data = std::move(pasted);
        EXPECT_LE(after.size(), was) << where << ": " << (after.empty() ? "" : after[0].message);
    }
    std::string dir = fixture_temp_dir() + "/paste_" + where;
    std::filesystem::create_directories(dir);
    map_id = MapIdState{0, 0, 1};
    std::vector<uint8_t> bytes = map_file_bytes();
    std::FILE* f = std::fopen((dir + "/pasted.wad").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_TRUE(zdbsp_builds(dir + "/pasted.wad", dir + "/nodes.wad")) << where;
    std::filesystem::remove_all(dir);

    std::set<int> old_tags;
    for (const LineDef& l : before.lines) {
        old_tags.insert(l.tag);
    }
    for (const Sector& s : before.sectors) {
        old_tags.insert(s.tag);
    }
    int switches = 0;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (l.type != 103 || (n < before.lines.size() && before.lines[n].type == 103)) {
            continue;
        }
        ++switches;
        EXPECT_EQ(old_tags.count(l.tag), 0u) << where << ": the pasted switch's tag is a free one";
        int doors = 0;
        for (std::size_t s = static_cast<std::size_t>(first_new); s < map_data.sectors.size(); ++s) {
            doors += map_data.sectors[s].tag == l.tag;
        }
        EXPECT_EQ(doors, 1) << where << ": it opens the pasted door";
    }
    EXPECT_GE(switches, with_switch ? 1 : 0) << where;
    for (std::size_t s = static_cast<std::size_t>(first_new); s < map_data.sectors.size(); ++s) {
        int tag = map_data.sectors[s].tag;
        EXPECT_TRUE(tag == 0 || old_tags.count(tag) == 0)
            << where << ": a pasted sector's tag is free in the target";
    }
    for (const Sector& p : piece.sectors) {
        bool found = false;
        for (std::size_t s = static_cast<std::size_t>(first_new); s < map_data.sectors.size() && !found;
             ++s) {
            const Sector& m = map_data.sectors[s];
            found = m.floor_height == p.floor_height && m.ceil_height == p.ceil_height &&
                    m.light == p.light && m.type == p.type &&
                    std::memcmp(m.floor_texture, p.floor_texture, 8) == 0 &&
                    std::memcmp(m.ceil_texture, p.ceil_texture, 8) == 0;
        }
        EXPECT_TRUE(found) << where << ": a pasted sector kept its fields";
    }
}

TEST(ClipboardPasteRefused, WholeWhenALaterChainPassesTheLimitOrAPointLeavesTheMap) {
    // Two rooms apart: two chains. The map has room for the first room's lines only.
    map_builder_reset();
    build_square(0, 0, 64);
    build_square(512, 0, 64);
    MapData piece = clipboard_extract(OBJ_SECTOR, [] {
        SelectionList l;
        selection_add(l, 0);
        selection_add(l, 1);
        return l;
    }());
    map_builder_reset();
    int a = build_vertex(-20000, -20000);
    int b = build_vertex(-20000, -19000);
    while (map_data.lines.size() < static_cast<std::size_t>(MAP_VANILLA_RECORD_LIMIT) - 6) {
        build_line(a, b, -1);
    }
    MapData before = map_data;
    int first = 0;
    Status r = clipboard_paste(piece, 0, 0, default_look(), &first);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind("Not pasted: ", 0), 0u) << r.message;
    ASSERT_EQ(map_data.lines.size(), before.lines.size()) << "the first room went again";
    EXPECT_TRUE(map_data.sides.empty());
    EXPECT_TRUE(map_data.sectors.empty());
    EXPECT_EQ(map_data.vertexes.size(), before.vertexes.size());

    map_builder_reset();
    before = map_data;
    r = clipboard_paste(piece, 32700, 0, default_look(), &first);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Not pasted: it would lie outside the map's reach");
    EXPECT_TRUE(map_data.lines.empty());
}

class ClipboardPaste : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!freedoom2_load(1)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        room = map01_room();
        clipboard_retag(room);   // against MAP01; each target retags again
        ASSERT_GT(room.sectors.size(), 2u);
    }
    void TearDown() override { map_free(); }
    MapData room;
    int first = 0;   // the first sector a paste made
};

TEST_F(ClipboardPaste, IntoAnEmptyMapAndIntoABigSector) {
    map_builder_reset();
    MapData piece = room;
    clipboard_retag(piece);
    MapData before = map_data;
    Status r = clipboard_paste(piece, 0, 0, default_look(), &first);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(map_data.changed);
    EXPECT_EQ(map_data.sectors.size(), piece.sectors.size());
    expect_pasted_well(before, piece, "empty", first);

    // A sector far larger than the room, the room dropped in its middle: it nests.
    map_builder_reset();
    build_square(-8192, -8192, 16384);
    map_data.sectors[0].tag = 4;
    piece = room;
    clipboard_retag(piece);
    int cx = (piece.min_x + piece.max_x) / 2;
    int cy = (piece.min_y + piece.max_y) / 2;
    before = map_data;
    r = clipboard_paste(piece, -cx, -cy, default_look(), &first);
    ASSERT_TRUE(r.ok) << r.message;
    expect_pasted_well(before, piece, "inside", first);
    EXPECT_EQ(map_data.sectors[0].floor_height, before.sectors[0].floor_height);
}

TEST_F(ClipboardPaste, IntoMap12InTheVoidAndAcrossItsWalls) {
    ASSERT_TRUE(freedoom2_load(12));
    MapData piece = room;
    clipboard_retag(piece);
    // East of everything.
    int dx = map_data.max_x + 512 - piece.min_x;
    MapData before = map_data;
    Status r = clipboard_paste(piece, dx, 0, default_look(), &first);
    ASSERT_TRUE(r.ok) << r.message;
    expect_pasted_well(before, piece, "void", first);

    // Over the middle of the map, across its walls: sound, or refused with the map as it was.
    ASSERT_TRUE(freedoom2_load(12));
    piece = room;
    clipboard_retag(piece);
    int mx = (map_data.min_x + map_data.max_x) / 2 - (piece.min_x + piece.max_x) / 2;
    int my = (map_data.min_y + map_data.max_y) / 2 - (piece.min_y + piece.max_y) / 2;
    before = map_data;
    r = clipboard_paste(piece, mx / 8 * 8, my / 8 * 8, default_look(), &first);
    if (r.ok) {
        expect_pasted_well(before, piece, "across", first);
        EXPECT_GT(map_data.lines.size(), before.lines.size() + piece.lines.size())
            << "MAP12's lines it crosses were split";
    } else {
        EXPECT_EQ(r.message.rfind("Not pasted: ", 0), 0u) << r.message;
        EXPECT_EQ(std::memcmp(before.lines.data(), map_data.lines.data(),
                              before.lines.size() * sizeof(LineDef)), 0);
        EXPECT_EQ(before.lines.size(), map_data.lines.size());
        EXPECT_EQ(before.sides.size(), map_data.sides.size());
        ADD_FAILURE() << "refused: " << r.message;
    }
}

TEST_F(ClipboardPaste, IntoASectorOfMap12) {
    // The door alone: no sector of MAP12 has open floor as large as the switch's room.
    SelectionList door;
    for (std::size_t s = 0; s < map_data.sectors.size(); ++s) {
        if (map_data.sectors[s].tag == 4) {
            selection_add(door, static_cast<int>(s));
        }
    }
    ASSERT_EQ(selection_count(door), 1);
    MapData piece = clipboard_extract(OBJ_SECTOR, door);
    ASSERT_TRUE(freedoom2_load(12));
    clipboard_retag(piece);
    int w = piece.max_x - piece.min_x;
    int h = piece.max_y - piece.min_y;
    // The first spot on a 64-unit grid where the door's box, 16 units wider all round,
    // meets no line of MAP12 and its middle lies in a sector.
    int dx = 0, dy = 0;
    bool found = false;
    for (int y = map_data.min_y; y + h < map_data.max_y && !found; y += 64) {
        for (int x = map_data.min_x; x + w < map_data.max_x && !found; x += 64) {
            bool clear = search_first_in_box(OBJ_LINE, x - 16, y - 16, x + w + 16, y + h + 16) < 0;
            if (clear && search_first_in_box(OBJ_SECTOR, x + w / 2, y + h / 2, x + w / 2,
                                             y + h / 2) >= 0) {
                dx = x - piece.min_x;
                dy = y - piece.min_y;
                found = true;
            }
        }
    }
    ASSERT_TRUE(found) << "MAP12 has a sector wide enough for the door " << w << " x " << h;
    int around = search_first_in_box(OBJ_SECTOR, piece.min_x + dx + w / 2, piece.min_y + dy + h / 2,
                                     piece.min_x + dx + w / 2, piece.min_y + dy + h / 2);
    Sector outer = map_data.sectors[static_cast<std::size_t>(around)];
    MapData before = map_data;
    Status r = clipboard_paste(piece, dx, dy, default_look(), &first);
    ASSERT_TRUE(r.ok) << r.message;
    expect_pasted_well(before, piece, "map12_sector", first, false);
    // The door's outer walls face the sector it lies in, which keeps its number and fields.
    const Sector& after = map_data.sectors[static_cast<std::size_t>(around)];
    EXPECT_EQ(std::memcmp(&after, &outer, sizeof outer), 0);
    int facing = 0;
    for (std::size_t n = before.lines.size(); n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        for (int side : {l.side1, l.side2}) {
            facing += side >= 0 && map_data.sides[static_cast<std::size_t>(side)].sector == around;
        }
    }
    EXPECT_GT(facing, 0) << "the door's walls face the sector around it";
}

TEST_F(ClipboardPaste, AllOfMap01IntoAnEmptyMapKeepsEverySide) {
    // MAP01 holds a sector a few units wide at one end and none at the other (sector 72,
    // along y = -1792): a side beside its lines must still be found inside it.
    ASSERT_TRUE(freedoom2_load(1));
    SelectionList all;
    for (int s = 0; s < map_sector_count(); ++s) {
        selection_add(all, s);
    }
    MapData piece = clipboard_extract(OBJ_SECTOR, all);
    auto side_refs = [](const MapData& m) {
        int n = 0;
        for (const LineDef& l : m.lines) {
            n += (l.side1 >= 0) + (l.side2 >= 0);
        }
        return n;
    };
    int refs = side_refs(map_data);
    map_builder_reset();
    MapData before = map_data;
    Status r = clipboard_paste(piece, 0, 0, default_look(), &first);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(map_data.lines.size(), piece.lines.size());
    EXPECT_EQ(side_refs(map_data), refs);
    EXPECT_EQ(map_data.sectors.size(), piece.sectors.size());
    EXPECT_EQ(drawing_fault(before), "");
    // Every side as the piece had it: textures, offsets, and the line's type, tag and flags.
    auto dressed = [](const MapData& m) {
        std::multiset<std::string> sides;
        for (const LineDef& l : m.lines) {
            for (int side : {l.side1, l.side2}) {
                if (side < 0) {
                    continue;
                }
                const SideDef& d = m.sides[static_cast<std::size_t>(side)];
                sides.insert(name_of(d.upper_texture) + "/" + name_of(d.middle_texture) + "/" +
                           name_of(d.lower_texture) + "/" + std::to_string(d.x_offset) + "/" +
                           std::to_string(d.y_offset) + "/" + std::to_string(l.type) + "/" +
                           std::to_string(l.tag) + "/" + std::to_string(l.flags));
            }
        }
        return sides;
    };
    EXPECT_TRUE(dressed(map_data) == dressed(piece));
}

}  // namespace

namespace {

// A room with a hole whose corner (160, 160) was dragged out through the east wall to
// `corner`, copied whole and pasted at (dx, dy): the crossings of the hole's lines with the
// wall are rounded to whole units, and every side must still lie in the sector it names.
TEST(ClipboardPasteRounded, SidesBesideRoundedCrossingsLieInTheirSectors) {
    struct Case {
        int x, y;     // where the hole's corner went
        int dx, dy;   // where the piece is pasted
    };
    const Case cases[] = {{320, 224, 0, 0}, {320, 224, 1000, -300}, {300, 181, 0, 0},
                          {333, 217, 7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " +
                     std::to_string(c.dx) + "," + std::to_string(c.dy));
        room_with_inner("-", "-");
        for (Vertex& v : map_data.vertexes) {
            if (v.x == 160 && v.y == 160) {
                v.x = static_cast<int16_t>(c.x);
                v.y = static_cast<int16_t>(c.y);
            }
        }
        map_bounds_recompute();
        SelectionList all;
        for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
            selection_add(all, static_cast<int>(n));
        }
        MapData piece = clipboard_extract(OBJ_LINE, all);
        map_builder_reset();
        const MapData before = map_data;
        Status r = clipboard_paste(piece, c.dx, c.dy, default_look());
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
    }
}

// The room with its hole, copied and pasted over part of itself: the room's walls cut the
// room in two, and the part the piece leaves uncovered is still the room, with its number.
TEST(ClipboardPasteRounded, APartOfARoomLeftOutsideThePieceStaysThatRoom) {
    struct Offset {
        int dx, dy;
    };
    for (Offset o : {Offset{-71, 29}, Offset{-100, -40}, Offset{-37, 151}}) {
        SCOPED_TRACE(std::to_string(o.dx) + "," + std::to_string(o.dy));
        room_with_inner("-", "-");
        map_data.sectors[0].light = 123;
        SelectionList both;
        selection_add(both, 0);
        selection_add(both, 1);
        MapData piece = clipboard_extract(OBJ_SECTOR, both);
        piece.sectors[0].light = 77;
        const MapData before = map_data;
        Status r = clipboard_paste(piece, o.dx, o.dy, default_look());
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
        // The east wall, (256, 256)-(256, 0), lies outside every offset's piece.
        EXPECT_EQ(map_data.sectors[static_cast<std::size_t>(
                      map_data.sides[static_cast<std::size_t>(map_data.lines[2].side1)].sector)].light,
                  123);
    }
}

}  // namespace

namespace {

// The sector (by its light) of the side of `line` on its right or left, -1 for no side.
int light_beside(int line, bool right) {
    const LineDef& l = map_data.lines[static_cast<std::size_t>(line)];
    int side = right ? l.side1 : l.side2;
    if (side < 0) {
        return -1;
    }
    return map_data.sectors[static_cast<std::size_t>(
                                map_data.sides[static_cast<std::size_t>(side)].sector)]
        .light;
}

// A big room (light 100) with a smaller room (light 200) standing in it, whose walls face
// only into it: the map holds the small room's area in both, and the smaller one is what
// a player stands in there. `inner_first` builds the small room as sector 0.
void nested_rooms(bool inner_first) {
    map_builder_reset();
    if (inner_first) {
        build_square(128, 128, 128);
        build_square(0, 0, 512);
    } else {
        build_square(0, 0, 512);
        build_square(128, 128, 128);
    }
    map_data.sectors[inner_first ? 0 : 1].light = 200;
    map_data.sectors[inner_first ? 1 : 0].light = 100;
}

// Both rooms copied and pasted into an empty map and beside themselves: every wall of the
// small room faces the small room's copy, every wall of the big one the big one's.
TEST(ClipboardPasteNested, EachRoomKeepsItsOwnArea) {
    struct Case {
        bool inner_first;
        bool into_empty;
        int dx, dy;
    };
    const Case cases[] = {{false, true, 0, 0}, {true, true, 0, 0}, {false, false, 1000, 0},
                          {true, false, 0, -700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inner_first) + " " + std::to_string(c.into_empty) + " " +
                     std::to_string(c.dx) + "," + std::to_string(c.dy));
        nested_rooms(c.inner_first);
        SelectionList both;
        selection_add(both, 0);
        selection_add(both, 1);
        MapData piece = clipboard_extract(OBJ_SECTOR, both);
        if (c.into_empty) {
            map_builder_reset();
        }
        const MapData before = map_data;
        const std::size_t lines0 = map_data.lines.size();
        Status r = clipboard_paste(piece, c.dx, c.dy, default_look());
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
        ASSERT_EQ(map_data.lines.size(), lines0 + 8);
        EXPECT_EQ(map_data.sectors.size(), before.sectors.size() + 2);
        for (std::size_t n = lines0; n < map_data.lines.size(); ++n) {
            const LineDef& l = map_data.lines[n];
            const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
            bool small = a.x - c.dx >= 128 && a.x - c.dx <= 256 && a.y - c.dy >= 128 &&
                         a.y - c.dy <= 256;
            EXPECT_EQ(light_beside(static_cast<int>(n), true), small ? 200 : 100) << "line " << n;
            EXPECT_EQ(light_beside(static_cast<int>(n), false), -1) << "line " << n;
        }
    }
}

// The big room alone pasted over the pair, its south wall crossing the small room: the
// part of the big room the piece leaves uncovered, bounded in part by the backs of the
// small room's walls, is still the big room.
TEST(ClipboardPasteNested, OverThePairTheUncoveredPartStaysTheBigRoom) {
    struct Offset {
        int dx, dy;
    };
    for (Offset o : {Offset{33, 151}, Offset{144, 192}, Offset{-70, 233}}) {
        SCOPED_TRACE(std::to_string(o.dx) + "," + std::to_string(o.dy));
        nested_rooms(false);
        SelectionList big;
        selection_add(big, 0);
        MapData piece = clipboard_extract(OBJ_SECTOR, big);
        piece.sectors[0].light = 50;
        const MapData before = map_data;
        Status r = clipboard_paste(piece, o.dx, o.dy, default_look());
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
        EXPECT_EQ(light_beside(3, true), 100);   // the south wall, outside the piece
    }
}

}  // namespace
