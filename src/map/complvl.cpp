// Reading and writing the COMPLVL lump.
#include "map/complvl.h"

#include <cstring>
#include <string_view>

#include "shell/settings.h"
#include "wad/codec.h"
#include "wad/directory.h"
#include "wad/splice.h"

namespace {

// A level's text may be padded with white space; more than this is no COMPLVL of a port.
constexpr int32_t COMPLVL_MAX_BYTES = 64;

bool entry_is_complvl(const char (&name)[8]) {
    return std::strncmp(name, "COMPLVL", 8) == 0;
}

// The level the lump's text names. The text ends at its first zero byte, so a lump padded
// with zeros after a line end ("mbf21\n" and zeros) names the level as the bare line would.
bool complvl_parse(const char* bytes, std::size_t size, FeatureLevel* level) {
    std::string_view text(bytes, size);
    return feature_level_parse(text.substr(0, text.find('\0')), level);
}

}  // namespace

FeatureLevel complvl_level_at_open(const LumpRef* marker) {
    FeatureLevel level = FeatureLevel::vanilla;
    if (feature_level_parse(settings.game, &level)) {
        return level;
    }
    if (marker == nullptr || marker->owner == nullptr) {
        return FeatureLevel::vanilla;
    }
    WadFile* wad = marker->owner;
    for (const WadDirEntry& e : wad->directory) {
        if (!entry_is_complvl(e.name) || e.size <= 0 || e.size > COMPLVL_MAX_BYTES) {
            continue;
        }
        char text[COMPLVL_MAX_BYTES];
        wad_seek(wad, e.file_position);
        const std::size_t got = wad_read(wad, text, static_cast<std::size_t>(e.size));
        if (complvl_parse(text, got, &level)) {
            return level;
        }
    }
    return FeatureLevel::vanilla;
}

bool complvl_plan(SplicePlan& plan, const uint8_t* old, std::size_t old_size,
                  std::vector<uint8_t>& map_bytes, FeatureLevel level) {
    if (level == FeatureLevel::vanilla) {
        return true;
    }
    WadHeader header;
    std::vector<WadDirEntry> entries;
    if (old != nullptr && wad_directory_parse(old, old_size, header, entries).ok) {
        // The first COMPLVL is the one the plan's entry names.
        for (const WadDirEntry& e : entries) {
            if (!entry_is_complvl(e.name)) {
                continue;
            }
            FeatureLevel found = FeatureLevel::vanilla;
            // The parse bounded every lump inside the file.
            if (e.size > 0 &&
                complvl_parse(reinterpret_cast<const char*>(old) + e.file_position,
                              static_cast<std::size_t>(e.size), &found) &&
                found == level) {
                return true;
            }
            break;
        }
    }
    const std::string_view text = feature_level_name(level);
    const auto offset = static_cast<int64_t>(map_bytes.size());
    map_bytes.insert(map_bytes.end(), text.begin(), text.end());
    if (!wad_plan_put_lump(plan, "COMPLVL", offset, static_cast<int64_t>(text.size()))) {
        map_bytes.resize(static_cast<std::size_t>(offset));
        return false;
    }
    return true;
}
