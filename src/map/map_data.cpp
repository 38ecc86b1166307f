// The one map being edited.
#include "map/map_data.h"

MapData map_data;

void map_free() {
    map_data.things = {};
    map_data.lines = {};
    map_data.sides = {};
    map_data.vertexes = {};
    map_data.sectors = {};
}
