// Selection lists: sets of object numbers of one kind, in a significant order.
//
// A list behaves as a singly linked list with the newest number at its head: walking it
// from the head visits the numbers in the reverse of the order they were added. Several
// operations give the head a meaning (the vertex or sector that survives a merge, the
// object that follows the pointer after a copy), so the order is part of the behaviour.
// The numbers are kept in a plain array in the order they were added, so the head is the
// last element and adding is O(1); walk the list with selection_at or selection_walk.
#pragma once

#include <cstdint>
#include <vector>

struct SelectionList {
    std::vector<int> numbers;   // in the order they were added: the head is the last one
};

// 1 if some node holds the number.
bool selection_contains(const SelectionList& list, int number);
// Puts the number at the head. Negative numbers (a search that found nothing) and numbers
// beyond the format's reach are never stored. Does not check for a number already held:
// a caller that may add one twice asks selection_contains first.
void selection_add(SelectionList& list, int number);
// Unlinks the node holding the number; the others keep their order. A negative number or
// one not in the list changes nothing.
void selection_remove(SelectionList& list, int number);
// Empties the list.
void selection_free(SelectionList& list);
// Adds every number of `from` that `into` does not hold yet, walking `from` from its head,
// each at the head of `into` in turn: a new rubber band's objects joined with the old
// selection. One pass over each list, however large both are.
void selection_join(SelectionList& into, const SelectionList& from);

inline bool selection_empty(const SelectionList& list) { return list.numbers.empty(); }
inline int selection_count(const SelectionList& list) {
    return static_cast<int>(list.numbers.size());
}
// The number at place `place` counted from the head (0 is the head); the caller keeps
// 0 <= place < selection_count.
inline int selection_at(const SelectionList& list, int place) {
    return list.numbers[list.numbers.size() - 1 - static_cast<std::size_t>(place)];
}
// The head's number, or -1 for an empty list.
inline int selection_head(const SelectionList& list) {
    return list.numbers.empty() ? -1 : list.numbers.back();
}
// One mark per object number below `count`, 1 where the list holds the number: for
// operations that ask "is it selected?" of every object, at one pass instead of a walk each.
std::vector<uint8_t> selection_marks(const SelectionList& list, int count);
// The numbers from the head on:  for (int n : selection_walk(list)) ...
struct SelectionWalk {
    const std::vector<int>* numbers;   // the walked list's numbers, head last
    auto begin() const { return numbers->rbegin(); }
    auto end() const { return numbers->rend(); }
};
inline SelectionWalk selection_walk(const SelectionList& list) { return {&list.numbers}; }
