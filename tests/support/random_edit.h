// One editing operation of any kind the editor offers, chosen and filled in from a stream of
// bytes: inserts, deletes, copies, moves, a sector from lines, the misc operations, the
// sector shapes, the cross-reference repair, the split at dropped vertexes and the property
// changes of the edit menus. Shared by the undo tests and the undo fuzz target, so both
// drive the history with every kind of change.
//
//   random_edit(source);   // source.byte() gives 0..255, source.word() a signed 16-bit word
#pragma once

#include <cstdint>
#include <cstring>

#include "check/checks.h"
#include "edit/misc.h"
#include "edit/objects.h"
#include "edit/selection.h"
#include "edit/shapes.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "default_look.h"

// The number of operation kinds random_edit chooses among.
constexpr int RANDOM_EDIT_KINDS = 17;

template <typename Source>
int random_reference(Source& in, int count) {
    return in.byte() % (count + 1) - 1;
}

// Up to 8 distinct numbers below `count + 1`, now and then one that names nothing.
template <typename Source>
SelectionList random_list(Source& in, int count) {
    SelectionList list;
    int length = in.byte() % 9;
    for (int i = 0; i < length && count > 0; ++i) {
        int n = in.byte() % (count + 1);
        if (!selection_contains(list, n)) {
            selection_add(list, n);
        }
    }
    return list;
}

template <typename Source>
void random_name(Source& in, char (&field)[8]) {
    static const char* const NAMES[] = {"-", "STARTAN3", "FLAT19", "F_SKY1", "BROWN1"};
    std::memset(field, 0, sizeof field);
    const char* name = NAMES[in.byte() % 5];
    std::memcpy(field, name, std::strlen(name));
}

// A property change as the edit menus make it: one field of one object.
template <typename Source>
void random_property(Source& in) {
    int kind = in.byte() % 5;
    int16_t value = in.word();
    switch (kind) {
        case 0:
            if (!map_data.things.empty()) {
                Thing& t =
                    map_data.things[static_cast<std::size_t>(in.byte()) % map_data.things.size()];
                (in.byte() & 1) != 0 ? t.type = value : t.angle = value;
            }
            break;
        case 1:
            if (!map_data.lines.empty()) {
                LineDef& l =
                    map_data.lines[static_cast<std::size_t>(in.byte()) % map_data.lines.size()];
                (in.byte() & 1) != 0 ? l.tag = value : l.flags = static_cast<uint16_t>(value);
            }
            break;
        case 2:
            if (!map_data.sides.empty()) {
                SideDef& s =
                    map_data.sides[static_cast<std::size_t>(in.byte()) % map_data.sides.size()];
                random_name(in, s.middle_texture);
                s.x_offset = value;
            }
            break;
        case 3:
            if (!map_data.vertexes.empty()) {
                Vertex& v =
                    map_data
                        .vertexes[static_cast<std::size_t>(in.byte()) % map_data.vertexes.size()];
                v.x = value;
            }
            break;
        default:
            if (!map_data.sectors.empty()) {
                Sector& s =
                    map_data.sectors[static_cast<std::size_t>(in.byte()) % map_data.sectors.size()];
                s.floor_height = value;
                random_name(in, s.ceil_texture);
            }
            break;
    }
}

// Carries out one operation read from `in`; returns which kind it was (0..RANDOM_EDIT_KINDS-1).
template <typename Source>
int random_edit(Source& in) {
    static constexpr int MODES[] = {OBJ_THING, OBJ_LINE, OBJ_VERTEX, OBJ_SECTOR};
    int mode = MODES[in.byte() % 4];
    int op = in.byte() % RANDOM_EDIT_KINDS;
    int count = map_object_count(mode);
    switch (op) {
        case 0:
            // A line needs two vertexes to run between, as the editor's Insert asks for them.
            if (mode != OBJ_LINE) {
                edit_insert(mode, random_reference(in, count), in.word(), in.word(),
                            default_look());
            } else if (map_vertex_count() > 0 &&
                       edit_insert(OBJ_LINE, random_reference(in, count), in.word(), in.word(),
                                   default_look()).ok) {
                LineDef& l = map_data.lines.back();
                l.vertex1 = static_cast<int>(in.byte() % map_vertex_count());
                l.vertex2 = static_cast<int>(in.byte() % map_vertex_count());
            }
            break;
        case 1: {
            SelectionList list = random_list(in, count);
            edit_delete(mode, list);
            break;
        }
        case 2:
            edit_delete_one(mode, random_reference(in, count));
            break;
        case 3: {
            SelectionList list = random_list(in, count);
            edit_copy(mode, list);
            break;
        }
        case 4:
            edit_move(mode, SelectionList{}, in.word(), in.word(), 0);
            edit_move(mode, random_list(in, count), in.word(), in.word(), 1 << (in.byte() % 9));
            break;
        case 5:
            edit_sector_from_lines(random_list(in, map_line_count()), default_look());
            break;
        case 6:
            edit_rotate_scale(mode, random_list(in, count), (in.word() % 361) * 0.0174533,
                              (in.word() & 0x3FF) % 1001 * 0.01);
            break;
        case 7: {
            SelectionList list = random_list(in, map_vertex_count());
            edit_merge_vertexes(list);
            break;
        }
        case 8:
            edit_split_lines(random_list(in, map_line_count()));
            break;
        case 9: {
            SelectionList list = random_list(in, map_sector_count());
            edit_merge_sectors(list);
            break;
        }
        case 10:
            edit_flip_lines(random_list(in, map_line_count()), (in.byte() & 1) != 0);
            break;
        case 11:
            edit_split_lines_at_vertexes(random_list(in, map_vertex_count()));
            break;
        case 12:
            shape_rectangle(in.word() / 4, in.word() / 4, 16 + in.byte() * 8, 16 + in.byte() * 8,
                            random_reference(in, map_sector_count()), default_look());
            break;
        case 13:
            shape_polygon(in.word() / 4, in.word() / 4, 3 + in.byte() % 30, 16 + in.byte() * 4,
                          random_reference(in, map_sector_count()), default_look());
            break;
        case 14:
            shape_stairs(in.word() / 4, in.word() / 4, 1 + in.byte() % 16, in.byte() % 33,
                         in.byte() + 16, in.byte() + 16, 0, 128,
                         random_reference(in, map_sector_count()), default_look());
            break;
        case 15:
            check_xrefs();
            break;
        default:
            random_property(in);
            break;
    }
    return op;
}
