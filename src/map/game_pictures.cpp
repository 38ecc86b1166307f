// Composing wall textures and flats into true-colour pictures, bounded at every offset.
#include "map/game_pictures.h"

#include <algorithm>
#include <cctype>

#include "map/game_lumps.h"
#include "wad/directory.h"

namespace {

// A texture record: name, 4 unused bytes, width, height, 4 unused bytes, patch count, then
// 10-byte placements (origin x, origin y, patch number, 4 unused bytes).
constexpr std::size_t RECORD_HEADER_BYTES = 22;
constexpr std::size_t PLACEMENT_BYTES = 10;
// A patch: width, height, left and top offsets, then one 4-byte column offset per column.
constexpr std::size_t PATCH_HEADER_BYTES = 8;
// Checked against a post's top-row byte, so a post can start at row 254 at the lowest.
constexpr uint8_t POST_END = 255;
// 256 entries of three bytes; a longer PLAYPAL passes the size test and its further bytes go
// unused.
constexpr std::size_t PALETTE_BYTES = 768;

// Both the keys of `records` and the names looked up pass through here, so they are cut to 8
// characters and folded alike. A change made to one side only would make lookups miss.
std::string upper(const std::string& name) {
    std::string out = name.substr(0, 8);
    for (char& c : out) {
        // The cast to unsigned char comes first because toupper is undefined for negative values,
        // which a byte above 127 gives where char is signed.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// A missing lump becomes an empty vector, which the size checks further on treat like a lump cut
// short, so callers need no test of their own.
std::vector<uint8_t> read_named(const char* name) {
    LumpRef* lump = lump_find(wad_directory.head, name);
    return lump != nullptr ? lump_read(lump) : std::vector<uint8_t>{};
}

void index_records(PictureSource& source, int which) {
    LumpBytes lump = lump_bytes(which == 1 ? source.texture1 : source.texture2);
    // Asking for the whole header here is what lets picture_texture read the size and patch count
    // at a stored offset without checking again.
    for (uint32_t offset : texture1_record_offsets(lump, RECORD_HEADER_BYTES)) {
        char name[9];
        lump_name_copy(lump, offset, name);
        // The game takes the first definition of a name, TEXTURE1's before TEXTURE2's.
        source.records.emplace(upper(name), PictureSource::Record{which, offset});
    }
}

// The first entry between the flat markers named `name` (upper case), as the catalogue
// lists flats; looked up afresh each time, so no entry of the directory is held.
const LumpRef* find_flat(const std::string& name) {
    // The end marker has to match the start that was found: FF_START is tried only when there is
    // no F_START, and the walk then stops at FF_END.
    const char* end_marker = "F_END";
    LumpRef* start = lump_find(wad_directory.head, "F_START");
    if (start == nullptr) {
        end_marker = "FF_END";
        start = lump_find(wad_directory.head, "FF_START");
    }
    if (start == nullptr) {
        return nullptr;
    }
    for (LumpRef* entry = start->next; entry != nullptr; entry = entry->next) {
        std::string entry_name = lump_name(entry);
        if (entry_name == end_marker) {
            break;
        }
        if (upper(entry_name) == name) {
            return entry;
        }
    }
    return nullptr;
}

// Draws one patch into the texture at its origin the way the game's composite builder does.
// False (and `problem` set) when the patch's data points outside its lump.
bool draw_patch(const PictureSource& source, LumpBytes patch, int origin_x, int origin_y,
                Picture& picture, std::string& problem) {
    if (!lump_holds(patch, 0, static_cast<int64_t>(PATCH_HEADER_BYTES))) {
        problem = "patch header cut short";
        return false;
    }
    // The whole column table is checked at once, including columns that will be clipped away, so
    // the loop below reads its offsets unchecked. A negative width is refused first, as it would
    // make the byte count negative.
    int patch_width = lump_s16(patch, 0);
    if (patch_width < 0 || !lump_holds(patch, static_cast<int64_t>(PATCH_HEADER_BYTES),
                                       4 * static_cast<int64_t>(patch_width))) {
        problem = "patch column table outside the lump";
        return false;
    }
    int x1 = origin_x;
    int x2 = std::min(x1 + patch_width, picture.width);
    // Columns left of the texture are skipped while `x - x1` still counts from the patch's own
    // edge: with an origin of -5, texture column 0 takes patch column 5.
    for (int x = std::max(x1, 0); x < x2; ++x) {
        // Held in 64 bits so that adding post lengths to an offset near the 32-bit limit cannot
        // wrap back into the lump.
        uint64_t at = lump_u32(patch, PATCH_HEADER_BYTES + 4 * static_cast<std::size_t>(x - x1));
        // Each pass moves on by at least 4 bytes, so a column without an end marker runs out of
        // the lump and fails instead of looping forever.
        while (true) {
            // Only one byte is asked for, since the end marker may be the lump's last byte; the
            // rest of a post's header is checked once it is known to be a post.
            if (!lump_holds(patch, static_cast<int64_t>(at), 1)) {
                problem = "patch column outside the lump";
                return false;
            }
            int top_delta = patch.data[at];
            if (top_delta == POST_END) {
                break;
            }
            if (!lump_holds(patch, static_cast<int64_t>(at), 3)) {
                problem = "patch post cut short";
                return false;
            }
            int length = patch.data[at + 1];
            // A post is its top row, its length, a pad byte, the pixels and a pad byte.
            if (!lump_holds(patch, static_cast<int64_t>(at + 3), length + 1)) {
                problem = "patch post outside the lump";
                return false;
            }
            int position = origin_y + top_delta;
            int count = length;
            // The game clips a post above the texture's top by shortening it but still copies
            // from the post's first pixel, so the post's top rows land at the texture's top.
            if (position < 0) {
                // With position -3 and length 10, count becomes 7 and rows 0 to 6 take the post's
                // pixels 0 to 6. A post wholly above the texture gets a negative or zero count and
                // draws nothing.
                count += position;
                position = 0;
            }
            // A post starting below the texture also ends with a negative count: position 130 in a
            // height of 128 gives -2, and the loop is skipped.
            if (position + count > picture.height) {
                count = picture.height - position;
            }
            for (int k = 0; k < count; ++k) {
                uint8_t index = patch.data[at + 3 + static_cast<std::size_t>(k)];
                picture.pixels[static_cast<std::size_t>(position + k) *
                                   static_cast<std::size_t>(picture.width) +
                               static_cast<std::size_t>(x)] = source.palette[index];
            }
            // The 4 is the top row, the length and the two pad bytes: a post of 5 pixels at offset
            // 100 is followed by the next at 109.
            at += static_cast<uint64_t>(length) + 4;
        }
    }
    return true;
}

}  // namespace

PictureSource picture_source_load() {
    PictureSource source;
    std::vector<uint8_t> playpal = read_named("PLAYPAL");
    source.palette_found = playpal.size() >= PALETTE_BYTES;
    for (int i = 0; i < 256; ++i) {
        uint32_t r = static_cast<uint32_t>(i);
        uint32_t g = r;
        uint32_t b = r;
        if (source.palette_found) {
            r = playpal[3 * static_cast<std::size_t>(i)];
            g = playpal[3 * static_cast<std::size_t>(i) + 1];
            b = playpal[3 * static_cast<std::size_t>(i) + 2];
        }
        // An entry of 255, 128, 0 becomes 0xFFFF8000.
        source.palette[i] = PICTURE_OPAQUE | r << 16 | g << 8 | b;
    }
    source.texture1 = read_named("TEXTURE1");
    source.texture2 = read_named("TEXTURE2");
    source.pnames = read_named("PNAMES");
    // The lumps must be loaded by now, and TEXTURE1 indexed before TEXTURE2: emplace leaves an
    // existing name alone, so this order decides which definition wins.
    index_records(source, 1);
    index_records(source, 2);
    return source;
}

Picture picture_placeholder(int width, int height, const std::string& problem) {
    Picture picture;
    // At least one pixel per side keeps the picture from being empty, and the upper bound limits
    // the allocation whatever size the caller passes on.
    picture.width = std::clamp(width, 1, PICTURE_MAX_SIDE);
    picture.height = std::clamp(height, 1, PICTURE_MAX_SIDE);
    picture.placeholder = true;
    picture.problem = problem;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Squares are 8 pixels wide: (0,0) is magenta, (8,0) black and (8,8) magenta again.
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(x)] =
                PICTURE_OPAQUE | (light ? 0xFF00FFu : 0x000000u);
        }
    }
    return picture;
}

Picture picture_texture(const PictureSource& source, const std::string& name) {
    auto found = source.records.find(upper(name));
    if (found == source.records.end()) {
        return picture_placeholder(PICTURE_PLACEHOLDER_SIZE, PICTURE_PLACEHOLDER_SIZE,
                                   "no texture " + upper(name));
    }
    // The offset means something only in the lump it was indexed from, so the lump number chooses
    // the bytes.
    LumpBytes lump = lump_bytes(found->second.lump == 1 ? source.texture1 : source.texture2);
    std::size_t record = found->second.offset;
    int width = lump_s16(lump, record + 12);
    int height = lump_s16(lump, record + 14);
    int patch_count = lump_s16(lump, record + 20);
    // Checked before any pixels are allocated. Failures after this point use the texture's own
    // width and height, so the placeholder keeps its proportions.
    if (width < 1 || height < 1 || width > PICTURE_MAX_SIDE || height > PICTURE_MAX_SIDE) {
        return picture_placeholder(PICTURE_PLACEHOLDER_SIZE, PICTURE_PLACEHOLDER_SIZE,
                                   "texture size out of range");
    }
    // Covers all placements together: three patches need 30 bytes after the header.
    if (patch_count < 0 || !lump_holds(lump, static_cast<int64_t>(record + RECORD_HEADER_BYTES),
                                       static_cast<int64_t>(PLACEMENT_BYTES) * patch_count)) {
        return picture_placeholder(width, height, "patch list outside the texture lump");
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    // Starts fully transparent, so whatever no post paints stays so, and a texture with no patches
    // comes out entirely clear.
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    LumpBytes pnames = lump_bytes(source.pnames);
    // A PNAMES too short for its own count is taken as holding no names, which makes every patch
    // number fail below.
    uint32_t pnames_count = lump_holds(pnames, 0, 4) ? lump_u32(pnames, 0) : 0;
    for (int i = 0; i < patch_count; ++i) {
        std::size_t placement =
            record + RECORD_HEADER_BYTES + PLACEMENT_BYTES * static_cast<std::size_t>(i);
        int origin_x = lump_s16(lump, placement);
        int origin_y = lump_s16(lump, placement + 2);
        int patch_number = lump_s16(lump, placement + 4);
        // Names of 8 bytes follow the 4-byte count, so patch number 3 is at offset 28.
        int64_t name_at = 4 + 8 * static_cast<int64_t>(patch_number);
        // The sign is tested before the cast, which would turn -1 into a huge number. The count in
        // PNAMES is not enough alone, since it may claim more names than the lump holds.
        if (patch_number < 0 || static_cast<uint32_t>(patch_number) >= pnames_count ||
            !lump_holds(pnames, name_at, 8)) {
            return picture_placeholder(
                width, height, "patch number " + std::to_string(patch_number) + " not in PNAMES");
        }
        char patch_name[9];
        lump_name_copy(pnames, static_cast<std::size_t>(name_at), patch_name);
        std::string lump_name_upper = upper(patch_name);
        // Patches come from the directory as it stands at this call, while the record and PNAMES
        // come from what `source` read earlier.
        LumpRef* patch_lump = lump_find(wad_directory.head, lump_name_upper.c_str());
        if (patch_lump == nullptr) {
            return picture_placeholder(width, height, "missing patch " + lump_name_upper);
        }
        // Must outlive the draw_patch call, which gets only a view of these bytes.
        std::vector<uint8_t> patch_bytes = lump_read(patch_lump);
        std::string problem;
        // Earlier patches and columns may already be painted when this fails; the half-drawn
        // picture is dropped for a placeholder.
        if (!draw_patch(source, lump_bytes(patch_bytes), origin_x, origin_y, picture, problem)) {
            return picture_placeholder(width, height, lump_name_upper + ": " + problem);
        }
    }
    return picture;
}

Picture picture_flat(const PictureSource& source, const std::string& name) {
    const LumpRef* lump = find_flat(upper(name));
    if (lump == nullptr) {
        return picture_placeholder(FLAT_SIZE, FLAT_SIZE, "no flat " + upper(name));
    }
    std::vector<uint8_t> bytes = lump_read(lump);
    // A longer lump is accepted and only its first 4096 bytes are used.
    if (bytes.size() < static_cast<std::size_t>(FLAT_SIZE * FLAT_SIZE)) {
        return picture_placeholder(FLAT_SIZE, FLAT_SIZE, "flat " + upper(name) + " cut short");
    }
    Picture picture;
    picture.width = FLAT_SIZE;
    picture.height = FLAT_SIZE;
    picture.pixels.resize(static_cast<std::size_t>(FLAT_SIZE * FLAT_SIZE));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // A byte cannot index past the 256 palette entries, and the flat's bytes are already in
        // the picture's row order.
        picture.pixels[i] = source.palette[bytes[i]];
    }
    return picture;
}
