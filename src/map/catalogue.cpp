// The texture and flat catalogue: the names the side and sector editors offer, taken from
// the merged directory afresh for every editing period, so that a WAD loaded at the
// console in between shows up the next time the editor starts.
#include "map/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

#include "map/game_lumps.h"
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

// The name of every texture record of the first `lump_name` entry, in the lump's order.
static std::vector<std::string> catalogue_texture_lump_names(const char* lump_name) {
    std::vector<std::string> names;
    LumpRef* lump = lump_find(wad_directory.head, lump_name);
    if (lump == nullptr) {
        return names;
    }
    std::vector<uint8_t> bytes = lump_read(lump);
    LumpBytes view = lump_bytes(bytes);
    std::vector<uint32_t> offsets = texture1_record_offsets(view, 8);
    names.reserve(offsets.size());
    for (uint32_t offset : offsets) {
        char name[9];
        lump_name_copy(view, offset, name);
        names.push_back(name);
    }
    return names;
}

static std::string catalogue_upper(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// "-" (no texture), the names of the first TEXTURE1 and those of the first TEXTURE2 that
// TEXTURE1 does not define. DOOM 1 WADs keep a large part of their wall textures in
// TEXTURE2; the game looks names up without regard to case and takes TEXTURE1's
// definition of a name that is in both.
static void catalogue_read_textures() {
    std::vector<std::string>& textures = texture_catalogue.textures;
    std::vector<std::string> first = catalogue_texture_lump_names("TEXTURE1");
    std::vector<std::string> second = catalogue_texture_lump_names("TEXTURE2");
    textures.reserve(1 + first.size() + second.size());
    textures.push_back("-");
    textures.insert(textures.end(), first.begin(), first.end());
    if (second.empty()) {
        return;
    }
    std::unordered_set<std::string> defined;
    for (const std::string& name : first) {
        defined.insert(catalogue_upper(name));
    }
    for (const std::string& name : second) {
        if (defined.count(catalogue_upper(name)) == 0) {
            textures.push_back(name);
        }
    }
}

void catalogue_build() {
    catalogue_free();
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
