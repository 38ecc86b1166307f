// Stepping a wall texture or a flat to its neighbour in the browser's order: the quick
// texture keys' change to the map.
#pragma once

#include <vector>

enum class TextureSlot { MIDDLE, UPPER, LOWER, FLOOR, CEILING };

// For each listed line's first side (each side once), or each listed sector: the name in
// `slot` becomes the one `direction` (+1 next, -1 previous) from it in the browser's order,
// wrapping at the ends; a name the order lacks steps from its sorted place. Objects that do
// not exist or have no first side are left out. True when any name changed (and then
// map_data.changed is set).
bool texture_step(const std::vector<int>& objects, TextureSlot slot, int direction);
