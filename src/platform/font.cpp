// Code-page-437 glyphs from a PSF console font: the file is decompressed with zlib, its
// Unicode table is read, and each CP437 code is turned into Unicode with iconv's CP437
// table to find its glyph.
#include "platform/font.h"

#include <iconv.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/bytes.h"

namespace {
constexpr int GLYPH_BYTES = 8;                // 8 rows of 8 pixels
constexpr std::size_t FONT_FILE_MAX = 1 << 20;   // far above any console font

struct FontState {
    uint8_t glyphs[256][GLYPH_BYTES] = {};   // by CP437 code
    bool tried = false;                      // a load was attempted
    bool loaded = false;                     // glyphs hold a font
};
FontState font;

// One entry of the font's Unicode table.
struct UnicodeGlyph {
    uint32_t code_point = 0;   // a character the glyph shows
    uint32_t glyph = 0;        // its index in the font
};

// A parsed PSF file: the glyph bitmaps and which characters each one shows.
struct PsfFont {
    const uint8_t* bitmaps = nullptr;    // glyph_count * GLYPH_BYTES bytes
    uint32_t glyph_count = 0;
    std::vector<UnicodeGlyph> table;     // empty when the font has no Unicode table
};

// The whole file, decompressed when it is gzip'd (zlib reads plain files unchanged).
bool read_font_file(const char* path, std::vector<uint8_t>& data) {
    gzFile in = gzopen(path, "rb");
    if (in == nullptr) {
        return false;
    }
    data.clear();
    uint8_t chunk[4096];
    bool ok = true;
    for (;;) {
        int n = gzread(in, chunk, sizeof chunk);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        if (data.size() + static_cast<std::size_t>(n) > FONT_FILE_MAX) {
            ok = false;
            break;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    gzclose(in);
    return ok;
}

// PSF version 1: a 4-byte header, 256 or 512 glyphs, then per glyph 16-bit characters ended
// by 0xFFFF, with 0xFFFE opening the combining sequences, which plain text never needs.
bool parse_psf1(const std::vector<uint8_t>& data, PsfFont& out) {
    uint8_t mode = data[2];
    uint8_t height = data[3];
    if (height != GLYPH_BYTES) {
        return false;
    }
    out.glyph_count = (mode & 0x01) != 0 ? 512 : 256;
    std::size_t table_at = 4 + std::size_t{out.glyph_count} * GLYPH_BYTES;
    if (data.size() < table_at) {
        return false;
    }
    out.bitmaps = data.data() + 4;
    if ((mode & 0x06) == 0) {
        return true;
    }
    uint32_t glyph = 0;
    bool in_sequence = false;
    for (std::size_t i = table_at; i + 1 < data.size() && glyph < out.glyph_count; i += 2) {
        uint32_t value = bytes_u16(&data[i]);
        if (value == 0xFFFF) {
            ++glyph;
            in_sequence = false;
        } else if (value == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence) {
            out.table.push_back({value, glyph});
        }
    }
    return true;
}

// One UTF-8 character at data[i] (i < end); 0xFFFFFFFF for a malformed one. Advances i.
uint32_t next_utf8(const std::vector<uint8_t>& data, std::size_t& i, std::size_t end) {
    uint8_t lead = data[i++];
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
        return 0xFFFFFFFF;
    }
    uint32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= end || (data[i] & 0xC0) != 0x80) {
            return 0xFFFFFFFF;
        }
        value = (value << 6) | (data[i++] & 0x3F);
    }
    return value;
}

// PSF version 2: a 32-byte little-endian header, then the glyphs, then per glyph UTF-8
// characters ended by 0xFF, with 0xFE opening the combining sequences.
bool parse_psf2(const std::vector<uint8_t>& data, PsfFont& out) {
    if (data.size() < 32) {
        return false;
    }
    uint32_t header_size = bytes_u32(&data[8]);
    uint32_t flags = bytes_u32(&data[12]);
    uint32_t count = bytes_u32(&data[16]);
    uint32_t glyph_size = bytes_u32(&data[20]);
    uint32_t height = bytes_u32(&data[24]);
    uint32_t width = bytes_u32(&data[28]);
    if (width != 8 || height != GLYPH_BYTES || glyph_size != GLYPH_BYTES || header_size < 32 ||
        count == 0 || count > 65536) {
        return false;
    }
    std::size_t table_at = std::size_t{header_size} + std::size_t{count} * GLYPH_BYTES;
    if (data.size() < table_at) {
        return false;
    }
    out.bitmaps = data.data() + header_size;
    out.glyph_count = count;
    if ((flags & 0x01) == 0) {
        return true;
    }
    uint32_t glyph = 0;
    bool in_sequence = false;
    std::size_t i = table_at;
    while (i < data.size() && glyph < count) {
        if (data[i] == 0xFF) {
            ++glyph;
            in_sequence = false;
            ++i;
        } else if (data[i] == 0xFE) {
            in_sequence = true;
            ++i;
        } else {
            uint32_t value = next_utf8(data, i, data.size());
            if (!in_sequence && value != 0xFFFFFFFF) {
                out.table.push_back({value, glyph});
            }
        }
    }
    return true;
}

bool parse_psf(const std::vector<uint8_t>& data, PsfFont& out) {
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        return parse_psf1(data, out);
    }
    if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A &&
        data[3] == 0x86) {
        return parse_psf2(data, out);
    }
    return false;
}

// iconv's CP437 table reads codes 0x01-0x1F and 0x7F as the ASCII control characters, but
// the PC's character generator shows pictures there (0x04 is the diamond of the thing
// options, for one); these are their Unicode names.
constexpr uint32_t CP437_PICTURES[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr uint32_t CP437_HOUSE = 0x2302;   // the picture at 0x7F

// Console fonts name the PC's pointers at 0x10 and 0x11 by their plain triangles.
struct Alternate {
    uint32_t wanted = 0;     // the character CP437 has
    uint32_t instead = 0;    // the one the fonts carry
};
constexpr Alternate ALTERNATES[] = {{0x25BA, 0x25B6}, {0x25C4, 0x25C0}};

// The glyph the font's table gives a character, -1 when it has none.
int64_t table_glyph(const std::vector<UnicodeGlyph>& table, uint32_t code_point) {
    for (const UnicodeGlyph& entry : table) {
        if (entry.code_point == code_point) {
            return entry.glyph;
        }
    }
    for (const Alternate& alt : ALTERNATES) {
        if (alt.wanted == code_point) {
            return table_glyph(table, alt.instead);
        }
    }
    return -1;
}

// The Unicode character of every CP437 code; false when iconv has no CP437 table.
bool cp437_to_unicode(uint32_t (&out)[256]) {
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    for (int code = 0; code < 256; ++code) {
        char in_byte = static_cast<char>(code);
        unsigned char out_bytes[16] = {};
        char* in_ptr = &in_byte;
        std::size_t in_left = 1;
        char* out_ptr = reinterpret_cast<char*>(out_bytes);
        std::size_t out_left = sizeof out_bytes;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        uint32_t value = 0;
        if (done != static_cast<std::size_t>(-1) && sizeof out_bytes - out_left >= 4) {
            value = bytes_u32(out_bytes);
        }
        if (value < 0x20) {
            value = CP437_PICTURES[value];
        } else if (value == 0x7F) {
            value = CP437_HOUSE;
        }
        out[code] = value;
    }
    iconv_close(cd);
    return true;
}
}  // namespace

bool font_load(const char* path) {
    font = {};
    font.tried = true;
    std::vector<uint8_t> data;
    if (!read_font_file(path, data)) {
        std::fprintf(stderr,
                     "font %s cannot be read: install the Debian package console-setup-linux "
                     "(text is not drawn)\n",
                     path);
        return false;
    }
    PsfFont psf;
    if (!parse_psf(data, psf)) {
        std::fprintf(stderr,
                     "font %s is not an 8x8 PSF console font: reinstall the Debian package "
                     "console-setup-linux (text is not drawn)\n",
                     path);
        return false;
    }
    uint32_t unicode[256] = {};
    bool have_iconv = cp437_to_unicode(unicode);
    if (!have_iconv && !psf.table.empty()) {
        std::fprintf(stderr, "iconv has no CP437 table: only the font's own order is used\n");
    }
    for (int code = 0; code < 256; ++code) {
        // Without a Unicode table (or iconv) the font is taken to be in CP437 order.
        int64_t glyph = code < static_cast<int>(psf.glyph_count) ? code : -1;
        if (have_iconv && !psf.table.empty()) {
            glyph = table_glyph(psf.table, unicode[code]);
        }
        if (code == 0 || glyph < 0) {
            // NUL, and the few characters the console fonts lack (Uni2-VGA8 has no 0x9E, 0xA9,
            // 0xEC, 0xEF, 0xF0, none of which the program prints), stay blank.
            continue;
        }
        std::memcpy(font.glyphs[code], psf.bitmaps + glyph * GLYPH_BYTES, GLYPH_BYTES);
    }
    font.loaded = true;
    return true;
}

const uint8_t* font_glyph(unsigned char code) {
    if (!font.tried) {
        font_load(FONT_DEFAULT_PATH);
    }
    return font.loaded ? font.glyphs[code] : nullptr;
}
