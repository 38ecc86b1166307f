// Arbitrary NODES, SSECTORS and BLOCKMAP bytes (extended and GL node streams among them, the
// compressed ones packed here so that the unpacking sees real zlib) through the limits
// report: no read outside a lump, and no figure larger than its lump's bytes can hold.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "map/engine_limits.h"

namespace {

// The signatures a node stream may carry, by the mode's low bits; "" for none.
constexpr const char* SIGNATURES[8] = {"", "XNOD", "ZNOD", "XGLN", "ZGLN", "XGL2", "ZGL3", "XGL3"};

// Bytes each record of the extended layout takes after a signature's fourth letter.
std::size_t seg_bytes(char kind) { return kind == '2' || kind == '3' ? 13 : 11; }
std::size_t node_bytes(char kind) { return kind == '3' ? 40 : 32; }

std::vector<uint8_t> packed(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        __builtin_trap();
    }
    out.resize(size);
    return out;
}

void check_report(const LimitsReport& r, const MapLumpBytes (&lumps)[MAP_LUMPS]) {
    const LimitCount& blockmap = r.counts[LIMIT_BLOCKMAP];
    const int64_t words = static_cast<int64_t>(lumps[MAP_BLOCKMAP].size / 2);
    if (blockmap.known && (lumps[MAP_BLOCKMAP].size < 8 || blockmap.count < 0 ||
                           blockmap.count > std::max<int64_t>(words, 65535))) {
        __builtin_trap();
    }
    if (r.counts[LIMIT_REJECT].known != (lumps[MAP_REJECT].data != nullptr) ||
        r.counts[LIMIT_REJECT].count != static_cast<int64_t>(lumps[MAP_REJECT].size)) {
        __builtin_trap();
    }
    const int64_t per_record[] = {0, 0, 0, 30, 14, 4, 26, 10};
    const MapLump lump_of[] = {MAP_SEGS, MAP_SSECTORS, MAP_NODES, MAP_SIDEDEFS,
                               MAP_LINEDEFS, MAP_VERTEXES, MAP_SECTORS, MAP_THINGS};
    for (int k = LIMIT_SIDES; k <= LIMIT_THINGS; ++k) {
        if (r.counts[k].count != static_cast<int64_t>(lumps[lump_of[k]].size) / per_record[k]) {
            __builtin_trap();
        }
    }
    for (int k = 0; k < LIMIT_KINDS; ++k) {
        const LimitCount& c = r.counts[k];
        if (c.count < 0 || (!c.known && (c.over_vanilla || c.over_level))) {
            __builtin_trap();
        }
    }
    if (limits_lines(r).size() != LIMIT_KINDS + 1 || limits_summary(r).compare(0, 5, "MAP01") != 0) {
        __builtin_trap();
    }
    (void)limits_over_names(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A mode byte (the signature, which lump carries it, which lumps are missing), two
    // length bytes and seven size words for the lumps only counted; the rest splits into
    // the node stream, the other node lump and BLOCKMAP.
    if (size < 17) {
        return 0;
    }
    const int mode = data[0];
    static std::vector<uint8_t> zeros(1 << 18);
    std::size_t sizes[7];
    for (int i = 0; i < 7; ++i) {
        sizes[i] = static_cast<std::size_t>(data[3 + 2 * i] | data[4 + 2 * i] << 8) * 4u;
    }
    std::size_t rest = size - 17;
    const std::size_t a = std::min<std::size_t>(data[1] * 4u, rest);
    rest -= a;
    const std::size_t b = std::min<std::size_t>(data[2] * 4u, rest);
    const uint8_t* p = data + 17;
    const std::vector<uint8_t> stream(p, p + a);
    const std::vector<uint8_t> other(p + a, p + a + b);
    const std::vector<uint8_t> blockmap(p + a + b, data + size);

    const char* signature = SIGNATURES[mode & 7];
    const bool gl = signature[0] != '\0' && signature[1] == 'G';
    std::vector<uint8_t> carrier(signature, signature + std::strlen(signature));
    const std::vector<uint8_t> body = signature[0] == 'Z' ? packed(stream) : stream;
    carrier.insert(carrier.end(), body.begin(), body.end());

    MapLumpBytes lumps[MAP_LUMPS];
    const MapLump counted[] = {MAP_THINGS, MAP_LINEDEFS, MAP_SIDEDEFS, MAP_VERTEXES,
                               MAP_SEGS,   MAP_SECTORS,  MAP_REJECT};
    for (int i = 0; i < 7; ++i) {
        lumps[counted[i]] = {zeros.data(), sizes[i]};
    }
    lumps[gl ? MAP_SSECTORS : MAP_NODES] = {carrier.data(), carrier.size()};
    lumps[gl ? MAP_NODES : MAP_SSECTORS] = {other.data(), other.size()};
    lumps[MAP_BLOCKMAP] = {blockmap.data(), blockmap.size()};
    // Bits 3-7 take lumps away: REJECT, BLOCKMAP, SSECTORS, NODES, SEGS.
    const MapLump missing[] = {MAP_REJECT, MAP_BLOCKMAP, MAP_SSECTORS, MAP_NODES, MAP_SEGS};
    for (int i = 0; i < 5; ++i) {
        if ((mode >> (3 + i) & 1) != 0) {
            lumps[missing[i]] = {nullptr, 0};
        }
    }

    for (FeatureLevel level : {FeatureLevel::vanilla, FeatureLevel::boom, FeatureLevel::mbf21}) {
        const LimitsReport r = limits_measure("MAP01", lumps, level);
        check_report(r, lumps);
        const LimitCount& segs = r.counts[LIMIT_SEGS];
        const LimitCount& subsectors = r.counts[LIMIT_SUBSECTORS];
        const LimitCount& nodes = r.counts[LIMIT_NODES];
        const NodesFormat expected = gl                  ? NodesFormat::GL
                                     : signature[0] == 'X' ? NodesFormat::EXTENDED
                                                           : NodesFormat::COMPRESSED;
        if (signature[0] == '\0' || lumps[gl ? MAP_SSECTORS : MAP_NODES].data == nullptr ||
            r.nodes != expected) {
            continue;
        }
        // The five counts and the records they number fit in the stream (its unpacked bytes
        // for a compressed one).
        const char kind = signature[3];
        if (segs.known &&
            subsectors.count * 4 + segs.count * static_cast<int64_t>(seg_bytes(kind)) +
                    nodes.count * static_cast<int64_t>(node_bytes(kind)) >
                static_cast<int64_t>(stream.size()) - 20) {
            __builtin_trap();
        }
        if (signature[0] == 'Z') {
            // Packed or not, the same stream gives the same figures.
            std::vector<uint8_t> plain(signature, signature + 4);
            plain[0] = 'X';
            plain.insert(plain.end(), stream.begin(), stream.end());
            MapLumpBytes unpacked[MAP_LUMPS];
            std::copy(std::begin(lumps), std::end(lumps), std::begin(unpacked));
            unpacked[gl ? MAP_SSECTORS : MAP_NODES] = {plain.data(), plain.size()};
            const LimitsReport u = limits_measure("MAP01", unpacked, level);
            for (int k : {LIMIT_SEGS, LIMIT_SUBSECTORS, LIMIT_NODES}) {
                if (u.counts[k].known != r.counts[k].known || u.counts[k].count != r.counts[k].count) {
                    __builtin_trap();
                }
            }
        }
    }

    // The stream as it is, packing and all, read straight.
    MapLumpBytes raw[MAP_LUMPS];
    std::copy(std::begin(lumps), std::end(lumps), std::begin(raw));
    raw[MAP_NODES] = {stream.data(), stream.size()};
    raw[MAP_SSECTORS] = {other.data(), other.size()};
    check_report(limits_measure("MAP01", raw, FeatureLevel::boom), raw);

    // The same bytes as the GL_ lumps of a map without the game's nodes: GL_VERT's signature
    // by the mode's low bits, the other lump as GL_SSECT, BLOCKMAP's bytes as GL_NODES. The
    // subsectors and nodes fit in their lumps.
    static constexpr const char* GL_VERTS[4] = {"", "gNd2", "gNd5", "gNd4"};
    std::vector<uint8_t> vert(GL_VERTS[mode & 3], GL_VERTS[mode & 3] + std::strlen(GL_VERTS[mode & 3]));
    const std::vector<uint8_t> ssect = (mode & 4) != 0 && other.size() >= 4
                                           ? [&] {
                                                 std::vector<uint8_t> v3 = other;
                                                 std::memcpy(v3.data(), "gNd3", 4);
                                                 return v3;
                                             }()
                                           : other;
    raw[MAP_SSECTORS] = {nullptr, 0};
    GlNodeLumps gl_lumps;
    gl_lumps.vert = {vert.data(), vert.size()};
    gl_lumps.segs = {zeros.data(), sizes[4]};
    gl_lumps.ssect = {ssect.empty() ? zeros.data() : ssect.data(), ssect.size()};
    gl_lumps.nodes = {blockmap.data(), blockmap.size()};
    const LimitsReport g = limits_measure("MAP01", raw, FeatureLevel::boom, gl_lumps);
    check_report(g, raw);
    const bool extended = stream.size() >= 4 && (std::memcmp(stream.data(), "XNOD", 4) == 0 ||
                                                 std::memcmp(stream.data(), "ZNOD", 4) == 0);
    if ((g.nodes == NodesFormat::GL) == extended) {
        __builtin_trap();
    }
    if (g.nodes == NodesFormat::GL && !g.gl.empty() && g.gl[0] == 'G' &&
        (g.counts[LIMIT_SUBSECTORS].count * 4 > static_cast<int64_t>(ssect.size()) ||
         g.counts[LIMIT_NODES].count * 28 > static_cast<int64_t>(blockmap.size()))) {
        __builtin_trap();
    }
    return 0;
}
