// The program's soundness check against the independent one of the tests: both quiet on
// sound maps, both finding each kind of fault, the program's naming the object to show.
#include "check/soundness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "map/object_kind.h"
#include "support/freedoom_map.h"
#include "support/grid_map.h"
#include "support/map_builder.h"
#include "support/sound_fixtures.h"
#include "support/soundness.h"

namespace {

// Turns findings into their texts, in order, so that both tests can compare what the checker said.
// The first test holds an undamaged map's list against an empty one, and the second damages a
// fresh two-sector room once per case and compares the first finding. All of it works on the
// global map_data, so the order of building, damaging and checking matters.
std::vector<std::string> messages(const std::vector<CheckFinding>& found) {
    std::vector<std::string> texts;
    for (const CheckFinding& f : found) {
        texts.push_back(f.message);
    }
    return texts;
}

TEST(CheckSoundness, SoundMapsHaveNoFindings) {
    room_with_inner("-", "-");
    // Comparing whole lists, not just testing for emptiness, makes a failure print the unexpected
    // messages.
    EXPECT_EQ(messages(check_soundness()), std::vector<std::string>{});
    room_across_joined_line();
    EXPECT_EQ(messages(check_soundness()), std::vector<std::string>{});
    grid_map_build(8);
    EXPECT_EQ(messages(check_soundness()), std::vector<std::string>{});
    for (int n : {1, 12}) {
        if (!freedoom2_load(n)) {
            // GTEST_SKIP returns from the whole test, so the built maps are checked before a WAD
            // is needed.
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        EXPECT_EQ(messages(check_soundness()), std::vector<std::string>{}) << "MAP" << n;
    }
    map_builder_reset();
}

TEST(CheckSoundness, EachFaultIsFoundWithItsObject) {
    struct Case {
        const char* what;
        std::function<void()> damage;   // on room_with_inner
        // One damage may cause several findings, so only the first is pinned. Kind 0 with number
        // -1 means there is no object to show, as for a side on no line.
        CheckFinding first;             // the first finding
    };
    const std::vector<Case> cases = {
        {"no first side", [] { map_data.lines[0].side1 = -1; },
         {OBJ_LINE, 0, "Line 0 has no first side"}},
        {"two sides without the flag", [] { map_data.lines[4].flags = 0; },
         {OBJ_LINE, 4, "Line 4 has two sides but not the two-sided flag"}},
        {"the flag on a wall", [] { map_data.lines[2].flags = 4; },
         {OBJ_LINE, 2, "Line 2 has the two-sided flag but one side"}},
        {"an inner sector's side taken away",
         [] {
             map_data.lines[5].side1 = map_data.lines[5].side2;
             map_data.lines[5].side2 = -1;
             map_data.lines[5].flags = 1;
             // A first side lies to the right of its line, so the ends must swap too, or the kept
             // side would face the wrong way.
             std::swap(map_data.lines[5].vertex1, map_data.lines[5].vertex2);
         },
         {OBJ_VERTEX, 5, "Sector 1 not closed at Vertex 5"}},
        {"the inner sector's sides swapped",
         [] {
             for (int i = 4; i < 8; ++i) {
                 std::swap(map_data.lines[i].side1, map_data.lines[i].side2);
             }
         },
         {OBJ_LINE, 4, "Line 4: its first side faces away from Sector 0"}},
        {"a line into the inner sector",
         [] {
             build_line(build_vertex(100, 50), build_vertex(100, 120), build_side(0),
                        build_side(0), 4);
         },
         {OBJ_LINE, 7, "Line 7 crosses Line 8"}},
        {"a doubled line", [] { map_data.lines.push_back(map_data.lines[1]); },
         {OBJ_LINE, 8, "Line 8 joins the vertexes of Line 1"}},
        {"zero length",
         [] {
             // Two separate vertexes share one place, so length has to be judged by coordinates,
             // not by vertex numbers.
             build_line(build_vertex(30, 30), build_vertex(30, 30), build_side(0), build_side(0),
                        4);
         },
         {OBJ_LINE, 8, "Line 8 has no length"}},
        {"an unused side", [] { build_side(0); }, {0, -1, "Side 12 is used by no line"}},
        {"an unused sector", [] { build_sector(); }, {0, -1, "Sector 2 is used by no side"}},
        {"a side number past the end", [] { map_data.lines[3].side2 = 40; },
         {OBJ_LINE, 3, "Line 3 names a side that does not exist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding for each case keeps damage from piling up and keeps the expected numbers
        // valid.
        room_with_inner("-", "-");
        c.damage();
        std::vector<CheckFinding> found = check_soundness();
        // Stops here when nothing was found, since found[0] would then read past the end.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].kind, c.first.kind);
        EXPECT_EQ(found[0].number, c.first.number);
        EXPECT_EQ(found[0].message, c.first.message) << ::testing::PrintToString(messages(found));
        EXPECT_FALSE(soundness_faults(map_data).empty()) << "the tests' checker agrees";
    }
    map_builder_reset();
}

}  // namespace
