// Drawing a whole real map through `line`: all lines of freedoom2.wad MAP12 at the editor's
// start-up scale 1/8 and at its largest scale 4, centred on the map's middle, against plain
// Bresenham loops over the same lines into a plain byte array:
//   Plain/unclipped  every pixel of the whole line, each checked against the screen;
//   Plain/preclipped the lines cut to the screen beforehand (not timed), no checks at all.
// The map is read straight from the WAD file so the benchmark needs nothing but the raster.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gfx.h"
#include "support/plain_passes.h"

namespace {
constexpr const char* WAD_PATH = "/usr/share/games/doom/freedoom2.wad";

struct MapLines {
    std::vector<int16_t> vx, vy;              // VERTEXES
    std::vector<uint16_t> from, to;           // LINEDEFS' two vertexes
    bool ok = false;
};

int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

int16_t le16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

std::vector<uint8_t> read_at(std::FILE* f, int32_t offset, int32_t size) {
    std::vector<uint8_t> out(static_cast<std::size_t>(size < 0 ? 0 : size));
    if (std::fseek(f, offset, SEEK_SET) != 0 ||
        std::fread(out.data(), 1, out.size(), f) != out.size()) {
        out.clear();
    }
    return out;
}

MapLines load_map12() {
    MapLines map;
    std::FILE* f = std::fopen(WAD_PATH, "rb");
    if (f == nullptr) {
        return map;
    }
    std::vector<uint8_t> header = read_at(f, 0, 12);
    if (header.size() == 12) {
        int32_t count = le32(&header[4]);
        count = count < 0 || count > (1 << 20) ? 0 : count;
        std::vector<uint8_t> dir = read_at(f, le32(&header[8]), count * 16);
        int marker = -1;
        for (int i = 0; i + 1 < count && !dir.empty(); ++i) {
            if (std::strncmp(reinterpret_cast<const char*>(&dir[i * 16 + 8]), "MAP12", 8) == 0) {
                marker = i;
                break;
            }
        }
        std::vector<uint8_t> lines, vertexes;
        for (int i = marker + 1; marker >= 0 && i < count && i <= marker + 10; ++i) {
            const uint8_t* e = &dir[static_cast<std::size_t>(i) * 16];
            if (std::strncmp(reinterpret_cast<const char*>(e + 8), "LINEDEFS", 8) == 0) {
                lines = read_at(f, le32(e), le32(e + 4));
            } else if (std::strncmp(reinterpret_cast<const char*>(e + 8), "VERTEXES", 8) == 0) {
                vertexes = read_at(f, le32(e), le32(e + 4));
            }
        }
        for (std::size_t i = 0; i + 4 <= vertexes.size(); i += 4) {
            map.vx.push_back(le16(&vertexes[i]));
            map.vy.push_back(le16(&vertexes[i + 2]));
        }
        for (std::size_t i = 0; i + 14 <= lines.size(); i += 14) {
            uint16_t a = static_cast<uint16_t>(le16(&lines[i]));
            uint16_t b = static_cast<uint16_t>(le16(&lines[i + 2]));
            if (a < map.vx.size() && b < map.vx.size()) {
                map.from.push_back(a);
                map.to.push_back(b);
            }
        }
        map.ok = !map.from.empty();
    }
    std::fclose(f);
    return map;
}

const MapLines& map12() {
    static MapLines map = load_map12();
    return map;
}

// sx = 320 + (x - cx) * scale, sy = 240 - (y - cy) * scale, truncated, centred on the middle
// of the map's bounding box.
std::vector<ScreenLine> screen_lines(double scale) {
    const MapLines& map = map12();
    std::vector<ScreenLine> out;
    if (!map.ok) {
        return out;
    }
    int minx = 32767, maxx = -32768, miny = 32767, maxy = -32768;
    for (std::size_t i = 0; i < map.vx.size(); ++i) {
        minx = map.vx[i] < minx ? map.vx[i] : minx;
        maxx = map.vx[i] > maxx ? map.vx[i] : maxx;
        miny = map.vy[i] < miny ? map.vy[i] : miny;
        maxy = map.vy[i] > maxy ? map.vy[i] : maxy;
    }
    double cx = (minx + maxx) / 2.0;
    double cy = (miny + maxy) / 2.0;
    for (std::size_t i = 0; i < map.from.size(); ++i) {
        auto sx = [&](int v) { return static_cast<int>(320 + (map.vx[v] - cx) * scale); };
        auto sy = [&](int v) { return static_cast<int>(240 - (map.vy[v] - cy) * scale); };
        out.push_back({sx(map.from[i]), sy(map.from[i]), sx(map.to[i]), sy(map.to[i])});
    }
    return out;
}

uint8_t plain[GFX_WIDTH * GFX_HEIGHT];

// Scale 1/8 and 4 as benchmark arguments: the denominator for 1/8, the factor otherwise.
double scale_of(const benchmark::State& state) {
    return state.range(0) == 8 ? 1.0 / 8.0 : 4.0;
}

void set_counters(benchmark::State& state, std::size_t lines) {
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines));
}

// The timed `line` calls over `lines`, in a new colour each pass.
void raster_passes(benchmark::State& state, const std::vector<ScreenLine>& lines) {
    int colour = 0;
    for (auto _ : state) {
        setcolor(++colour & 15);
        for (const ScreenLine& l : lines) {
            line(l.x1, l.y1, l.x2, l.y2);
        }
        benchmark::DoNotOptimize(gfx_pixels()[colour]);
        benchmark::ClobberMemory();
    }
}

void BM_RasterLine(benchmark::State& state) {
    std::vector<ScreenLine> lines = screen_lines(scale_of(state));
    if (lines.empty()) {
        state.SkipWithError("freedoom2.wad MAP12 not found");
        return;
    }
    cleardevice();
    setwritemode(GFX_COPY_PUT);
    setlinestyle(1);
    raster_passes(state, lines);
    set_counters(state, lines.size());
}

// The timed plain walk over `lines` into `plain`, in a new colour each pass.
template <bool checked>
void plain_passes(benchmark::State& state, const std::vector<ScreenLine>& lines) {
    uint8_t colour = 0;
    for (auto _ : state) {
        colour = static_cast<uint8_t>((colour + 1) & 15);
        for (const ScreenLine& l : lines) {
            plain_bresenham<checked>(plain, l.x1, l.y1, l.x2, l.y2, colour);
        }
        benchmark::DoNotOptimize(plain[colour]);
        benchmark::ClobberMemory();
    }
}

void BM_PlainUnclipped(benchmark::State& state) {
    std::vector<ScreenLine> lines = screen_lines(scale_of(state));
    if (lines.empty()) {
        state.SkipWithError("freedoom2.wad MAP12 not found");
        return;
    }
    plain_passes<true>(state, lines);
    set_counters(state, lines.size());
}

void BM_PlainPreclipped(benchmark::State& state) {
    std::vector<ScreenLine> all = screen_lines(scale_of(state));
    if (all.empty()) {
        state.SkipWithError("freedoom2.wad MAP12 not found");
        return;
    }
    std::vector<ScreenLine> lines = lines_on_screen(all);
    plain_passes<false>(state, lines);
    set_counters(state, all.size());
    state.counters["on_screen"] = static_cast<double>(lines.size());
}
}  // namespace

// Argument 8: scale 1/8 (the whole map, short lines); 4: scale 4 (most lines off screen).
BENCHMARK(BM_RasterLine)->Arg(8)->Arg(4);
BENCHMARK(BM_PlainUnclipped)->Arg(8)->Arg(4);
BENCHMARK(BM_PlainPreclipped)->Arg(8)->Arg(4);

namespace {
// `line` over the lines cut to the screen beforehand: the drawing loop alone, without clipping.
void BM_RasterLinePreclipped(benchmark::State& state) {
    std::vector<ScreenLine> lines = lines_on_screen(screen_lines(scale_of(state)));
    cleardevice();
    raster_passes(state, lines);
    state.counters["on_screen"] = static_cast<double>(lines.size());
}
}  // namespace
BENCHMARK(BM_RasterLinePreclipped)->Arg(8)->Arg(4);

namespace {
// The plain loop with its own clipping in the timed loop: a quick reject of lines beside the
// screen, floating-point Liang-Barsky for the rest.
void BM_PlainClipping(benchmark::State& state) {
    std::vector<ScreenLine> lines = screen_lines(scale_of(state));
    if (lines.empty()) {
        state.SkipWithError("freedoom2.wad MAP12 not found");
        return;
    }
    uint8_t colour = 0;
    for (auto _ : state) {
        colour = static_cast<uint8_t>((colour + 1) & 15);
        for (ScreenLine l : lines) {
            if ((l.x1 < 0 && l.x2 < 0) || (l.y1 < 0 && l.y2 < 0) ||
                (l.x1 >= GFX_WIDTH && l.x2 >= GFX_WIDTH) ||
                (l.y1 >= GFX_HEIGHT && l.y2 >= GFX_HEIGHT)) {
                continue;
            }
            if (clip_to_screen(l)) {
                plain_bresenham<false>(plain, l.x1, l.y1, l.x2, l.y2, colour);
            }
        }
        benchmark::DoNotOptimize(plain[colour]);
        benchmark::ClobberMemory();
    }
    set_counters(state, lines.size());
}
}  // namespace
BENCHMARK(BM_PlainClipping)->Arg(8)->Arg(4);
