// The only code that adds objects to the map or removes them, and the code that moves
// them. The arrays stay compact (numbers run from 0 to count - 1) and every reference
// stays valid when numbers shift: lines name vertexes and sides, sides name sectors.
// Every operation that changes the map sets map_data.changed; the editor's undo history
// reads it at its recording point and alone decides map_modified.
//
// The record limit: no kind may pass map_record_limit() records, what the map's feature
// level can number (32767 for vanilla, 65535 beyond). An operation that would is refused
// before it changes anything: it returns a Status that is not ok, with the user's message
// for the editor to show.
// Running out of memory ends the program.
//
// Numbers in a list that name no object of the kind are ignored (a copy drops them from
// its list); a list holds each number at most once (see selection.h).
#pragma once

#include <cstdint>
#include <string>

#include "edit/selection.h"
#include "map/feature_level.h"
#include "platform/status.h"

// What a side or a sector made without a template looks like. The editor fills it from its
// settings; the operations take it as it is.
struct NewLook {
    std::string midtex;          // middle texture of a new side
    std::string uptex;           // upper texture where a shape or drawing bares a ceiling step
    std::string lowtex;          // lower texture where a shape or drawing bares a floor step
    std::string floortex;        // floor flat of a new sector
    std::string ceiltex;         // ceiling flat of a new sector
    int16_t floorheight = 0;     // floor height of a new sector
    int16_t ceilheight = 0;      // ceiling height of a new sector
};

// The look handed to an insert that reads none: a thing, a vertex, a line, or a copy of a
// template.
inline const NewLook LOOK_UNUSED{};

struct EditState {
    int move_x = 0;        // the reference point of edit_move: map position of the last move,
    int move_y = 0;        //   shared by all kinds; meaningful after a move with an empty list
};

extern EditState edit_state;

// Adds one object of `kind` as the last of its kind (number = old count), its fields
// copied from object `template_number` of the same kind or, with -1, from the defaults
// (`look` for sides and sectors; things, vertexes and lines do not use it). x and y place
// things and vertexes (held within the format's signed 16-bit range); a new vertex widens
// the bounding box. A line without a template runs from vertex 0 to the last vertex, so in
// a map without vertexes its end vertex is -1 and the caller must set both. False when
// refused for the record limit (or, with no message, when `kind` names nothing to insert).
Status edit_insert(int kind, int template_number, int x, int y, const NewLook& look);

// Deletes the listed objects with every dependant and renumbers every reference; consumes
// (empties) the list. The sectors the delete touches are healed, so that a map whose
// sectors closed still has them closed and no line faces the void:
// - Lines: a deleted line between two sectors joins them into one (the one with more sides,
//   else the lower number, keeps its number and fields); the deleted lines' sides that no
//   other line uses go, and so does a touched sector left without sides; a touched sector
//   that closed and is open now (one of its walls went) is deleted as below. Afterwards
//   every vertex no line uses is deleted too.
// - Vertexes: the lines using them go as well, healed as above (without the lone-vertex
//   pass).
// - Sides: lines naming them get -1.
// - Sectors: their sides go; every line left without sides is deleted (with the lone-vertex
//   pass); a line left with one side becomes a wall: that side first (the line reversed when
//   it was the second), impassable, not two-sided, and a middle texture where it had none
//   (its upper texture, else its lower, else `look.midtex`; kept as it was with LOOK_UNUSED).
void edit_delete(int kind, SelectionList& list, const NewLook& look = LOOK_UNUSED);
// edit_delete on a one-number list.
void edit_delete_one(int kind, int number, const NewLook& look = LOOK_UNUSED);
// Deletes every vertex that no line uses as a start or end vertex.
void edit_delete_lone_vertexes();

// Copies the listed objects; each number in the list is replaced by the number of its
// copy, so the list then holds the copies in the same order. Things and vertexes are
// copied in place; lines with their vertexes (a vertex shared by several listed lines is
// copied once) sharing the sides of the lines they copy; sectors with their lines, sides
// and vertexes, as islands whose outer sides still face the old surroundings.
// Not ok when refused for the record limit.
Status edit_copy(int kind, SelectionList& list);

// Ok when every kind's count stays within `level`'s record limit, so the map may be made
// for that level; else the refusal naming the first kind past it ("Not done: the map holds
// 40000 sides, more than 32767 for vanilla").
Status edit_level_fits(FeatureLevel level);

// Moves the listed objects by the distance from the reference point to (x, y), rounded to
// the grid when `step` > 0 (a power of two: the nearest multiple, halves going up), then
// makes (x, y) the reference point. With an empty list only the reference point is set.
// Lines and sectors move their distinct vertexes. The bounding box is not changed.
// 1 if the reference point was set or objects moved; 0 if nothing changed (no distance, or
// a move that would carry a coordinate outside the format's signed 16-bit range).
int edit_move(int kind, const SelectionList& list, int x, int y, int step);

// The distinct vertexes edit_move moves for the listed objects of `kind` (lines: their
// start and end vertexes; sectors: those of every line with a side in one of them;
// vertexes: the listed ones), in number order; none for things.
SelectionList edit_moved_vertexes(int kind, const SelectionList& list);

// What edit_sector_from_lines made: the new sector's number, or -1 with the refusal.
struct SectorMade {
    int sector = -1;
    Status status;
};

// Makes a new sector (defaults from `look`) on the listed lines and gives each line
// a new side in it: a line with a first side becomes two-sided (its second side is the new
// one, flags exactly 4, both middle textures "-") and the new sector takes the heights,
// flats and light of the last such line's first-side sector; a line without a first side
// gets the new side as its first. The list is left unchanged.
SectorMade edit_sector_from_lines(const SelectionList& list, const NewLook& look);
