// Drawing calls with arbitrary coordinates, radii, widths and modes: nothing may write outside
// the screen or hang, every pixel stays a palette index, and a line XORed twice leaves the
// screen exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gfx.h"

namespace {
int32_t take32(const uint8_t*& p, const uint8_t* end) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= uint32_t{p < end ? *p++ : uint8_t{0}} << (8 * i);
    }
    return static_cast<int32_t>(v);
}

uint8_t before[GFX_WIDTH * GFX_HEIGHT];
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    cleardevice();
    setwritemode(GFX_COPY_PUT);
    setlinestyle(1);
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end) {
        uint8_t op = *p++;
        int a = take32(p, end), b = take32(p, end), c = take32(p, end), d = take32(p, end);
        setcolor(op >> 4);
        setlinestyle((op & 0x08) != 0 ? 3 : 1);
        switch (op & 7) {
        case 0:
        case 1: {
            std::memcpy(before, gfx_pixels(), sizeof before);
            setwritemode(GFX_XOR_PUT);
            line(a, b, c, d);
            line(a, b, c, d);
            setwritemode(GFX_COPY_PUT);
            if (std::memcmp(before, gfx_pixels(), sizeof before) != 0) {
                std::abort();   // XOR twice must restore
            }
            line(a, b, c, d);
            break;
        }
        case 2: circle(a, b, c); break;
        case 3: setfillstyle(op >> 4); bar(a, b, c, d); break;
        case 4: setfillstyle(d); bar3d(a, b, c, a ^ d); break;
        case 5: putpixel(a, b, c); break;
        case 6: {
            char text[5] = {static_cast<char>(c), static_cast<char>(c >> 8),
                            static_cast<char>(c >> 16), static_cast<char>(d), 0};
            outtextxy(a, b, text);
            break;
        }
        default: (void)getpixel(a, b); break;
        }
    }
    const uint8_t* pixels = gfx_pixels();
    for (int i = 0; i < GFX_WIDTH * GFX_HEIGHT; ++i) {
        if (pixels[i] > 15) {
            std::abort();
        }
    }
    return 0;
}
