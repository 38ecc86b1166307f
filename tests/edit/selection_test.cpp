// Selection lists: head order, negatives, removal keeping the order, the band's join.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "edit/selection.h"
#include "map/map_data.h"
#include "support/selection_lists.h"

namespace {

// Checks the selection list by building small lists, changing them and reading the numbers back
// from the head. list_of adds its numbers one at a time, so the last one written stands at the
// head, while list_reading takes them in head order. The join is also compared, on seeded random
// lists, with a plain one-by-one join that serves as the reference.
SelectionList list_of(std::initializer_list<int> added) {
    SelectionList list;
    for (int n : added) {
        selection_add(list, n);
    }
    return list;
}

TEST(Selection, NewestNumberStandsAtTheHead) {
    SelectionList list = list_of({3, 7, 5});
    EXPECT_EQ(from_head(list), (std::vector<int>{5, 7, 3}));
    EXPECT_EQ(selection_head(list), 5);
    EXPECT_EQ(selection_at(list, 0), 5);
    EXPECT_EQ(selection_at(list, 2), 3);
    EXPECT_EQ(selection_count(list), 3);
}

TEST(Selection, NegativeNumbersAreNeverStored) {
    SelectionList list;
    selection_add(list, -1);
    EXPECT_TRUE(selection_empty(list));
    EXPECT_EQ(selection_head(list), -1);
    list = list_of({4});
    selection_remove(list, -1);
    EXPECT_FALSE(selection_contains(list, -1));
    EXPECT_EQ(from_head(list), (std::vector<int>{4}));
}

TEST(Selection, RemoveKeepsTheOthersInOrder) {
    struct Case {
        int removed;
        std::vector<int> left;
    };
    // The cases take out the head, the middle, the tail and a number the list does not hold.
    for (const Case& c : std::vector<Case>{{5, {7, 3}}, {7, {5, 3}}, {3, {5, 7}}, {9, {5, 7, 3}}}) {
        SelectionList list = list_of({3, 7, 5});
        selection_remove(list, c.removed);
        EXPECT_EQ(from_head(list), c.left) << "removing " << c.removed;
        EXPECT_FALSE(selection_contains(list, c.removed));
    }
}

TEST(Selection, ContainsAndFree) {
    SelectionList list = list_of({0, 12});
    EXPECT_TRUE(selection_contains(list, 0));
    EXPECT_TRUE(selection_contains(list, 12));
    EXPECT_FALSE(selection_contains(list, 1));
    selection_free(list);
    EXPECT_TRUE(selection_empty(list));
    selection_free(list);   // freeing an empty list is harmless
    EXPECT_TRUE(selection_empty(list));
}

}  // namespace

namespace {

TEST(Selection, MarksFlagEveryHeldNumberBelowTheCount) {
    SelectionList list = list_of({4, 0, 9});
    // With a count of 6 the marks cover 0 to 5, so 4 and 0 are flagged and the held 9 falls
    // outside.
    EXPECT_EQ(selection_marks(list, 6), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(selection_marks(list, 0).empty());
}

}  // namespace

// The old selection joined one number at a time, each looked up in the growing new list.
SelectionList join_one_by_one(SelectionList into, const SelectionList& from) {
    // The walk starts at the head and each add goes in front, so the numbers taken over end up
    // reversed.
    for (int n : selection_walk(from)) {
        if (!selection_contains(into, n)) {
            selection_add(into, n);
        }
    }
    return into;
}

TEST(Selection, JoinKeepsTheNewListAndAddsTheOldOnesNotInItFromTheHead) {
    SelectionList into = list_reading({5, 2, 9});
    // 2 and 5 are already held; 7, 0 and 32767 go in front in turn, so 32767 ends at the head.
    selection_join(into, list_reading({7, 2, 0, 5, 32767}));
    EXPECT_EQ(from_head(into), (std::vector<int>{32767, 0, 7, 5, 2, 9}));

    // Random lists of small and of boundary numbers give what the one-by-one join gave.
    std::mt19937 rng(17);
    for (int round = 0; round < 200; ++round) {
        // Even rounds draw from 0 to 39, so the lists often share numbers; odd rounds reach up to
        // the record limit itself.
        int range = round % 2 == 0 ? 40 : MAP_VANILLA_RECORD_LIMIT + 1;
        auto random_list = [&] {
            std::vector<int> numbers(static_cast<std::size_t>(range));
            std::iota(numbers.begin(), numbers.end(), 0);
            std::shuffle(numbers.begin(), numbers.end(), rng);
            // Cutting a shuffled run keeps the numbers distinct. The length is 0 to 59, capped at
            // 40 in the small range, so empty and full lists can occur.
            numbers.resize(std::min<std::size_t>(numbers.size(), rng() % 60));
            return list_reading(numbers);
        };
        SelectionList a = random_list();
        SelectionList b = random_list();
        // Worked out before the join, which changes a.
        SelectionList expected = join_one_by_one(a, b);
        selection_join(a, b);
        ASSERT_EQ(from_head(a), from_head(expected)) << "round " << round;
    }
}
