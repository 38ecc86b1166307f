// The checks every group of a type menu must pass, for the thing classes and the line-type
// categories alike.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "vocab/things.h"

// Checks each of the `count` groups: named as its menu row, 1 to 30 types (the type menu
// shows at most 30 rows) ending with -1, no type in two places, and every type named as
// `has_name` tells. Returns the types of all groups; `total` gets how many rows they hold.
template <typename HasName>
std::set<int> expect_type_groups(const VocabTypeGroup* groups, int count,
                                 const char* const* menu_rows, HasName has_name, int& total) {
    std::set<int> grouped;
    total = 0;
    for (int k = 0; k < count; k++) {
        const VocabTypeGroup& group = groups[k];
        SCOPED_TRACE(group.name);
        EXPECT_STREQ(group.name, menu_rows[k]);
        EXPECT_GT(group.count, 0);
        EXPECT_LE(group.count, 30);
        EXPECT_EQ(group.types[group.count], -1);
        for (int i = 0; i < group.count; i++) {
            int type = group.types[i];
            EXPECT_TRUE(grouped.insert(type).second) << type << " twice";
            EXPECT_TRUE(has_name(type)) << type << " has no name";
        }
        total += group.count;
    }
    return grouped;
}
