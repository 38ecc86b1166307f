// Telling a map's layout from the names of a directory alone, before a byte of its lumps is
// read: the merge asks it of "E3M1", the map layer of every map it opens.
#include "wad/map_layout.h"

#include <cstring>

#include "wad/directory.h"

namespace {

// Names compare over 8 characters, as the directory's do.
bool name_is(const char* field, const char* name) {
    return std::strncmp(field, name, 8) == 0;
}

// The format told by the names that follow a marker. `name(i)` is the i-th entry after the
// marker, or null past the end; `same_wad(i)` says whether it came from the marker's WAD.
// UDMF puts TEXTMAP right after the marker; a Hexen map holds BEHAVIOR among its own lumps.
template <typename Name, typename SameWad>
MapFormat format_from_names(Name name, SameWad same_wad) {
    const char* first = name(0);
    if (first != nullptr && name_is(first, "TEXTMAP")) {
        return MapFormat::UDMF;
    }
    for (std::size_t i = 0;; ++i) {
        const char* n = name(i);
        if (n == nullptr || !wad_is_map_lump(n)) {
            return MapFormat::DOOM;
        }
        // A BEHAVIOR that another WAD left behind under a replaced map is not this map's.
        if (name_is(n, "BEHAVIOR") && same_wad(i)) {
            return MapFormat::HEXEN;
        }
    }
}

}  // namespace

MapFormat map_format_in_entries(const std::vector<WadDirEntry>& entries, std::size_t index) {
    return format_from_names(
        [&](std::size_t i) -> const char* {
            const std::size_t at = index + 1 + i;
            return at < entries.size() ? entries[at].name : nullptr;
        },
        [](std::size_t) { return true; });
}

MapFormat map_format_of(const LumpRef* marker) {
    if (marker == nullptr) {
        return MapFormat::DOOM;
    }
    // The run is walked from the marker once; `name(i)` asks for the entries in order.
    const LumpRef* at = marker;
    std::size_t at_index = 0;
    auto step_to = [&](std::size_t i) {
        while (at != nullptr && at_index < i + 1) {
            at = at->next;
            ++at_index;
        }
    };
    return format_from_names(
        [&](std::size_t i) -> const char* {
            step_to(i);
            return at != nullptr ? at->name : nullptr;
        },
        [&](std::size_t i) {
            step_to(i);
            return at != nullptr && at->owner == marker->owner;
        });
}

MapFormat map_format_in_directory(const WadFile& wad, std::size_t index) {
    return map_format_in_entries(wad.directory, index);
}
