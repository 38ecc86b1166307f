// The numbering of object kinds that every object operation, drawing and dialog shares.
#pragma once

enum : int {
    OBJ_THING = 1,
    OBJ_LINE = 2,
    OBJ_SIDE = 3,   // never an edit mode: sides are edited through their lines
    OBJ_VERTEX = 4,
    OBJ_SECTOR = 5,
};

// An ObjectKind restricted to 1, 2, 4 and 5.
using EditMode = int;
