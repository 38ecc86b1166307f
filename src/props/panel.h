// The info panel of the highlighted object and the four panel functions behind it. Each
// panel function also has an interactive form: the same rows become the first menu of the
// edit menus, numbered, under a title with "Edit".
#pragma once

#include <cstdint>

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

// Draws the panel of object `object` in edit mode `mode` (OBJ_THING, OBJ_LINE, OBJ_VERTEX,
// OBJ_SECTOR) at the bottom left of the screen; a negative or missing object, or any other
// mode, draws nothing.
void panel_show(int mode, int object);

// Each draws its panel with the menu's top left at (x, y) and, when `interactive`, runs it
// as a numbered menu. The result (the chosen row from 1, 0 when cancelled or not
// interactive) is stored in menu_last_choice and returned. An object that does not exist
// draws nothing and gives 0.
int panel_thing(int x, int y, int n, bool interactive);
int panel_line(int x, int y, int n, bool interactive, int start, int end);
int panel_side(int x, int y, int n, bool interactive, bool second);
int panel_sector(int x, int y, int n, bool interactive);
