// The texture chooser's preview: a wall texture composed from its patches straight from
// the WAD data and drawn in the screen's 16 colours.
#pragma once

// The chooser's preview area; nothing is drawn outside it.
constexpr int PREVIEW_WIDTH = 256;
constexpr int PREVIEW_HEIGHT = 128;

// Draws the size label left of the preview area (top-left corner at left, top) and the
// texture of the first TEXTURE1 record, or failing that the first TEXTURE2 record, whose
// name matches `name` over 8 characters without regard to case. A name that matches
// nothing leaves only the label's empty field. Gives up before the patches when a key is
// waiting, leaving the key to be read.
void texture_preview(int left, int top, const char* name);

// texture_preview's label, and the texture as the game composes it in true colour on the
// screen's layer (see-through texels as a checkerboard) in the area, whose layer pixels it
// clears first. The caller clears the layer when the chooser closes.
void texture_preview_true_colour(int left, int top, const char* name);

// Draws the patch lump `name` (matched exactly) with its top-left corner at (left, top),
// leaving out every pixel at or right of `right` and at or below `bottom`. A missing or
// damaged lump draws only what lies wholly inside it.
void patch_draw(int left, int top, int right, int bottom, const char* name);

// Screen colour of a palette index: the 256 game colours folded onto the 16 of the screen,
// bright palette rows to white and the last row, like index 0, to black.
int preview_colour(int palette_index);
