// The fuzz input read as a stream of bytes and 16-bit words, past its end all zeros, and
// the numbers and lists the map targets draw from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "edit/selection.h"

struct FuzzInput {
    const uint8_t* data;     // the fuzzer's bytes
    std::size_t size;        // how many there are
    std::size_t at = 0;      // the next one to read
    int byte() { return at < size ? data[at++] : 0; }
    // A little-endian signed word, as the map format stores its numbers.
    int16_t word() { return static_cast<int16_t>(byte() | (byte() << 8)); }
    bool done() const { return at >= size; }
};

// -1 or a number below `count`.
inline int fuzz_reference(FuzzInput& in, int count) { return in.byte() % (count + 1) - 1; }

// A list of up to 8 numbers below `count + 2`, so now and then one that names nothing.
inline SelectionList fuzz_list(FuzzInput& in, int count) {
    SelectionList list;
    int length = in.byte() % 9;
    for (int i = 0; i < length; ++i) {
        int n = in.byte() % (count + 2);
        if (!selection_contains(list, n)) {
            selection_add(list, n);
        }
    }
    return list;
}
