// The edit menus: the cascades of pop-up menus and dialogs that change one property of one
// object or of every object of a list.
#pragma once

#include <cstdint>

#include "edit/selection.h"

// Opens the edit menus for the objects of `list` in edit mode `mode` (OBJ_THING, OBJ_LINE,
// OBJ_VERTEX, OBJ_SECTOR) with their origin at (x, y) (the editor passes 0, 30). The menus
// show the first object's values; a chosen value goes into every listed object, and
// map_data.changed is set. Esc anywhere changes nothing. Numbers in the list that name no
// object are left out; an empty list or another mode does nothing. The list is not
// changed. A field menu (a thing's, a sector's, a line's or a side's) stays open after a
// value is set, showing the new values, until Esc leaves it. The caller redraws the
// screen afterwards.
void edit_objects(int x, int y, int mode, const SelectionList& list);

// Called before a field menu opens again after a value was set, so that it opens over
// the map as it now stands rather than over the menus before it; null draws nothing.
extern void (*edit_menu_redraw)();

// The type menu things and lines share: one row per type of `types` (ending with -1; at
// most 30 are read) showing the line type's name when `line_types`, else the thing's.
// The chosen type, or -1 when the menu is left.
int edit_choose_type(int x, int y, bool line_types, const int16_t* types);

// The text of row k (1-7) of the line flag menu, for bit k - 1 of the line's flags: a
// diamond (character 4) and a space when the bit is set, two spaces when not, then the
// bit's name. Kept in a static buffer of that row until the next call for the same row.
const char* edit_flag_row(int line, int k);
