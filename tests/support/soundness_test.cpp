// The independent soundness checker itself: quiet on sound maps (a room, a room with an
// inner sector, the grid map), one finding for each kind of fault in a small fixture, and a
// baseline that survives renumbering.
#include "support/soundness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/freedoom_map.h"
#include "support/grid_map.h"
#include "support/map_builder.h"

namespace {

// A 256-unit room (sector 0) holding a 64-unit inner sector (sector 1) joined by two-sided
// lines: the inner square's lines 4-7 face sector 1 on their first sides and sector 0 on
// their second.
void room_with_inner() {
    map_builder_reset();
    build_square(0, 0, 256);
    int inner = build_sector();
    int v[4] = {build_vertex(96, 96), build_vertex(96, 160), build_vertex(160, 160),
                build_vertex(160, 96)};
    for (int k = 0; k < 4; ++k) {
        build_line(v[k], v[(k + 1) % 4], build_side(inner, "-"), build_side(0, "-"), 4);
    }
}

bool any_contains(const std::vector<std::string>& faults, const std::string& part) {
    for (const std::string& f : faults) {
        if (f.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(Soundness, SoundMapsHaveNoFindings) {
    map_builder_reset();
    build_square(0, 0, 128);
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
    room_with_inner();
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
    grid_map_build(6);
    EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
}

TEST(Soundness, EachFaultIsFoundAndNamed) {
    struct Case {
        const char* what;
        std::function<void()> damage;   // applied to room_with_inner()
        const char* finding;
    };
    const std::vector<Case> cases = {
        {"a line without sides", [] { map_data.lines[0].side1 = -1; }, "line 0 has no first side"},
        {"two sides, no flag", [] { map_data.lines[4].flags = 0; },
         "line 4 has two sides without the two-sided flag"},
        {"flag on one side", [] { map_data.lines[1].flags = 5; },
         "line 1 has the two-sided flag with one side"},
        {"an open sector",
         [] {
             map_data.lines[5].side1 = -1;
             map_data.lines[5].flags = 1;
             map_data.lines[5].side1 = map_data.lines[5].side2;
             map_data.lines[5].side2 = -1;
             std::swap(map_data.lines[5].vertex1, map_data.lines[5].vertex2);
         },
         "sector 1 does not close at vertex"},
        {"a side in the wrong sector (inner sector's sides swapped)",
         [] {
             for (int i = 4; i < 8; ++i) {
                 std::swap(map_data.lines[i].side1, map_data.lines[i].side2);
             }
         },
         "line 4 first side names sector 0 but does not lie in it"},
        {"a crossing",
         [] {
             int a = build_vertex(64, 128);
             int b = build_vertex(128, 128);
             build_line(a, b, build_side(0), build_side(0), 4);
         },
         "cross, touch or overlap"},
        {"a vertex on a line not split",
         [] {
             int a = build_vertex(0, 64);
             int b = build_vertex(32, 64);
             build_line(a, b, build_side(0), build_side(0), 4);
         },
         "lines 0 and 8 cross, touch or overlap"},
        {"an overlap from a shared vertex",
         [] {
             int a = build_vertex(0, 64);
             build_line(0, a, build_side(0), build_side(0), 4);
         },
         "lines 0 and 8 cross, touch or overlap"},
        {"zero length",
         [] {
             int a = build_vertex(50, 50);
             int b = build_vertex(50, 50);
             build_line(a, b, build_side(0), build_side(0), 4);
         },
         "line 8 has no length"},
        {"a doubled line", [] { map_data.lines.push_back(map_data.lines[0]); },
         "lines 0 and 8 join the same two vertexes"},
        {"an unused side", [] { build_side(0); }, "side 12 is used by no line"},
        {"an unused sector", [] { build_sector(); }, "sector 2 is used by no side"},
        {"a bad side number", [] { map_data.lines[2].side2 = 99; },
         "line 2 names side 99, which does not exist"},
        {"a bad sector number", [] { map_data.sides[3].sector = 7; },
         "side 3 names sector 7, which does not exist"},
        {"a bad vertex number", [] { map_data.lines[3].vertex2 = 40; },
         "line 3 names a vertex that does not exist"},
    };
    for (const Case& c : cases) {
        room_with_inner();
        MapData before = map_data;
        c.damage();
        std::vector<std::string> faults = soundness_faults(map_data);
        EXPECT_TRUE(any_contains(faults, c.finding))
            << c.what << ": " << ::testing::PrintToString(faults);
        EXPECT_TRUE(any_contains(soundness_new_faults(before, map_data), c.finding)) << c.what;
    }
}

TEST(Soundness, OldFaultsAreNotNewAfterRenumbering) {
    // An unused side and a line without sides in the map before; a line deleted before them
    // shifts both their numbers, and nothing new is reported.
    room_with_inner();
    int a = build_vertex(300, 0);
    int b = build_vertex(300, 64);
    build_line(a, b);
    build_side(0);
    MapData before = map_data;
    EXPECT_EQ(soundness_faults(before).size(), 2u) << ::testing::PrintToString(
        soundness_faults(before));
    MapData after = before;
    after.things.push_back(Thing{});
    EXPECT_EQ(soundness_new_faults(before, after), std::vector<std::string>{});

    // Two of the same old fault where there was one: the second is new.
    after.lines.push_back(after.lines[8]);
    after.vertexes.push_back(Vertex{400, 0});
    after.vertexes.push_back(Vertex{400, 64});
    after.lines.back().vertex1 = static_cast<int>(after.vertexes.size() - 2);
    after.lines.back().vertex2 = static_cast<int>(after.vertexes.size() - 1);
    EXPECT_EQ(soundness_new_faults(before, after),
              std::vector<std::string>{"line 9 has no first side"});
}

TEST(Soundness, FreedoomMapsAreSound) {
    // Real geometry with every kind of sector shape: a false finding here would be the
    // checker's own fault.
    for (int n : {1, 12}) {
        if (!freedoom2_load(n)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{}) << "MAP" << n;
    }
}

}  // namespace
