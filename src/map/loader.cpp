// The map loader: reads the map named by the map id from the merged directory into
// map_data, keeping only the vertexes its lines use and repairing references that name
// nothing, so that no later code can index outside an array.
#include <string>
#include <vector>

#include "map/complvl.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/map_lumps.h"
#include "wad/directory.h"

namespace {

// One lump's whole records, read into a buffer kept for that kind of lump from load to load
// (the largest map lump of a WAD is a few hundred kilobytes): the arrays are then built in
// one copy each, without first filling them with default records.
MapLumpBytes lump_bytes(const LumpRef* lump, int kind, int64_t size) {
    static std::vector<uint8_t> scratch[MAP_RECORD_LUMPS];
    std::vector<uint8_t>& buffer = scratch[kind];
    const auto want =
        static_cast<std::size_t>(size / MAP_RECORD_BYTES[kind] * MAP_RECORD_BYTES[kind]);
    if (lump == nullptr || want == 0) {
        return {buffer.data(), 0};
    }
    if (buffer.size() < want) {
        buffer.resize(want);
    }
    wad_seek(lump->owner, lump->file_position);
    // A file changed on disk since it was opened may hold less than its directory said.
    return {buffer.data(), wad_read(lump->owner, buffer.data(), want)};
}

}  // namespace

Status map_load(Report* repairs) {
    const std::string map = mapid_name();
    map_data.marker = lump_find(wad_directory.head, map.c_str());
    if (map_data.marker == nullptr) {
        return Status{false, "Map not found"};
    }
    map_data.feature_level = complvl_level_at_open(map_data.marker);

    // Every lump is looked for from the marker on; all sizes are checked before anything
    // is read, so a refused map leaves nothing half loaded.
    const LumpRef* lumps[MAP_RECORD_LUMPS];
    int64_t sizes[MAP_RECORD_LUMPS];
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        lumps[k] = lump_find(map_data.marker, MAP_RECORD_LUMP_NAMES[k]);
        sizes[k] = lumps[k] == nullptr || lumps[k]->size <= 0 ? 0 : lumps[k]->size;
    }
    const std::string refusal = map_lumps_refusal(map, sizes, map_record_limit());
    if (!refusal.empty()) {
        // Most limit-removing maps carry no COMPLVL: one the format holds only needs the
        // level that reads it, and the user is told how to open it at that level.
        if (repairs != nullptr && map_record_limit() < MAP_FORMAT_RECORD_LIMIT &&
            map_lumps_refusal(map, sizes, MAP_FORMAT_RECORD_LIMIT).empty()) {
            report_say(*repairs, "a limit-removing map: open it at level boom (-game boom)");
        }
        map_data.marker = nullptr;
        return Status{false, refusal};
    }

    MapLumpBytes bytes[MAP_RECORD_LUMPS];
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        bytes[k] = lump_bytes(lumps[k], k, sizes[k]);
    }
    // From here on, the counts are what was actually read: they bound every reference.
    const MapLumpsResult decoded = map_lumps_decode(map, bytes, map_data);
    if (!decoded.status.ok) {
        // Never: the bytes read are no more than the sizes checked above.
        map_free();
        map_data.marker = nullptr;
        return decoded.status;
    }
    if (repairs != nullptr) {
        for (const std::string& repair : decoded.repairs) {
            report_fault(*repairs, repair);
        }
    }
    map_bounds_recompute();
    return Status{true, ""};
}
