// The two bars around the map view: the menu bar (rows 0-16) and the status line (rows
// 469-479).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Draws both bars; the last step of every full redraw.
void status_draw(int mode, int grid);
// The status line's words for the figures: mode, map, free memory in KiB (left out when
// there is no figure), scale and grid.
std::string status_line_text(int mode, int grid, std::optional<uint64_t> free_kib);
