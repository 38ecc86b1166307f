// The quick texture keys' change: one name stepped within the browser's order.
#include "props/texture_step.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "map/map_data.h"
#include "props/texture_browser.h"

namespace {

// Moves texture or flat names in a set of map objects one place along the browser's list, which is
// fetched once per call. For each usable object the code picks the 8-byte field for the slot,
// looks up its upper-cased name and writes the neighbour back. The fields lie in the shared
// map_data, so a step edits the map in place.
std::string upper(const char (&field)[8]) {
    std::string name(field, strnlen(field, 8));
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// The name `direction` away from `name` in `order` ("-" first, then byte order).
std::string neighbour(const std::vector<std::string>& order, const std::string& name,
                      int direction) {
    // The list must not be empty, since order.front() and the modulo by count rely on it;
    // texture_step returns early in that case.
    int count = static_cast<int>(order.size());
    auto at = std::find(order.begin(), order.end(), name);
    int index = 0;
    if (at != order.end()) {
        index = static_cast<int>(at - order.begin()) + direction;
    } else {
        // Not in the list: the step goes to the name that would follow (or precede) it.
        auto after =
            std::lower_bound(order.begin() + (order.front() == "-" ? 1 : 0), order.end(), name);
        // With the list "-", "AAA", "CCC" and the name "BBB", lower_bound gives index 2: a step of
        // +1 takes "CCC" at 2, a step of -1 takes "AAA" at 1.
        index = static_cast<int>(after - order.begin()) - (direction < 0 ? 1 : 0);
    }
    // The remainder of a negative index is negative in C++, hence the added count: with 5 names,
    // -1 becomes 4 and 5 becomes 0.
    return order[static_cast<std::size_t>(((index % count) + count) % count)];
}

void store(char (&field)[8], const std::string& name) {
    // Zeroing first pads short names; a name of 8 characters fills the field with no terminator,
    // so reads go through strnlen.
    std::memset(field, 0, 8);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 8));
}

}  // namespace

bool texture_step(const std::vector<int>& objects, TextureSlot slot, int direction) {
    bool flats = slot == TextureSlot::FLOOR || slot == TextureSlot::CEILING;
    std::vector<std::string> order =
        browser_names(flats ? BrowserKind::FLATS : BrowserKind::TEXTURES);
    if (order.empty()) {
        return false;
    }
    bool changed = false;
    std::vector<int> done;
    for (int n : objects) {
        char(*field)[8] = nullptr;
        if (flats) {
            if (n < 0 || n >= static_cast<int>(map_data.sectors.size())) {
                continue;
            }
            Sector& s = map_data.sectors[static_cast<std::size_t>(n)];
            field = slot == TextureSlot::FLOOR ? &s.floor_texture : &s.ceil_texture;
        } else {
            if (n < 0 || n >= static_cast<int>(map_data.lines.size())) {
                continue;
            }
            int side = map_data.lines[static_cast<std::size_t>(n)].side1;
            // A side two listed lines share steps once.
            if (side < 0 || side >= static_cast<int>(map_data.sides.size()) ||
                std::find(done.begin(), done.end(), side) != done.end()) {
                continue;
            }
            done.push_back(side);
            SideDef& d = map_data.sides[static_cast<std::size_t>(side)];
            field = slot == TextureSlot::UPPER   ? &d.upper_texture
                    : slot == TextureSlot::LOWER ? &d.lower_texture
                                                 : &d.middle_texture;
        }
        char(&name)[8] = *field;
        std::string next = neighbour(order, upper(name), direction);
        // The raw field is compared, not its upper-cased copy, so a change of case alone also
        // counts as a change.
        if (std::string(name, strnlen(name, 8)) != next) {
            store(name, next);
            changed = true;
        }
    }
    if (changed) {
        map_data.changed = true;
    }
    return changed;
}
