// Selection lists for tests: build one that reads given numbers from its head, and read
// one back from its head.
#pragma once

#include <vector>

#include "edit/selection.h"

// The numbers of `list` from its head (the newest) on.
inline std::vector<int> from_head(const SelectionList& list) {
    std::vector<int> out;
    for (int n : selection_walk(list)) {
        out.push_back(n);
    }
    return out;
}

// A list that reads `numbers` from its head, as a selection made by clicking the objects
// in the reverse order would.
inline SelectionList list_reading(std::vector<int> numbers) {
    SelectionList list;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        selection_add(list, *it);
    }
    return list;
}
