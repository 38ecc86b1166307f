// The two bars around the map view: the menu bar (rows 0-16) and the status line (rows
// 469-479).
#pragma once

// Draws both bars; the last step of every full redraw.
void status_draw(int mode, int grid);
