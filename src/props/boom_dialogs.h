// The dialogs that build Boom's bit-field types: a generalized line type class by class and
// a sector type from its effect and bits, one row per field, each chosen from its list,
// with the resulting number shown in the last row.
#pragma once

#include "map/feature_level.h"

// Asks for the class (choosing `initial`'s class when it is generalized takes its fields
// over), then shows the class's fields; a field's row opens the list of its values, the
// last row "Use NNNNN" gives the type. -1 after Esc.
int boom_line_dialog(int x, int y, int initial);

// The same for a sector type at `level` (boom: effect, damage, secret, friction, push;
// mbf21 adds the alternate damage mode and kill-grounded). Bits no level names are kept
// from `initial`, as is any MBF21 bit when the level has no row for it. -1 after Esc.
int boom_sector_dialog(int x, int y, int initial, FeatureLevel level);

// The Boom, MBF and MBF21 line types (not generalized) the level has, in groups of at most
// a menu's rows: a menu of the groups, then the group's types. -1 after Esc.
int boom_line_type_menu(int x, int y, FeatureLevel level);
