// Lookup helpers shared by the vocabulary tables: tables keyed by a type number, kept
// sorted so a lookup is a binary search with an exact match.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

// One named type of a name table.
struct VocabTypeName {
    int type = 0;           // the type number the name belongs to
    const char* name = "";  // the fixed text
};

// One type of a number table (a colour, a radius).
struct VocabTypeNumber {
    int type = 0;   // the type number
    int value = 0;  // what the table gives for it
};

// True when the table's type numbers strictly increase, so each type is there once.
template <typename Row, int N>
constexpr bool vocab_table_sorted(const Row (&table)[N]) {
    for (int i = 1; i < N; i++) {
        if (table[i - 1].type >= table[i].type) {
            return false;
        }
    }
    return true;
}

// The row for this exact type, or nullptr.
template <typename Row, int N>
const Row* vocab_find_row(const Row (&table)[N], int type) {
    const Row* row = std::lower_bound(std::begin(table), std::end(table), type,
                                      [](const Row& r, int t) { return r.type < t; });
    if (row == std::end(table) || row->type != type) {
        return nullptr;
    }
    return row;
}

// The name of this exact type, or nullptr when the table has none.
template <int N>
const char* vocab_find_name(const VocabTypeName (&table)[N], int type) {
    const VocabTypeName* row = vocab_find_row(table, type);
    return row != nullptr ? row->name : nullptr;
}

// The value for this exact type, or fallback when the table has none.
template <int N>
int vocab_find_number(const VocabTypeNumber (&table)[N], int type, int fallback) {
    const VocabTypeNumber* row = vocab_find_row(table, type);
    return row != nullptr ? row->value : fallback;
}

// The number of types of a menu list, not counting the -1 that ends it.
template <int N>
constexpr int vocab_list_length(const int16_t (&)[N]) {
    return N - 1;
}
