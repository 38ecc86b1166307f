// Recognising maps in the Hexen and UDMF formats from the lump names alone, before a byte
// of them is read, so that they are refused instead of being read as Doom records.
#include "map/map_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "wad/codec.h"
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

// The directory of the WAD file at `path`, as on disk; empty when it is no readable WAD.
// Only the names are looked at, so a directory whose lumps lie outside the file still counts.
std::vector<WadDirEntry> directory_on_disk(const std::string& path) {
    std::vector<WadDirEntry> entries;
    std::FILE* f = file_open_read(path);
    if (f == nullptr) {
        return entries;
    }
    WadHeader header;
    wad_directory_read(f, header, entries);
    std::fclose(f);
    return entries;
}

MapFormat format_in_entries(const std::vector<WadDirEntry>& entries, std::size_t index) {
    return format_from_names(
        [&](std::size_t i) -> const char* {
            const std::size_t at = index + 1 + i;
            return at < entries.size() ? entries[at].name : nullptr;
        },
        [](std::size_t) { return true; });
}

}  // namespace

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
    return format_in_entries(wad.directory, index);
}

const char* map_format_word(MapFormat format) {
    switch (format) {
    case MapFormat::HEXEN:
        return "Hexen-format";
    case MapFormat::UDMF:
        return "UDMF-format";
    case MapFormat::DOOM:
        break;
    }
    return "Doom-format";
}

std::string map_format_message(const std::string& map, MapFormat format) {
    if (format == MapFormat::DOOM) {
        return {};
    }
    return map + " is a " + map_format_word(format) + " map; Plotwerk edits Doom-format maps";
}

std::string map_format_refusal(const std::string& map) {
    return map_format_message(map, map_format_of(lump_find(wad_directory.head, map.c_str())));
}

std::vector<std::string> map_format_list_marks(std::vector<std::string>& names) {
    std::vector<std::string> refusals;
    refusals.reserve(names.size());
    for (std::string& name : names) {
        const MapFormat format = map_format_of(lump_find(wad_directory.head, name.c_str()));
        refusals.push_back(map_format_message(name, format));
        if (format != MapFormat::DOOM) {
            name += format == MapFormat::HEXEN ? " HX" : " UD";
        }
    }
    return refusals;
}

namespace {

std::string refusal_in_entries(const std::vector<WadDirEntry>& entries, const std::string& map) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (std::strncmp(entries[i].name, map.c_str(), 8) == 0) {
            const MapFormat format = format_in_entries(entries, i);
            if (format != MapFormat::DOOM) {
                return map_format_message(map, format);
            }
        }
    }
    return {};
}

}  // namespace

std::string map_format_file_refusal(const std::string& path, const std::string& map) {
    return refusal_in_entries(directory_on_disk(file_resolve(path)), map);
}

std::string map_format_bytes_refusal(const uint8_t* data, std::size_t size,
                                     const std::string& map) {
    // As on disk: the names of a directory that lies inside the file are enough.
    WadHeader header;
    std::vector<WadDirEntry> entries;
    wad_directory_parse(data, size, header, entries);
    return refusal_in_entries(entries, map);
}
