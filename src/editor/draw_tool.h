// Drawing lines and sectors with the pointer: the modal loop Space opens in any mode. Each
// left click or Space adds the snapped point, Backspace takes the last one back; Enter, a
// right click, a click on the first point, or a second point on the map's lines (the drawing
// left them and came back: an area is closed) ends it and applies it; Esc drops it. The
// zoom and paging keys work meanwhile, and the pointer at a screen edge scrolls the map.
#pragma once

#include "editor/state.h"

// Runs one drawing from the pointer's position and applies it to the map (a refusal is
// shown in a box one key closes). Leaves a full redraw due; the mode stays.
void draw_tool_run(EditorState& st);
