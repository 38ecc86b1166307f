// The in-memory 640x480 screen of colour indexes and the BGI-style drawing operations on it:
// exactly clipped lines (copy or XOR, width 1 or 3), circles, bars, single pixels, and the
// PNG writer for screenshots. Text glyphs come from font.cpp.
//
// [SECTION] State
// [SECTION] Device and settings
// [SECTION] Lines
// [SECTION] Circles
// [SECTION] Bars and pixels
// [SECTION] Text
// [SECTION] Palette and PNG
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/gfx.h"
#include "platform/layer.h"
#include "platform/raster.h"

// Exact clipping of a line whose end points lie anywhere in 32-bit space multiplies two
// 33-bit differences; 128-bit arithmetic keeps that exact.
__extension__ typedef __int128 Wide;

//-----------------------------------------------------------------------------
// [SECTION] State
//-----------------------------------------------------------------------------

namespace {
struct RasterState {
    // Colour index per pixel, row by row, in the low four bits. The high four bits hold the
    // overlay between gfx_overlay_begin and _end, and are zero at all other times.
    uint8_t pixels[GFX_WIDTH * GFX_HEIGHT] = {};
    bool overlay_on = false;                       // between gfx_overlay_begin and _end
    bool open = false;                             // between gfx_open and gfx_close
    uint32_t generation = 0;                       // bumped by every drawing call
    uint8_t colour = 15;                           // lines, circles, outlines and text
    uint8_t fill = 15;                             // bar and the face of bar3d
    int write_mode = GFX_COPY_PUT;                 // GFX_COPY_PUT or GFX_XOR_PUT, lines only
    int thickness = 1;                             // line width, 1 or 3
};
RasterState raster;

// Short strokes for the overlay wait in queues by their number of pixels, and are drawn
// queue by queue when the overlay ends: a walk of a fixed length is one the branch predictor
// learns, where strokes of mixed lengths would end its guesses at random.
struct StrokeQueues {
    std::vector<uint32_t> queue[8];   // start index << 12 | stroke number << 4 | colour
};
StrokeQueues stroke_queues;

constexpr uint32_t PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

uint8_t colour_index(int colour) {
    return static_cast<uint8_t>(colour & 15);
}

bool on_screen(int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < GFX_WIDTH && y < GFX_HEIGHT;
}
}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Device and settings
//-----------------------------------------------------------------------------

bool gfx_is_open() {
    return raster.open;
}

uint32_t gfx_generation() {
    return raster.generation + layer_generation();
}

const uint8_t* gfx_pixels() {
    return raster.pixels;
}

int getpixel(int x, int y) {
    if (!on_screen(x, y)) {
        return 0;
    }
    return raster.pixels[y * GFX_WIDTH + x] & 15;
}

// Every editing period starts on a black screen in the graphics library's defaults.
void raster_open() {
    std::memset(raster.pixels, 0, sizeof raster.pixels);
    raster.colour = 15;
    raster.fill = 15;
    raster.write_mode = GFX_COPY_PUT;
    raster.thickness = 1;
    raster.open = true;
    ++raster.generation;
}

void raster_close() {
    raster.open = false;
}

void cleardevice() {
    std::memset(raster.pixels, 0, sizeof raster.pixels);
    for (std::vector<uint32_t>& q : stroke_queues.queue) {
        q.clear();
    }
    ++raster.generation;
}

void setcolor(int colour) {
    raster.colour = colour_index(colour);
}

int getcolor() {
    return raster.colour;
}

void setwritemode(int mode) {
    raster.write_mode = mode == GFX_XOR_PUT ? GFX_XOR_PUT : GFX_COPY_PUT;
}

// Only the two widths of the graphics library exist; anything else draws thin.
void setlinestyle(int thickness) {
    raster.thickness = thickness == 3 ? 3 : 1;
}

void setfillstyle(int colour) {
    raster.fill = colour_index(colour);
}

//-----------------------------------------------------------------------------
// [SECTION] Lines
//-----------------------------------------------------------------------------
// A line is walked along its major axis u (x when |dx| >= |dy|, else y) from the end with
// the smaller u, so both directions give the same pixels. Step i (0..du) sets the pixel
//     u = u1 + i,   v = v1 + sv * floor((2 * i * dv + du) / (2 * du)),
// the minor coordinate rounded to nearest, halves away from the start. Clipping finds the
// first and last step on screen in closed form, so a clipped line draws exactly the
// on-screen pixels of the whole line and never walks off screen. A width-3 line adds the
// two neighbours across the major axis at every step; each step owns its own column (or
// row), so no pixel is touched twice and XOR drawing stays reversible.

namespace {
// How a pixel is set: copied, XORed (with an overlay's value already moved to the high
// bits while one is on), or copied under an overlay, keeping what the overlay holds there.
enum class Put { COPY, XOR, UNDER };

template <Put P>
inline void put(uint8_t& pixel, uint8_t colour) {
    if constexpr (P == Put::COPY) {
        pixel = colour;
    } else if constexpr (P == Put::XOR) {
        pixel = static_cast<uint8_t>(pixel ^ colour);
    } else {
        pixel = static_cast<uint8_t>((pixel & 0xF0) | colour);
    }
}

// The Put of the current write mode, with the colour it puts.
inline Put current_put() {
    if (raster.write_mode == GFX_XOR_PUT) {
        return Put::XOR;
    }
    return raster.overlay_on ? Put::UNDER : Put::COPY;
}
inline uint8_t current_put_colour() {
    bool into_overlay = raster.overlay_on && raster.write_mode == GFX_XOR_PUT;
    return into_overlay ? static_cast<uint8_t>(raster.colour << 4) : raster.colour;
}

struct LineWalk {
    int64_t first = 0;     // first step on screen
    int64_t last = -1;     // last step on screen; last < first: nothing visible
    int64_t v = 0;         // minor coordinate at `first`
    int64_t rest = 0;      // (2 * first * dv + du) mod 2du
};

// Smallest i >= 0 with floor((2 i dv + du) / 2du) >= k, for dv > 0 and k >= 1. T holds the
// products: 64 bits while the end points are moderate, 128 bits beyond.
template <typename T>
int64_t first_step_reaching(T du, T dv, T k) {
    T num = 2 * du * k - du;
    T den = 2 * dv;
    return static_cast<int64_t>((num + den - 1) / den);
}

// Largest i with floor((2 i dv + du) / 2du) <= m, for dv > 0 and m >= 0.
template <typename T>
int64_t last_step_within(T du, T dv, T m) {
    T num = 2 * du * (m + 1) - du - 1;
    return static_cast<int64_t>(num / (2 * dv));
}

// The steps of the line from (u1, v1) over du >= 1 and dv (0..du) in direction sv whose pixel
// has 0 <= u <= umax and lo <= v <= hi.
template <typename T>
LineWalk line_clip(int64_t u1, int64_t v1, int64_t du, int64_t dv, int sv, int64_t umax,
                   int64_t lo, int64_t hi) {
    LineWalk walk;
    int64_t first = u1 < 0 ? -u1 : 0;
    int64_t last = umax - u1 < du ? umax - u1 : du;
    // The range of the rounded minor offset o that lies inside [lo, hi].
    int64_t kmin = sv > 0 ? lo - v1 : v1 - hi;
    int64_t kmax = sv > 0 ? hi - v1 : v1 - lo;
    if (kmax < 0 || kmin > dv || first > last) {
        return walk;
    }
    if (dv > 0) {
        if (kmin > 0) {
            int64_t f = first_step_reaching<T>(du, dv, kmin);
            first = f > first ? f : first;
        }
        if (kmax < dv) {
            int64_t l = last_step_within<T>(du, dv, kmax);
            last = l < last ? l : last;
        }
    }
    if (first > last) {
        return walk;
    }
    T num = 2 * static_cast<T>(first) * dv + du;
    T den = 2 * static_cast<T>(du);
    walk.first = first;
    walk.last = last;
    walk.v = v1 + sv * static_cast<int64_t>(num / den);
    walk.rest = static_cast<int64_t>(num % den);
    return walk;
}

// Writes the clipped steps. ustep/vstep are the index strides of the two axes; a width-3
// line also sets the pixels one vstep to either side when they are on screen.
template <Put P, bool THICK>
void line_walk(uint8_t* pixels, const LineWalk& walk, int64_t u1, int64_t du, int64_t dv,
               int sv, int64_t ustep, int64_t vstride, int64_t vmax, uint8_t colour) {
    int64_t u = u1 + walk.first;
    int64_t v = walk.v;
    int64_t rest = walk.rest;
    int64_t two_du = 2 * du;
    int64_t two_dv = 2 * dv;
    int64_t vstep = sv * vstride;
    int64_t index = u * ustep + v * vstride;
    for (int64_t n = walk.last - walk.first; n >= 0; --n) {
        if (THICK) {
            if (v >= 0 && v <= vmax) {
                put<P>(pixels[index], colour);
            }
            if (v - 1 >= 0 && v - 1 <= vmax) {
                put<P>(pixels[index - vstride], colour);
            }
            if (v + 1 >= 0 && v + 1 <= vmax) {
                put<P>(pixels[index + vstride], colour);
            }
        } else {
            put<P>(pixels[index], colour);
        }
        index += ustep;
        rest += two_dv;
        if (rest >= two_du) {
            rest -= two_du;
            index += vstep;
            v += sv;
        }
    }
}

void line_draw(uint8_t* pixels, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
    int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
    bool x_major = adx >= ady;
    int64_t u1 = x_major ? x1 : y1;
    int64_t v1 = x_major ? y1 : x1;
    int64_t u2 = x_major ? x2 : y2;
    int64_t v2 = x_major ? y2 : x2;
    if (u2 < u1) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    int64_t umax = x_major ? GFX_WIDTH - 1 : GFX_HEIGHT - 1;
    int64_t vmax = x_major ? GFX_HEIGHT - 1 : GFX_WIDTH - 1;
    int64_t ustep = x_major ? 1 : GFX_WIDTH;
    int64_t vstride = x_major ? GFX_WIDTH : 1;
    bool thick = raster.thickness == 3;
    int64_t margin = thick ? 1 : 0;
    int64_t du = u2 - u1;
    int64_t dv = v2 > v1 ? v2 - v1 : v1 - v2;
    int sv = v2 >= v1 ? 1 : -1;

    LineWalk walk;
    bool inside = u1 >= 0 && u2 <= umax && v1 >= -margin && v1 <= vmax + margin &&
                  v2 >= -margin && v2 <= vmax + margin;
    if (inside) {
        // The usual case: both ends on screen, nothing to clip.
        walk.first = 0;
        walk.last = du;
        walk.v = v1;
        walk.rest = du;
    } else if (du == 0) {
        return;   // a single point off screen
    } else {
        // Below 2^28 every product of the clip fits in 64 bits.
        constexpr int64_t MODERATE = int64_t{1} << 28;
        bool moderate = u1 > -MODERATE && u2 < MODERATE && v1 > -MODERATE && v1 < MODERATE &&
                        v2 > -MODERATE && v2 < MODERATE;
        walk = moderate ? line_clip<int64_t>(u1, v1, du, dv, sv, umax, -margin, vmax + margin)
                        : line_clip<Wide>(u1, v1, du, dv, sv, umax, -margin, vmax + margin);
        if (walk.last < walk.first) {
            return;
        }
    }
    if (du == 0) {
        du = 1;   // one pixel: the walk takes a single step and never moves sideways
    }
    uint8_t c = current_put_colour();
    switch (current_put()) {
    case Put::XOR:
        thick ? line_walk<Put::XOR, true>(pixels, walk, u1, du, dv, sv, ustep, vstride, vmax, c)
              : line_walk<Put::XOR, false>(pixels, walk, u1, du, dv, sv, ustep, vstride, vmax, c);
        break;
    case Put::COPY:
        thick ? line_walk<Put::COPY, true>(pixels, walk, u1, du, dv, sv, ustep, vstride, vmax, c)
              : line_walk<Put::COPY, false>(pixels, walk, u1, du, dv, sv, ustep, vstride, vmax, c);
        break;
    case Put::UNDER:
        thick ? line_walk<Put::UNDER, true>(pixels, walk, u1, du, dv, sv, ustep, vstride, vmax, c)
              : line_walk<Put::UNDER, false>(pixels, walk, u1, du, dv, sv, ustep, vstride, vmax, c);
        break;
    }
}

// Copy-mode horizontal run for outlines and bars, already clipped by the caller.
void row_fill(int y, int left, int right, uint8_t colour) {
    uint8_t* row = raster.pixels + y * GFX_WIDTH;
    if (raster.overlay_on) {
        // The bars are filled under the overlay: sixteen pixels at a time.
        typedef uint8_t Bytes __attribute__((vector_size(16)));
        int x = left;
        for (; x + 16 <= right + 1; x += 16) {
            Bytes bytes;
            std::memcpy(&bytes, row + x, sizeof bytes);
            bytes = (bytes & 0xF0) | colour;
            std::memcpy(row + x, &bytes, sizeof bytes);
        }
        for (; x <= right; ++x) {
            put<Put::UNDER>(row[x], colour);
        }
        return;
    }
    std::memset(row + left, colour, static_cast<std::size_t>(right - left + 1));
}

// A line with both ends on screen, the bulk of a map drawn at the usual scales: the same
// walk as line_draw in plain int arithmetic, with no clipping to set up. `step` gets each
// pixel's index and the index stride across the major axis, where a wide line's neighbours
// lie; for a wide one the ends must be one pixel inside every edge.
template <typename Step>
void walk_on_screen(int x1, int y1, int x2, int y2, Step step) {
    int adx = x2 > x1 ? x2 - x1 : x1 - x2;
    int ady = y2 > y1 ? y2 - y1 : y1 - y2;
    int du = adx, dv = ady, ustep = 1, vstep = 0;
    const int side = adx >= ady ? GFX_WIDTH : 1;   // across the major axis
    if (adx >= ady) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        vstep = y2 >= y1 ? GFX_WIDTH : -GFX_WIDTH;
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        du = ady;
        dv = adx;
        ustep = GFX_WIDTH;
        vstep = x2 >= x1 ? 1 : -1;
    }
    int index = y1 * GFX_WIDTH + x1;
    int rest = du;
    for (int n = du; n >= 0; --n) {
        step(index, side);
        index += ustep;
        rest += 2 * dv;
        if (rest >= 2 * du) {
            rest -= 2 * du;
            index += vstep;
        }
    }
}

template <Put P, bool THICK>
void line_on_screen(uint8_t* pixels, int x1, int y1, int x2, int y2, uint8_t colour) {
    walk_on_screen(x1, y1, x2, y2, [pixels, colour](int index, int side) {
        put<P>(pixels[index], colour);
        if (THICK) {
            put<P>(pixels[index - side], colour);
            put<P>(pixels[index + side], colour);
        }
    });
}

template <bool THICK>
void line_on_screen_put(int x1, int y1, int x2, int y2) {
    uint8_t c = current_put_colour();
    switch (current_put()) {
    case Put::XOR:
        line_on_screen<Put::XOR, THICK>(raster.pixels, x1, y1, x2, y2, c);
        break;
    case Put::COPY:
        line_on_screen<Put::COPY, THICK>(raster.pixels, x1, y1, x2, y2, c);
        break;
    case Put::UNDER:
        line_on_screen<Put::UNDER, THICK>(raster.pixels, x1, y1, x2, y2, c);
        break;
    }
}

// Strokes of at most 7 pixels across either axis, as the ticks of a map's lines at small
// scales are: the pixels of each as index offsets from its first end, found once by the
// walk itself, so they are the same pixels.
constexpr int SHORT_REACH = 7;
constexpr int SHORT_SIDE = 2 * SHORT_REACH + 1;
struct ShortStroke {
    int16_t offset[8];
    int count;
};
struct ShortStrokes {
    ShortStroke stroke[SHORT_SIDE * SHORT_SIDE];
    ShortStrokes() {
        constexpr int X = 320, Y = 240;
        for (int dy = -SHORT_REACH; dy <= SHORT_REACH; ++dy) {
            for (int dx = -SHORT_REACH; dx <= SHORT_REACH; ++dx) {
                ShortStroke& s = stroke[(dy + SHORT_REACH) * SHORT_SIDE + dx + SHORT_REACH];
                int count = 0;
                walk_on_screen(X, Y, X + dx, Y + dy, [&s, &count](int index, int) {
                    s.offset[count++] = static_cast<int16_t>(index - (Y * GFX_WIDTH + X));
                });
                s.count = count;
            }
        }
    }
};
const ShortStrokes short_strokes;

inline bool stroke_is_short(int x1, int y1, int x2, int y2) {
    return (static_cast<unsigned>(x2 - x1 + SHORT_REACH) < SHORT_SIDE) &
           (static_cast<unsigned>(y2 - y1 + SHORT_REACH) < SHORT_SIDE);
}

inline void short_xor_queue(int x1, int y1, int x2, int y2, uint8_t colour) {
    int entry = (y2 - y1 + SHORT_REACH) * SHORT_SIDE + x2 - x1 + SHORT_REACH;
    int count = short_strokes.stroke[entry].count;
    uint32_t start = static_cast<uint32_t>(y1 * GFX_WIDTH + x1);
    stroke_queues.queue[count - 1].push_back(start << 12 | static_cast<uint32_t>(entry) << 4 |
                                             colour);
}

template <int COUNT>
void short_queue_draw(uint8_t* pixels, const std::vector<uint32_t>& queue) {
    for (uint32_t packed : queue) {
        const ShortStroke& s = short_strokes.stroke[(packed >> 4) & 0xFF];
        uint8_t* p = pixels + (packed >> 12);
        uint8_t colour = static_cast<uint8_t>((packed & 15) << 4);   // into the overlay
        for (int k = 0; k < COUNT; ++k) {
            p[s.offset[k]] ^= colour;
        }
    }
}

void short_queues_draw(uint8_t* pixels) {
    short_queue_draw<1>(pixels, stroke_queues.queue[0]);
    short_queue_draw<2>(pixels, stroke_queues.queue[1]);
    short_queue_draw<3>(pixels, stroke_queues.queue[2]);
    short_queue_draw<4>(pixels, stroke_queues.queue[3]);
    short_queue_draw<5>(pixels, stroke_queues.queue[4]);
    short_queue_draw<6>(pixels, stroke_queues.queue[5]);
    short_queue_draw<7>(pixels, stroke_queues.queue[6]);
    short_queue_draw<8>(pixels, stroke_queues.queue[7]);
    for (std::vector<uint32_t>& q : stroke_queues.queue) {
        q.clear();
    }
}

// The thin copy-mode line on the screen and the same line at width 3 XORed into the
// overlay, in one walk: both ends one pixel inside every edge.
void line_on_screen_and_overlay(int x1, int y1, int x2, int y2, uint8_t colour,
                                uint8_t value) {
    uint8_t* pixels = raster.pixels;
    uint8_t high = static_cast<uint8_t>(value << 4);
    walk_on_screen(x1, y1, x2, y2, [pixels, colour, high](int index, int side) {
        uint8_t& centre = pixels[index];
        centre = static_cast<uint8_t>(((centre & 0xF0) | colour) ^ high);
        pixels[index - side] ^= high;
        pixels[index + side] ^= high;
    });
}

}  // namespace

void gfx_overlay_begin() {
    raster.overlay_on = true;
}

void gfx_overlay_end(int top, int bottom) {
    ++raster.generation;
    short_queues_draw(raster.pixels);
    raster.overlay_on = false;
    top = top < 0 ? 0 : top;
    bottom = bottom > GFX_HEIGHT ? GFX_HEIGHT : bottom;
    bottom = bottom < top ? top : bottom;
    // Each pixel's overlay XORed onto its colour over the rows asked for and dropped
    // elsewhere, sixteen bytes at a time: a row is a whole number of them.
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    uint8_t* first = raster.pixels + static_cast<std::size_t>(top) * GFX_WIDTH;
    uint8_t* last = raster.pixels + static_cast<std::size_t>(bottom) * GFX_WIDTH;
    uint8_t* end = raster.pixels + sizeof raster.pixels;
    auto drop = [](uint8_t* from, uint8_t* to) {
        for (uint8_t* p = from; p < to; p += sizeof(Bytes)) {
            Bytes bytes;
            std::memcpy(&bytes, p, sizeof bytes);
            bytes &= 15;
            std::memcpy(p, &bytes, sizeof bytes);
        }
    };
    drop(raster.pixels, first);
    for (uint8_t* p = first; p < last; p += sizeof(Bytes)) {
        Bytes bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        bytes = (bytes & 15) ^ (bytes >> 4);
        std::memcpy(p, &bytes, sizeof bytes);
    }
    drop(last, end);
}

namespace {
// The current colour, write mode and width, put back as they were at the end of a scope.
struct SettingsKept {
    uint8_t colour = raster.colour;
    int write_mode = raster.write_mode;
    int thickness = raster.thickness;
    ~SettingsKept() {
        raster.colour = colour;
        raster.write_mode = write_mode;
        raster.thickness = thickness;
    }
};

// The cases of line_and_overlay and overlay_line that need clipping or no overlay, apart:
// the calls that take the fast way then save no registers for them.
[[gnu::noinline]] void line_and_overlay_clipped(int x1, int y1, int x2, int y2, uint8_t value) {
    line(x1, y1, x2, y2);
    SettingsKept kept;
    raster.colour = value;
    raster.write_mode = GFX_XOR_PUT;
    raster.thickness = 3;
    line(x1, y1, x2, y2);
}

[[gnu::noinline]] void overlay_line_clipped(int x1, int y1, int x2, int y2, uint8_t value) {
    SettingsKept kept;
    raster.colour = value;
    raster.write_mode = GFX_XOR_PUT;
    raster.thickness = 1;
    line_draw(raster.pixels, x1, y1, x2, y2);
}
}  // namespace

// The line calls of a redraw start on a cache line of their own, so that their speed does
// not shift by some per cent whenever unrelated code before them grows or shrinks.
[[gnu::aligned(64)]] void line_and_overlay(int x1, int y1, int x2, int y2, int value) {
    ++raster.generation;
    uint8_t v = colour_index(value);
    bool inside_wide = (static_cast<unsigned>(x1) - 1u < GFX_WIDTH - 2u) &
                       (static_cast<unsigned>(x2) - 1u < GFX_WIDTH - 2u) &
                       (static_cast<unsigned>(y1) - 1u < GFX_HEIGHT - 2u) &
                       (static_cast<unsigned>(y2) - 1u < GFX_HEIGHT - 2u);
    if (inside_wide && raster.overlay_on && raster.write_mode == GFX_COPY_PUT &&
        raster.thickness == 1) {
        line_on_screen_and_overlay(x1, y1, x2, y2, raster.colour, v);
        return;
    }
    // Near or beyond the edges, and outside an overlay: the two lines one after the other.
    line_and_overlay_clipped(x1, y1, x2, y2, v);
}

[[gnu::aligned(64)]] void overlay_line(int x1, int y1, int x2, int y2, int value) {
    ++raster.generation;
    uint8_t v = colour_index(value);
    bool inside = (static_cast<unsigned>(x1) < GFX_WIDTH) &
                  (static_cast<unsigned>(x2) < GFX_WIDTH) &
                  (static_cast<unsigned>(y1) < GFX_HEIGHT) &
                  (static_cast<unsigned>(y2) < GFX_HEIGHT);
    if (inside && raster.overlay_on) {
        if (stroke_is_short(x1, y1, x2, y2)) {
            short_xor_queue(x1, y1, x2, y2, v);
        } else {
            line_on_screen<Put::XOR, false>(raster.pixels, x1, y1, x2, y2,
                                            static_cast<uint8_t>(v << 4));
        }
        return;
    }
    overlay_line_clipped(x1, y1, x2, y2, v);
}

[[gnu::aligned(64)]] void line(int x1, int y1, int x2, int y2) {
    ++raster.generation;
    int m = raster.thickness == 3 ? 1 : 0;
    // Wholly beside the screen, as most lines of a zoomed-in map are. Bitwise operators keep
    // this free of branches the predictor could miss.
    bool beside = ((x1 < -m) & (x2 < -m)) | ((y1 < -m) & (y2 < -m)) |
                  ((x1 >= GFX_WIDTH + m) & (x2 >= GFX_WIDTH + m)) |
                  ((y1 >= GFX_HEIGHT + m) & (y2 >= GFX_HEIGHT + m));
    if (beside) {
        return;
    }
    bool inside = (static_cast<unsigned>(x1) < GFX_WIDTH) &
                  (static_cast<unsigned>(x2) < GFX_WIDTH) &
                  (static_cast<unsigned>(y1) < GFX_HEIGHT) &
                  (static_cast<unsigned>(y2) < GFX_HEIGHT);
    if (inside && m == 0) {
        line_on_screen_put<false>(x1, y1, x2, y2);
        return;
    }
    // Wide lines of selections and highlights, mostly well inside the screen.
    bool inside_wide = (static_cast<unsigned>(x1) - 1u < GFX_WIDTH - 2u) &
                       (static_cast<unsigned>(x2) - 1u < GFX_WIDTH - 2u) &
                       (static_cast<unsigned>(y1) - 1u < GFX_HEIGHT - 2u) &
                       (static_cast<unsigned>(y2) - 1u < GFX_HEIGHT - 2u);
    if (inside_wide && m == 1) {
        line_on_screen_put<true>(x1, y1, x2, y2);
        return;
    }
    line_draw(raster.pixels, x1, y1, x2, y2);
}

//-----------------------------------------------------------------------------
// [SECTION] Circles
//-----------------------------------------------------------------------------
// The midpoint circle: for x = 0, 1, ... while x <= y the pixel (x, y) of the octant from
// the top towards the right, mirrored into all eight octants. Its y for a given x is the
// largest y with y (y - 1) < r^2 - x^2, so any part of the octant can be started directly.
// Each mirror image moves across the screen in only one coordinate per step, so the steps
// that can show a pixel form a window no wider than the screen: a huge circle costs no more
// than a small one.

namespace {
int64_t isqrt(int64_t n) {
    if (n <= 0) {
        return 0;
    }
    int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (s > 0 && static_cast<Wide>(s) * s > n) {
        --s;
    }
    while (static_cast<Wide>(s + 1) * (s + 1) <= n) {
        ++s;
    }
    return s;
}

// The octant's y at step x: the largest y with y (y - 1) < t, where t = r^2 - x^2 > 0.
int64_t circle_y(int64_t t) {
    int64_t y = isqrt(t) + 1;
    while (static_cast<Wide>(y + 1) * y < t) {
        ++y;
    }
    while (static_cast<Wide>(y) * (y - 1) >= t) {
        --y;
    }
    return y;
}

void circle_pixel(int64_t x, int64_t y, uint8_t colour) {
    if (on_screen(x, y)) {
        uint8_t& pixel = raster.pixels[y * GFX_WIDTH + x];
        raster.overlay_on ? put<Put::UNDER>(pixel, colour) : put<Put::COPY>(pixel, colour);
    }
}
}  // namespace

void circle(int xc, int yc, int radius) {
    ++raster.generation;
    if (radius < 0) {
        return;
    }
    int64_t r = radius;
    int64_t cx = xc;
    int64_t cy = yc;
    uint8_t c = raster.colour;
    if (cx + r < 0 || cx - r >= GFX_WIDTH || cy + r < 0 || cy - r >= GFX_HEIGHT) {
        return;
    }
    if (r == 0) {
        circle_pixel(cx, cy, c);
        return;
    }
    // The octant ends at the last x with x <= y(x), that is 2x^2 - x < r^2.
    Wide r2 = static_cast<Wide>(r) * r;
    int64_t xend = isqrt(static_cast<int64_t>(r2 / 2));
    while (2 * static_cast<Wide>(xend + 1) * (xend + 1) - (xend + 1) < r2) {
        ++xend;
    }
    while (xend > 0 && 2 * static_cast<Wide>(xend) * xend - xend >= r2) {
        --xend;
    }
    // Each of the eight images is (cx + sa * a, cy + sb * b) with (a, b) = (x, y) or (y, x);
    // the coordinate that moves with x must stay on screen, which bounds the steps.
    for (int image = 0; image < 8; ++image) {
        bool swapped = (image & 4) != 0;
        int64_t sa = (image & 1) ? -1 : 1;
        int64_t sb = (image & 2) ? -1 : 1;
        // The screen coordinate that equals centre + s * x.
        int64_t centre = swapped ? cy : cx;
        int64_t s = swapped ? sb : sa;
        int64_t limit = swapped ? GFX_HEIGHT - 1 : GFX_WIDTH - 1;
        int64_t lo = s > 0 ? -centre : centre - limit;
        int64_t hi = s > 0 ? limit - centre : centre;
        lo = lo < 0 ? 0 : lo;
        hi = hi > xend ? xend : hi;
        for (int64_t x = lo; x <= hi; ++x) {
            int64_t y = circle_y(static_cast<int64_t>(r2 - static_cast<Wide>(x) * x));
            int64_t a = swapped ? y : x;
            int64_t b = swapped ? x : y;
            circle_pixel(cx + sa * a, cy + sb * b, c);
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Bars and pixels
//-----------------------------------------------------------------------------

namespace {
// Orders the corners and clips them to the screen; false when nothing is left.
bool rect_clip(int& left, int& top, int& right, int& bottom) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    if (right < 0 || bottom < 0 || left >= GFX_WIDTH || top >= GFX_HEIGHT) {
        return false;
    }
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right >= GFX_WIDTH ? GFX_WIDTH - 1 : right;
    bottom = bottom >= GFX_HEIGHT ? GFX_HEIGHT - 1 : bottom;
    return true;
}

void bar_fill(int left, int top, int right, int bottom, uint8_t colour) {
    if (!rect_clip(left, top, right, bottom)) {
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        row_fill(y, left, right, colour);
    }
}
}  // namespace

void bar(int left, int top, int right, int bottom) {
    ++raster.generation;
    bar_fill(left, top, right, bottom, raster.fill);
}

// The outline is drawn like four lines in the current colour and width, always copied.
void bar3d(int left, int top, int right, int bottom) {
    ++raster.generation;
    bar_fill(left, top, right, bottom, raster.fill);
    int mode = raster.write_mode;
    raster.write_mode = GFX_COPY_PUT;
    line_draw(raster.pixels, left, top, right, top);
    line_draw(raster.pixels, right, top, right, bottom);
    line_draw(raster.pixels, right, bottom, left, bottom);
    line_draw(raster.pixels, left, bottom, left, top);
    raster.write_mode = mode;
}

void putpixel(int x, int y, int colour) {
    ++raster.generation;
    if (on_screen(x, y)) {
        circle_pixel(x, y, colour_index(colour));
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Text
//-----------------------------------------------------------------------------

// Glyph bits set draw in the current colour; clear bits leave the screen as it is.
void outtextxy(int x, int y, const char* text) {
    ++raster.generation;
    if (text == nullptr) {
        return;
    }
    uint8_t c = raster.colour;
    // 64-bit positions: text placed near the integer limit must not wrap onto the screen.
    int64_t gx = x;
    const int64_t gy = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;
         ++p, gx += 8) {
        if (gx >= GFX_WIDTH) {
            break;
        }
        if (gx + 8 <= 0 || gy + 8 <= 0 || gy >= GFX_HEIGHT) {
            continue;
        }
        const uint8_t* glyph = font_glyph(*p);
        if (glyph == nullptr) {
            return;   // no font: text draws nothing (the loader has said why)
        }
        for (int row = 0; row < 8; ++row) {
            int64_t py = gy + row;
            for (int col = 0; col < 8; ++col) {
                if ((glyph[row] & (0x80 >> col)) != 0) {
                    circle_pixel(gx + col, py, c);
                }
            }
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Palette and PNG
//-----------------------------------------------------------------------------

uint32_t gfx_palette_rgb(int colour) {
    return PALETTE[colour_index(colour)];
}

// What the window shows with the true-colour layer in use, as an RGB PNG.
static bool write_png_with_layer(const char* path) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(GFX_WIDTH * GFX_HEIGHT * 3));
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            uint32_t c = gfx_shown_rgb(x, y);
            uint8_t* out = rgb.data() + 3 * (static_cast<std::size_t>(y) * GFX_WIDTH + x);
            out[0] = static_cast<uint8_t>(c >> 16);
            out[1] = static_cast<uint8_t>(c >> 8);
            out[2] = static_cast<uint8_t>(c);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = GFX_WIDTH;
    image.height = GFX_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    int ok = png_image_write_to_file(&image, path, 0, rgb.data(), GFX_WIDTH * 3, nullptr);
    png_image_free(&image);
    return ok != 0;
}

// An indexed PNG whose palette is the 16 screen colours, so every pixel keeps its exact
// colour and index; with the true-colour layer in use, the two together in RGB.
bool gfx_write_png(const char* path) {
    if (path == nullptr) {
        return false;
    }
    if (layer_pixels() != nullptr) {
        return write_png_with_layer(path);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = GFX_WIDTH;
    image.height = GFX_HEIGHT;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    uint8_t colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        colormap[3 * i] = static_cast<uint8_t>(PALETTE[i] >> 16);
        colormap[3 * i + 1] = static_cast<uint8_t>(PALETTE[i] >> 8);
        colormap[3 * i + 2] = static_cast<uint8_t>(PALETTE[i]);
    }
    int ok = png_image_write_to_file(&image, path, 0, raster.pixels, GFX_WIDTH, colormap);
    png_image_free(&image);
    return ok != 0;
}
