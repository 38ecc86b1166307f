// The Level menu (File, Level): which feature level the map is made for.
#pragma once

// Offers vanilla, boom, mbf and mbf21 at (x, y), the map's level checked, and makes the
// chosen one the map's: a change of the map as any edit is, which the undo history takes
// back and the next save writes. Esc changes nothing. The caller redraws.
void level_menu(int x, int y);
