// Selection lists: add at the head, remove keeping the order, contains, free.
#include "edit/selection.h"

#include <algorithm>
#include <iterator>

#include "map/map_data.h"

bool selection_contains(const SelectionList& list, int number) {
    if (number < 0 || number > MAP_FORMAT_RECORD_LIMIT) {
        return false;
    }
    return std::find(list.numbers.begin(), list.numbers.end(), number) !=
           list.numbers.end();
}

void selection_add(SelectionList& list, int number) {
    // -1 is how the searches say they found nothing; it never names an object.
    if (number < 0 || number > MAP_FORMAT_RECORD_LIMIT) {
        return;
    }
    list.numbers.push_back(number);
}

void selection_remove(SelectionList& list, int number) {
    if (number < 0 || number > MAP_FORMAT_RECORD_LIMIT) {
        return;
    }
    // From the head, as a walk of the linked list would find it.
    auto found =
        std::find(list.numbers.rbegin(), list.numbers.rend(), number);
    if (found != list.numbers.rend()) {
        list.numbers.erase(std::next(found).base());
    }
}

void selection_free(SelectionList& list) {
    list.numbers.clear();
    list.numbers.shrink_to_fit();
}

void selection_join(SelectionList& into, const SelectionList& from) {
    // Every stored number lies in 0..MAP_FORMAT_RECORD_LIMIT, so one mark each covers them all.
    std::vector<uint8_t> held(std::size_t{MAP_FORMAT_RECORD_LIMIT} + 1, 0);
    for (int n : into.numbers) {
        if (n >= 0) {
            held[static_cast<std::size_t>(n)] = 1;
        }
    }
    // Room for every number at once; each is written to the next free place and kept only
    // when it was not held, with no branch to guess wrong on mixed lists.
    std::size_t size = into.numbers.size();
    into.numbers.resize(size + from.numbers.size());
    int* out = into.numbers.data();
    for (int n : selection_walk(from)) {
        if (n < 0) {
            continue;   // never stored by selection_add, so never joined either
        }
        uint8_t& mark = held[static_cast<std::size_t>(n)];
        out[size] = n;
        size += mark ^ 1;
        mark = 1;
    }
    into.numbers.resize(size);
}

std::vector<uint8_t> selection_marks(const SelectionList& list, int count) {
    std::vector<uint8_t> marks(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    for (int n : list.numbers) {
        if (n < count) {
            marks[static_cast<std::size_t>(n)] = 1;
        }
    }
    return marks;
}
