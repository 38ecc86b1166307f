// The map being edited: five arrays of plain records, the bounding box, the modified flag
// and the merged-directory entry of its marker.
#pragma once

#include <cstdint>
#include <vector>

#include "map/feature_level.h"
#include "map/object_kind.h"
#include "platform/report.h"
#include "platform/status.h"

struct LumpRef;

struct Thing {
    int16_t x = 0;
    int16_t y = 0;
    int16_t angle = 0;   // degrees
    int16_t type = 0;
    int16_t flags = 0;   // skill and option bits
};

struct LineDef {
    int32_t side1 = -1;    // first (right) side, negative for none
    int32_t side2 = -1;    // second (left) side, negative for none
    int32_t vertex1 = 0;   // start vertex
    int32_t vertex2 = 0;   // end vertex
    int16_t type = 0;      // special
    int16_t tag = 0;       // sector tag
    uint16_t flags = 0;    // the whole flags word: real maps use the high byte too
    uint16_t spare = 0;    // always 0: keeps the record free of padding, so equal bytes are
                           //   equal lines (the undo history compares whole arrays)
};

struct SideDef {
    int16_t x_offset = 0;
    int16_t y_offset = 0;
    char upper_texture[8] = {};   // NUL-filled, not terminated when 8 long
    char lower_texture[8] = {};
    char middle_texture[8] = {};
    int32_t sector = -1;          // negative for none
};

struct Vertex {
    int16_t x = 0;
    int16_t y = 0;
};

struct Sector {
    int16_t floor_height = 0;
    int16_t ceil_height = 0;
    char floor_texture[8] = {};
    char ceil_texture[8] = {};
    int16_t light = 0;
    int16_t type = 0;
    int16_t tag = 0;
};

struct MapData {
    std::vector<Thing> things;         // at most map_record_limit() records each
    std::vector<LineDef> lines;
    std::vector<SideDef> sides;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    int16_t min_x = 32767;             // bounding box of the vertexes
    int16_t min_y = 32767;
    int16_t max_x = -32767;
    int16_t max_y = -32767;
    bool map_modified = false;         // the map differs from the file: written only by the
                                       //   undo history and by loading and saving
    bool changed = false;              // an operation changed the map since the history last
                                       //   recorded; set by every operation, read and cleared
                                       //   by the history at its recording point
    FeatureLevel feature_level = FeatureLevel::vanilla;  // what the map is made for
    LumpRef* marker = nullptr;         // merged-directory entry of the map's marker, or none
};

extern MapData map_data;

// The most records of one kind the map's feature level allows: 32767 for vanilla, 65535 for
// the later levels.
inline int map_record_limit() { return feature_level_record_limit(map_data.feature_level); }

// Counts of the arrays, which never pass MAP_FORMAT_RECORD_LIMIT.
inline int map_thing_count() { return static_cast<int>(map_data.things.size()); }
inline int map_line_count() { return static_cast<int>(map_data.lines.size()); }
inline int map_side_count() { return static_cast<int>(map_data.sides.size()); }
inline int map_vertex_count() { return static_cast<int>(map_data.vertexes.size()); }
inline int map_sector_count() { return static_cast<int>(map_data.sectors.size()); }
// The count of one kind of object (OBJ_THING .. OBJ_SECTOR); 0 for a number that names
// no kind.
inline int map_object_count(int kind) {
    switch (kind) {
    case OBJ_THING:
        return map_thing_count();
    case OBJ_LINE:
        return map_line_count();
    case OBJ_SIDE:
        return map_side_count();
    case OBJ_VERTEX:
        return map_vertex_count();
    case OBJ_SECTOR:
        return map_sector_count();
    default:
        return 0;
    }
}

// Reads the map named by the map id into map_data (which must be empty); never ends the
// program. Fails with "Map not found" when the marker is missing, and with a message naming
// the map and the lump ("MAP01: VERTEXES holds 32768 records, more than 32767") when a lump
// holds more than the map's level allows (map_record_limit); a failed load leaves the
// arrays empty and no marker, and the caller says why and decides what is edited instead.
// Each reference the load repaired gets a line for standard error in `repairs`, when given,
// and a vanilla map refused for a count the format holds gets a line saying how to open it;
// prints nothing.
Status map_load(Report* repairs = nullptr);
// Releases the five arrays; marker, bounding box and map_modified stay.
void map_free();
// Sets the bounding box to the vertexes'; a map without vertexes keeps the one it had.
void map_bounds_recompute();
