// What the screen's own files need of the true-colour layer beyond gfx.h.
#pragma once

#include <cstdint>

// Bumped by every layer call that draws; part of gfx_generation.
uint32_t layer_generation();
// The layer's pixels while any is set, else null (nothing to mix in).
const uint32_t* layer_pixels();
