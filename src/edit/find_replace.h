// Find and replace over the map: the objects whose wall texture, flat, type or tag matches
// a pattern, in the whole map or a selection, and one new value set on all of them.
#pragma once

#include <string>

#include "edit/selection.h"
#include "platform/status.h"

// What a find looks at, and the kind of object it finds.
enum FindField {
    FIND_WALL_TEXTURE,  // lines: the upper, middle or lower texture of either side
    FIND_FLAT,          // sectors: the floor or ceiling flat
    FIND_LINE_TYPE,     // lines: the special
    FIND_SECTOR_TYPE,   // sectors: the special
    FIND_THING_TYPE,    // things: the type
    FIND_LINE_TAG,      // lines: the sector tag they act on
    FIND_SECTOR_TAG,    // sectors: their tag
};
constexpr int FIND_FIELDS = 7;

struct FindQuery {
    FindField field = FIND_WALL_TEXTURE;
    std::string pattern;     // names: case-insensitive, "*" any run, "?" any one character
    int number = 0;          // types and tags: the exact value
    bool in_selection = false;  // only among `selection` (objects of `selection_kind`)
    int selection_kind = 0;
    SelectionList selection;
};

// The kind of object (OBJ_THING, OBJ_LINE or OBJ_SECTOR) a field's matches are.
int find_kind(FindField field);
// True for the fields matched by name rather than by number.
bool find_by_name(FindField field);

// True when `name` (an 8-character field, NUL-filled) matches `pattern` without regard to
// case; "*" matches any run of characters (none included), "?" exactly one.
bool find_name_matches(const char* name, const std::string& pattern);

// The objects of find_kind(field) that match, in increasing number order, each put at the
// head (the lowest number is the last one). Within a selection: the listed objects of that
// kind; for lines, a selection of sectors stands for the lines bordering them; a selection
// of any other kind holds nothing to find.
SelectionList find_run(const FindQuery& query);

// What a replace did.
struct ReplaceResult {
    Status status;   // not ok (nothing changed) for a value the field cannot hold
    int count = 0;   // objects changed
};

// Sets the value on every object of `matches` (a find_run result for `query`): for names,
// each texture or flat of the object that matches the query's pattern becomes `name` (in
// upper case, at most 8 characters, no wildcard); for numbers, the field becomes `number`
// (-32768...32767). Objects already holding the value are not counted; map_data.changed is
// set when any object changed.
ReplaceResult find_replace(const FindQuery& query, const SelectionList& matches,
                           const std::string& name, int number);
