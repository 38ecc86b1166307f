// The editor's set-based deletion or copy against the literal one-at-a-time procedure on
// the map as it stands: same arrays, numbering and record order, same list left behind.
// Deletes of lines, vertexes and sectors heal the sectors they touch, which the literal
// procedure does not: those are held to the soundness rules instead.
#pragma once

#include <gtest/gtest.h>

#include "edit/objects.h"
#include "edit/reference_edit.h"
#include "edit/selection.h"
#include "map/map_data.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/selection_lists.h"
#include "support/soundness.h"

// Deletes (or copies, when `copy`) the objects of `list` of `kind` both ways from the
// current map and expects identical results; the map is put back as it was. A fatal
// failure inside ends only this call, so callers that must stop wrap it in
// ASSERT_NO_FATAL_FAILURE.
inline void expect_editor_matches_reference(int kind, bool copy, SelectionList& list) {
    MapData start = map_data;
    RefList reference = ref_from_selection(list);
    if (copy) {
        ASSERT_TRUE(edit_copy(kind, list).ok);
    } else {
        edit_delete(kind, list);
    }
    ASSERT_EQ(map_invariant_fault(), "");
    if (!copy && (kind == OBJ_LINE || kind == OBJ_VERTEX || kind == OBJ_SECTOR)) {
        EXPECT_EQ(soundness_new_faults(start, map_data), std::vector<std::string>{});
        EXPECT_TRUE(list.numbers.empty());
        ref_free(reference);
        map_data = start;
        return;
    }
    MapSnapshot fast = map_snapshot();
    map_data = start;
    if (copy) {
        ref_copy(kind, reference);
    } else {
        ref_delete(kind, reference);
    }
    EXPECT_EQ(map_difference(fast, map_snapshot()), "");
    EXPECT_EQ(from_head(list), ref_numbers(reference));
    ref_free(reference);
    map_data = start;
}
