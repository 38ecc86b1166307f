// The plain passes the benchmarks set the editor's costs against: a Bresenham walk into a
// byte array, lines cut to the screen beforehand, and a read of every field of an array.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx.h"

// A line in screen pixels.
struct ScreenLine {
    int x1, y1, x2, y2;
};

// Plain Bresenham into a GFX_WIDTH x GFX_HEIGHT byte array; with `checked` each pixel is
// tested against the screen, without it the line must lie on the screen.
template <bool checked>
void plain_bresenham(uint8_t* screen, int x1, int y1, int x2, int y2, uint8_t colour) {
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (!checked || (x1 >= 0 && y1 >= 0 && x1 < GFX_WIDTH && y1 < GFX_HEIGHT)) {
            screen[y1 * GFX_WIDTH + x1] = colour;
        }
        if (x1 == x2 && y1 == y2) {
            break;
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Liang-Barsky in floating point: the part of the line inside the screen, end points
// rounded to the nearest pixel (a plain pass only needs lines of the same on-screen length,
// not the same pixels); false when nothing is left.
inline bool clip_to_screen(ScreenLine& l) {
    double x1 = l.x1, y1 = l.y1, dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1, (GFX_WIDTH - 1) - x1, y1, (GFX_HEIGHT - 1) - y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) {
                return false;
            }
            continue;
        }
        double t = q[k] / p[k];
        if (p[k] < 0) {
            t0 = t > t0 ? t : t0;
        } else {
            t1 = t < t1 ? t : t1;
        }
    }
    if (t0 > t1) {
        return false;
    }
    auto clamp = [](double v, int hi) {
        int r = static_cast<int>(std::lround(v));
        return r < 0 ? 0 : r > hi ? hi : r;
    };
    ScreenLine c{clamp(x1 + t0 * dx, GFX_WIDTH - 1), clamp(y1 + t0 * dy, GFX_HEIGHT - 1),
                 clamp(x1 + t1 * dx, GFX_WIDTH - 1), clamp(y1 + t1 * dy, GFX_HEIGHT - 1)};
    l = c;
    return true;
}

// The parts of `lines` left on the screen, cut as clip_to_screen cuts them.
inline std::vector<ScreenLine> lines_on_screen(const std::vector<ScreenLine>& lines) {
    std::vector<ScreenLine> kept;
    for (ScreenLine l : lines) {
        if (clip_to_screen(l)) {
            kept.push_back(l);
        }
    }
    return kept;
}

// The sum of every 16-bit field of every record of `array`: each field read once.
template <typename Record>
unsigned long fields_sum(const std::vector<Record>& array) {
    unsigned long sum = 0;
    const auto* words = reinterpret_cast<const uint16_t*>(array.data());
    std::size_t count = array.size() * sizeof(Record) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        sum += words[i];
    }
    return sum;
}
