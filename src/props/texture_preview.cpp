// The texture preview: TEXTURE1 or TEXTURE2 record, PNAMES and patch pictures, each read
// whole and walked with every offset checked against the lump it points into.
#include "props/texture_preview.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "map/game_lumps.h"
#include "map/game_pictures.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/texture_browser.h"
#include "ui/primitives.h"
#include "wad/directory.h"

namespace {
// A texture record: name, 4 unused bytes, width, height, 4 unused bytes, patch count,
// then the patch placements.
constexpr std::size_t TEXTURE_HEADER_BYTES = 22;
constexpr std::size_t PLACEMENT_BYTES = 10;   // origin x, origin y, patch number, 4 unused
// A patch: width, height, left and top offsets, then one 4-byte offset per column.
constexpr std::size_t PATCH_HEADER_BYTES = 8;
// Posts of a column are looked for only within its first 512 bytes; the columns of the
// game's patches are far shorter (freedoom2.wad's longest takes 196 bytes).
constexpr uint32_t COLUMN_WALK_BYTES = 512;
constexpr uint8_t POST_END = 255;

std::vector<uint8_t> lump_read_named(const char* name) {
    LumpRef* lump = lump_find(wad_directory.head, name);
    return lump != nullptr ? lump_read(lump) : std::vector<uint8_t>{};
}
}  // namespace

int preview_colour(int palette_index) {
    // The negated index, shifted with its sign kept: 1-16 give 15, ..., 225-240 give 1,
    // and 0 and 241-255 give 0.
    int negated = static_cast<int16_t>(-palette_index);
    return (negated >> 4) & 15;
}

// Draws one column's posts at screen column x from `start` in the patch. Posts are looked
// for only in the column's first bytes; a post the lump ends inside draws its valid part.
static void patch_draw_column(LumpBytes patch, uint32_t start, int x, int top, int bottom) {
    uint64_t walk_end = std::min<uint64_t>(uint64_t{start} + COLUMN_WALK_BYTES, patch.size);
    uint64_t at = start;
    while (at < walk_end) {
        int row = patch.data[at];
        if (row == POST_END || at + 1 >= patch.size) {
            return;
        }
        int count = patch.data[at + 1];
        // One skipped byte before the pixels and one after them.
        uint64_t pixels = at + 3;
        for (int k = 0; k < count; ++k) {
            uint64_t pixel = pixels + static_cast<uint64_t>(k);
            int y = top + row + k;
            if (pixel >= patch.size) {
                return;
            }
            if (y >= bottom) {
                break;
            }
            putpixel(x, y, preview_colour(patch.data[pixel]));
        }
        at = pixels + static_cast<uint64_t>(count) + 1;
    }
}

void patch_draw(int left, int top, int right, int bottom, const char* name) {
    std::vector<uint8_t> bytes = lump_read_named(name);
    LumpBytes patch = lump_bytes(bytes);
    if (!lump_holds(patch, 0, static_cast<int64_t>(PATCH_HEADER_BYTES))) {
        return;
    }
    int width = lump_s16(patch, 0);
    for (int column = 0; column < width; ++column) {
        int x = left + column;
        std::size_t entry = PATCH_HEADER_BYTES + 4 * static_cast<std::size_t>(column);
        if (x >= right || !lump_holds(patch, static_cast<int64_t>(entry), 4)) {
            break;   // the columns further right, and their offsets, lie beyond as well
        }
        uint32_t start = lump_u32(patch, entry);
        if (start < patch.size) {
            patch_draw_column(patch, start, x, top, bottom);
        }
    }
}

// Finds the first record of the texture lump `lump_name` whose name matches `name` over 8
// characters without regard to case; false when the lump or the record is missing.
static bool texture_record_find(const char* lump_name, const char* name,
                                std::vector<uint8_t>& bytes, std::size_t& record) {
    bytes = lump_read_named(lump_name);
    LumpBytes lump = lump_bytes(bytes);
    for (uint32_t offset : texture1_record_offsets(lump, TEXTURE_HEADER_BYTES)) {
        char record_name[9];
        lump_name_copy(lump, offset, record_name);
        if (strncasecmp(record_name, name, 8) == 0) {
            record = offset;
            return true;
        }
    }
    return false;
}

void texture_preview(int left, int top, const char* name) {
    // DOOM 1 WADs define part of their textures in TEXTURE2; as in the game, a name that
    // both lumps define is composed from TEXTURE1's record.
    std::vector<uint8_t> texture_bytes;
    std::size_t record = 0;
    bool found = texture_record_find("TEXTURE1", name, texture_bytes, record) ||
                 texture_record_find("TEXTURE2", name, texture_bytes, record);
    LumpBytes texture = lump_bytes(texture_bytes);

    // The size label's field, left of the preview area inside the chooser.
    setcolor(7);
    ui_flat_bar(left - 148, top + 40, left - 77, top + 50);
    if (!found) {
        return;
    }
    int width = lump_s16(texture, record + 12);
    int height = lump_s16(texture, record + 14);
    int patch_count = lump_s16(texture, record + 20);
    setcolor(0);
    ui_printf(left - 148, top + 40, "%dx%d", width, height);

    // Composing takes a moment on large textures; a key already typed goes first.
    if (key_peek()) {
        return;
    }

    std::vector<uint8_t> pnames_bytes = lump_read_named("PNAMES");
    LumpBytes pnames = lump_bytes(pnames_bytes);
    uint32_t pnames_count = lump_holds(pnames, 0, 4) ? lump_u32(pnames, 0) : 0;
    // Textures wider or taller than the area (skies are 1024 wide) show their top-left part.
    int right = left + std::min(width, PREVIEW_WIDTH);
    int bottom = top + std::min(height, PREVIEW_HEIGHT);
    for (int i = 0; i < patch_count; ++i) {
        std::size_t placement =
            record + TEXTURE_HEADER_BYTES + PLACEMENT_BYTES * static_cast<std::size_t>(i);
        if (!lump_holds(texture, static_cast<int64_t>(placement), 6)) {
            break;
        }
        int origin_x = lump_s16(texture, placement);
        int origin_y = lump_s16(texture, placement + 2);
        int patch_number = lump_s16(texture, placement + 4);
        int64_t name_at = 4 + 8 * static_cast<int64_t>(patch_number);
        if (patch_number < 0 || static_cast<uint32_t>(patch_number) >= pnames_count ||
            !lump_holds(pnames, name_at, 8)) {
            continue;   // a patch number PNAMES does not hold names nothing to draw
        }
        char patch_name[9];
        lump_name_copy(pnames, static_cast<std::size_t>(name_at), patch_name);
        for (char& c : patch_name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // A patch hanging over the texture's left or top edge is drawn from that edge.
        patch_draw(origin_x > 0 ? left + origin_x : left, origin_y > 0 ? top + origin_y : top,
                   right, bottom, patch_name);
    }
}

void texture_preview_true_colour(int left, int top, const char* name) {
    gfx_layer_bar(left, top, left + PREVIEW_WIDTH - 1, top + PREVIEW_HEIGHT - 1, 0);
    std::vector<uint8_t> texture_bytes;
    std::size_t record = 0;
    bool found = texture_record_find("TEXTURE1", name, texture_bytes, record) ||
                 texture_record_find("TEXTURE2", name, texture_bytes, record);
    LumpBytes texture = lump_bytes(texture_bytes);
    setcolor(7);
    ui_flat_bar(left - 148, top + 40, left - 77, top + 50);
    if (!found) {
        return;
    }
    setcolor(0);
    ui_printf(left - 148, top + 40, "%dx%d", lump_s16(texture, record + 12),
              lump_s16(texture, record + 14));
    if (key_peek()) {
        return;
    }
    Picture picture = browser_picture(BrowserKind::TEXTURES, name);
    // The top-left part that fits the area, see-through texels over a checkerboard.
    int w = std::min(picture.width, PREVIEW_WIDTH);
    int h = std::min(picture.height, PREVIEW_HEIGHT);
    std::vector<uint32_t> shown(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t texel = picture.pixels[static_cast<std::size_t>(y) *
                                                static_cast<std::size_t>(picture.width) +
                                            static_cast<std::size_t>(x)];
            bool light = ((x / 4) + (y / 4)) % 2 == 0;
            shown[static_cast<std::size_t>(y * w + x)] =
                (texel >> 24) != 0 ? texel : (light ? 0xFF9C9C9Cu : 0xFF646464u);
        }
    }
    gfx_layer_blit(left, top, w, h, shown.data());
}
