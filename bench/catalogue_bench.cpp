// The catalogue (on freedoom2.wad and on freedoom1.wad, which adds TEXTURE2) and the
// texture preview on freedoom2.wad, each beside the same data read plainly (no checks,
// nothing drawn), so that the cost of the careful reading shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "map/catalogue.h"
#include "props/texture_preview.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "wad/directory.h"

namespace {

// Google Benchmark may call one benchmark function several times while it settles the iteration
// count, so the static name lets repeat calls return at once. A new WAD is opened only when the
// name changes: a full run in the order registered below goes freedoom2, freedoom1, then freedoom2
// again for the previews.
void freedoom_open(const char* wad = "freedoom2.wad") {
    static std::string opened;
    if (opened != wad) {
        wad_reset();
        // Scripted input that never has a key waiting, so the preview always draws.
        input_script_load_text("wait 1000000000\n");
        wad_merge((std::string("/usr/share/games/doom/") + wad).c_str());
        gfx_open();
        opened = wad;
    }
}

// Little-endian: bytes 44, 1, 0, 0 give 300. The top byte is cast before its shift because a value
// of 128 or more would not fit a signed int once moved up 24 bits.
uint32_t u32(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// The cast restores the sign: bytes 248 and 255 make 65528, which becomes -8. Patch origins need
// this, as they can be negative.
int s16(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}
// The ninth byte stays zero, so a name that fills all 8 bytes still ends.
std::string name8(const std::vector<uint8_t>& b, std::size_t at) {
    char n[9] = {};
    std::memcpy(n, &b[at], 8);
    return n;
}

// The largest texture of TEXTURE1 by area; with `fits`, the largest that fits the area.
std::string largest_texture(bool fits) {
    std::vector<uint8_t> t = lump_read(lump_find(wad_directory.head, "TEXTURE1"));
    std::string best;
    int best_area = -1;
    for (uint32_t i = 0; i < u32(t, 0); ++i) {
        // The lump starts with a 4-byte count, then one 4-byte offset per texture, counted from
        // the start of the lump; texture 2 has its offset at byte 12.
        std::size_t r = u32(t, 4 + 4 * i);
        int w = s16(t, r + 12), h = s16(t, r + 14);
        if (fits && (w > PREVIEW_WIDTH || h > PREVIEW_HEIGHT)) {
            continue;
        }
        // Strictly greater, so the first of several equal areas wins. The name stays empty when
        // nothing fits.
        if (w * h > best_area) {
            best_area = w * h;
            best = name8(t, r);
        }
    }
    return best;
}

void BM_CatalogueBuild(benchmark::State& state, const char* wad) {
    freedoom_open(wad);
    for (auto _ : state) {
        catalogue_build();
        benchmark::DoNotOptimize(texture_catalogue.textures.data());
    }
    // Read before catalogue_free, from the last build of the loop.
    state.counters["textures"] = static_cast<double>(texture_catalogue.textures.size());
    state.counters["flats"] = static_cast<double>(texture_catalogue.flats.size());
    catalogue_free();
}

// The names of TEXTURE1 and of TEXTURE2 where there is one (freedoom1.wad), read without a
// check and without looking for names the two share.
void BM_CataloguePlain(benchmark::State& state, const char* wad) {
    freedoom_open(wad);
    for (auto _ : state) {
        std::vector<std::string> textures{"-"};
        for (const char* lump : {"TEXTURE1", "TEXTURE2"}) {
            LumpRef* entry = lump_find(wad_directory.head, lump);
            if (entry == nullptr) {
                continue;
            }
            std::vector<uint8_t> t = lump_read(entry);
            for (uint32_t i = 0; i < u32(t, 0); ++i) {
                textures.push_back(name8(t, u32(t, 4 + 4 * i)));
            }
        }
        std::vector<std::string> flats;
        // Starts after the F_START marker itself. Every entry up to F_END is taken by name alone,
        // its data unread.
        LumpRef* e = lump_find(wad_directory.head, "F_START")->next;
        for (; e != nullptr && lump_name(e) != "F_END"; e = e->next) {
            flats.push_back(lump_name(e));
        }
        std::sort(textures.begin(), textures.end());
        std::sort(flats.begin(), flats.end());
        benchmark::DoNotOptimize(textures.data());
        benchmark::DoNotOptimize(flats.data());
    }
}

void BM_Preview(benchmark::State& state, bool fits) {
    freedoom_open();
    std::string name = largest_texture(fits);
    state.SetLabel(name);
    for (auto _ : state) {
        texture_preview(300, 100, name.c_str());
        benchmark::DoNotOptimize(gfx_pixels());
    }
}

// The same texture's patches decoded into a buffer of palette indexes, without a check.
void BM_PreviewPlain(benchmark::State& state, bool fits) {
    freedoom_open();
    // Found before the loop, so the search stays out of the timing.
    std::string name = largest_texture(fits);
    state.SetLabel(name);
    for (auto _ : state) {
        std::vector<uint8_t> t = lump_read(lump_find(wad_directory.head, "TEXTURE1"));
        std::vector<uint8_t> pn = lump_read(lump_find(wad_directory.head, "PNAMES"));
        std::size_t r = 0;
        for (uint32_t i = 0; i < u32(t, 0); ++i) {
            r = u32(t, 4 + 4 * i);
            if (name8(t, r) == name) {
                break;
            }
        }
        int w = s16(t, r + 12), h = s16(t, r + 14);
        // Starts as zeros, so pixels no patch covers keep index 0.
        std::vector<uint8_t> image(static_cast<std::size_t>(w * h));
        for (int p = 0; p < s16(t, r + 20); ++p) {
            std::size_t pl = r + 22 + 10 * static_cast<std::size_t>(p);
            // Raising negative origins to 0 means x and y below can't be negative, so the write
            // tests only the upper bounds.
            int ox = std::max(0, s16(t, pl)), oy = std::max(0, s16(t, pl + 2));
            // PNAMES has a 4-byte count before its 8-byte names, so patch number 3 is at byte 28.
            std::string pname = name8(pn, 4 + 8 * static_cast<std::size_t>(s16(t, pl + 4)));
            for (char& c : pname) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            std::vector<uint8_t> patch = lump_read(lump_find(wad_directory.head, pname.c_str()));
            for (int col = 0; col < s16(patch, 0); ++col) {
                std::size_t at = u32(patch, 8 + 4 * static_cast<std::size_t>(col));
                // A post is its top row, its length, a padding byte, the pixels and another
                // padding byte. With length 5 the pixels lie at at + 3 to at + 7 and the next post
                // at at + 9; a top row of 255 ends the column.
                for (; patch[at] != 255; at += patch[at + 1] + 4u) {
                    for (int k = 0; k < patch[at + 1]; ++k) {
                        int x = ox + col, y = oy + patch[at] + k;
                        // Patches may hang over the texture's edge. Without the test on x, a pixel
                        // past the right edge would land in the next row.
                        if (x < w && y < h) {
                            image[static_cast<std::size_t>(y * w + x)] = patch[at + 3 + k];
                        }
                    }
                }
            }
        }
        benchmark::DoNotOptimize(image.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_CatalogueBuild, freedoom2, "freedoom2.wad");
BENCHMARK_CAPTURE(BM_CataloguePlain, freedoom2, "freedoom2.wad");
BENCHMARK_CAPTURE(BM_CatalogueBuild, freedoom1, "freedoom1.wad");
BENCHMARK_CAPTURE(BM_CataloguePlain, freedoom1, "freedoom1.wad");
BENCHMARK_CAPTURE(BM_Preview, largest, false);
BENCHMARK_CAPTURE(BM_PreviewPlain, largest, false);
BENCHMARK_CAPTURE(BM_Preview, largest_fitting_area, true);
BENCHMARK_CAPTURE(BM_PreviewPlain, largest_fitting_area, true);
