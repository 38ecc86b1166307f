// Arbitrary PNAMES, TEXTURE1 (or TEXTURE2), patch and flat lumps in a well-formed WAD through
// the picture composer: no read outside a lump, every picture the size its pixels hold, and
// a placeholder (with its reason) wherever a record, PNAMES entry or patch is plainly damaged.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "../tests/support/wad_fixture.h"
#include "map/game_lumps.h"
#include "map/game_pictures.h"
#include "support/fuzz_wad_file.h"
#include "wad/directory.h"

namespace {

std::string input_path;

// Sizes agree with the pixels, and a placeholder and its reason come together.
void check_shape(const Picture& p) {
    if (p.width < 1 || p.height < 1 || p.width > PICTURE_MAX_SIDE || p.height > PICTURE_MAX_SIDE ||
        p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) ||
        p.placeholder == p.problem.empty()) {
        __builtin_trap();
    }
}

// True when the record at `offset` is damaged in a way seen without drawing: a size out of
// range, a patch list past the lump, a patch number outside PNAMES, a patch that is not in
// the directory or whose header or column table is cut short.
bool plainly_damaged(const PictureSource& source, LumpBytes lump, uint32_t offset) {
    const int width = lump_s16(lump, offset + 12);
    const int height = lump_s16(lump, offset + 14);
    const int count = lump_s16(lump, offset + 20);
    if (width < 1 || height < 1 || width > PICTURE_MAX_SIDE || height > PICTURE_MAX_SIDE ||
        count < 0 || !lump_holds(lump, int64_t{offset} + 22, int64_t{count} * 10)) {
        return true;
    }
    LumpBytes pnames = lump_bytes(source.pnames);
    const int64_t names = lump_holds(pnames, 0, 4) ? int64_t{lump_u32(pnames, 0)} : 0;
    for (int i = 0; i < count; ++i) {
        const int number = lump_s16(lump, offset + 22 + 10 * static_cast<std::size_t>(i) + 4);
        if (number < 0 || number >= names || !lump_holds(pnames, 4 + 8 * int64_t{number}, 8)) {
            return true;
        }
        char name[9];
        lump_name_copy(pnames, 4 + 8 * static_cast<std::size_t>(number), name);
        for (char* c = name; *c != '\0'; ++c) {
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        }
        const LumpRef* patch = lump_find(wad_directory.head, name);
        if (patch == nullptr) {
            return true;
        }
        const std::vector<uint8_t> bytes = lump_read(patch);
        LumpBytes p = lump_bytes(bytes);
        if (!lump_holds(p, 0, 8) || lump_s16(p, 0) < 0 || !lump_holds(p, 8, 4 * int64_t{lump_s16(p, 0)})) {
            return true;
        }
    }
    return false;
}

// A well-formed texture "SHAPED" of one to three placements and a well-formed patch, their
// sizes, origins, posts and pixels drawn from the fuzzer's bytes: the composer must draw it,
// never give a placeholder.
void shape_texture(const uint8_t* p, std::size_t size, Bytes& texture, Bytes& patch) {
    std::size_t at = 0;
    auto next = [&]() { return at < size ? p[at++] : 0; };
    const int width = 1 + next() % 80;
    const int height = 1 + next() % 80;
    const int placements = 1 + next() % 3;
    put32(texture, 1);
    put32(texture, 8);
    put_name(texture, "SHAPED");
    put32(texture, 0);
    put16(texture, width);
    put16(texture, height);
    put32(texture, 0);
    put16(texture, placements);
    for (int i = 0; i < placements; ++i) {
        put16(texture, static_cast<int8_t>(next()));   // origins off either edge now and then
        put16(texture, static_cast<int8_t>(next()));
        put16(texture, next() % 2);
        put32(texture, 0);
    }
    const int patch_width = 1 + next() % 40;
    Bytes columns;
    std::vector<uint32_t> offsets;
    for (int x = 0; x < patch_width; ++x) {
        offsets.push_back(static_cast<uint32_t>(columns.size()));
        int top = 0;
        for (int post = next() % 3; post > 0; --post) {
            top += next() % 40;
            if (top >= 255) {
                break;
            }
            const int length = next() % 40;
            columns.push_back(static_cast<uint8_t>(top));
            columns.push_back(static_cast<uint8_t>(length));
            columns.push_back(0);
            for (int k = 0; k < length; ++k) {
                columns.push_back(next());
            }
            columns.push_back(0);
            top += length;
        }
        columns.push_back(255);
    }
    put16(patch, patch_width);
    put16(patch, 40);
    put16(patch, 0);
    put16(patch, 0);
    const uint32_t table = 8 + 4 * static_cast<uint32_t>(patch_width);
    for (uint32_t offset : offsets) {
        put32(patch, table + offset);
    }
    patch.insert(patch.end(), columns.begin(), columns.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz_quiet_start()) {
        return 1;
    }
    input_path = fuzz_temp_path("game-pictures-fuzz", ".wad");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A mode byte and three length bytes split the rest into texture lump, PNAMES, patch and
    // flat. The mode's bits give the fuzzer a head start on the tables' shapes: a texture
    // directory of one record at offset 8, a PNAMES naming the two patch lumps first, a
    // PLAYPAL at all. Bit 4 makes the texture and patch well-formed, shaped by the bytes.
    if (size < 4) {
        return 0;
    }
    const int mode = data[0];
    std::size_t rest = size - 4;
    const std::size_t a = std::min<std::size_t>(data[1] * 4u, rest);
    rest -= a;
    const std::size_t b = std::min<std::size_t>(data[2] * 4u, rest);
    rest -= b;
    const std::size_t c = std::min<std::size_t>(data[3] * 16u, rest);
    const uint8_t* p = data + 4;
    Bytes texture;
    if ((mode & 2) != 0) {
        put32(texture, 1);
        put32(texture, 8);
    }
    texture.insert(texture.end(), p, p + a);
    Bytes pnames;
    if ((mode & 4) != 0) {
        put32(pnames, 2);
        put_name(pnames, "patch");
        put_name(pnames, "FUZZPAT");
    }
    pnames.insert(pnames.end(), p + a, p + a + b);
    Bytes patch(p + a + b, p + a + b + c);
    Bytes flat(p + a + b + c, data + size);
    const bool shaped = (mode & 16) != 0;
    if (shaped) {
        texture.clear();
        patch.clear();
        shape_texture(p, a + c, texture, patch);
        pnames.clear();
        put32(pnames, 2);
        put_name(pnames, "patch");
        put_name(pnames, "FUZZPAT");
    }

    WadFixture wad("IWAD");
    if ((mode & 8) != 0) {
        Bytes palette;
        for (int i = 0; i < 768; ++i) {
            palette.push_back(static_cast<uint8_t>(i * 7));
        }
        wad.lump("PLAYPAL", palette);
    }
    wad.lump((mode & 1) != 0 ? "TEXTURE2" : "TEXTURE1", texture)
        .lump("PNAMES", pnames)
        .lump("PATCH", patch)
        .lump("FUZZPAT", shaped ? patch
                                : Bytes(patch.begin(),
                                        patch.begin() + static_cast<std::ptrdiff_t>(patch.size() / 2)))
        .marker("F_START")
        .lump("FLAT", flat)
        .marker("F_END");
    wad.write(input_path);

    wad_reset();
    try {
        wad_merge(input_path);
        const PictureSource source = picture_source_load();
        std::set<uint32_t> colours(source.palette, source.palette + 256);
        for (const auto& [name, record] : source.records) {
            const Picture picture = picture_texture(source, name);
            check_shape(picture);
            LumpBytes lump = lump_bytes(record.lump == 1 ? source.texture1 : source.texture2);
            if (plainly_damaged(source, lump, record.offset) && !picture.placeholder) {
                __builtin_trap();
            }
            if (!picture.placeholder) {
                // The record's own size, every texel transparent or a palette colour.
                if (picture.width != lump_s16(lump, record.offset + 12) ||
                    picture.height != lump_s16(lump, record.offset + 14)) {
                    __builtin_trap();
                }
                for (uint32_t texel : picture.pixels) {
                    if (texel != 0 && colours.count(texel) == 0) {
                        __builtin_trap();
                    }
                }
            }
        }
        if (shaped && picture_texture(source, "shaped").placeholder) {
            __builtin_trap();
        }
        if (source.records.count("NO SUCH") == 0 && !picture_texture(source, "no such").placeholder) {
            __builtin_trap();
        }
        const Picture f = picture_flat(source, "flat");
        check_shape(f);
        if (f.placeholder != (flat.size() < 4096) || f.width != FLAT_SIZE || f.height != FLAT_SIZE) {
            __builtin_trap();
        }
        if (!picture_flat(source, "NOFLAT").placeholder) {
            __builtin_trap();
        }
    } catch (const FatalReached&) {
    }
    wad_reset();
    return 0;
}
