// The line branch of the edit menus, for edit_menus.cpp.
#pragma once

#include <vector>

// The line menus over `lines` (existing line numbers, first object first; not empty).
void edit_lines(int x, int y, const std::vector<int>& lines);
