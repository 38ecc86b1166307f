// The raster device drawn pixel for pixel: clipped lines against an unclipped reference,
// reversible XOR lines at both widths, midpoint circles, bars and outlined bars, pixels and
// the PNG screenshot's exact palette.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "support/screen_copy.h"

namespace {
__extension__ typedef __int128 Wide;

void set_ref(Screen& s, int64_t x, int64_t y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < GFX_WIDTH && y < GFX_HEIGHT) {
        s[static_cast<std::size_t>(y * GFX_WIDTH + x)] ^= colour;
    }
}

// The whole line as Bresenham draws it without any clipping: walking the major axis from the
// end with the smaller coordinate, the minor coordinate of step i is the exact slope rounded
// to nearest (halves away from the start). Every step whose major coordinate is on screen is
// computed straight from that rule (steps off screen across the major axis cannot show a
// pixel), and only the screen is kept. Width 3 adds the neighbours across the major axis.
// XORs into `s`, so a pixel set twice would show up as missing.
void reference_line(Screen& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int width,
                    uint8_t colour) {
    bool x_major = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
    int64_t u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    int64_t u2 = x_major ? x2 : y2, v2 = x_major ? y2 : x2;
    if (u2 < u1) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    int64_t du = u2 - u1;
    int64_t dv = v2 > v1 ? v2 - v1 : v1 - v2;
    int64_t sv = v2 >= v1 ? 1 : -1;
    int64_t umax = x_major ? GFX_WIDTH - 1 : GFX_HEIGHT - 1;
    for (int64_t u = u1 < 0 ? 0 : u1; u <= u2 && u <= umax; ++u) {
        int64_t i = u - u1;
        int64_t o = du == 0 ? 0
                            : static_cast<int64_t>((2 * static_cast<Wide>(i) * dv + du) /
                                                   (2 * static_cast<Wide>(du)));
        int64_t v = v1 + sv * o;
        for (int64_t side = (width == 3 ? -1 : 0); side <= (width == 3 ? 1 : 0); ++side) {
            if (x_major) {
                set_ref(s, u, v + side, colour);
            } else {
                set_ref(s, v + side, u, colour);
            }
        }
    }
}

int count_differences(const Screen& a, const Screen& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

struct Segment {
    int x1, y1, x2, y2;
};

// Lines of every kind: short ones on screen, long ones crossing it, end points far out
// (up to the limits of 32 bits), steep, flat, diagonal, single points.
std::vector<Segment> line_cases(uint32_t seed, int count) {
    std::vector<Segment> out = {
        {0, 0, 639, 479},     {639, 0, 0, 479},      {5, 5, 5, 5},          {-1, -1, -1, -1},
        {0, 0, 4, 2},         {10, 400, 600, 400},   {320, -50, 320, 900},  {-5, 3, 700, 3},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},          {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
        {INT_MIN, 240, INT_MAX, 241},                  {300, INT_MIN, 301, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MAX},          {-1000000, 479, 1000000, 480},
        {0, -1, 639, -1},     {0, 480, 639, 480},    {-1, 0, -1, 479},      {640, 0, 640, 479},
    };
    std::mt19937 rng(seed);
    auto coordinate = [&](int kind) -> int {
        switch (kind) {
        case 0: return static_cast<int>(rng() % 1000) - 180;                 // near the screen
        case 1: return static_cast<int>(rng() % 200000) - 100000;            // a zoomed map
        default: return static_cast<int>(static_cast<int32_t>(rng()));       // anywhere
        }
    };
    for (int i = 0; i < count; ++i) {
        int a = static_cast<int>(rng() % 3);
        int b = static_cast<int>(rng() % 3);
        Segment s{coordinate(a), coordinate(a), coordinate(b), coordinate(b)};
        if (i % 7 == 0) {
            s.y2 = s.y1 + static_cast<int>(rng() % 5) - 2;   // nearly flat
        } else if (i % 7 == 1) {
            s.x2 = s.x1 + static_cast<int>(rng() % 5) - 2;   // nearly steep
        }
        out.push_back(s);
    }
    return out;
}
}  // namespace

TEST(RasterLine, SmallLinesHaveTheBresenhamPixels) {
    screen_reset();
    line(0, 0, 4, 2);
    // Halves round away from the start: (1, 0.5) goes to (1, 1).
    std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    int lit = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            lit += getpixel(x, y) == 15;
        }
    }
    EXPECT_EQ(lit, 5);
    for (auto [x, y] : expected) {
        EXPECT_EQ(getpixel(x, y), 15) << x << "," << y;
    }
    // Drawn the other way round it is the same line.
    Screen forward = screen_copy();
    screen_reset();
    line(4, 2, 0, 0);
    EXPECT_EQ(screen_copy(), forward);
}

TEST(RasterLine, ClippedLinesDrawTheOnScreenPixelsOfTheWholeLine) {
    for (int width : {1, 3}) {
        for (const Segment& s : line_cases(1234u + static_cast<uint32_t>(width), 1500)) {
            screen_reset();
            setlinestyle(width);
            setwritemode(GFX_XOR_PUT);
            line(s.x1, s.y1, s.x2, s.y2);
            Screen expected(GFX_WIDTH * GFX_HEIGHT, 0);
            reference_line(expected, s.x1, s.y1, s.x2, s.y2, width, 15);
            Screen got = screen_copy();
            ASSERT_EQ(count_differences(got, expected), 0)
                << "width " << width << " line " << s.x1 << "," << s.y1 << " - " << s.x2 << ","
                << s.y2;
        }
    }
}

TEST(RasterLine, CopyModeOverwritesAndXorTwiceRestores) {
    for (int width : {1, 3}) {
        screen_reset();
        screen_noise(7u);
        Screen before = screen_copy();
        setlinestyle(width);
        setcolor(9);
        setwritemode(GFX_XOR_PUT);
        std::vector<Segment> cases = line_cases(99u, 400);
        for (const Segment& s : cases) {
            line(s.x1, s.y1, s.x2, s.y2);
        }
        EXPECT_NE(screen_copy(), before);
        for (const Segment& s : cases) {
            line(s.x2, s.y2, s.x1, s.y1);   // erased from the other end, as the editor may
        }
        EXPECT_EQ(count_differences(screen_copy(), before), 0) << "width " << width;

        // Copy mode sets the colour over whatever is there.
        setwritemode(GFX_COPY_PUT);
        line(100, 100, 200, 150);
        EXPECT_EQ(getpixel(100, 100), 9);
        EXPECT_EQ(getpixel(200, 150), 9);
    }
}

TEST(RasterLine, WidthThreeWidensAcrossTheMajorAxis) {
    screen_reset();
    setlinestyle(3);
    line(10, 20, 30, 20);   // flat: three rows
    for (int y = 18; y <= 22; ++y) {
        EXPECT_EQ(getpixel(20, y), (y >= 19 && y <= 21) ? 15 : 0) << y;
    }
    EXPECT_EQ(getpixel(9, 20), 0);
    EXPECT_EQ(getpixel(31, 20), 0);
    line(50, 10, 52, 40);   // steep: three columns
    EXPECT_EQ(getpixel(49, 10), 15);
    EXPECT_EQ(getpixel(51, 10), 15);
    EXPECT_EQ(getpixel(48, 10), 0);
    EXPECT_EQ(getpixel(50, 9), 0);
    // A thick line along the screen's edge keeps only its on-screen rows.
    screen_reset();
    setlinestyle(3);
    line(0, 0, 639, 0);
    EXPECT_EQ(getpixel(0, 0), 15);
    EXPECT_EQ(getpixel(639, 1), 15);
    EXPECT_EQ(getpixel(639, 2), 0);
}

// The midpoint circle as it is usually written: one octant stepped with its decision
// variable, mirrored eight ways, every pixel checked against the screen.
void reference_circle(Screen& s, int64_t cx, int64_t cy, int64_t r, uint8_t colour) {
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < GFX_WIDTH && y < GFX_HEIGHT) {
            s[static_cast<std::size_t>(y * GFX_WIDTH + x)] = colour;
        }
    };
    int64_t x = 0, y = r, d = 1 - r;
    while (x <= y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx - y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy - x);
        ++x;
        if (d < 0) {
            d += 2 * x + 1;
        } else {
            --y;
            d += 2 * (x - y) + 1;
        }
    }
}

TEST(RasterCircle, MidpointCirclesClippedToTheScreen) {
    struct Case {
        int cx, cy, r;
    };
    std::vector<Case> cases = {{320, 240, 0}, {320, 240, 1},  {320, 240, 2},    {100, 100, 7},
                               {0, 0, 50},    {639, 479, 33}, {-20, 240, 40},   {320, 500, 30},
                               {320, 240, 239}, {320, 240, 400}, {320, 240, 2000},
                               {320, 3000240, 3000000}, {-2999700, 240, 3000000}};
    for (int r = 3; r < 160; r += 7) {
        cases.push_back({320 + r % 13, 240 - r % 5, r});
    }
    for (const Case& c : cases) {
        screen_reset();
        setcolor(11);
        circle(c.cx, c.cy, c.r);
        Screen expected(GFX_WIDTH * GFX_HEIGHT, 0);
        reference_circle(expected, c.cx, c.cy, c.r, 11);
        ASSERT_EQ(count_differences(screen_copy(), expected), 0)
            << "circle " << c.cx << "," << c.cy << " r " << c.r;
    }
    // The huge ones really do cross the screen.
    screen_reset();
    circle(320, 3000240, 3000000);
    EXPECT_EQ(getpixel(320, 240), 15);

    // A negative radius, or a circle far away or around the whole screen, draws nothing.
    screen_reset();
    circle(320, 240, -5);
    circle(INT_MAX, INT_MIN, 1000);
    circle(320, 240, INT_MAX);
    EXPECT_EQ(count_differences(screen_copy(), Screen(GFX_WIDTH * GFX_HEIGHT, 0)), 0);
}

TEST(RasterBar, FilledInclusiveInEitherCornerOrderAndClipped) {
    screen_reset();
    setfillstyle(4);
    setcolor(14);   // bar has no outline
    bar(30, 20, 10, 5);
    int inside = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool in = x >= 10 && x <= 30 && y >= 5 && y <= 20;
            EXPECT_EQ(getpixel(x, y), in ? 4 : 0) << x << "," << y;
            inside += in;
        }
    }
    EXPECT_EQ(inside, 21 * 16);
    // Clipped at the screen's edges, and harmless far outside.
    bar(600, 470, 5000, 5000);
    EXPECT_EQ(getpixel(639, 479), 4);
    EXPECT_EQ(getpixel(599, 479), 0);
    bar(INT_MIN, INT_MIN, -1, INT_MAX);
    bar(640, 0, INT_MAX, 479);
    EXPECT_EQ(getpixel(0, 240), 0);
    EXPECT_EQ(getpixel(639, 240), 0);
}

TEST(RasterBar, Bar3dFillsWithTheFillColourAndOutlinesInTheLineColour) {
    for (bool swapped : {false, true}) {
        screen_reset();
        screen_noise(3u);
        Screen before = screen_copy();
        setfillstyle(7);
        setcolor(8);
        setlinestyle(1);
        setwritemode(GFX_XOR_PUT);   // the outline is always copied
        if (swapped) {
            bar3d(200, 150, 100, 50);
        } else {
            bar3d(100, 50, 200, 150);
        }
        setwritemode(GFX_COPY_PUT);
        for (int y = 40; y <= 160; ++y) {
            for (int x = 90; x <= 210; ++x) {
                bool outside = x < 100 || x > 200 || y < 50 || y > 150;
                bool edge = !outside && (x == 100 || x == 200 || y == 50 || y == 150);
                int want = outside ? before[static_cast<std::size_t>(y * GFX_WIDTH + x)]
                           : edge  ? 8
                                   : 7;
                ASSERT_EQ(getpixel(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST(RasterPixel, PutpixelClipsAndGetpixelOutsideReadsBlack) {
    screen_reset();
    putpixel(0, 0, 5);
    putpixel(639, 479, 12);
    putpixel(-1, 0, 3);
    putpixel(640, 10, 3);
    putpixel(10, INT_MAX, 3);
    EXPECT_EQ(getpixel(0, 0), 5);
    EXPECT_EQ(getpixel(639, 479), 12);
    EXPECT_EQ(getpixel(-1, 0), 0);
    EXPECT_EQ(getpixel(640, 479), 0);
    int lit = 0;
    for (uint8_t p : screen_copy()) {
        lit += p != 0;
    }
    EXPECT_EQ(lit, 2);
}

namespace {
// A copy-mode picture of every kind of drawing; line_and_overlay's lines stand in `wide`,
// drawn with it when `overlay` is set and as the plain copy lines otherwise.
void overlay_picture(const std::vector<Segment>& wide, bool overlay) {
    setwritemode(GFX_COPY_PUT);
    setfillstyle(3);
    bar(0, 0, 639, 16);
    setcolor(6);
    bar3d(40, 100, 300, 220);
    circle(320, 240, 90);
    circle(5, 470, 40);
    outtextxy(30, 4, "Lines 12");
    outtextxy(300, 470, "status");
    putpixel(321, 241, 13);
    std::vector<Segment> copies = line_cases(5u, 150);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Segment& s = copies[i];
        setcolor(static_cast<int>(i % 15) + 1);
        setlinestyle(i % 4 == 0 ? 3 : 1);
        line(s.x1, s.y1, s.x2, s.y2);
    }
    setlinestyle(1);
    setcolor(10);
    for (const Segment& s : wide) {
        if (overlay) {
            line_and_overlay(s.x1, s.y1, s.x2, s.y2, 9);
        } else {
            line(s.x1, s.y1, s.x2, s.y2);
        }
    }
}

// XOR strokes of both widths through `line`, and thin ones through overlay_line, short and
// long, on the screen and across its edges.
void overlay_strokes(uint32_t seed) {
    std::vector<Segment> strokes = line_cases(seed, 200);
    std::mt19937 rng(seed);
    for (int i = 0; i < 200; ++i) {
        int x = static_cast<int>(rng() % 660) - 10;
        int y = static_cast<int>(rng() % 500) - 10;
        strokes.push_back({x, y, x + static_cast<int>(rng() % 17) - 8,
                           y + static_cast<int>(rng() % 17) - 8});
    }
    setwritemode(GFX_XOR_PUT);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const Segment& s = strokes[i];
        int colour = static_cast<int>(i % 15) + 1;
        if (i % 3 == 0) {
            setcolor(colour);
            setlinestyle(i % 2 == 0 ? 3 : 1);
            line(s.x1, s.y1, s.x2, s.y2);
        } else {
            overlay_line(s.x1, s.y1, s.x2, s.y2, colour);
        }
    }
    setlinestyle(1);
    setwritemode(GFX_COPY_PUT);
}
}  // namespace

TEST(RasterOverlay, EndsAsIfItsStrokesWereDrawnAfterThePictureOnItsRowsOnly) {
    std::vector<Segment> wide = line_cases(11u, 120);
    for (Segment& s : wide) {   // mostly inside the screen, where the single walk is taken
        s.x1 = s.x1 % 700;
        s.y1 = s.y1 % 520;
        s.x2 = s.x2 % 700;
        s.y2 = s.y2 % 520;
    }
    // The picture first, then everything XORed over it.
    screen_reset();
    overlay_picture(wide, false);
    Screen plain = screen_copy();
    overlay_strokes(1u);
    overlay_strokes(2u);
    setwritemode(GFX_XOR_PUT);
    setlinestyle(3);
    setcolor(9);
    for (const Segment& s : wide) {
        line(s.x1, s.y1, s.x2, s.y2);
    }
    Screen expected = screen_copy();

    for (int top : {0, 17}) {
        int bottom = top == 0 ? GFX_HEIGHT : 469;
        screen_reset();
        gfx_overlay_begin();
        overlay_strokes(1u);
        overlay_picture(wide, true);
        overlay_strokes(2u);
        gfx_overlay_end(top, bottom);
        Screen got = screen_copy();
        for (int y = 0; y < GFX_HEIGHT; ++y) {
            const Screen& want = y >= top && y < bottom ? expected : plain;
            std::size_t row = static_cast<std::size_t>(y) * GFX_WIDTH;
            ASSERT_TRUE(std::equal(want.begin() + static_cast<std::ptrdiff_t>(row),
                                   want.begin() + static_cast<std::ptrdiff_t>(row + GFX_WIDTH),
                                   got.begin() + static_cast<std::ptrdiff_t>(row)))
                << "row " << y << " of an overlay over rows " << top << "-" << bottom - 1;
        }
        // XOR drawing reaches the screen again once the overlay has ended.
        setwritemode(GFX_XOR_PUT);
        overlay_line(100, 100, 103, 101, 5);
        EXPECT_EQ(getpixel(100, 100), got[100 * GFX_WIDTH + 100] ^ 5);
    }

    // Clearing the screen empties the overlay as well.
    screen_reset();
    gfx_overlay_begin();
    overlay_strokes(3u);
    cleardevice();
    gfx_overlay_end(0, GFX_HEIGHT);
    EXPECT_EQ(screen_copy(), Screen(GFX_WIDTH * GFX_HEIGHT, 0));
}

TEST(RasterDevice, EveryDrawingCallTellsTheWindowTheScreenChanged) {
    screen_reset();
    uint32_t g = gfx_generation();
    line(0, 0, 10, 10);
    EXPECT_NE(gfx_generation(), g);
    g = gfx_generation();
    bar(0, 0, 3, 3);
    EXPECT_NE(gfx_generation(), g);
    g = gfx_generation();
    putpixel(1, 1, 2);
    EXPECT_NE(gfx_generation(), g);
    g = gfx_generation();
    circle(50, 50, 5);
    EXPECT_NE(gfx_generation(), g);
    g = gfx_generation();
    outtextxy(5, 5, "A");
    EXPECT_NE(gfx_generation(), g);
    g = gfx_generation();
    cleardevice();
    EXPECT_NE(gfx_generation(), g);
}

TEST(RasterPng, ScreenshotHoldsTheExactPaletteColours) {
    const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(gfx_palette_rgb(c), vga[c]) << c;
    }
    screen_reset();
    for (int c = 0; c < 16; ++c) {
        setfillstyle(c);
        bar(c * 40, 0, c * 40 + 39, 479);
    }
    putpixel(3, 3, 15);
    std::string path = (std::filesystem::temp_directory_path() /
                        ("plotwerk_raster_" + std::to_string(::getpid()) + ".png"))
                           .string();
    ASSERT_TRUE(gfx_write_png(path.c_str()));

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);   // an indexed image
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    std::filesystem::remove(path);
    const uint8_t* pixels = gfx_pixels();
    int wrong = 0;
    for (std::size_t i = 0; i < 640u * 480u; ++i) {
        uint32_t got = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) |
                       rgb[3 * i + 2];
        wrong += got != vga[pixels[i]];
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(rgb[3 * (3 * 640 + 3)], 0xFF);

    EXPECT_FALSE(gfx_write_png("/nonexistent-dir/shot.png"));
}
