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

// The lines' whole records, read into a buffer kept from load to load (the decoder reads
// them twice when one needs repair).
MapLumpBytes line_bytes(const LumpRef* lump, int64_t size) {
    static std::vector<uint8_t> scratch;
    const auto want = static_cast<std::size_t>(size / MAP_RECORD_BYTES[LUMP_LINEDEFS] *
                                               MAP_RECORD_BYTES[LUMP_LINEDEFS]);
    if (lump == nullptr || want == 0) {
        return {scratch.data(), 0};
    }
    if (scratch.size() < want) {
        scratch.resize(want);
    }
    wad_seek(lump->owner, lump->file_position);
    // A file changed on disk since it was opened may hold less than its directory said.
    return {scratch.data(), wad_read(lump->owner, scratch.data(), want)};
}

// Where a lump the decoder pulls from the file is: it seeks there at the first read.
struct LumpPull {
    const LumpRef* lump = nullptr;  // the lump in its file
    bool started = false;           // whether the file is positioned in the lump
};

std::size_t lump_pull(void* context, uint8_t* destination, std::size_t count) {
    LumpPull& pull = *static_cast<LumpPull*>(context);
    if (!pull.started) {
        wad_seek(pull.lump->owner, pull.lump->file_position);
        pull.started = true;
    }
    // A file changed on disk since it was opened may hold less than its directory said.
    return wad_read(pull.lump->owner, destination, count);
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

    // The decoder pulls each lump in its own turn, one after another, straight into the
    // arrays or in pieces that stay in cache, never needing the whole lump in memory.
    MapLumpBytes bytes[MAP_RECORD_LUMPS];
    LumpPull pulls[MAP_RECORD_LUMPS];
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        if (k == LUMP_LINEDEFS) {
            bytes[k] = line_bytes(lumps[k], sizes[k]);
        } else if (lumps[k] != nullptr && sizes[k] > 0) {
            pulls[k].lump = lumps[k];
            bytes[k] = MapLumpBytes{nullptr, static_cast<std::size_t>(sizes[k]), lump_pull,
                                    &pulls[k]};
        }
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
