// The info panel of the highlighted object and the four panel functions behind it. Each
// panel function also has an interactive form: the same rows become the first menu of the
// edit menus, numbered, under a title with "Edit".
#pragma once

#include <cstdint>
#include <vector>

// Longest text of one panel row or title, terminator included.
constexpr int PANEL_TEXT_SIZE = 60;
// The most rows a panel has (the sector panel).
constexpr int PANEL_MAX_ROWS = 7;

// A panel's texts as the menu shows them.
struct PanelText {
    char title[PANEL_TEXT_SIZE] = {};                  // "Thing 3", "Edit Sector 12"
    char rows[PANEL_MAX_ROWS][PANEL_TEXT_SIZE] = {};   // row i, counted from 0
    int count = 0;                                     // rows in use; 0 for an object
                                                       //   that does not exist
};

// The texts of each panel for object n. `start`/`end` are the vertexes whose distance the
// display-only line panel shows as the length; a vertex that does not exist gives 0.
PanelText panel_thing_text(int n, bool interactive);
PanelText panel_line_text(int n, bool interactive, int start, int end);
PanelText panel_side_text(int n, bool interactive, bool second);
PanelText panel_sector_text(int n, bool interactive);

// True when the info panel of `object` of `mode` starts lower than the one panel_show drew
// last, so that the top of that taller one would stay over the map: the map needs drawing
// again before this one is shown.
bool panel_uncovers(int mode, int object);

// Draws the panel of object `object` in edit mode `mode` (OBJ_THING, OBJ_LINE, OBJ_VERTEX,
// OBJ_SECTOR) at the bottom left of the screen; a negative or missing object, or any other
// mode, draws nothing.
void panel_show(int mode, int object);

// The true-colour swatches the display-only panels show beside the texture and flat names
// (line panel: both sides' three textures; sector panel: floor and ceiling): each is the
// texture's thumbnail squeezed to this size, see-through texels as a checkerboard, a
// missing or damaged texture as its marked placeholder, "-" as none. They are drawn on the
// screen's layer, whose panel rows panel_show clears first.
constexpr int PANEL_SWATCH_WIDTH = 20;
constexpr int PANEL_SWATCH_HEIGHT = 8;
// The swatch's pixels (0xFFRRGGBB), row by row; empty for "-".
std::vector<uint32_t> panel_swatch(bool flat, const char* name);
// Where the swatch of a texture row stands: the panel's top left (x, y) and the row's index;
// right of the longest name, the side panel's a little further left so that the second
// side's swatches still show at the screen's right edge.
constexpr int panel_swatch_x(int x, bool flat) { return x + (flat ? 196 : 182); }
constexpr int panel_swatch_y(int y, int row) { return y + 18 + 10 * row; }

// Each draws its panel with the menu's top left at (x, y) and, when `interactive`, runs it
// as a numbered menu. The result (the chosen row from 1, 0 when cancelled or not
// interactive) is stored in menu_last_choice and returned. An object that does not exist
// draws nothing and gives 0.
int panel_thing(int x, int y, int n, bool interactive);
int panel_line(int x, int y, int n, bool interactive, int start, int end);
int panel_side(int x, int y, int n, bool interactive, bool second);
int panel_sector(int x, int y, int n, bool interactive);
