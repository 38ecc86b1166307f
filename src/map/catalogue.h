// The sorted wall-texture and flat names of the merged directory, rebuilt for every
// editing period.
#pragma once

#include <string>
#include <vector>

struct TextureCatalogue {
    std::vector<std::string> textures;   // "-", TEXTURE1's and TEXTURE2's names; sorted by bytes
    std::vector<std::string> flats;      // every entry between the flat markers, sorted
};

extern TextureCatalogue texture_catalogue;

// Builds both lists from the merged directory.
void catalogue_build();
// Releases both lists; safe when nothing was built.
void catalogue_free();
