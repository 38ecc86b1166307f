// The deletions and copies done the slow, literal way: one object at a time over a real
// singly linked list, shifting every reference after each removal. The editor does the
// same work on whole sets at once; tests run both on the same lists and demand identical
// maps and lists.
#pragma once

#include <utility>
#include <vector>

#include "edit/objects.h"
#include "edit/selection.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/default_look.h"

// Nodes are made with new in ref_add and owned by the list that reaches them. RefList has no
// destructor, so each list must end in ref_free or be drained by ref_delete; copying a RefList
// copies only the head pointer, and both copies then share the nodes.
struct RefNode {
    RefNode* next;
    int number;
};

struct RefList {
    RefNode* head = nullptr;
};

// Pushes at the head, so a list reads in the reverse of the order of adding. A negative number,
// the mark for an absent reference, is dropped; duplicates are not checked here.
inline void ref_add(RefList& list, int number) {
    if (number >= 0) {
        list.head = new RefNode{list.head, number};
    }
}

inline bool ref_contains(const RefList& list, int number) {
    for (RefNode* n = list.head; n != nullptr; n = n->next) {
        if (n->number == number) {
            return true;
        }
    }
    return false;
}

inline void ref_remove(RefList& list, int number) {
    // Walks the links rather than the nodes, so unlinking the head needs no special case. Only the
    // first match goes, which ref_delete relies on.
    for (RefNode** at = &list.head; *at != nullptr; at = &(*at)->next) {
        if ((*at)->number == number) {
            RefNode* gone = *at;
            *at = gone->next;
            delete gone;
            return;
        }
    }
}

inline void ref_free(RefList& list) {
    while (list.head != nullptr) {
        RefNode* gone = list.head;
        list.head = gone->next;
        delete gone;
    }
}

inline RefList ref_from_selection(const SelectionList& selection) {
    std::vector<int> from_head;
    for (int n : selection_walk(selection)) {
        from_head.push_back(n);
    }
    RefList list;
    // Adding from the tail end undoes the reversal of ref_add: a selection reading 4, 1, 7 from
    // its head gives a list reading 4, 1, 7.
    for (auto it = from_head.rbegin(); it != from_head.rend(); ++it) {
        ref_add(list, *it);
    }
    return list;
}

inline std::vector<int> ref_numbers(const RefList& list) {
    std::vector<int> out;
    for (RefNode* n = list.head; n != nullptr; n = n->next) {
        out.push_back(n->number);
    }
    return out;
}

// While true, deleting lines ends with the deletion of every vertex that no line uses. Vertex
// deletion turns it off around its own line deletions.
inline bool ref_lone_pass = true;

inline void ref_delete(int kind, RefList& list);

// Deletes a single object with the full follow-up work of its kind. ref_delete empties the list,
// so nothing is left to free; a negative number makes an empty list and changes nothing.
inline void ref_delete_one(int kind, int number) {
    RefList list;
    ref_add(list, number);
    ref_delete(kind, list);
}

// The list of every vertex number less those some line uses, built at once rather than
// by removing node after node (that walk alone is quadratic on a real map); it holds the
// same numbers in the same order.
inline void ref_delete_lone_vertexes() {
    std::vector<bool> used(map_data.vertexes.size(), false);
    for (const LineDef& line : map_data.lines) {
        // An end may be -1, which must not index the array.
        if (line.vertex1 >= 0 && line.vertex1 < map_vertex_count()) {
            used[line.vertex1] = true;
        }
        if (line.vertex2 >= 0 && line.vertex2 < map_vertex_count()) {
            used[line.vertex2] = true;
        }
    }
    RefList list;
    // Adding upwards puts the highest number at the head, so vertexes go from the top down and the
    // numbers still waiting never need shifting.
    for (int v = 0; v < map_vertex_count(); ++v) {
        if (!used[v]) {
            ref_add(list, v);
        }
    }
    ref_delete(OBJ_VERTEX, list);
}

template <typename Record>
void ref_erase(std::vector<Record>& array, int n) {
    array.erase(array.begin() + n);
}

// Deletes the objects in list order and leaves the list empty. Each round fixes the references to
// number n, erases the object, then renumbers what remains in the list. Numbers must be valid and
// distinct: a second n would delete whichever object slid into its place.
inline void ref_delete(int kind, RefList& list) {
    // Taken now because the loop empties the list.
    bool any = list.head != nullptr;
    while (list.head != nullptr) {
        int n = list.head->number;
        switch (kind) {
            case OBJ_THING:
                ref_erase(map_data.things, n);
                break;
            case OBJ_LINE:
                ref_erase(map_data.lines, n);
                break;
            case OBJ_SIDE:
                for (LineDef& line : map_data.lines) {
                    // With side 3 deleted, a reference to 3 becomes -1 and a reference to 5
                    // becomes 4.
                    if (line.side1 == n) {
                        line.side1 = -1;
                    } else if (line.side1 > n) {
                        --line.side1;
                    }
                    if (line.side2 == n) {
                        line.side2 = -1;
                    } else if (line.side2 > n) {
                        --line.side2;
                    }
                }
                ref_erase(map_data.sides, n);
                break;
            case OBJ_VERTEX: {
                bool saved = ref_lone_pass;
                // Without this, deleting the last line at vertex n would let the lone vertex pass
                // erase n itself, and renumber others, before this case has finished with it.
                ref_lone_pass = false;
                // The index stays put after a deletion because the next line has slid into
                // position i.
                for (int i = 0; i < map_line_count();) {
                    if (map_data.lines[i].vertex1 == n || map_data.lines[i].vertex2 == n) {
                        ref_delete_one(OBJ_LINE, i);
                    } else {
                        ++i;
                    }
                }
                ref_lone_pass = saved;
                // No line ends at n any more, so only higher numbers need lowering.
                for (LineDef& line : map_data.lines) {
                    if (line.vertex1 > n) {
                        --line.vertex1;
                    }
                    if (line.vertex2 > n) {
                        --line.vertex2;
                    }
                }
                ref_erase(map_data.vertexes, n);
                break;
            }
            case OBJ_SECTOR:
                // Each side goes through ref_delete, which also clears or shifts the side numbers
                // held by the lines.
                for (int i = 0; i < map_side_count();) {
                    if (map_data.sides[i].sector == n) {
                        ref_delete_one(OBJ_SIDE, i);
                    } else {
                        ++i;
                    }
                }
                for (SideDef& side : map_data.sides) {
                    if (side.sector > n) {
                        --side.sector;
                    }
                }
                ref_erase(map_data.sectors, n);
                break;
            default:
                break;
        }
        // The waiting numbers slide down with the array: deleting 2 from 2, 5, 7 leaves 4, 6 to
        // do.
        for (RefNode* node = list.head; node != nullptr; node = node->next) {
            if (node->number > n) {
                --node->number;
            }
        }
        // After the shift a list of 3, 4 reads 3, 3. Removing the first match takes the head, the
        // one just deleted, and keeps the former 4.
        ref_remove(list, n);
    }
    if (!any) {
        return;
    }
    // Runs once the whole list is gone, and covers all vertexes, not just those the deleted lines
    // used.
    if (kind == OBJ_LINE && ref_lone_pass) {
        ref_delete_lone_vertexes();
    }
    // Looks at every line of the map, so lines that had no side to begin with go too. Each
    // deletion here can also trigger the lone vertex pass; that renumbers vertexes but removes no
    // line, so i stays valid.
    if (kind == OBJ_SECTOR) {
        for (int i = 0; i < map_line_count();) {
            LineDef& line = map_data.lines[i];
            if (line.side1 < 0 && line.side2 < 0) {
                ref_delete_one(OBJ_LINE, i);
                continue;
            }
            // A line left with only its second side is turned round. Swapping the ends along with
            // the sides keeps the remaining side facing the same way.
            if (line.side1 < 0) {
                std::swap(line.vertex1, line.vertex2);
                std::swap(line.side1, line.side2);
            }
            ++i;
        }
    }
    map_data.changed = true;
}

// Insertion itself is the editor's; only the order of the work is transcribed here. Copied
// lines get copies of their sides (from the head, first side before second) unless they are
// copied on behalf of a sector copy, which makes the sides itself.
inline void ref_copy(int kind, RefList& list, bool own_sides = true) {
    switch (kind) {
        case OBJ_THING:
        case OBJ_VERTEX:
            for (RefNode* cur = list.head; cur != nullptr; cur = cur->next) {
                // Insertion appends, so the count beforehand is the number the copy will get.
                int copy = kind == OBJ_THING ? map_thing_count() : map_vertex_count();
                int x = kind == OBJ_THING ? map_data.things[cur->number].x
                                          : map_data.vertexes[cur->number].x;
                int y = kind == OBJ_THING ? map_data.things[cur->number].y
                                          : map_data.vertexes[cur->number].y;
                edit_insert(kind, cur->number, x, y, default_look());
                cur->number = copy;
            }
            break;
        case OBJ_LINE: {
            RefList old_vertexes;
            RefList new_vertexes;
            for (RefNode* cur = list.head; cur != nullptr; cur = cur->next) {
                int copy = map_line_count();
                int v1 = map_data.lines[cur->number].vertex1;
                int v2 = map_data.lines[cur->number].vertex2;
                edit_insert(OBJ_LINE, cur->number, 0, 0, default_look());
                // A vertex shared by several lines is copied once, so the copies stay joined. The
                // two lists are filled in step, and a negative end is dropped from both.
                if (!ref_contains(old_vertexes, v1)) {
                    ref_add(old_vertexes, v1);
                    ref_add(new_vertexes, v1);
                }
                if (!ref_contains(old_vertexes, v2)) {
                    ref_add(old_vertexes, v2);
                    ref_add(new_vertexes, v2);
                }
                cur->number = copy;
            }
            ref_copy(OBJ_VERTEX, new_vertexes);
            for (RefNode *a = old_vertexes.head, *b = new_vertexes.head; a != nullptr;
                 a = a->next, b = b->next) {
                for (RefNode* cur = list.head; cur != nullptr; cur = cur->next) {
                    LineDef& line = map_data.lines[cur->number];
                    // A replaced end cannot match again later, since new numbers start at the old
                    // vertex count, above every old one.
                    if (line.vertex1 == a->number) {
                        line.vertex1 = static_cast<int>(b->number);
                    }
                    if (line.vertex2 == a->number) {
                        line.vertex2 = static_cast<int>(b->number);
                    }
                }
            }
            ref_free(old_vertexes);
            ref_free(new_vertexes);
            for (RefNode* cur = own_sides ? list.head : nullptr; cur != nullptr; cur = cur->next) {
                LineDef& line = map_data.lines[cur->number];
                // The side number on the copied line says which side to copy, and is then replaced
                // by the new side's number.
                if (line.side1 >= 0 && line.side1 < map_side_count()) {
                    int copy = map_side_count();
                    edit_insert(OBJ_SIDE, line.side1, 0, 0, default_look());
                    map_data.lines[cur->number].side1 = static_cast<int>(copy);
                }
                if (map_data.lines[cur->number].side2 >= 0 &&
                    map_data.lines[cur->number].side2 < map_side_count()) {
                    int copy = map_side_count();
                    edit_insert(OBJ_SIDE, map_data.lines[cur->number].side2, 0, 0,
                                default_look());
                    map_data.lines[cur->number].side2 = static_cast<int>(copy);
                }
            }
            break;
        }
        case OBJ_SECTOR: {
            RefList a;
            RefList b;
            for (RefNode* cur = list.head; cur != nullptr; cur = cur->next) {
                for (int n = 0; n < map_line_count(); ++n) {
                    int m1 = map_data.lines[n].side1;
                    int m2 = map_data.lines[n].side2;
                    // A line between two chosen sectors is met twice but listed once. Both lists
                    // get the same numbers: a keeps the originals while b is turned into the
                    // copies.
                    if (((m1 >= 0 && map_data.sides[m1].sector == cur->number) ||
                         (m2 >= 0 && map_data.sides[m2].sector == cur->number)) &&
                        !ref_contains(a, n)) {
                        ref_add(a, n);
                        ref_add(b, n);
                    }
                }
            }
            ref_copy(OBJ_LINE, b, false);
            for (RefNode *pa = a.head, *pb = b.head; pa != nullptr; pa = pa->next, pb = pb->next) {
                // Both nodes are read before the steps below overwrite them: from here on a holds
                // the new first sides and b the new second sides, with -1 where the line has none,
                // instead of line numbers.
                LineDef old = map_data.lines[pa->number];
                int copy = pb->number;
                if (old.side1 >= 0) {
                    edit_insert(OBJ_SIDE, old.side1, 0, 0, default_look());
                    map_data.lines[copy].side1 = static_cast<int>(map_side_count() - 1);
                    pa->number = map_side_count() - 1;
                } else {
                    pa->number = -1;
                }
                if (old.side2 >= 0) {
                    edit_insert(OBJ_SIDE, old.side2, 0, 0, default_look());
                    map_data.lines[copy].side2 = static_cast<int>(map_side_count() - 1);
                    pb->number = map_side_count() - 1;
                } else {
                    pb->number = -1;
                }
            }
            for (RefNode* cur = list.head; cur != nullptr; cur = cur->next) {
                edit_insert(OBJ_SECTOR, cur->number, 0, 0, default_look());
                int copy = map_sector_count() - 1;
                for (RefNode *pa = a.head, *pb = b.head; pa != nullptr;
                     pa = pa->next, pb = pb->next) {
                    // Only new sides are moved to the new sector. One whose sector is not in the
                    // list keeps it, so copying sector 0 leaves the far side of a wall shared with
                    // sector 1 in sector 1.
                    if (pa->number >= 0 && map_data.sides[pa->number].sector == cur->number) {
                        map_data.sides[pa->number].sector = static_cast<int>(copy);
                    }
                    if (pb->number >= 0 && map_data.sides[pb->number].sector == cur->number) {
                        map_data.sides[pb->number].sector = static_cast<int>(copy);
                    }
                }
                cur->number = copy;
            }
            ref_free(a);
            ref_free(b);
            break;
        }
        default:
            break;
    }
}
