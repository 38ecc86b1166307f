// The soundness check around the steps of the fuzz targets that edit: the program's own
// check (check/soundness) must find no kind of fault more often after a step than before,
// and a map of rooms gives the steps a sound map to keep sound.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/support/map_builder.h"
#include "check/soundness.h"
#include "fuzz_input.h"

// Aborts, naming `what` and the kinds of fault it brought, when the map holds a kind of
// soundness fault more often than `before` does.
inline void fuzz_no_new_fault(const SoundnessKinds& before, const std::string& what) {
    std::vector<std::string> added = check_soundness_added(before, check_soundness_kinds());
    if (added.empty()) {
        return;
    }
    std::fprintf(stderr, "%s brought faults:", what.c_str());
    for (const std::string& kind : added) {
        std::fprintf(stderr, " [%s]", kind.c_str());
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

// Replaces map_data with one to four square rooms in a row, each with a thing, their sizes,
// heights in the row and gaps (8 to 128 units) read from the input. Sound.
inline void fuzz_build_rooms(FuzzInput& in) {
    map_builder_reset();
    int rooms = 1 + in.byte() % 4;
    int x = 0;
    for (int i = 0; i < rooms; ++i) {
        int size = 64 + 8 * (in.byte() % 32);
        int y = 8 * (in.byte() % 16);
        build_square(x, y, size);
        build_thing(x + 32, y + 32);
        x += size + 8 * (1 + in.byte() % 16);
    }
}
