// The set-based deletions and copies against the literal one-at-a-time procedure
// (reference_edit.h) on random lists over random room grids: same arrays, same numbering,
// same record order, same lists left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "edit/reference_edit.h"
#include "map/object_kind.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/map_invariant.h"
#include "support/reference_compare.h"

namespace {

// A grid of square cells, most of them rooms; neighbouring rooms share two-sided lines
// (some rooms span several cells, so a line can face one sector on both sides), edges
// facing no room are one-sided, and a few side-less lines, lone vertexes and things are
// strewn about. Vertexes, lines and sides are made in shuffled orders, so numbers say
// nothing about places.
void build_random_rooms(std::mt19937& rng, int cols, int rows) {
    map_builder_reset();
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    std::vector<int> cell(static_cast<std::size_t>(cols * rows), -1);
    for (int& c : cell) {
        if (chance(85)) {
            c = (map_sector_count() > 0 && chance(15)) ? static_cast<int>(rng() % map_data.sectors.size())
                                                        : build_sector(0, 128, static_cast<int>(rng() % 256));
        }
    }
    int corners = (cols + 1) * (rows + 1);
    std::vector<int> order(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<int> vertex_of(static_cast<std::size_t>(corners));
    for (int i : order) {
        vertex_of[i] = build_vertex((i % (cols + 1)) * 64, (i / (cols + 1)) * 64);
        if (chance(5)) {
            build_vertex(static_cast<int>(rng() % 4000), static_cast<int>(rng() % 4000));
        }
    }
    auto corner = [&](int x, int y) { return vertex_of[y * (cols + 1) + x]; };
    auto room = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= cols || y >= rows) ? -1 : cell[y * cols + x];
    };
    struct Edge {
        int a, b;          // corners; the cell `right` lies right of a -> b, `left` left of it
        int right, left;
    };
    std::vector<Edge> edges;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= cols; ++x) {
            if (x < cols) {   // running east: the cell below is on the right
                edges.push_back({corner(x, y), corner(x + 1, y), room(x, y - 1), room(x, y)});
            }
            if (y < rows) {   // running north: the cell east is on the right
                edges.push_back({corner(x, y), corner(x, y + 1), room(x, y), room(x - 1, y)});
            }
        }
    }
    std::shuffle(edges.begin(), edges.end(), rng);
    for (Edge e : edges) {
        if (e.right < 0 && e.left < 0) {
            if (chance(4)) {
                build_line(e.a, e.b);
            }
            continue;
        }
        if (e.right < 0 || (e.left >= 0 && chance(50))) {
            std::swap(e.a, e.b);
            std::swap(e.right, e.left);
        }
        int first = build_side(e.right);
        int second = e.left >= 0 ? build_side(e.left) : -1;
        build_line(e.a, e.b, first, second, second >= 0 ? 4 : 1);
    }
    for (int i = 0; i < 20; ++i) {
        build_thing(static_cast<int>(rng() % 2000), static_cast<int>(rng() % 2000),
                    static_cast<int>(rng() % 3000));
    }
}

// A random list of distinct numbers of `kind`: sometimes a few, sometimes most of them.
SelectionList random_list(std::mt19937& rng, int kind) {
    int count = map_object_count(kind);
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        all[i] = i;
    }
    std::shuffle(all.begin(), all.end(), rng);
    int take = count == 0 ? 0 : 1 + static_cast<int>(rng() % (rng() % 2 ? 4 : count));
    SelectionList list;
    for (int i = 0; i < take && i < count; ++i) {
        selection_add(list, all[i]);
    }
    return list;
}

// Runs the editor's operation and the literal one on the same map and list.
void compare_on_current_map(std::mt19937& rng, int kind, bool copy) {
    SelectionList list = random_list(rng, kind);
    expect_editor_matches_reference(kind, copy, list);
}

TEST(ObjectsReference, SetBasedDeleteAndCopyMatchTheLiteralProcedure) {
    std::mt19937 rng(20261222);
    for (int round = 0; round < 60; ++round) {
        build_random_rooms(rng, 3 + round % 7, 2 + round % 5);
        for (int kind : {int{OBJ_THING}, int{OBJ_LINE}, int{OBJ_SIDE}, int{OBJ_VERTEX},
                         int{OBJ_SECTOR}}) {
            SCOPED_TRACE("round " + std::to_string(round) + " kind " + std::to_string(kind));
            compare_on_current_map(rng, kind, false);
            if (kind != OBJ_SIDE) {
                compare_on_current_map(rng, kind, true);
            }
        }
        SelectionList none;
        MapData start = map_data;
        edit_delete_lone_vertexes();
        MapSnapshot fast = map_snapshot();
        map_data = start;
        ref_delete_lone_vertexes();
        EXPECT_EQ(map_difference(fast, map_snapshot()), "") << "lone vertexes, round " << round;
        if (HasFailure()) {
            break;
        }
    }
    map_builder_reset();
}

}  // namespace
