// Misc operations and sector shapes on a real map, freedoom2.wad MAP01: one after another,
// with the map's reference invariant checked after each and the counts each should change.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "edit/shapes.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/default_look.h"
#include "support/map_invariant.h"
#include "support/printed.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

namespace {

// MAPxy of freedoom2.wad in map_data; false when the WAD is not installed.
bool freedoom2_map_load(int number) {
    // The file is opened only to see whether it exists, before any global is touched, so a missing
    // WAD leaves the current map and directory as they were.
    std::string path = freedoom_path("freedoom2.wad");
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    map_free();
    map_data = {};
    wad_reset();
    ::testing::internal::CaptureStdout();
    // The output of the merge is captured and dropped to keep it out of the test log.
    wad_merge_printed(path);
    ::testing::internal::GetCapturedStdout();
    map_id = {};
    // The two digits of the map number go into separate fields: 12 gives episode 1 and map 2, and
    // MAP01 gives 0 and 1.
    map_id.episode = static_cast<int16_t>(number / 10);
    map_id.map = static_cast<int16_t>(number % 10);
    map_load_printed();
    return true;
}

// Holds `first` up to first + count - 1, so (20, 10) gives 20 to 29; a count of 0 gives an empty
// list.
SelectionList numbers_list(int first, int count) {
    SelectionList list;
    for (int n = first; n < first + count; ++n) {
        selection_add(list, n);
    }
    return list;
}

// counts_now and the tests fill this by position. All five are ints, so a changed order here would
// still compile and put counts under the wrong names.
struct Counts {
    int things, lines, sides, vertexes, sectors;
    bool operator==(const Counts&) const = default;
};

Counts counts_now() {
    return {map_thing_count(), map_line_count(), map_side_count(), map_vertex_count(),
            map_sector_count()};
}

// Comparing texts rather than structs makes a failure print all five numbers, in the order of the
// fields.
std::string counts_text(const Counts& c) {
    return std::to_string(c.things) + " " + std::to_string(c.lines) + " " +
           std::to_string(c.sides) + " " + std::to_string(c.vertexes) + " " +
           std::to_string(c.sectors);
}

class MiscFreedoomTest : public ::testing::Test {
protected:
    void TearDown() override {
        map_free();
        map_data = {};
        wad_reset();
        map_id = {};
        settings = {};
        edit_state = {};
    }
};

TEST_F(MiscFreedoomTest, EveryOperationKeepsMap01Sound) {
    if (!freedoom2_map_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    // The map must be sound before the first step, or a fault already in it would be blamed on
    // that step.
    ASSERT_EQ(map_invariant_fault(), "");
    ::testing::internal::CaptureStderr();   // no refusal is expected; shown below if any

    // The free tag is used by nothing, and every smaller tag is.
    int tag = edit_free_tag();
    std::vector<bool> used(static_cast<std::size_t>(tag) + 1, false);
    for (const LineDef& l : map_data.lines) {
        // `used` has tag + 1 entries, so larger tags are left out to stay in bounds. With tags 1,
        // 2 and 4 in use the free tag is 3: entries 1 and 2 are set, 3 is not and 4 is ignored.
        if (l.tag > 0 && l.tag <= tag) used[static_cast<std::size_t>(l.tag)] = true;
    }
    for (const Sector& s : map_data.sectors) {
        if (s.tag > 0 && s.tag <= tag) used[static_cast<std::size_t>(s.tag)] = true;
    }
    EXPECT_FALSE(used[static_cast<std::size_t>(tag)]);
    for (int t = 1; t < tag; ++t) {
        EXPECT_TRUE(used[static_cast<std::size_t>(t)]) << t;
    }

    // Points inside the map: the player 1 start, and a spot well east of everything.
    int start_x = 0;
    int start_y = 0;
    for (const Thing& t : map_data.things) {
        if (t.type == 1) {
            start_x = t.x;
            start_y = t.y;
        }
    }
    // A box with equal corners is a single point, so this finds the sector around the start. The
    // inside shapes need it as their surrounding sector.
    int room = search_first_in_box(OBJ_SECTOR, start_x, start_y, start_x, start_y);
    ASSERT_GE(room, 0);
    int far_x = map_data.max_x + 2000;
    int far_y = (map_data.min_y + map_data.max_y) / 2;

    struct Step {
        const char* what;
        bool (*run)();
    };
    // Step holds a plain function pointer, and only a lambda without captures converts to one.
    // Statics can be used without capture, so the positions are passed through these and must be
    // set before the steps run.
    static int s_room, s_far_x, s_far_y, s_start_x, s_start_y;
    s_room = room;
    s_far_x = far_x;
    s_far_y = far_y;
    s_start_x = start_x;
    s_start_y = start_y;
    const Step steps[] = {
        {"rotate all things",
         [] {
             return edit_rotate_scale(OBJ_THING, numbers_list(0, map_thing_count()), 0.7, 1.0).ok;
         }},
        {"rotate and scale vertexes",
         [] { return edit_rotate_scale(OBJ_VERTEX, numbers_list(0, 10), 0.5, 1.5).ok; }},
        {"rotate lines", [] { return edit_rotate_scale(OBJ_LINE, numbers_list(20, 10), 1.0, 0.8).ok; }},
        {"rotate sectors",
         [] { return edit_rotate_scale(OBJ_SECTOR, numbers_list(0, 3), 1.5708, 1.0).ok; }},
        {"merge vertexes",
         [] {
             // The merge takes the list by reference and must leave it empty, which is the result
             // checked here.
             SelectionList list = numbers_list(40, 3);
             edit_merge_vertexes(list);
             return selection_empty(list);
         }},
        {"split lines", [] { return edit_split_lines(numbers_list(0, 20)).ok; }},
        {"merge sectors",
         [] {
             // Sectors 3, 4 and 5 become one, and the list must come back holding just 3, the
             // first of them.
             SelectionList list = numbers_list(3, 3);
             edit_merge_sectors(list);
             return selection_count(list) == 1 && selection_head(list) == 3;
         }},
        {"flip lines",
         [] {
             // The flips give no status to test, so this step is judged by the changed flag and
             // the invariant in the loop below.
             edit_flip_lines(numbers_list(0, 10), true);
             edit_flip_lines(numbers_list(10, 10), false);
             return true;
         }},
        {"drop a vertex on a line",
         [] {
             // Vertex 0 moved onto the middle of the first line that does not use it.
             int line = 0;
             while (map_data.lines[line].vertex1 == 0 || map_data.lines[line].vertex2 == 0) {
                 ++line;
             }
             // These are references into the vertex array. The loop above made sure neither is
             // vertex 0, so writing its x and y below does not disturb the midpoint being
             // computed.
             const Vertex& a = map_data.vertexes[map_data.lines[line].vertex1];
             const Vertex& b = map_data.vertexes[map_data.lines[line].vertex2];
             map_data.vertexes[0].x = static_cast<int16_t>((a.x + b.x) / 2);
             map_data.vertexes[0].y = static_cast<int16_t>((a.y + b.y) / 2);
             int before = map_line_count();
             // A status of ok alone would not show that a split took place, so the number of lines
             // must have grown too.
             return edit_split_lines_at_vertexes(numbers_list(0, 1)).ok &&
                    map_line_count() > before;
         }},
        {"rectangle outside",
         [] { return shape_rectangle(s_far_x, s_far_y, 256, 128, -1, default_look()).ok; }},
        {"polygon outside",
         [] { return shape_polygon(s_far_x + 600, s_far_y, 12, 200, -1, default_look()).ok; }},
        {"stairs outside",
         [] {
             // The outside shapes lie 600 units apart going east and pass -1 for the surrounding
             // sector, where the inside ones pass s_room.
             return shape_stairs(s_far_x + 1200, s_far_y, 8, 24, 128, 32, 0, 512, -1,
                                 default_look()).ok;
         }},
        {"rectangle inside",
         [] { return shape_rectangle(s_start_x, s_start_y, 16, 16, s_room, default_look()).ok; }},
        {"polygon inside",
         [] { return shape_polygon(s_start_x + 40, s_start_y, 6, 8, s_room, default_look()).ok; }},
        {"stairs inside",
         [] {
             return shape_stairs(s_start_x, s_start_y - 40, 3, 8, 32, 8, 0, 0, s_room,
                                 default_look()).ok;
         }},
    };
    for (const Step& step : steps) {
        // Lowered before each step, so that the flag shows what this step did and not an earlier
        // one.
        map_data.changed = false;
        EXPECT_TRUE(step.run()) << step.what;
        EXPECT_TRUE(map_data.changed) << step.what;
        // Every step works on the map the previous one left, so the run stops at the first fault
        // instead of reporting its consequences in later steps.
        ASSERT_EQ(map_invariant_fault(), "") << step.what;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(MiscFreedoomTest, OperationsChangeTheCountsTheyShould) {
    if (!freedoom2_map_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    Counts start = counts_now();
    // Splitting 20 one- or two-sided lines adds 20 vertexes and lines and one side per side.
    int sides = 0;
    for (int n = 0; n < 20; ++n) {
        sides += (map_data.lines[n].side1 >= 0) + (map_data.lines[n].side2 >= 0);
    }
    ASSERT_TRUE(edit_split_lines(numbers_list(0, 20)).ok);
    Counts split = {start.things, start.lines + 20, start.sides + sides, start.vertexes + 20,
                    start.sectors};
    EXPECT_EQ(counts_text(counts_now()), counts_text(split));
    // Stairs of 5 steps outside: 12 vertexes, 16 lines, 20 sides, 5 sectors.
    ASSERT_TRUE(shape_stairs(map_data.max_x + 500, 0, 5, 8, 64, 16, 0, 128, -1, default_look()).ok);
    // Five steps in a row have 6 cross lines with 2 ends each, giving 12 vertexes, and 5 lines
    // along each flank, giving 6 + 10 = 16 lines. Four sides to a step make 20.
    Counts stairs = {split.things, split.lines + 16, split.sides + 20, split.vertexes + 12,
                     split.sectors + 5};
    EXPECT_EQ(counts_text(counts_now()), counts_text(stairs));
    // Merging those five steps into one leaves one sector and every line.
    SelectionList steps = numbers_list(stairs.sectors - 5, 5);
    edit_merge_sectors(steps);
    // The new steps were the last five sectors. The merge keeps the first of them, and no sector
    // with a lower number goes away, so its number stays the same.
    EXPECT_EQ(selection_head(steps), stairs.sectors - 5);
    Counts merged = stairs;
    // Five sectors become one, so four go. The lines between the steps stay, with the same sector
    // on both sides.
    merged.sectors -= 4;
    EXPECT_EQ(counts_text(counts_now()), counts_text(merged));
    EXPECT_EQ(map_invariant_fault(), "");
}

}  // namespace
