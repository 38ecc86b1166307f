// The undo history on its own: storage shared between states, the saved-state marker, a step
// that grows (a drag), the memory budget, and random sequences of every kind of change on
// built maps and on freedoom2 MAP01, undone, redone and interleaved with new changes.
#include "edit/undo_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "map/map_data.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/random_edit.h"

namespace {

// Bytes for random_edit from a seeded generator.
struct RandomBytes {
    // Copying this struct copies the generator state, so a copy yields the same draws again;
    // random_history_run relies on that to replay a change.
    std::mt19937 rng;
    int byte() { return static_cast<int>(rng() & 0xFF); }
    int16_t word() { return static_cast<int16_t>(rng() & 0xFFFF); }
};

// Two rooms side by side with things in them.
void two_rooms() {
    map_builder_reset();
    build_square(0, 0, 128);
    build_square(256, 0, 128);
    build_thing(32, 32, 1);
    build_thing(300, 40, 3004);
}

// Records the present map as a new step of its own: the last argument is false, so it never
// extends the step before, and both selections are empty.
UndoRecorded record(const char* label) {
    SelectionList none;
    return undo_record(label, OBJ_THING, none, OBJ_THING, none, false);
}

// The history and the map are globals, so TearDown empties both; otherwise a step or an edited
// object would carry over into the next test.
class UndoTest : public ::testing::Test {
   protected:
    void TearDown() override {
        undo_clear();
        map_data = MapData{};
    }
};

TEST_F(UndoTest, StepsHoldOnlyTheKindsThatChanged) {
    two_rooms();
    undo_start(1u << 30);
    EXPECT_EQ(record("nothing"), UNDO_NO_CHANGE);
    EXPECT_EQ(undo_label(), nullptr);

    map_data.vertexes[2].x += 8;
    ASSERT_EQ(record("move"), UNDO_STEP);
    const UndoMap& before = undo_history.states[0];
    const UndoMap& after = undo_history.states[1];
    // These compare the handles, not the objects behind them: equal handles mean that both states
    // share one stored array. Only the vertexes, where x was changed, may have a second array.
    EXPECT_EQ(before.things, after.things);
    EXPECT_EQ(before.lines, after.lines);
    EXPECT_EQ(before.sides, after.sides);
    EXPECT_EQ(before.sectors, after.sectors);
    EXPECT_NE(before.vertexes, after.vertexes);
    EXPECT_EQ(before.vertexes->at(2).x + 8, after.vertexes->at(2).x);

    // A change to the bounding box alone is a change too.
    map_data.max_y = 500;
    EXPECT_EQ(record("box"), UNDO_STEP);
    EXPECT_STREQ(undo_label(), "box");
    EXPECT_EQ(undo_history.states[2].vertexes, after.vertexes);
}

TEST_F(UndoTest, VertexMoveOnFreedoomMap12StoresTheVertexesAlone) {
    if (!freedoom2_load(12)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    undo_start(std::size_t{1} << 30);
    // Taken after undo_start, so the first full state is already counted and the later difference
    // is what the one step added.
    std::size_t base = undo_history.bytes;
    map_data.vertexes[100].y += 16;
    ASSERT_EQ(record("move"), UNDO_STEP);
    EXPECT_EQ(undo_history.states[1].sides, undo_history.states[0].sides);
    EXPECT_EQ(undo_history.states[1].lines, undo_history.states[0].lines);
    // The lower bound is one full copy of the vertex array; the 1024 bytes on top leave room for
    // the step's own bookkeeping but not for a copied side or line array.
    std::size_t vertexes = map_data.vertexes.size() * sizeof(Vertex);
    EXPECT_GE(undo_history.bytes - base, vertexes);
    EXPECT_LT(undo_history.bytes - base, vertexes + 1024) << "one VERTEXES array and the step";
}

TEST_F(UndoTest, UndoAndRedoRestoreMapSelectionAndTheModifiedFlag) {
    two_rooms();
    MapSnapshot start = map_snapshot();
    undo_start(1u << 30);
    SelectionList lines;
    selection_add(lines, 1);
    selection_add(lines, 5);
    SelectionList after;
    // The edit comes first and the record after it: undo_record compares the map as it now stands
    // with the last state held.
    edit_delete(OBJ_LINE, lines);
    ASSERT_EQ(undo_record("delete", OBJ_LINE, SelectionList{{1, 5}}, OBJ_VERTEX, after, false),
              UNDO_STEP);
    MapSnapshot deleted = map_snapshot();
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_STREQ(undo_label(), "delete");
    EXPECT_EQ(redo_label(), nullptr);

    int mode = 0;
    SelectionList selection;
    ASSERT_TRUE(undo_undo(&mode, &selection));
    EXPECT_EQ(map_difference(map_snapshot(), start), "");
    EXPECT_EQ(mode, OBJ_LINE);
    EXPECT_EQ(selection.numbers, (std::vector<int>{1, 5}));
    EXPECT_FALSE(map_data.map_modified) << "back at the state loaded";
    EXPECT_FALSE(undo_undo(&mode, &selection)) << "nothing left to undo";
    EXPECT_STREQ(redo_label(), "delete");

    ASSERT_TRUE(undo_redo(&mode, &selection));
    EXPECT_EQ(map_difference(map_snapshot(), deleted), "");
    EXPECT_EQ(mode, OBJ_VERTEX);
    EXPECT_TRUE(selection.numbers.empty());
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_FALSE(undo_redo(&mode, &selection));

    // Saved here, then undone: the map differs from the file again.
    undo_mark_saved();
    EXPECT_FALSE(undo_modified());
    // The saved marker stays on the state after the delete, so stepping back to the loaded state
    // now counts as modified, though the same state was unmodified before the save.
    undo_undo(&mode, &selection);
    EXPECT_TRUE(map_data.map_modified);
    // A new change replaces the saved state that was undone: no state matches the file now.
    map_data.things[0].angle = 45;
    // Recording while a step is undone discards that step, so there is nothing left to redo, and
    // the state marked as saved goes with it.
    record("edit things");
    EXPECT_EQ(redo_label(), nullptr);
    undo_undo(&mode, &selection);
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_EQ(map_difference(map_snapshot(), start), "");
}

TEST_F(UndoTest, SelectionNumbersPastTheObjectsAreNotHandedBack) {
    two_rooms();
    undo_start(1u << 30);
    // two_rooms builds things 0 and 1, so the inserted one is thing 2. The "before" selection
    // names it on purpose, though it did not exist then; undoing must filter it out and keep 0.
    edit_insert(OBJ_THING, 0, 10, 10, LOOK_UNUSED);
    SelectionList before{{0, 2}};
    undo_record("insert", OBJ_THING, before, OBJ_THING, SelectionList{{2}}, false);
    int mode = 0;
    SelectionList selection;
    undo_undo(&mode, &selection);
    EXPECT_EQ(selection.numbers, (std::vector<int>{0})) << "thing 2 is gone again";
}

TEST_F(UndoTest, AmendedStepGrowsAndVanishesWhenBackWhereItBegan) {
    two_rooms();
    MapSnapshot start = map_snapshot();
    undo_start(1u << 30);
    SelectionList none;
    map_data.things[1].x = 10;
    ASSERT_EQ(undo_record("move", OBJ_THING, none, OBJ_THING, none, false), UNDO_STEP);
    map_data.things[1].x = 20;
    // The last argument, true, folds the change into the latest step: states[1] is replaced by the
    // map with x 20, while the first label, "move", stays and "other" is ignored.
    ASSERT_EQ(undo_record("other", OBJ_THING, none, OBJ_THING, none, true), UNDO_STEP);
    EXPECT_EQ(undo_history.steps.size(), 1u) << "one step for the whole drag";
    EXPECT_STREQ(undo_label(), "move");
    EXPECT_EQ(undo_history.states[1].things->at(1).x, 20);

    // With x back at its starting value the amended state equals the one before the step, so the
    // step is removed instead of being kept as an empty one.
    map_data.things[1].x = start.things[1].x;
    EXPECT_EQ(undo_record("move", OBJ_THING, none, OBJ_THING, none, true), UNDO_STEP_GONE);
    EXPECT_TRUE(undo_history.steps.empty());
    EXPECT_FALSE(map_data.map_modified);
}

TEST_F(UndoTest, BudgetDropsTheOldestStepsAndKeepsAtLeastOne) {
    two_rooms();
    // A budget of nothing still keeps the last step.
    undo_start(0);
    for (int i = 1; i <= 5; ++i) {
        map_data.things[0].x = static_cast<int16_t>(i);
        record(("move " + std::to_string(i)).c_str());
    }
    ASSERT_EQ(undo_history.steps.size(), 1u);
    EXPECT_STREQ(undo_label(), "move 5");
    int mode = 0;
    SelectionList selection;
    ASSERT_TRUE(undo_undo(&mode, &selection));
    // Only step 5 is left, between the states with x 4 and x 5, so a single undo gives 4 and a
    // second has nowhere to go.
    EXPECT_EQ(map_data.things[0].x, 4);
    EXPECT_FALSE(undo_undo(&mode, &selection));
    EXPECT_TRUE(map_data.map_modified) << "the state loaded was dropped";
    undo_redo(&mode, &selection);

    // Room for a few steps: the history stays within it, dropping the oldest first.
    two_rooms();
    undo_start(0);
    // The first start only measures what one state costs; the second sets a budget of that plus
    // 1800 bytes for steps.
    std::size_t one_state = undo_history.bytes;
    undo_start(one_state + 3 * 600);
    for (int i = 1; i <= 20; ++i) {
        map_data.things[0].x = static_cast<int16_t>(i);
        record(("move " + std::to_string(i)).c_str());
        EXPECT_LE(undo_history.bytes, undo_history.budget);
    }
    std::size_t kept = undo_history.steps.size();
    EXPECT_GT(kept, 1u);
    EXPECT_LT(kept, 20u);
    // The kept steps are the newest ones. With 3 kept, for example, they are moves 18 to 20: the
    // front label is "move 18", and undoing all three leaves x at 17.
    EXPECT_EQ(undo_history.steps.front().label, "move " + std::to_string(21 - kept));
    for (std::size_t i = 0; i < kept; ++i) {
        undo_undo(&mode, &selection);
    }
    EXPECT_EQ(map_data.things[0].x, static_cast<int16_t>(20 - kept));
}

// Random changes of every kind with a step after each; then everything undone, redone, and
// random mixes of undo, redo and new changes, each compared with the map obtained by
// replaying, from the start, exactly the changes the history holds as done.
void random_history_run(unsigned seed, int changes, int mixes) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomBytes in{std::mt19937(seed)};
    const MapData start = map_data;
    // The budget is large enough that no step is dropped. The checks below need this: undoing
    // everything must reach the first state, and entry i of done must belong to step i.
    undo_start(std::size_t{1} << 40);

    // Each recorded change is replayed from its own generator state.
    std::vector<std::mt19937> done;
    auto change = [&]() {
        // Copied before random_edit draws from the generator, so the copy reproduces the same
        // operation with the same arguments.
        std::mt19937 at = in.rng;
        int op = random_edit(in);
        ASSERT_EQ(map_invariant_fault(), "") << "operation " << op;
        SelectionList none;
        // An edit that altered nothing makes no step and is left out of done, which keeps the two
        // lists in line.
        if (undo_record("change", OBJ_THING, none, OBJ_THING, none, false) == UNDO_STEP) {
            // After recording, at already counts the new step. With 5 steps of which 2 were
            // undone, at goes from 3 to 4; done is cut to 3 entries, dropping the undone changes,
            // and the new one becomes the fourth.
            done.resize(undo_history.at - 1);
            done.push_back(at);
        }
    };
    auto replay = [&](std::size_t count) {
        // The edits work on the global map, so the live one is set aside and put back afterwards;
        // the history is not touched in between.
        MapData live = map_data;
        map_data = start;
        for (std::size_t i = 0; i < count; ++i) {
            // The generator is copied out of done, so the stored state stays unused and the same
            // change can be replayed after every later mix.
            RandomBytes again{done[i]};
            random_edit(again);
        }
        MapSnapshot reference = map_snapshot();
        map_data = live;
        return reference;
    };

    MapSnapshot first = map_snapshot();
    for (int i = 0; i < changes; ++i) {
        change();
    }
    MapSnapshot last = map_snapshot();
    // Can be lower than changes, since some random edits alter nothing; the loops below therefore
    // count steps.
    std::size_t steps = undo_history.steps.size();
    ASSERT_GT(steps, 0u);

    int mode = 0;
    SelectionList selection;
    for (std::size_t i = 0; i < steps; ++i) {
        ASSERT_TRUE(undo_undo(&mode, &selection));
        ASSERT_EQ(map_invariant_fault(), "");
    }
    EXPECT_EQ(map_difference(map_snapshot(), first), "") << "undo all gives the start";
    EXPECT_FALSE(map_data.map_modified);
    for (std::size_t i = 0; i < steps; ++i) {
        ASSERT_TRUE(undo_redo(&mode, &selection));
    }
    EXPECT_EQ(map_difference(map_snapshot(), last), "") << "redo all gives the end";

    for (int i = 0; i < mixes; ++i) {
        // Drawn from the same generator as the edits, so the seed alone fixes the whole sequence.
        int what = in.byte() % 3;
        if (what == 0) {
            // The results of undo and redo are ignored here: at either end of the history they
            // return false and the map must simply stay as it is, which the comparison below also
            // checks.
            undo_undo(&mode, &selection);
        } else if (what == 1) {
            undo_redo(&mode, &selection);
        } else {
            change();
        }
        ASSERT_EQ(map_invariant_fault(), "");
        ASSERT_EQ(map_difference(map_snapshot(), replay(undo_history.at)), "")
            << "after mix " << i << " (" << what << ")";
    }
}

TEST_F(UndoTest, RandomChangesOnBuiltMapsUndoRedoAndReplay) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Rebuilt for each seed, because a run leaves the map wherever its last mix ended.
        two_rooms();
        random_history_run(seed, 60, 120);
    }
}

TEST_F(UndoTest, RandomChangesOnFreedoomMap01UndoRedoAndReplay) {
    if (!freedoom2_load(1)) {
        GTEST_SKIP() << "freedoom2.wad not installed";
    }
    // A copy of the map as loaded lets each of the three seeds start from it without reading the
    // WAD again.
    MapData loaded = map_data;
    for (unsigned seed = 100; seed < 103; ++seed) {
        map_data = loaded;
        random_history_run(seed, 40, 40);
    }
}

}  // namespace
