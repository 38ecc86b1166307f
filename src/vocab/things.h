// The thing catalogue: names, menu classes, drawing colours and radii of the DOOM and
// DOOM II thing types. Pure lookups over fixed tables; nothing is read from a WAD.
#pragma once

#include <cstdint>

// A group of type numbers offered as one menu: a class of the thing-type menu or a
// category of the line-type menu.
struct VocabTypeGroup {
    const char* name = "";           // the literal shown as the group's menu row
    const int16_t* types = nullptr;  // type numbers in menu row order, followed by -1
    int count = 0;                   // number of types before the -1
};

constexpr int THING_CLASS_COUNT = 9;

// The nine thing classes in menu order ("Player" ... "Special"); 119 types in all.
// Type 2028 "Lamp" has a name but no class, so no menu offers it.
extern const VocabTypeGroup THING_CLASSES[THING_CLASS_COUNT];

// The catalogue's name of a thing type. A catalogued type gives its fixed text; any
// other value gives its decimal digits, composed in one static buffer that the next
// lookup of an uncatalogued type overwrites, so use the text at once.
const char* vocab_thing_name(int type);

// The palette index (0-15) the map view draws a thing of this type in; 15 for every
// type without a colour of its own, catalogued or not.
int vocab_thing_colour(int type);

// The radius in map units of a thing of this type; 20 for every type without one of its own.
int vocab_thing_radius(int type);
