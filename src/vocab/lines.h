// The fixed words of everything that is not a thing type: line type names and their
// menu categories, line flag names, sector type names, thing angle names, thing option
// words and object kind names.
#pragma once

#include "vocab/things.h"

constexpr int LINEDEF_CATEGORY_COUNT = 7;

// The seven categories of the line-type menu ("Doors" ... "Special") in menu order;
// 142 types in all, none twice. Type 72 is listed though it has no name; types 25 and
// 49 have names but no category.
extern const VocabTypeGroup LINEDEF_TYPE_CATEGORIES[LINEDEF_CATEGORY_COUNT];

// The name of a line type, or "" for a type without one (0, 72, 142 and up except
// 281, 400 and 403, negative values).
const char* vocab_linedef_type_name(int type);

// The name of the highest set bit among bits 0-6 of a line's flags, or "" when none of
// them is set; bit 7 and above have no name.
const char* vocab_linedef_flag_name(int flags);

// The name of a sector type, or "" for a type without one.
const char* vocab_sector_type_name(int type);

// The compass name of a thing angle in degrees: exact matches on 0, 45, ... 270;
// every other value is "SouthEast".
const char* vocab_angle_name(int angle);

// The words of a thing's option bits 0-4 in bit order ("D2 D3 D45 Deaf Multi"), each
// but the last with a trailing space; bits 5-15 are ignored. Composed in one static
// buffer that the next call overwrites.
const char* vocab_thing_flag_words(int flags);

// The name of an object kind (OBJ_LINE "Line", OBJ_VERTEX "Vertex", OBJ_SECTOR
// "Sector"); every other kind is "Thing".
const char* vocab_object_kind_name(int kind);
