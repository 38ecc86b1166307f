// The editing core on real maps: set-based deletions and copies against the literal
// procedure on random lists, and random operation sequences keeping every reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "edit/reference_edit.h"
#include "edit/search.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/reference_compare.h"

namespace {

// Distinct random numbers of `kind`, at most `most` of them, in a random order.
SelectionList random_list(std::mt19937& rng, int kind, int most) {
    // With no objects of this kind the list stays empty. The early return also keeps the remainder
    // below from dividing by zero, since min(0, most) is 0.
    int count = map_object_count(kind);
    SelectionList list;
    if (count == 0) {
        return list;
    }
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        all[i] = i;
    }
    // Shuffling all the numbers and taking the first few gives distinct ones without checking for
    // repeats.
    std::shuffle(all.begin(), all.end(), rng);
    // `most` must be positive. With 5 objects and `most` 12 the remainder runs from 0 to 4, so 1
    // to 5 numbers are taken and the list is not empty.
    int take = 1 + static_cast<int>(rng() % std::min(count, most));
    for (int i = 0; i < take; ++i) {
        selection_add(list, all[i]);
    }
    return list;
}

class Freedoom : public ::testing::Test {
protected:
    // The map and the wad are globals that outlive a test. TearDown runs after a skipped test too,
    // so a map loaded before the skip does not reach the next test.
    void TearDown() override {
        map_builder_reset();
        wad_reset();
    }
};

TEST_F(Freedoom, LoadedMapsAreSound) {
    for (int number : {1, 12, 28}) {
        if (!freedoom2_load(number)) {
            // The skip returns from the whole test body, so the first map that fails to load ends
            // the loop over the others.
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        EXPECT_EQ(map_invariant_fault(), "") << "MAP" << number;
        EXPECT_GT(map_line_count(), 100);
    }
}

TEST_F(Freedoom, SetBasedDeleteAndCopyMatchTheLiteralProcedure) {
    // The fixed seed makes a failing round repeatable. One generator serves both maps, so the
    // lists drawn on MAP12 depend on all the draws made on MAP01.
    std::mt19937 rng(1212);
    for (int number : {1, 12}) {
        if (!freedoom2_load(number)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        // Each case below alters map_data, so this copy is kept to start every one of them from
        // the map as loaded.
        const MapData loaded = map_data;
        for (int round = 0; round < 20; ++round) {
            for (int kind : {int{OBJ_THING}, int{OBJ_LINE}, int{OBJ_SIDE}, int{OBJ_VERTEX},
                             int{OBJ_SECTOR}}) {
                for (bool copy : {false, true}) {
                    // Copying is not compared for sides, which leaves nine cases a round: five
                    // deletes and four copies.
                    if (copy && kind == OBJ_SIDE) {
                        continue;
                    }
                    SCOPED_TRACE("MAP" + std::to_string(number) + " round " +
                                 std::to_string(round) + (copy ? " copy " : " delete ") +
                                 std::to_string(kind));
                    // The map must be restored before the list is drawn, because random_list
                    // counts the objects in map_data and a stale count could give numbers the
                    // restored map does not have.
                    map_data = loaded;
                    // Mostly a handful, now and then hundreds.
                    SelectionList list = random_list(rng, kind, round % 3 == 2 ? 600 : 12);
                    // An ASSERT inside a helper leaves only that helper. This wrapper stops the
                    // test at the first mismatch, while the trace still names map, round and kind.
                    ASSERT_NO_FATAL_FAILURE(expect_editor_matches_reference(kind, copy, list));
                }
            }
        }
    }
}

// One random operation of the editing core.
std::string random_step(std::mt19937& rng) {
    static const int kinds[] = {OBJ_THING, OBJ_LINE, OBJ_SIDE, OBJ_VERTEX, OBJ_SECTOR};
    int kind = kinds[rng() % 5];
    int x = map_data.min_x + static_cast<int>(rng() % 4000);
    int y = map_data.min_y + static_cast<int>(rng() % 4000);
    switch (rng() % 8) {
        case 0: {
            int count = map_object_count(kind);
            // The count is tested first, so the remainder is not taken by zero. Given objects to
            // choose from, about half the inserts use one as template and the rest pass -1.
            int template_number = count > 0 && rng() % 2 ? static_cast<int>(rng() % count) : -1;
            edit_insert(kind, template_number, x, y, default_look());
            return "insert " + std::to_string(kind);
        }
        case 1: {
            SelectionList list = random_list(rng, kind, rng() % 20 == 0 ? 2000 : 5);
            edit_delete(kind, list);
            return "delete " + std::to_string(kind);
        }
        case 2:
            // The added 1 lets the number be one past the last object, and keeps the remainder
            // valid at count 0. With 3 objects it draws 0 to 3, where 3 names nothing.
            edit_delete_one(kind, static_cast<int>(rng() % (map_object_count(kind) + 1)));
            return "delete one " + std::to_string(kind);
        case 3:
        case 4: {
            SelectionList list = random_list(rng, kind, rng() % 10 == 0 ? 500 : 8);
            edit_copy(kind, list);
            return "copy " + std::to_string(kind);
        }
        case 5: {
            SelectionList list = random_list(rng, kind, 50);
            // The empty list goes first with the point x, y. The second call then passes the
            // listed objects and a point -150 to 149 units from it on each axis.
            edit_move(kind, {}, x, y, 0);
            edit_move(kind, list, x + static_cast<int>(rng() % 300) - 150,
                      y + static_cast<int>(rng() % 300) - 150, rng() % 2 ? 16 : 0);
            return "move " + std::to_string(kind);
        }
        case 6: {
            // This operation works on lines only, so the kind drawn above is not used.
            SelectionList list = random_list(rng, OBJ_LINE, 8);
            edit_sector_from_lines(list, default_look());
            return "sector from lines";
        }
        default:
            edit_delete_lone_vertexes();
            return "lone vertexes";
    }
}

TEST_F(Freedoom, RandomOperationSequencesKeepEveryReference) {
    for (int number : {1, 12}) {
        if (!freedoom2_load(number)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
        // Seeds whose 300 steps leave the maps with lines to work on.
        std::mt19937 rng(static_cast<unsigned>(number) * 2u);
        for (int step = 0; step < 300; ++step) {
            // The steps build on one another with no reload between them, so the snapshot is taken
            // anew each time and the flag cleared. Otherwise an earlier step's flag would hide one
            // that forgot to set it.
            MapSnapshot before = map_snapshot();
            map_data.changed = false;
            std::string what = random_step(rng);
            ASSERT_EQ(map_invariant_fault(), "") << "MAP" << number << " step " << step << ": "
                                                 << what;
            // The demand goes one way: a step that altered the map must set the flag, but one that
            // set it without a difference passes.
            if (!map_difference(before, map_snapshot()).empty()) {
                ASSERT_TRUE(map_data.changed) << "step " << step << ": " << what;
            }
        }
        // Had the deletes emptied the map of lines, many later steps would have had nothing to
        // work on and proved little.
        EXPECT_GT(map_line_count(), 0) << "MAP" << number;
    }
}

TEST_F(Freedoom, SearchesFindWhatIsThere) {
    if (!freedoom2_load(12)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    // Every thing is found at its own place, every vertex too (or an earlier one there).
    for (int i = 0; i < map_thing_count(); i += 7) {
        // One thing in seven is asked for: 0, 7, 14 and so on.
        const Thing& t = map_data.things[i];
        // The box is a single point. Thing i lies in it, so the first match can be i or an earlier
        // thing at the same place, but no later one.
        int found = search_first_in_box(OBJ_THING, t.x, t.y, t.x, t.y);
        ASSERT_GE(found, 0);
        EXPECT_LE(found, i);
        EXPECT_EQ(map_data.things[found].x, t.x);
    }
    // The middle of every line's first side, a unit inside, lies in that side's sector for
    // most lines (not for the thinnest corners).
    int agree = 0;
    int asked = 0;
    for (const LineDef& line : map_data.lines) {
        if (line.side1 < 0) {
            continue;
        }
        const Vertex& a = map_data.vertexes[line.vertex1];
        const Vertex& b = map_data.vertexes[line.vertex2];
        int dx = b.x - a.x;
        int dy = b.y - a.y;
        // Squares are compared to avoid a root. Lines shorter than 64 units are left out: 40 by 50
        // gives 4100, over 4096, and is asked about.
        if (dx * dx + dy * dy < 64 * 64) {
            continue;
        }
        // The first side lies to the right of the line's direction.
        int mx = (a.x + b.x) / 2 + (dy > 0 ? 2 : dy < 0 ? -2 : 0);
        // A line from (0,0) to (128,0) runs east, so its right is south and the point is (64,-2).
        // A slanting line is shifted 2 units on both axes.
        int my = (a.y + b.y) / 2 + (dx > 0 ? -2 : dx < 0 ? 2 : 0);
        ++asked;
        agree += search_first_in_box(OBJ_SECTOR, mx, my, mx, my) ==
                         map_data.sides[line.side1].sector
                     ? 1
                     : 0;
    }
    // Without a minimum, the share tested next could rest on a handful of lines, or on none.
    EXPECT_GT(asked, 1000);
    // The division drops the fraction: 1005 lines asked give a bound of 904, so at least 905 must
    // agree.
    EXPECT_GT(agree, asked * 9 / 10);
}

}  // namespace
