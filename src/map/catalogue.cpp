// The texture and flat catalogue: the names the side and sector editors offer, taken from
// the merged directory afresh for every editing period, so that a WAD loaded at the
// console in between shows up the next time the editor starts.
#include "map/catalogue.h"

#include <algorithm>
#include <cstring>

#include "map/game_lumps.h"
#include "map/preview.h"
#include "ui/dialog.h"
#include "wad/directory.h"

TextureCatalogue texture_catalogue;

// Every entry after the start marker up to the end marker. Nested markers (F1_START,
// F1_END ...) are entries like any other and are listed; a missing end marker lists
// everything to the end of the directory.
static void catalogue_read_flats() {
    const char* end_marker = "F_END";
    LumpRef* start = lump_find(wad_directory.head, "F_START");
    if (start == nullptr) {
        // Some WADs use the doubled markers only.
        end_marker = "FF_END";
        start = lump_find(wad_directory.head, "FF_START");
    }
    if (start == nullptr) {
        return;   // no flats at all: the flat chooser then takes free text
    }
    for (LumpRef* entry = start->next; entry != nullptr; entry = entry->next) {
        std::string name = lump_name(entry);
        if (name == end_marker) {
            break;
        }
        texture_catalogue.flats.push_back(std::move(name));
    }
}

// "-" (no texture) and the name of every texture record of the first TEXTURE1.
static void catalogue_read_textures() {
    texture_catalogue.textures.push_back("-");
    LumpRef* lump = lump_find(wad_directory.head, "TEXTURE1");
    if (lump == nullptr) {
        return;
    }
    std::vector<uint8_t> bytes = lump_read(lump);
    LumpBytes view = lump_bytes(bytes);
    std::vector<uint32_t> offsets = texture1_record_offsets(view, 8);
    texture_catalogue.textures.reserve(offsets.size() + 1);
    for (uint32_t offset : offsets) {
        char name[9];
        lump_name_copy(view, offset, name);
        texture_catalogue.textures.push_back(name);
    }
}

void catalogue_build() {
    catalogue_free();
    // The wall-texture chooser shows the texture its text names.
    dialog_texture_preview = texture_preview;
    catalogue_read_flats();
    catalogue_read_textures();
    // The choosers find names by binary comparison (strcmp order); std::string compares
    // its characters as unsigned bytes, which is the same order.
    std::sort(texture_catalogue.flats.begin(), texture_catalogue.flats.end());
    std::sort(texture_catalogue.textures.begin(), texture_catalogue.textures.end());
}

void catalogue_free() {
    texture_catalogue = {};
}
