// The engines' static limits measured on a map as saved, nodes and all: the counts of segs,
// subsectors, nodes, sides, lines, vertexes, sectors and things, the BLOCKMAP's largest
// offset and the REJECT size, each against vanilla's limit and the chosen level's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/feature_level.h"
#include "map/map_lumps.h"

struct LumpRef;

// The ten lumps of a map, in the game's order after its marker.
enum MapLump {
    MAP_THINGS,
    MAP_LINEDEFS,
    MAP_SIDEDEFS,
    MAP_VERTEXES,
    MAP_SEGS,
    MAP_SSECTORS,
    MAP_NODES,
    MAP_SECTORS,
    MAP_REJECT,
    MAP_BLOCKMAP,
};
constexpr int MAP_LUMPS = 10;
constexpr const char* MAP_LUMP_NAMES[MAP_LUMPS] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                   "SEGS",     "SSECTORS", "NODES",    "SECTORS",
                                                   "REJECT",   "BLOCKMAP"};

// How a NODES lump (with its SSECTORS) is laid out.
enum class NodesFormat {
    NONE,        // no nodes at all: no game plays the map
    VANILLA,     // the game's own SEGS, SSECTORS and NODES records
    EXTENDED,    // "XNOD": 32-bit numbers, segs and subsectors inside NODES
    COMPRESSED,  // "ZNOD": the same, compressed with zlib
    GL,          // GL nodes only, in place of the game's: an "XGLN" ("ZGLN", "XGL2", ...)
                 //   stream in SSECTORS, or the GL_ lumps after a map without the game's
};

// The GL nodes that glbsp and zdbsp write after a map's lumps, under the marker "GL_" and
// the map's name; each {nullptr, 0} when the map has none.
struct GlNodeLumps {
    MapLumpBytes vert, segs, ssect, nodes;  // GL_VERT, GL_SEGS, GL_SSECT, GL_NODES
};

// The format of the nodes in these lumps (GL_ lumps aside: they are read by limits_measure).
NodesFormat nodes_format(MapLumpBytes nodes, MapLumpBytes ssectors);
// True for the formats that only ports with extended nodes read.
bool nodes_need_extended_port(NodesFormat format);
// True when the ports of `level` play a map whose nodes have this format: the game's own at
// every level, extended ones above vanilla; GL nodes alone, or none, no port here plays.
bool nodes_playable(NodesFormat format, FeatureLevel level);

// What the report measures, in this order.
enum LimitKind {
    LIMIT_SEGS,
    LIMIT_SUBSECTORS,
    LIMIT_NODES,
    LIMIT_SIDES,
    LIMIT_LINES,
    LIMIT_VERTEXES,
    LIMIT_SECTORS,
    LIMIT_THINGS,
    LIMIT_BLOCKMAP,  // the largest block-list offset, in 16-bit words
    LIMIT_REJECT,    // the REJECT lump's size in bytes, against the size it needs
};
constexpr int LIMIT_KINDS = 10;

// One measured figure.
struct LimitCount {
    int64_t count = 0;     // what the saved lumps hold
    int64_t vanilla = 0;   // the most vanilla takes; for REJECT the least it needs
    int64_t level = 0;     // the same for the chosen level
    bool known = true;     // false when the lumps do not tell (no nodes, a damaged lump)
    bool over_vanilla = false;
    bool over_level = false;
};

struct LimitsReport {
    std::string map;                     // "MAP01"
    FeatureLevel level = FeatureLevel::vanilla;
    NodesFormat nodes = NodesFormat::NONE;
    std::string gl;                      // for GL nodes only, where they are: "XGLN",
                                         //   "GL_ lumps v5"; "" otherwise
    LimitCount counts[LIMIT_KINDS];
};

// The figures' names as the report prints them: "segs" .. "REJECT".
const char* limit_kind_name(LimitKind kind);

// Measures the ten lumps of `map` against vanilla and `level`: a missing lump is {nullptr,
// 0}, an empty one has its data set (an empty REJECT is reported, a missing one was not
// built). The GL_ lumps count when the map has none of the game's nodes. Reads nothing
// outside the bytes, whatever they hold.
LimitsReport limits_measure(const std::string& map, const MapLumpBytes (&lumps)[MAP_LUMPS],
                            FeatureLevel level, const GlNodeLumps& gl = {});

// The same for the map whose marker is `marker` in the merged directory: the lumps that
// follow the marker up to the next lump that is no map lump, and the GL_ lumps right after
// those when the map has none of the game's nodes.
LimitsReport limits_of_marker(const LumpRef* marker, FeatureLevel level);

// The report as lines for a box or the console: "segs 66806 (vanilla 32767, boom 65535)",
// with "over" words where a count passes a limit; the nodes' format first.
std::vector<std::string> limits_lines(const LimitsReport& report);

// One line for after a save: "MAP01 within vanilla limits" or "MAP01 over vanilla limits:
// segs 66806/32767, BLOCKMAP 40000/32767 words; needs a port with extended nodes".
std::string limits_summary(const LimitsReport& report);

// The names of the figures over the chosen level's limits: "segs, vertexes"; "" when none.
std::string limits_over_names(const LimitsReport& report);
