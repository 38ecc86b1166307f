// Refusing maps in the Hexen and UDMF formats, recognised from the lump names alone, before
// a byte of them is read, instead of reading them as Doom records.
#include "map/map_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "wad/codec.h"
#include "wad/directory.h"

namespace {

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

}  // namespace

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
            const MapFormat format = map_format_in_entries(entries, i);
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
