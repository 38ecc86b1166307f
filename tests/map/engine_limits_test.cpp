// The engine-limits report: each figure one under and one over vanilla's limit and the
// chosen level's, on synthetic lumps; extended and compressed nodes unpacked, damaged ones
// read no further than their bytes; and, on maps zdbsp builds, the figures zdbsp itself
// prints and chocolate-doom's refusal of a map over a vanilla limit.
#include "map/engine_limits.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "map/map_id.h"
#include "map/writer.h"
#include "platform/bytes.h"
#include "platform/process.h"
#include "support/game_demo.h"
#include "support/grid_map.h"
#include "support/run_program.h"
#include "support/sticks_map.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Removes a run's folder (and the fresh temporary folder around it) at the end.
struct FolderCleanup {
    std::string dir;
    ~FolderCleanup() { std::filesystem::remove_all(std::filesystem::path(dir).parent_path()); }
};

// The ten lumps of a map held in tests: every one present (empty ones too) unless missing.
struct MapLumps {
    Bytes bytes[MAP_LUMPS];
    bool missing[MAP_LUMPS] = {};

    LimitsReport measure(FeatureLevel level) const {
        static const uint8_t empty = 0;
        MapLumpBytes lumps[MAP_LUMPS];
        for (int k = 0; k < MAP_LUMPS; ++k) {
            if (!missing[k]) {
                lumps[k] = {bytes[k].empty() ? &empty : bytes[k].data(), bytes[k].size()};
            }
        }
        return limits_measure("MAP01", lumps, level);
    }
};

// A BLOCKMAP of one row of `cells` blocks whose last block list starts at word `last`, the
// others sharing one list just after the table; each list empty (0, -1), as the game's are.
Bytes blockmap(int cells, int last) {
    const int shared = 4 + cells;
    Bytes b(static_cast<std::size_t>(2 * (std::max(last, shared) + 2)), 0);
    bytes_put16(b.data() + 4, cells);
    bytes_put16(b.data() + 6, 1);
    for (int i = 0; i < cells; ++i) {
        bytes_put16(b.data() + 8 + 2 * i, i + 1 == cells ? last : shared);
    }
    bytes_put16(b.data() + 2 * (shared + 1), 0xFFFF);
    bytes_put16(b.data() + 2 * (last + 1), 0xFFFF);
    return b;
}

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// The body of an extended node lump (after its signature): `added` vertexes, `subsectors`,
// `segs` of `seg_bytes`, `nodes` of `node_bytes`.
Bytes extended_body(uint32_t added, uint32_t subsectors, uint32_t segs, uint32_t nodes,
                    std::size_t seg_bytes = 11, std::size_t node_bytes = 32) {
    Bytes b;
    put32(b, 100);
    put32(b, added);
    b.resize(b.size() + 8 * added, 1);
    put32(b, subsectors);
    for (uint32_t i = 0; i < subsectors; ++i) {
        put32(b, 1);
    }
    put32(b, segs);
    b.resize(b.size() + seg_bytes * segs, 2);
    put32(b, nodes);
    b.resize(b.size() + node_bytes * nodes, 3);
    return b;
}

Bytes with_signature(const char* signature, const Bytes& body) {
    Bytes b(4 + body.size());
    std::memcpy(b.data(), signature, 4);
    std::copy(body.begin(), body.end(), b.begin() + 4);
    return b;
}

Bytes compressed(const char* signature, const Bytes& body) {
    uLongf size = compressBound(body.size());
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, body.data(), body.size()), Z_OK);
    packed.resize(size);
    return with_signature(signature, packed);
}

// A small sound map: nodes in the game's format, a full REJECT and BLOCKMAP.
MapLumps small_map() {
    MapLumps m;
    m.bytes[MAP_THINGS] = Bytes(10);
    m.bytes[MAP_LINEDEFS] = Bytes(4 * 14);
    m.bytes[MAP_SIDEDEFS] = Bytes(4 * 30);
    m.bytes[MAP_VERTEXES] = Bytes(4 * 4);
    m.bytes[MAP_SEGS] = Bytes(4 * 12);
    m.bytes[MAP_SSECTORS] = Bytes(4);
    m.bytes[MAP_NODES] = Bytes(0);
    m.bytes[MAP_SECTORS] = Bytes(10 * 26);
    m.bytes[MAP_REJECT] = Bytes(13);  // 10 sectors: 100 bits
    m.bytes[MAP_BLOCKMAP] = blockmap(4, 8);
    return m;
}

// The map of map_data saved as the program saves it, nodes built by zdbsp with the
// arguments the program gives it; zdbsp's output lines in `log`. False when zdbsp is
// missing.
bool zdbsp_map(const std::string& dir, WadRead& built, std::string& log) {
    map_id = {};
    map_id.episode = 0;  // MAP01
    const Bytes bytes = map_file_bytes();
    const std::string in = dir + "/map.wad";
    const std::string out = dir + "/nodes.wad";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (process_find("zdbsp").empty()) {
        return false;
    }
    const int code = run_tool({"zdbsp", "-m", "MAP01", "-q", "-R", "-o", out, in}, dir + "/log");
    log = read_text_file(dir + "/log");
    EXPECT_EQ(code, 0) << log;
    built = wad_read_file(out);
    EXPECT_TRUE(built.valid);
    return true;
}

LimitsReport measure_built(const WadRead& built, FeatureLevel level) {
    MapLumps m;
    const int marker = built.find("MAP01");
    for (int k = 0; k < MAP_LUMPS; ++k) {
        m.missing[k] = built.find(MAP_LUMP_NAMES[k], marker) < 0;
        m.bytes[k] = built.lump(MAP_LUMP_NAMES[k], marker);
    }
    return m.measure(level);
}

}  // namespace

TEST(EngineLimits, EachFigureOneUnderAndOneOverVanillaAndTheLevel) {
    struct Case {
        LimitKind kind;
        int lump;
        int record;        // bytes per record of the lump
        int64_t vanilla;   // the most vanilla takes
        int64_t boom;      // the most the boom level takes
    };
    const Case cases[] = {
        {LIMIT_SEGS, MAP_SEGS, 12, 32767, 65535},
        {LIMIT_SUBSECTORS, MAP_SSECTORS, 4, 32767, 32767},
        {LIMIT_NODES, MAP_NODES, 28, 32767, 32767},
        {LIMIT_SIDES, MAP_SIDEDEFS, 30, 32767, 65535},
        {LIMIT_LINES, MAP_LINEDEFS, 14, 32767, 65535},
        {LIMIT_VERTEXES, MAP_VERTEXES, 4, 32767, 65535},
        {LIMIT_THINGS, MAP_THINGS, 10, 32767, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(limit_kind_name(c.kind));
        for (FeatureLevel level : {FeatureLevel::vanilla, FeatureLevel::boom}) {
            const int64_t limit = level == FeatureLevel::vanilla ? c.vanilla : c.boom;
            for (int64_t count : {limit, limit + 1}) {
                MapLumps m = small_map();
                m.bytes[c.lump] = Bytes(static_cast<std::size_t>(count * c.record));
                const LimitsReport r = m.measure(level);
                const LimitCount& got = r.counts[c.kind];
                EXPECT_TRUE(got.known);
                EXPECT_EQ(got.count, count);
                EXPECT_EQ(got.vanilla, c.vanilla);
                EXPECT_EQ(got.level, limit);
                EXPECT_EQ(got.over_level, count > limit);
                EXPECT_EQ(got.over_vanilla, count > c.vanilla);
                // The other figures of the small map stay within every limit.
                for (int k = 0; k < LIMIT_KINDS; ++k) {
                    if (k != c.kind) {
                        EXPECT_FALSE(r.counts[k].over_vanilla) << limit_kind_name(LimitKind(k));
                    }
                }
                EXPECT_EQ(limits_over_names(r), count > limit ? limit_kind_name(c.kind) : "");
            }
        }
    }
    // Sectors, whose REJECT grows with them (128 MB at 32768): without one, only the count.
    for (FeatureLevel level : {FeatureLevel::vanilla, FeatureLevel::mbf}) {
        const int64_t limit = level == FeatureLevel::vanilla ? 32767 : 65535;
        for (int64_t count : {limit, limit + 1}) {
            MapLumps m = small_map();
            m.bytes[MAP_SECTORS] = Bytes(static_cast<std::size_t>(count * 26));
            m.missing[MAP_REJECT] = true;
            const LimitsReport r = m.measure(level);
            EXPECT_EQ(r.counts[LIMIT_SECTORS].over_level, count > limit);
            EXPECT_EQ(limits_over_names(r), count > limit ? "sectors" : "");
        }
    }
}

TEST(EngineLimits, BlockmapOffsetsAndRejectSize) {
    // The last block list at word 32767 is the farthest vanilla reads; 32768 is read from
    // before the lump. The ports read up to 65535; a lump past that is counted by length,
    // and the ports build their own in its place.
    struct Case {
        int last;
        bool over_vanilla;
        bool over_boom;
    };
    for (Case c : {Case{32767, false, false}, Case{32768, true, false}, Case{65535, true, false}}) {
        SCOPED_TRACE(c.last);
        MapLumps m = small_map();
        m.bytes[MAP_BLOCKMAP] = blockmap(4, c.last);
        const LimitCount v = m.measure(FeatureLevel::vanilla).counts[LIMIT_BLOCKMAP];
        const LimitCount b = m.measure(FeatureLevel::boom).counts[LIMIT_BLOCKMAP];
        EXPECT_EQ(v.count, c.last);
        EXPECT_EQ(v.over_vanilla, c.over_vanilla);
        EXPECT_EQ(b.over_level, c.over_boom);
    }
    MapLumps huge = small_map();
    huge.bytes[MAP_BLOCKMAP] = blockmap(4, 100);
    huge.bytes[MAP_BLOCKMAP].resize(2 * 65537, 0xFF);  // lists no 16-bit offset reaches
    const LimitCount h = huge.measure(FeatureLevel::boom).counts[LIMIT_BLOCKMAP];
    EXPECT_EQ(h.count, 65537);
    EXPECT_TRUE(h.over_vanilla);
    EXPECT_FALSE(h.over_level);
    // A table longer than the lump, or no lump: unknown, never read past the bytes.
    MapLumps cut = small_map();
    cut.bytes[MAP_BLOCKMAP] = blockmap(4, 8);
    bytes_put16(cut.bytes[MAP_BLOCKMAP].data() + 4, 60000);
    EXPECT_FALSE(cut.measure(FeatureLevel::vanilla).counts[LIMIT_BLOCKMAP].known);
    cut.missing[MAP_BLOCKMAP] = true;
    EXPECT_FALSE(cut.measure(FeatureLevel::vanilla).counts[LIMIT_BLOCKMAP].known);

    // REJECT: 10 sectors need 13 bytes; vanilla reads a short one past its end, the ports
    // fill it. A missing REJECT was not built and says nothing.
    struct Reject {
        std::size_t size;
        bool missing;
        bool over_vanilla;
    };
    for (Reject c : {Reject{13, false, false}, Reject{12, false, true}, Reject{0, false, true},
                     Reject{0, true, false}}) {
        SCOPED_TRACE(c.size);
        MapLumps m = small_map();
        m.bytes[MAP_REJECT] = Bytes(c.size);
        m.missing[MAP_REJECT] = c.missing;
        const LimitCount v = m.measure(FeatureLevel::vanilla).counts[LIMIT_REJECT];
        EXPECT_EQ(v.vanilla, 13);
        EXPECT_EQ(v.over_vanilla, c.over_vanilla);
        EXPECT_FALSE(m.measure(FeatureLevel::mbf21).counts[LIMIT_REJECT].over_level);
    }
    MapLumps empty = small_map();
    empty.bytes[MAP_REJECT].clear();
    const std::string summary = limits_summary(empty.measure(FeatureLevel::vanilla));
    EXPECT_EQ(summary, "MAP01 over vanilla limits: REJECT 0 of 13");
}

TEST(EngineLimits, ExtendedNodesAreUnpackedAndDamagedOnesUnknown) {
    const Bytes body = extended_body(7, 40000, 70000, 39999);
    const Bytes gl3 = extended_body(7, 40000, 70000, 39999, 13, 40);
    struct Case {
        const char* what;
        Bytes nodes;
        Bytes ssectors;
        NodesFormat format;
    };
    const Case cases[] = {
        {"XNOD", with_signature("XNOD", body), {}, NodesFormat::EXTENDED},
        {"ZNOD", compressed("ZNOD", body), {}, NodesFormat::COMPRESSED},
        {"XGL3", {}, with_signature("XGL3", gl3), NodesFormat::GL},
        {"ZGLN", {}, compressed("ZGLN", body), NodesFormat::GL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapLumps m = small_map();
        m.bytes[MAP_SEGS].clear();
        m.bytes[MAP_NODES] = c.nodes;
        m.bytes[MAP_SSECTORS] = c.ssectors;
        const LimitsReport v = m.measure(FeatureLevel::vanilla);
        EXPECT_EQ(v.nodes, c.format);
        EXPECT_EQ(v.counts[LIMIT_SUBSECTORS].count, 40000);
        EXPECT_EQ(v.counts[LIMIT_SEGS].count, 70000);
        EXPECT_EQ(v.counts[LIMIT_NODES].count, 39999);
        EXPECT_TRUE(v.counts[LIMIT_SEGS].over_level);
        // dsda-doom and woof read the game's nodes extended, not GL nodes in their place.
        EXPECT_EQ(limits_summary(v),
                  std::string("MAP01 over vanilla limits: segs 70000/32767, subsectors "
                              "40000/32767, nodes 39999/32767; ") +
                      (c.format == NodesFormat::GL
                           ? "GL nodes only: not played by vanilla, dsda-doom or woof"
                           : "needs a port with extended nodes"));
        // The ports that read extended nodes number them with 32 bits.
        const LimitsReport b = m.measure(FeatureLevel::boom);
        EXPECT_FALSE(b.counts[LIMIT_SEGS].over_level);
        EXPECT_FALSE(b.counts[LIMIT_NODES].over_level);
        EXPECT_EQ(limits_over_names(b), "");

        // Cut anywhere, the lump's counts are not believed and nothing past it is read.
        const Bytes& whole = c.nodes.empty() ? c.ssectors : c.nodes;
        for (std::size_t size : {std::size_t{4}, std::size_t{10}, whole.size() / 2,
                                 whole.size() - 1}) {
            Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            (c.nodes.empty() ? m.bytes[MAP_SSECTORS] : m.bytes[MAP_NODES]) = part;
            const LimitsReport d = m.measure(FeatureLevel::vanilla);
            EXPECT_EQ(d.nodes, c.format) << size;
            EXPECT_FALSE(d.counts[LIMIT_SEGS].known) << size;
            EXPECT_FALSE(d.counts[LIMIT_SEGS].over_vanilla) << size;
        }
    }
    // No nodes at all: the node figures are unknown, and the summary says so.
    MapLumps bare = small_map();
    bare.missing[MAP_SEGS] = bare.missing[MAP_SSECTORS] = bare.missing[MAP_NODES] = true;
    const LimitsReport r = bare.measure(FeatureLevel::vanilla);
    EXPECT_EQ(r.nodes, NodesFormat::NONE);
    EXPECT_FALSE(r.counts[LIMIT_SEGS].known);
    EXPECT_EQ(limits_summary(r), "MAP01 within vanilla limits; no nodes");
}

// zdbsp prints the counts it finds past vanilla's limits; the report must find the same on
// its output, and nothing where zdbsp is silent.
TEST(EngineLimits, FiguresAgreeWithWhatZdbspPrints) {
    const std::string dir = fresh_dir("limits_zdbsp");
    const FolderCleanup cleanup{dir};
    struct Case {
        const char* what;
        int sticks;      // a map of sticks, or
        int rooms;       // a grid of rooms per row
    };
    for (Case c : {Case{"grid 60", 0, 60}, Case{"grid 90", 0, 90}, Case{"sticks 16000", 16000, 0}}) {
        SCOPED_TRACE(c.what);
        if (c.sticks > 0) {
            sticks_map_build(c.sticks);
        } else {
            grid_map_build(c.rooms);
        }
        WadRead built;
        std::string log;
        if (!zdbsp_map(dir, built, log)) {
            GTEST_SKIP() << "zdbsp is not installed";
        }
        const LimitsReport r = measure_built(built, FeatureLevel::vanilla);
        ASSERT_EQ(r.nodes, NodesFormat::VANILLA);
        std::smatch m;
        const bool segs_said = std::regex_search(log, m, std::regex(R"(SEGS is too big[^(]*\((\d+) segs\))"));
        EXPECT_EQ(segs_said, r.counts[LIMIT_SEGS].over_vanilla) << log;
        if (segs_said) {
            EXPECT_EQ(std::stoll(m[1]), r.counts[LIMIT_SEGS].count);
        }
        const bool vertexes_said =
            std::regex_search(log, m, std::regex(R"(VERTEXES is past the normal limit. \((\d+) vertices\))"));
        EXPECT_EQ(vertexes_said, r.counts[LIMIT_VERTEXES].over_vanilla) << log;
        if (vertexes_said) {
            EXPECT_EQ(std::stoll(m[1]), r.counts[LIMIT_VERTEXES].count);
        }
        const bool blockmap_said = log.find("BLOCKMAP is too big for vanilla") != std::string::npos;
        EXPECT_EQ(blockmap_said, r.counts[LIMIT_BLOCKMAP].over_vanilla) << log;
        // What is meant to be past vanilla is: the large grid's BLOCKMAP, the sticks' segs.
        EXPECT_EQ(r.counts[LIMIT_BLOCKMAP].over_vanilla, c.rooms == 90);
        EXPECT_EQ(r.counts[LIMIT_SEGS].over_vanilla, c.sticks > 0);
        // zdbsp's REJECT (-R) is full-sized, so it is within.
        EXPECT_FALSE(r.counts[LIMIT_REJECT].over_vanilla);
        EXPECT_EQ(r.counts[LIMIT_SIDES].count, static_cast<int64_t>(map_data.sides.size()));
    }
    map_builder_reset();
}

// chocolate-doom, which is vanilla, plays the sticks within every limit and not those whose
// segs (and the builder's vertexes) pass vanilla's numbering. (The grids of rooms pass its
// visplane limit, which no lump tells, so they show nothing here.)
TEST(EngineLimits, ChocolateDoomRefusesTheMapsOverAVanillaLimit) {
    const std::string iwad = "/usr/share/games/doom/freedoom2.wad";
    if (process_find("zdbsp").empty() || !std::filesystem::exists("/usr/games/chocolate-doom") ||
        !std::filesystem::exists(iwad)) {
        GTEST_SKIP() << "zdbsp, chocolate-doom or freedoom2.wad is not installed";
    }
    const std::string dir = fresh_dir("limits_chocolate");
    const FolderCleanup cleanup{dir};
    struct Case {
        const char* what;
        int sticks;
        int rooms;
    };
    const Case cases[] = {{"sticks 4000", 4000, 0}, {"sticks 16000", 16000, 0}};
    std::vector<GameRun> games;
    std::vector<bool> within;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string game = dir + "/" + std::to_string(i);
        std::filesystem::create_directories(game);
        if (c.sticks > 0) {
            sticks_map_build(c.sticks);
        } else {
            grid_map_build(c.rooms);
        }
        WadRead built;
        std::string log;
        ASSERT_TRUE(zdbsp_map(game, built, log));
        const LimitsReport r = measure_built(built, FeatureLevel::vanilla);
        within.push_back(limits_over_names(r).empty());
        games.push_back(game_start("/usr/games/chocolate-doom", iwad, game + "/nodes.wad",
                                   "MAP01", game + "/play"));
    }
    EXPECT_EQ(within, (std::vector<bool>{true, false}));
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameEnd end = game_finish(games[i]);
        EXPECT_EQ(end.played, within[i]) << cases[i].what << ":\n" << end.log;
    }
    map_builder_reset();
}

// A map whose only nodes are GL nodes, as zdbsp -x and glbsp -xn make them: the report
// counts the GL_ lumps of every version and the XGLN and ZGLN streams alike (each builder's
// formats of the same tree agree, and a tree of n subsectors has n - 1 nodes), says no port
// here plays the map, and indeed none does; the same map with the game's nodes beside its
// GL nodes is reported by the game's and plays.
TEST(EngineLimits, GlNodesAloneAreCountedAndPlayedByNoPortHere) {
    if (process_find("zdbsp").empty()) {
        GTEST_SKIP() << "zdbsp is not installed";
    }
    const std::string dir = fresh_dir("limits_gl");
    const FolderCleanup cleanup{dir};
    grid_map_build(6);
    map_id = {};
    map_id.episode = 0;  // MAP01
    const Bytes bytes = map_file_bytes();
    map_builder_reset();
    const std::string in = dir + "/map.wad";
    {
        std::FILE* f = std::fopen(in.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    struct Case {
        const char* builder;
        std::vector<std::string> options;
        const char* gl;  // what the report says of them
    };
    const Case cases[] = {
        {"zdbsp", {"-x"}, "GL_ lumps v2"},     {"zdbsp", {"-x", "-5"}, "GL_ lumps v5"},
        {"zdbsp", {"-x", "-X"}, "XGLN"},       {"zdbsp", {"-x", "-z"}, "ZGLN"},
        {"glbsp", {"-xn", "-v2"}, "GL_ lumps v2"}, {"glbsp", {"-xn", "-v3"}, "GL_ lumps v3"},
        {"glbsp", {"-xn", "-v5"}, "GL_ lumps v5"},
    };
    std::map<std::string, std::vector<int64_t>> tree;  // each builder's counts
    std::vector<std::string> gl_only;                  // files for the games
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.builder) + " " + c.options.back());
        if (process_find(c.builder).empty()) {
            continue;
        }
        const std::string out = dir + "/gl" + std::to_string(i) + ".wad";
        std::vector<std::string> args = {c.builder};
        if (std::string(c.builder) == "zdbsp") {
            args.insert(args.end(), {"-m", "MAP01", "-q", "-R", "-o", out, in});
        } else {
            args.insert(args.end(), {"-xu", "-xp", in, "-o", out});
        }
        args.insert(args.begin() + 1, c.options.begin(), c.options.end());
        ASSERT_EQ(run_tool(args, dir + "/log"), 0) << read_text_file(dir + "/log");
        wad_reset();
        ::testing::internal::CaptureStdout();
        wad_merge(out);
        ::testing::internal::GetCapturedStdout();
        const LimitsReport r = limits_of_marker(lump_find(wad_directory.head, "MAP01"),
                                                FeatureLevel::boom);
        EXPECT_EQ(r.nodes, NodesFormat::GL);
        EXPECT_EQ(r.gl, c.gl);
        const std::vector<int64_t> counts = {r.counts[LIMIT_SEGS].count,
                                             r.counts[LIMIT_SUBSECTORS].count,
                                             r.counts[LIMIT_NODES].count};
        for (LimitKind k : {LIMIT_SEGS, LIMIT_SUBSECTORS, LIMIT_NODES}) {
            EXPECT_TRUE(r.counts[k].known);
            EXPECT_FALSE(r.counts[k].over_level);
        }
        EXPECT_GT(counts[0], counts[1]);
        EXPECT_EQ(counts[2], counts[1] - 1);
        const auto first = tree.emplace(c.builder, counts).first;
        EXPECT_EQ(counts, first->second) << "unlike the builder's first format";
        EXPECT_EQ(limits_lines(r)[0],
                  std::string("GL nodes only (") + c.gl + "): not played by vanilla, dsda-doom or woof");
        EXPECT_EQ(limits_summary(r),
                  "MAP01 within vanilla limits; GL nodes only: not played by vanilla, dsda-doom "
                  "or woof");
        for (FeatureLevel level : {FeatureLevel::vanilla, FeatureLevel::boom, FeatureLevel::mbf21}) {
            EXPECT_FALSE(nodes_playable(r.nodes, level));
        }
        if (c.options.size() == 1 || c.options[1] == "-X") {
            gl_only.push_back(out);
        }
    }
    // With the game's nodes beside the GL nodes (zdbsp -g), the game's are the map's.
    const std::string both = dir + "/both.wad";
    ASSERT_EQ(run_tool({"zdbsp", "-g", "-m", "MAP01", "-q", "-R", "-o", both, in}, dir + "/log"), 0);
    wad_reset();
    ::testing::internal::CaptureStdout();
    wad_merge(both);
    ::testing::internal::GetCapturedStdout();
    const LimitsReport r = limits_of_marker(lump_find(wad_directory.head, "MAP01"),
                                            FeatureLevel::boom);
    EXPECT_EQ(r.nodes, NodesFormat::VANILLA);
    EXPECT_EQ(r.gl, "");
    EXPECT_TRUE(nodes_playable(r.nodes, FeatureLevel::vanilla));
    wad_reset();

    const std::string iwad = "/usr/share/games/doom/freedoom2.wad";
    if (!std::filesystem::exists(iwad)) {
        return;
    }
    std::vector<GameRun> games;
    std::vector<bool> plays;
    std::vector<std::string> files;
    for (const char* port : {"dsda-doom", "woof", "chocolate-doom"}) {
        const std::string found = std::string("/usr/games/") + port;
        if (!std::filesystem::exists(found)) {
            continue;
        }
        for (const std::string& wad : gl_only) {
            games.push_back(game_start(found, iwad, wad, "MAP01",
                                       dir + "/play" + std::to_string(games.size())));
            plays.push_back(false);
            files.push_back(wad);
        }
        games.push_back(
            game_start(found, iwad, both, "MAP01", dir + "/play" + std::to_string(games.size())));
        plays.push_back(true);
        files.push_back(both);
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameEnd end = game_finish(games[i]);
        EXPECT_TRUE(end.ended) << games[i].what << " of " << files[i];
        EXPECT_EQ(end.played, plays[i]) << games[i].what << " of " << files[i] << ":\n" << end.log;
    }
}
