// The view kept for each map across editing periods and runs: position, scale, mode and
// grid in $XDG_STATE_HOME/plotwerk/views (or ~/.local/state/plotwerk/views), one line per
// map of a file.
#pragma once

#include <string>

#include "editor/state.h"

// The views file's path; empty when neither XDG_STATE_HOME (absolute) nor HOME is set.
std::string view_memory_path();
// Gives `state` the view kept for the map being edited (the same map of the same file),
// when one is kept and reads as a view; otherwise leaves it as it is.
void view_memory_restore(EditorState& state);
// Keeps the view of `state` for the map being edited, replacing the file whole or not at
// all; a map created new (no file yet) keeps nothing. A failure only loses the view.
void view_memory_store(const EditorState& state);
