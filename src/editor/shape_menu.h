// The Insert Sectors menu (F9, Alt+O): the shape, its sizes asked in two-number dialogs,
// and a box for a refusal. The shapes themselves are edit/shapes.h.
#pragma once

// Finds the sector around (cx, cy), shows the Insert Sectors menu with its top left at
// (x, y) (negative: centred, with the title "Insert Sectors"), asks for the sizes and
// builds the chosen shape with the settings' look. Cancelling a menu or a dialog leaves the
// map unchanged; a refusal is shown in a box that one key closes.
void shape_menu(int x, int y, int cx, int cy);
