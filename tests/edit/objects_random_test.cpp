// Random sequences of editing operations with the map's invariant checked after every
// step, and map_data.changed demanded whenever a step changed the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "check/soundness.h"
#include "edit/objects.h"
#include "edit/search.h"
#include "editor/drag_drop.h"
#include "map/object_kind.h"
#include "support/default_look.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"

namespace {

// A few numbers, now and then (one time in `rare`) up to all of them.
SelectionList random_list(std::mt19937& rng, int kind, int rare = 8) {
    int count = map_object_count(kind);
    SelectionList list;
    // An empty map must leave here, since most would be 0 below and rng() % most would divide by
    // zero.
    if (count == 0) {
        return list;
    }
    // With rare at 8, about one call in eight may take up to the full count; the others stop at
    // four. A count of 3 gives 3 either way, so take is 1 to 3.
    int most = rng() % rare == 0 ? count : std::min(count, 4);
    int take = 1 + static_cast<int>(rng() % most);
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        all[i] = i;
    }
    // Shuffling the full range and taking its front gives distinct numbers in random order, so the
    // order of the list is exercised too.
    std::shuffle(all.begin(), all.end(), rng);
    for (int i = 0; i < take; ++i) {
        selection_add(list, all[i]);
    }
    return list;
}

// True for the steps that leave a map unsound by design: records the user fills in later
// (a line in the void, a side or sector no line uses yet), sides taken off their lines, and
// a sector made on any lines.
bool raw_step(int op, int kind) {
    bool records = op == 0 && (kind == OBJ_LINE || kind == OBJ_SIDE || kind == OBJ_SECTOR);
    return records || op == 7 || ((op == 1 || op == 2 || op == 3) && kind == OBJ_SIDE);
}

// One random operation (with `sound_steps`, one that keeps a map sound); returns its name
// for the failure message.
std::string random_step(std::mt19937& rng, bool sound_steps) {
    static const int kinds[] = {OBJ_THING, OBJ_LINE, OBJ_SIDE, OBJ_VERTEX, OBJ_SECTOR};
    int kind = kinds[rng() % 5];
    int x = static_cast<int>(rng() % 8000) - 4000;
    int y = static_cast<int>(rng() % 8000) - 4000;
    int op = static_cast<int>(rng() % 10);
    // Deletes are drawn less often there, so that the rooms last through the sequence.
    auto rare_delete = [&] { return op >= 1 && op <= 3 && rng() % 6 != 0; };
    while (sound_steps && (raw_step(op, kind) || rare_delete())) {
        kind = kinds[rng() % 5];
        op = static_cast<int>(rng() % 10);
    }
    switch (op) {
        case 0: {
            int count = map_object_count(kind);
            int template_number = count > 0 && rng() % 2 ? static_cast<int>(rng() % count) : -1;
            edit_insert(kind, template_number, x, y, default_look());
            // What the editor's Insert does with a line that has no end vertex yet.
            if (kind == OBJ_LINE && map_data.lines.back().vertex2 < 0) {
                edit_delete_one(OBJ_LINE, map_line_count() - 1);
            }
            return "insert " + std::to_string(kind);
        }
        case 1:
        case 2: {
            SelectionList list = random_list(rng, kind, 40);
            edit_delete(kind, list);
            return "delete " + std::to_string(kind);
        }
        case 3:
            edit_delete_one(kind, static_cast<int>(rng() % (map_object_count(kind) + 1)));
            return "delete one " + std::to_string(kind);
        case 4:
        case 5:
        case 9: {
            // As the editor copies: the copies are dragged from where they were made, here
            // dropped in place.
            SelectionList list = random_list(rng, kind);
            drag_drop_begin();
            if (edit_copy(kind, list).ok) {
                drag_drop_settle(kind, list, default_look());
            }
            return "copy " + std::to_string(kind);
        }
        case 6: {
            // As the editor drags: the drop settles the moved objects.
            SelectionList list = random_list(rng, kind);
            drag_drop_begin();
            edit_move(kind, {}, 0, 0, 0);
            edit_move(kind, list, x / 16, y / 16, rng() % 2 ? 8 : 0);
            drag_drop_settle(kind, list, default_look());
            return "move " + std::to_string(kind);
        }
        case 7: {
            SelectionList list = random_list(rng, OBJ_LINE);
            edit_sector_from_lines(list, default_look());
            return "sector from lines";
        }
        case 8:
            edit_delete_lone_vertexes();
            return "lone vertexes";
    }
    return "";
}

// With `sound_steps`, only steps that keep a map sound, and the soundness check after each
// finds nothing the step brought.
void run_random_steps(std::mt19937& rng, int steps, bool sound_steps = false) {
    for (int step = 0; step < steps; ++step) {
        MapSnapshot before = map_snapshot();
        SoundnessKinds sound_before = sound_steps ? check_soundness_kinds() : SoundnessKinds{};
        map_data.changed = false;
        std::string what = random_step(rng, sound_steps);
        ASSERT_EQ(map_invariant_fault(), "") << "step " << step << ": " << what;
        if (sound_steps) {
            ASSERT_EQ(check_soundness_added(sound_before, check_soundness_kinds()),
                      std::vector<std::string>{})
                << "step " << step << ": " << what;
        }
        if (!map_difference(before, map_snapshot()).empty()) {
            ASSERT_TRUE(map_data.changed) << "step " << step << ": " << what;
        }
    }
}

TEST(ObjectsRandom, OperationSequencesOnRoomsKeepEveryReference) {
    std::mt19937 rng(4711);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        map_builder_reset();
        // Between one and six squares with one thing each: round 0 has one, round 5 six, and round
        // 6 starts again at one. They are placed freely and may overlap.
        for (int i = 0; i < 1 + round % 6; ++i) {
            build_square(static_cast<int>(rng() % 2000), static_cast<int>(rng() % 2000),
                         64 + static_cast<int>(rng() % 200));
            build_thing(static_cast<int>(rng() % 2000), static_cast<int>(rng() % 2000));
        }
        run_random_steps(rng, 150);
        // A failed ASSERT only returns from run_random_steps, so the loop has to ask for the
        // failure itself to stop before the next round.
        if (HasFatalFailure()) {
            break;
        }
    }
    map_builder_reset();
}

// Moves and copies as the editor settles their drops, deletes, things and vertexes: a sound
// map of rooms stays sound through all of them.
TEST(ObjectsRandom, SoundStepsKeepRoomsSound) {
    std::mt19937 rng(2027);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        map_builder_reset();
        for (int i = 0; i < 1 + round % 6; ++i) {
            // Apart, as a user's rooms are: 600 units a step along a row.
            build_square(600 * i, 600 * (round % 3), 64 + static_cast<int>(rng() % 200));
            build_thing(600 * i + 32, 600 * (round % 3) + 32);
        }
        ASSERT_EQ(check_soundness_kinds(), SoundnessKinds{});
        run_random_steps(rng, 150, true);
        if (HasFatalFailure()) {
            break;
        }
    }
    map_builder_reset();
}

TEST(ObjectsRandom, OperationSequencesFromAnEmptyMap) {
    std::mt19937 rng(99);
    map_builder_reset();
    // Starting from nothing, list operations get empty lists until inserts have made objects, so
    // the empty cases of each operation are met as well.
    run_random_steps(rng, 400);
    map_builder_reset();
}

}  // namespace
