// Edits that used to break sectors, made through the real program on small fixtures: each
// saved map is read back and held to the independent soundness check, and zdbsp builds its
// nodes without a word of warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/clipboard.h"
#include "support/map_builder.h"
#include "support/map_wad.h"
#include "support/run_program.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

namespace {

// What one scripted edit of the fixture saved.
struct SavedEdit {
    bool saved = false;   // the program ran to its end and saved the map
    MapData map;          // the saved map
    std::string wad;      // its file
    std::string log;      // what the program printed, for failure messages
};

// The script line that puts the pointer on map point (mx, my) of `fixture` once the view
// is at scale 1 on the fixture's centre, with `buttons` held.
std::string at(const MapData& fixture, int mx, int my, int buttons = 0) {
    int cx = (fixture.min_x + fixture.max_x) / 2;
    int cy = (fixture.min_y + fixture.max_y) / 2;
    return "mouse " + std::to_string(320 + mx - cx) + " " + std::to_string(240 - (my - cy)) +
           " " + std::to_string(buttons) + "\nwait 2\n";
}

// Opens map_data (with a player start added) as MAP01 of a file WAD beside Freedoom, runs
// `edit` at scale 1 on its centre, saves and quits. No node builder, so that the records
// are read back as the editor wrote them.
SavedEdit edit_and_save(const std::string& name, const std::string& edit) {
    build_thing(map_data.min_x + 8, map_data.min_y + 8, 1);
    std::string dir = fresh_dir("sound_" + name);
    map_wad(map_data, "MAP01").write(dir + "/FIXTURE.WAD");
    const std::string script = "key Esc\nwait 2\nmouse 320 240\nkey 1\nwait 2\n" + edit +
                               "key F2\nkey Enter\nwait 2\nkey Esc\n";
    ProgramResult r = run_plotwerk(
        dir,
        {"-main", freedoom_path("freedoom2.wad"), "-file", "FIXTURE.WAD", "-nodebuilder", "none"},
        "E 1\nQ\n", script);
    SavedEdit out;
    out.wad = dir + "/FIXTURE.WAD";   // the map is saved where it came from
    out.log = r.out + r.err;
    WadRead wad = wad_read_file(out.wad);
    out.saved = r.exit_code == 0 && wad.valid;
    if (out.saved) {
        out.map = map_from_wad(wad);
    }
    return out;
}

// zdbsp's report on the map, lower-cased; empty when it said nothing.
std::string zdbsp_words(const std::string& wad) {
    std::string out = tool_output({"zdbsp", "-o", wad + ".nodes.wad", wad});
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

class SoundEdits : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(freedoom_path("freedoom2.wad"))) {
            GTEST_SKIP() << "freedoom2.wad is not installed";
        }
        map_builder_reset();
    }
    void TearDown() override { map_builder_reset(); }
};

TEST_F(SoundEdits, EditsThroughTheProgramLeaveSoundMaps) {
    struct Case {
        const char* name;
        void (*build)();
        const char* mode;   // the mode key
        // The edit at scale 1 on the fixture's centre, given the fixture.
        std::string (*edit)(const MapData&);
        std::size_t sectors;   // sectors saved
        std::size_t sides;     // sides saved
        bool refused = false;  // the edit is refused: the map is saved exactly as it was
    };
    const Case cases[] = {
        // 3: the line between two rooms.
        {"line_between_rooms", two_rooms, "l",
         [](const MapData& f) { return at(f, 100, 50) + "key Del\nwait 2\n"; }, 1, 7},
        // 4: every vertex of an inner sector, by a band.
        {"inner_vertexes", [] { room_with_inner("-", "-"); }, "v",
         [](const MapData& f) {
             return at(f, 80, 80) + at(f, 80, 80, 1) + at(f, 176, 176, 1) + at(f, 176, 176, 0) +
                    "key Del\nwait 2\n";
         },
         1, 4},
        // 1: an open drawing from the void across a room into the void; Space closes the
        // box that tells of the two lines dropped.
        {"open_drawing", [] { build_square(0, 0, 256); }, "l",
         [](const MapData& f) {
             return at(f, -64, 128) + "key Space\n" + at(f, 320, 128) +
                    "key Space\nkey Enter\nwait 2\nkey Space\nwait 2\n";
         },
         2, 8},
        // 2: a drawing from wall to wall across a sector over two joined areas: the north
        // halves stay one sector, the south halves are one new sector.
        {"joined_areas", room_across_joined_line, "l",
         [](const MapData& f) {
             return at(f, 0, 128) + "key Space\n" + at(f, 256, 128) + "key Space\nwait 2\n";
         },
         2, 16},
        // 6, in part: a line inside a room dragged so that its end lands on the west wall,
        // which the drop splits there.
        {"line_end_on_wall",
         [] {
             build_square(0, 0, 256);
             build_line(build_vertex(64, 128), build_vertex(128, 128), build_side(0, "-"),
                        build_side(0, "-"), 4);
         },
         "l",
         [](const MapData& f) {
             return at(f, 96, 128) + "key d\nwait 2\n" + at(f, 32, 128) + "key d\nwait 2\n";
         },
         1, 7},
        // 6: the inner sector dragged half across the room's east wall; the drop splits the
        // wall where the sector's lines cross it, and the sector covers both halves.
        {"sector_across_wall", [] { room_with_inner("-", "-"); }, "s",
         [](const MapData& f) {
             return at(f, 128, 128) + "key d\nwait 2\n" + at(f, 256, 128) + "key d\nwait 2\n";
         },
         2, 16},
        // 7: a corner of the inner sector dragged out through the room's wall: the wall is
        // split where the hole's two moved lines cross it, and the hole's corner outside
        // the room is the hole's sector alone.
        {"hole_corner_out", [] { room_with_inner("-", "-"); }, "v",
         [](const MapData& f) {
             return at(f, 160, 160) + "key d\nwait 2\n" + at(f, 320, 224) + "key d\nwait 2\n";
         },
         2, 17},
        // 5: the inner sector itself.
        {"inner_sector", [] { room_with_inner("-", "-"); }, "s",
         [](const MapData& f) { return at(f, 128, 128) + "key Del\nwait 2\n"; }, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_builder_reset();
        c.build();
        const MapData fixture = map_data;
        ASSERT_EQ(soundness_faults(fixture), std::vector<std::string>{});
        SavedEdit saved =
            edit_and_save(c.name, std::string("key ") + c.mode + "\n" + c.edit(fixture));
        ASSERT_TRUE(saved.saved) << saved.log;
        EXPECT_EQ(saved.map.sectors.size(), c.sectors);
        EXPECT_EQ(saved.map.sides.size(), c.sides);
        EXPECT_EQ(soundness_faults(saved.map), std::vector<std::string>{});
        if (c.refused) {
            EXPECT_NE(saved.log.find("Not moved"), std::string::npos) << saved.log;
            EXPECT_EQ(clipboard_encode(saved.map), clipboard_encode(map_data));   // as opened
        }
        std::string words = zdbsp_words(saved.wad);
        EXPECT_EQ(words.find("warning"), std::string::npos) << words;
        EXPECT_EQ(words.find("does not have"), std::string::npos) << words;
        EXPECT_TRUE(fs::exists(saved.wad + ".nodes.wad")) << words;
    }
}

}  // namespace
