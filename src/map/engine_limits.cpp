// Measuring a saved map against the engines' static limits: the counts come from the lumps
// as the game reads them (extended nodes unpacked), never from the editor's arrays.
#include "map/engine_limits.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "wad/directory.h"

namespace {

// Vanilla numbers segs, subsectors, nodes, sides, lines, vertexes and sectors with signed
// 16-bit values (a seg's vertexes and line, a subsector's first seg, a line's sides, a side's
// sector), and a node's child with the subsector bit 0x8000 on top of 15 bits. Strictly the
// highest number, 32767, still reads, so a 32768th object would; the report takes 32767 as
// the most, as the editor's record limit for vanilla does, so that report and refusals
// agree. Things are numbered by nothing in the game: their figure is the format's record
// limit, the same.
constexpr int64_t VANILLA_NUMBERED = 32767;
// Limit-removing ports read the game's node records unsigned: a subsector's first seg up to
// 65535, a node's child still 15 bits beside the subsector bit.
constexpr int64_t PORT_SEGS = 65535;
constexpr int64_t PORT_CHILDREN = 32767;
// Vanilla reads each BLOCKMAP offset as a signed 16-bit count of words from the lump's start
// and adds it to the lump's address: a block list that starts past word 32767 is read from
// before the lump (the 64 KB offsets are really 32767 words). The ports read the offsets
// unsigned, so their lists may start up to word 65535; a lump past that they do not read but
// build their own (woof says "generated Blockmap"; both it and dsda-doom play such maps), so
// above vanilla the BLOCKMAP limits nothing.
constexpr int64_t VANILLA_BLOCKMAP_WORDS = 32767;
constexpr int64_t PORT_BLOCKMAP_WORDS = 65535;
// No limit: extended nodes number everything with 32 bits.
constexpr int64_t NO_LIMIT = -1;
// An extended NODES lump larger than this unpacked is not counted (a damaged or hostile
// stream); a map of 65535 sides needs a few megabytes.
constexpr std::size_t UNPACKED_LIMIT = 64u << 20;

// What the report reads of a map's lumps: every size, and the contents of the three whose
// records it looks into.
struct MeasuredLumps {
    int64_t size[MAP_LUMPS] = {};      // bytes
    bool present[MAP_LUMPS] = {};      // the lump is in the map (maybe empty)
    MapLumpBytes nodes, ssectors, blockmap;
    GlNodeLumps gl;                    // the GL_ lumps after the map, when it has them
};

bool signature_is(MapLumpBytes lump, const char* signature) {
    return lump.size >= 4 && std::memcmp(lump.data, signature, 4) == 0;
}

// The counts an extended node stream holds after its signature: subsectors, segs, nodes.
struct ExtendedCounts {
    bool ok = false;
    int64_t subsectors = 0;
    int64_t segs = 0;
    int64_t nodes = 0;
};

// Reads the extended layout: vertexes (original and new count, 8 bytes each new), the
// subsectors' seg counts (4 bytes each), the segs (`seg_bytes` each), the nodes
// (`node_bytes` each). Every count is checked against the bytes left.
ExtendedCounts extended_counts(const uint8_t* p, std::size_t size, std::size_t seg_bytes,
                               std::size_t node_bytes) {
    ExtendedCounts c;
    std::size_t at = 0;
    auto take_count = [&](std::size_t each, int64_t& count) {
        if (size - at < 4) {
            return false;
        }
        const uint32_t n = bytes_u32(p + at);
        at += 4;
        if (each != 0 && n > (size - at) / each) {
            return false;
        }
        at += n * each;
        count = n;
        return true;
    };
    int64_t original = 0;
    int64_t added = 0;
    c.ok = take_count(0, original) && take_count(8, added) && take_count(4, c.subsectors) &&
           take_count(seg_bytes, c.segs) && take_count(node_bytes, c.nodes);
    return c;
}

// The zlib stream of a compressed node lump unpacked; false when it is damaged or too large.
bool unpack(const uint8_t* p, std::size_t size, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return false;
    }
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(size);
    out.resize(std::min<std::size_t>(UNPACKED_LIMIT, std::max<std::size_t>(size * 4, 4096)));
    int result = Z_OK;
    while (result == Z_OK) {
        if (z.total_out == out.size()) {
            if (out.size() == UNPACKED_LIMIT) {
                break;
            }
            out.resize(std::min(UNPACKED_LIMIT, out.size() * 2));
        }
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        result = inflate(&z, Z_NO_FLUSH);
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

void counts_from_nodes(const MeasuredLumps& lumps, NodesFormat format, LimitsReport& r) {
    LimitCount& segs = r.counts[LIMIT_SEGS];
    LimitCount& subsectors = r.counts[LIMIT_SUBSECTORS];
    LimitCount& nodes = r.counts[LIMIT_NODES];
    if (format == NodesFormat::NONE || format == NodesFormat::VANILLA) {
        segs.count = lumps.size[MAP_SEGS] / 12;
        subsectors.count = lumps.size[MAP_SSECTORS] / 4;
        nodes.count = lumps.size[MAP_NODES] / 28;
        const bool known = format == NodesFormat::VANILLA;
        segs.known = subsectors.known = nodes.known = known;
        return;
    }
    // The extended layouts: in NODES for the game's nodes, in SSECTORS for GL nodes.
    const MapLumpBytes lump =
        format == NodesFormat::GL ? lumps.ssectors : lumps.nodes;
    const char kind = static_cast<char>(lump.data[3]);  // 'D' XNOD, 'N' XGLN, '2', '3'
    const std::size_t seg_bytes = kind == '2' || kind == '3' ? 13 : 11;
    const std::size_t node_bytes = kind == '3' ? 40 : 32;
    ExtendedCounts c;
    if (lump.data[0] == 'Z') {
        std::vector<uint8_t> unpacked;
        if (unpack(lump.data + 4, lump.size - 4, unpacked)) {
            c = extended_counts(unpacked.data(), unpacked.size(), seg_bytes, node_bytes);
        }
    } else {
        c = extended_counts(lump.data + 4, lump.size - 4, seg_bytes, node_bytes);
    }
    segs.count = c.segs;
    subsectors.count = c.subsectors;
    nodes.count = c.nodes;
    segs.known = subsectors.known = nodes.known = c.ok;
}

// The counts of the GL_ lumps, by the records of their version: GL_VERT opens with "gNd2"
// or "gNd5" (version 1 has no signature), and version 3 opens GL_SEGS and GL_SSECT with
// "gNd3" behind a "gNd2" GL_VERT. Subsectors take 4 bytes (8 from version 3 on), nodes 28.
// In version 5 glbsp's nodes take 32 bytes and zdbsp's 40 (its segs 20 where glbsp's take
// 16), so the segs are those the subsectors list (each names its first seg and how many),
// and the nodes' size is the one that makes the tree of n subsectors n - 1 nodes. Another
// signature is a version the report does not read: the counts stay unknown.
void counts_from_gl_lumps(const GlNodeLumps& gl, LimitsReport& r) {
    int version = 1;
    if (signature_is(gl.vert, "gNd2")) {
        version = signature_is(gl.ssect, "gNd3") ? 3 : 2;
    } else if (signature_is(gl.vert, "gNd5")) {
        version = 5;
    } else if (gl.vert.size >= 3 && std::memcmp(gl.vert.data, "gNd", 3) == 0) {
        version = 0;
    }
    r.gl = "GL_ lumps";
    LimitCount& segs = r.counts[LIMIT_SEGS];
    LimitCount& subsectors = r.counts[LIMIT_SUBSECTORS];
    LimitCount& nodes = r.counts[LIMIT_NODES];
    segs.known = subsectors.known = nodes.known = version != 0;
    if (version == 0) {
        return;
    }
    r.gl += " v" + std::to_string(version);
    const std::size_t head = version == 3 ? 4 : 0;
    const bool wide = version >= 3;  // 32-bit fields in the subsectors
    const std::size_t each = wide ? 8 : 4;
    const std::size_t count = gl.ssect.size < head ? 0 : (gl.ssect.size - head) / each;
    int64_t listed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = gl.ssect.data + head + i * each;
        const int64_t last = wide ? int64_t{bytes_u32(p)} + bytes_u32(p + 4)
                                  : int64_t{bytes_u16(p)} + bytes_u16(p + 2);
        listed = std::max(listed, last);
    }
    subsectors.count = static_cast<int64_t>(count);
    segs.count = listed;
    std::size_t node_bytes = 28;
    if (version == 5) {
        node_bytes = count > 1 && gl.nodes.size == (count - 1) * 40 ? 40 : 32;
    }
    nodes.count = static_cast<int64_t>(gl.nodes.size / node_bytes);
}

// The largest offset the BLOCKMAP's table holds, in words. Offsets past 65535 words wrap,
// so a lump that goes on past the end of the list at its largest offset and past what 16
// bits reach counts as its own length in words: that is where its lists would have to start.
// Unknown when the lump is missing or shorter than its table.
void blockmap_measure(MapLumpBytes lump, LimitCount& c) {
    c.known = false;
    if (lump.size < 8) {
        return;
    }
    const std::size_t columns = bytes_u16(lump.data + 4);
    const std::size_t rows = bytes_u16(lump.data + 6);
    const std::size_t cells = columns * rows;
    if (cells > (lump.size - 8) / 2) {
        return;
    }
    std::size_t largest = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        largest = std::max<std::size_t>(largest, bytes_u16(lump.data + 8 + 2 * i));
    }
    const std::size_t words = lump.size / 2;
    std::size_t end = largest;  // just past the list at the largest offset (-1 ends a list)
    while (end < words && bytes_u16(lump.data + 2 * end) != 0xFFFF) {
        ++end;
    }
    ++end;
    const bool wrapped = words > end && words > static_cast<std::size_t>(PORT_BLOCKMAP_WORDS) + 1;
    c.count = static_cast<int64_t>(wrapped ? words : largest);
    c.known = true;
}

void limit_set(LimitCount& c, int64_t vanilla, int64_t level) {
    c.vanilla = vanilla;
    c.level = level;
    c.over_vanilla = c.known && vanilla != NO_LIMIT && c.count > vanilla;
    c.over_level = c.known && level != NO_LIMIT && c.count > level;
}

// Who plays a map whose only nodes are GL nodes, as nodes_playable has it.
constexpr const char* GL_PLAYERS = "not played by vanilla, dsda-doom or woof";

std::string figure(int64_t value) {
    return value == NO_LIMIT ? "none" : std::to_string(value);
}

}  // namespace

NodesFormat nodes_format(MapLumpBytes nodes, MapLumpBytes ssectors) {
    if (signature_is(nodes, "XNOD")) {
        return NodesFormat::EXTENDED;
    }
    if (signature_is(nodes, "ZNOD")) {
        return NodesFormat::COMPRESSED;
    }
    for (const char* gl : {"XGLN", "ZGLN", "XGL2", "ZGL2", "XGL3", "ZGL3"}) {
        if (signature_is(ssectors, gl)) {
            return NodesFormat::GL;
        }
    }
    // A map of one subsector has no node records at all, but it has its subsector.
    return ssectors.size == 0 ? NodesFormat::NONE : NodesFormat::VANILLA;
}

bool nodes_need_extended_port(NodesFormat format) {
    return format == NodesFormat::EXTENDED || format == NodesFormat::COMPRESSED;
}

bool nodes_playable(NodesFormat format, FeatureLevel level) {
    // dsda-doom and woof read XNOD and ZNOD; neither reads GL nodes in place of the game's
    // (dsda-doom stops at "no subsectors in level" or "ZDoom GL nodes not supported yet",
    // woof and chocolate-doom crash), so a map with GL nodes alone plays in no port the
    // editor starts.
    return format == NodesFormat::VANILLA ||
           (nodes_need_extended_port(format) && level != FeatureLevel::vanilla);
}

const char* limit_kind_name(LimitKind kind) {
    static constexpr const char* NAMES[LIMIT_KINDS] = {
        "segs",    "subsectors", "nodes",  "sides",    "lines",
        "vertexes", "sectors",   "things", "BLOCKMAP", "REJECT"};
    return NAMES[kind];
}

namespace {

LimitsReport measure(const std::string& map, const MeasuredLumps& lumps, FeatureLevel level) {
    LimitsReport r;
    r.map = map;
    r.level = level;
    r.nodes = nodes_format(lumps.nodes, lumps.ssectors);
    if (r.nodes == NodesFormat::NONE && lumps.gl.ssect.data != nullptr) {
        r.nodes = NodesFormat::GL;
        counts_from_gl_lumps(lumps.gl, r);
    } else {
        counts_from_nodes(lumps, r.nodes, r);
        if (r.nodes == NodesFormat::GL) {
            r.gl = std::string(reinterpret_cast<const char*>(lumps.ssectors.data), 4);
        }
    }
    r.counts[LIMIT_SIDES].count = lumps.size[MAP_SIDEDEFS] / 30;
    r.counts[LIMIT_LINES].count = lumps.size[MAP_LINEDEFS] / 14;
    r.counts[LIMIT_VERTEXES].count = lumps.size[MAP_VERTEXES] / 4;
    const int64_t sectors = lumps.size[MAP_SECTORS] / 26;
    r.counts[LIMIT_SECTORS].count = sectors;
    r.counts[LIMIT_THINGS].count = lumps.size[MAP_THINGS] / 10;
    blockmap_measure(lumps.blockmap, r.counts[LIMIT_BLOCKMAP]);

    const bool vanilla = level == FeatureLevel::vanilla;
    // Extended nodes number everything with 32 bits; GL nodes alone no port at the level
    // plays, whatever their counts.
    const bool extended = nodes_need_extended_port(r.nodes) || r.nodes == NodesFormat::GL;
    const int64_t records = feature_level_record_limit(level);
    limit_set(r.counts[LIMIT_SEGS], VANILLA_NUMBERED,
              vanilla ? VANILLA_NUMBERED : extended ? NO_LIMIT : PORT_SEGS);
    for (LimitKind k : {LIMIT_SUBSECTORS, LIMIT_NODES}) {
        limit_set(r.counts[k], VANILLA_NUMBERED,
                  vanilla ? VANILLA_NUMBERED : extended ? NO_LIMIT : PORT_CHILDREN);
    }
    for (LimitKind k : {LIMIT_SIDES, LIMIT_LINES, LIMIT_VERTEXES, LIMIT_SECTORS, LIMIT_THINGS}) {
        limit_set(r.counts[k], VANILLA_NUMBERED, records);
    }
    limit_set(r.counts[LIMIT_BLOCKMAP], VANILLA_BLOCKMAP_WORDS,
              vanilla ? VANILLA_BLOCKMAP_WORDS : NO_LIMIT);

    // Vanilla reads one bit for each pair of sectors, whatever the lump holds: a short
    // REJECT is read past its end. The ports fill a short one with zeroes.
    LimitCount& reject = r.counts[LIMIT_REJECT];
    reject.count = lumps.size[MAP_REJECT];
    reject.vanilla = (sectors * sectors + 7) / 8;
    reject.level = vanilla ? reject.vanilla : 0;
    reject.known = lumps.present[MAP_REJECT];
    reject.over_vanilla = reject.known && reject.count < reject.vanilla;
    reject.over_level = reject.known && reject.count < reject.level;
    return r;
}

}  // namespace

LimitsReport limits_measure(const std::string& map, const MapLumpBytes (&lumps)[MAP_LUMPS],
                            FeatureLevel level, const GlNodeLumps& gl) {
    MeasuredLumps m;
    for (int k = 0; k < MAP_LUMPS; ++k) {
        m.size[k] = static_cast<int64_t>(lumps[k].size);
        m.present[k] = lumps[k].data != nullptr;
    }
    m.nodes = lumps[MAP_NODES];
    m.ssectors = lumps[MAP_SSECTORS];
    m.blockmap = lumps[MAP_BLOCKMAP];
    m.gl = gl;
    return measure(map, m, level);
}

LimitsReport limits_of_marker(const LumpRef* marker, FeatureLevel level) {
    // Only three lumps are read: the counts of the others are their sizes, and a map of
    // 65535 sides would read megabytes after every save for nothing.
    std::vector<uint8_t> nodes;
    std::vector<uint8_t> ssectors;
    std::vector<uint8_t> blockmap;
    MeasuredLumps m;
    const std::string map = marker != nullptr ? lump_name(marker) : std::string();
    const LumpRef* l = marker != nullptr ? marker->next : nullptr;
    for (; l != nullptr && wad_is_map_lump(l->name); l = l->next) {
        for (int k = 0; k < MAP_LUMPS; ++k) {
            if (std::strncmp(l->name, MAP_LUMP_NAMES[k], 8) != 0 || m.present[k]) {
                continue;
            }
            m.present[k] = true;
            m.size[k] = std::max<int32_t>(l->size, 0);
            std::vector<uint8_t>* read = k == MAP_NODES      ? &nodes
                                         : k == MAP_SSECTORS ? &ssectors
                                         : k == MAP_BLOCKMAP ? &blockmap
                                                             : nullptr;
            if (read != nullptr) {
                *read = lump_read(l);
                // A file cut short since it was opened holds less than its directory says.
                m.size[k] = static_cast<int64_t>(read->size());
            }
        }
    }
    // GL nodes are read only where the game's are missing: a map built with both would read
    // its GL_ lumps for nothing.
    std::vector<uint8_t> gl[4];
    MapLumpBytes* gl_lumps[4] = {&m.gl.vert, &m.gl.segs, &m.gl.ssect, &m.gl.nodes};
    const std::string gl_marker = "GL_" + map;
    if (ssectors.empty() && l != nullptr && lump_name(l) == gl_marker) {
        static constexpr const char* GL_NAMES[4] = {"GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES"};
        for (l = l->next; l != nullptr && std::strncmp(l->name, "GL_", 3) == 0; l = l->next) {
            for (int k = 0; k < 4; ++k) {
                if (std::strncmp(l->name, GL_NAMES[k], 8) == 0 && gl_lumps[k]->data == nullptr) {
                    gl[k] = lump_read(l);
                    static const uint8_t empty = 0;
                    *gl_lumps[k] = {gl[k].empty() ? &empty : gl[k].data(), gl[k].size()};
                }
            }
        }
    }
    m.nodes = {nodes.data(), nodes.size()};
    m.ssectors = {ssectors.data(), ssectors.size()};
    m.blockmap = {blockmap.data(), blockmap.size()};
    return measure(map, m, level);
}

std::vector<std::string> limits_lines(const LimitsReport& r) {
    std::vector<std::string> lines;
    const char* level = feature_level_name(r.level);
    switch (r.nodes) {
    case NodesFormat::NONE:
        lines.push_back("no nodes: no game plays the map");
        break;
    case NodesFormat::VANILLA:
        lines.push_back("nodes in the game's own format");
        break;
    case NodesFormat::EXTENDED:
    case NodesFormat::COMPRESSED:
        lines.push_back("extended nodes: needs a port with extended nodes");
        break;
    case NodesFormat::GL:
        lines.push_back("GL nodes only (" + r.gl + "): " + GL_PLAYERS);
        break;
    }
    const bool vanilla = r.level == FeatureLevel::vanilla;
    for (int k = 0; k < LIMIT_KINDS; ++k) {
        const LimitCount& c = r.counts[k];
        const char* name = limit_kind_name(static_cast<LimitKind>(k));
        const bool reject = k == LIMIT_REJECT;
        char line[128];
        if (!c.known) {
            std::snprintf(line, sizeof line, "%-10s %s", name,
                          k == LIMIT_BLOCKMAP ? "missing or damaged"
                          : reject            ? "missing"
                                              : "not built");
            lines.push_back(line);
            continue;
        }
        // "segs  66806  vanilla 32767  boom 65535  OVER"; REJECT names the size it needs.
        std::string limits = std::string(reject ? "needs " : "vanilla ") + figure(c.vanilla);
        if (!vanilla) {
            limits += std::string("  ") + level + " " + (reject ? "any" : figure(c.level));
        }
        const char* verdict = c.over_level    ? (reject ? "  SHORT" : "  OVER")
                              : c.over_vanilla ? (reject ? "  short for vanilla" : "  past vanilla")
                                               : "";
        std::snprintf(line, sizeof line, "%-10s %7lld  %s%s%s", name,
                      static_cast<long long>(c.count), limits.c_str(), verdict,
                      reject && c.count == 0 ? " (empty)" : "");
        lines.push_back(line);
    }
    return lines;
}

std::string limits_summary(const LimitsReport& r) {
    std::string over;
    for (int k = 0; k < LIMIT_KINDS; ++k) {
        const LimitCount& c = r.counts[k];
        if (!c.over_vanilla) {
            continue;
        }
        over += over.empty() ? "" : ", ";
        over += limit_kind_name(static_cast<LimitKind>(k));
        // Appended piece by piece: GCC 12 misreads the chain of temporaries as an overlap.
        over += ' ';
        over += std::to_string(c.count);
        over += k == LIMIT_REJECT ? " of " : "/";
        over += std::to_string(c.vanilla);
        if (k == LIMIT_BLOCKMAP) {
            over += " words";
        }
    }
    std::string line = r.map + (over.empty() ? " within vanilla limits" : " over vanilla limits: " + over);
    if (nodes_need_extended_port(r.nodes)) {
        line += "; needs a port with extended nodes";
    } else if (r.nodes == NodesFormat::GL) {
        line += std::string("; GL nodes only: ") + GL_PLAYERS;
    } else if (r.nodes == NodesFormat::NONE) {
        line += "; no nodes";
    }
    return line;
}

std::string limits_over_names(const LimitsReport& r) {
    std::string names;
    for (int k = 0; k < LIMIT_KINDS; ++k) {
        if (r.counts[k].over_level) {
            names += names.empty() ? "" : ", ";
            names += limit_kind_name(static_cast<LimitKind>(k));
        }
    }
    return names;
}
