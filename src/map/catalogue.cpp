// The texture and flat catalogue.
#include "map/catalogue.h"

TextureCatalogue texture_catalogue;

void catalogue_free() {
    texture_catalogue = {};
}
