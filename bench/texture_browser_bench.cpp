// The texture browser's costs on freedoom2.wad, each beside a plain pass:
//   TextureCompose: composing every wall texture once (picture_texture, every offset
//     checked, placeholders for damage), against reading the same patch lumps with plain
//     reads and writing their pixels unchecked; over_plain (target <= 2).
//   BrowserOpen: on MAP12 at scale 1/8, opening the browser the second time (thumbnails
//     cached; closed again with Esc) and scrolling one page (PgDn) on top of that, against
//     one plain redraw of the map; open_ms and page_ms (target <= 16 each), redraw_ms beside.
// Run: build/plotwerk_bench --benchmark_filter='TextureCompose|BrowserOpen'
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/render.h"
#include "editor/state.h"
#include "map/catalogue.h"
#include "map/game_pictures.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/texture_browser.h"
#include "wad/directory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// Seconds per call of `pass`, the best of three runs of enough calls to take 0.1 s each.
template <typename Pass>
double seconds_per(Pass pass) {
    double best = 0.0;
    for (int run = 0; run < 3; ++run) {
        int repeats = 1;
        for (;;) {
            auto start = Clock::now();
            for (int i = 0; i < repeats; ++i) {
                pass();
            }
            double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (elapsed > 0.1) {
                double each = elapsed / repeats;
                best = run == 0 || each < best ? each : best;
                break;
            }
            repeats *= 2;
        }
    }
    return best;
}

bool freedoom_open() {
    std::FILE* probe = std::fopen(FREEDOOM2, "rb");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    wad_reset();
    wad_merge(FREEDOOM2);   // prints nothing: the report is the caller's
    return true;
}

uint32_t u32(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int s16(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// Every texture of TEXTURE1 composed with no check at all: the patches read with lump_read,
// their posts copied into the texture's pixels through the palette.
std::size_t compose_plain(const std::vector<uint8_t>& texture1, const std::vector<uint8_t>& pnames,
                          const uint32_t* palette, std::vector<uint32_t>& pixels) {
    std::size_t written = 0;
    for (uint32_t t = 0; t < u32(texture1, 0); ++t) {
        std::size_t r = u32(texture1, 4 + 4 * t);
        int w = s16(texture1, r + 12);
        int h = s16(texture1, r + 14);
        pixels.assign(static_cast<std::size_t>(w * h), 0);
        for (int p = 0; p < s16(texture1, r + 20); ++p) {
            std::size_t at = r + 22 + 10 * static_cast<std::size_t>(p);
            int ox = s16(texture1, at);
            int oy = s16(texture1, at + 2);
            char name[9] = {};
            std::memcpy(name, &pnames[4 + 8 * static_cast<std::size_t>(s16(texture1, at + 4))], 8);
            for (char& c : name) {
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            }
            std::vector<uint8_t> patch = lump_read(lump_find(wad_directory.head, name));
            for (int col = 0; col < s16(patch, 0); ++col) {
                int x = ox + col;
                if (x < 0 || x >= w) {
                    continue;
                }
                std::size_t post = u32(patch, 8 + 4 * static_cast<std::size_t>(col));
                while (patch[post] != 255) {
                    int top = oy + patch[post];
                    for (int k = 0; k < patch[post + 1]; ++k) {
                        if (top + k >= 0 && top + k < h) {
                            pixels[static_cast<std::size_t>((top + k) * w + x)] =
                                palette[patch[post + 3 + static_cast<std::size_t>(k)]];
                        }
                    }
                    post += patch[post + 1] + 4u;
                }
            }
        }
        written += pixels.size();
    }
    return written;
}

void BM_TextureCompose(benchmark::State& state) {
    if (!freedoom_open()) {
        state.SkipWithError("freedoom2.wad not installed");
        return;
    }
    PictureSource source = picture_source_load();
    std::vector<uint8_t> texture1 = lump_read(lump_find(wad_directory.head, "TEXTURE1"));
    std::vector<uint8_t> pnames = lump_read(lump_find(wad_directory.head, "PNAMES"));
    std::vector<std::string> names;
    for (uint32_t t = 0; t < u32(texture1, 0); ++t) {
        char name[9] = {};
        std::memcpy(name, &texture1[u32(texture1, 4 + 4 * t)], 8);
        names.push_back(name);
    }
    double composed = 0.0;
    double plain = 0.0;
    for (auto _ : state) {
        composed = seconds_per([&] {
            for (const std::string& name : names) {
                Picture p = picture_texture(source, name);
                benchmark::DoNotOptimize(p.pixels.data());
            }
        });
        std::vector<uint32_t> pixels;
        plain = seconds_per([&] {
            benchmark::DoNotOptimize(compose_plain(texture1, pnames, source.palette, pixels));
        });
    }
    state.counters["textures"] = static_cast<double>(names.size());
    state.counters["compose_ms"] = composed * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["over_plain"] = composed / plain;
    wad_reset();
}
BENCHMARK(BM_TextureCompose)->Iterations(1)->Unit(benchmark::kMillisecond);

// The browser run to its end under `script`.
void browser_run(const char* script) {
    if (!input_script_load_text(script)) {
        std::abort();
    }
    benchmark::DoNotOptimize(browser_choose(BrowserKind::TEXTURES, "STARTAN3"));
}

void BM_BrowserOpen(benchmark::State& state) {
    if (!freedoom_open()) {
        state.SkipWithError("freedoom2.wad not installed");
        return;
    }
    map_free();
    mapid_from_number(12);
    map_load();
    catalogue_build();
    browser_cache_free();
    if (!input_script_load_text("wait 1000000000\n")) {
        std::abort();
    }
    gfx_open();
    editor_state = {};
    editor_state.view.scale = 0.125f;
    editor_state.view.origin_x = static_cast<int16_t>((map_data.min_x + map_data.max_x) / 2);
    editor_state.view.origin_y = static_cast<int16_t>((map_data.min_y + map_data.max_y) / 2);
    // The first opening composes what it shows, and the page after it; later ones find
    // them cached.
    browser_run("key PgDn\nkey Esc\n");
    double open = 0.0;
    double open_and_page = 0.0;
    double redraw = 0.0;
    for (auto _ : state) {
        open = seconds_per([] { browser_run("key Esc\n"); });
        open_and_page = seconds_per([] { browser_run("key PgDn\nkey Esc\n"); });
        redraw = seconds_per([] {
            map_redraw(OBJ_LINE, 0);
            benchmark::DoNotOptimize(gfx_pixels());
        });
    }
    state.counters["open_ms"] = open * 1e3;
    state.counters["page_ms"] = (open_and_page - open) * 1e3;
    state.counters["redraw_ms"] = redraw * 1e3;
    state.counters["thumbnails"] = static_cast<double>(browser_cache_count());
    gfx_close();
    input_reset();
    browser_cache_free();
    catalogue_free();
    map_free();
    map_data = {};
    wad_reset();
}
BENCHMARK(BM_BrowserOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
