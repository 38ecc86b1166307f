// The info panel describing the highlighted object.
#pragma once

// Draws the panel of object `object` of kind `mode`; -1 draws nothing.
void panel_show(int mode, int object);
