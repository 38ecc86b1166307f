// Compound edits on a selection, offered by the Misc Operations menu: a free tag number,
// rotating and scaling, merging vertexes, splitting lines, merging sectors, reversing lines
// or swapping their sides; and the split of lines at vertexes dropped on them after a drag.
// All of them are built on the insert and delete operations and set map_data.changed when
// they change the map.
//
// The record limit and the format's coordinates hold here too: an operation that would add
// more records than a kind can number, or carry a position outside the signed 16-bit range,
// is refused before anything changes; it returns a Status that is not ok, with the user's
// message for the editor to show.
#pragma once

#include "edit/selection.h"
#include "platform/status.h"

// The smallest tag number from 1 up that no line and no sector uses; 32768 when every tag
// the format can hold is taken.
int edit_free_tag();

// Turns (counter-clockwise for a positive angle, in radians) and scales the listed objects
// about their centre. Things move exactly; vertexes (and the vertexes of listed lines, or of
// the lines bordering listed sectors) land on the nearest multiple of 8. Not ok (and nothing
// moves) when a position would leave the map's coordinate range; ok otherwise, an empty
// list included.
Status edit_rotate_scale(int kind, const SelectionList& list, double angle, double scale);

// Turns the offset (dx, dy) by `angle` and scales it by `scale`, each result rounded to the
// nearest integer, halves going up.
void geom_rotate_offset(int& dx, int& dy, double angle, double scale);

// Merges the listed vertexes into the head of the list (the most recently selected): lines
// that ran from a merged vertex to one outside the set now run from the head; the others
// go with the merged vertexes. The list is empty afterwards.
void edit_merge_vertexes(SelectionList& list);

// Splits every listed line at its middle: the line keeps its first half, a new line (same
// flags, type and tag, copies of its sides) takes the second. The list is unchanged, so it
// holds the first halves; a line whose middle (truncated to whole units) is one of its ends
// stays whole. Not ok when refused for the record limit.
Status edit_split_lines(const SelectionList& list);

// Merges the listed sectors into the head of the list: their sides face the head, the other
// sectors are deleted, and the list then holds the head alone under its new number.
void edit_merge_sectors(SelectionList& list);

// Exchanges the first and second side of every listed line and, with `swap_vertexes`, its
// start and end vertex too.
void edit_flip_lines(const SelectionList& list, bool swap_vertexes);

// For every listed vertex, splits at it each line that passes within 3 units of it and does
// not already end at it (nor at its position, which would leave a line of no length). Not ok,
// with the map as it was, when refused for the record limit.
Status edit_split_lines_at_vertexes(const SelectionList& list);

// Ok when adding these records keeps every kind within the record limit; otherwise the
// refusal with its message.
Status edit_room_for(long vertexes, long lines, long sides, long sectors);
