// The clipboard in the editor: Ctrl+C and Ctrl+X write the selection to the clipboard file,
// Ctrl+V reads it and lets the piece follow the pointer until a click drops it.
#pragma once

#include <string>

#include "edit/selection.h"
#include "editor/state.h"
#include "map/map_data.h"

// $XDG_STATE_HOME/plotwerk/clipboard.wad (~/.local/state without it); "" when neither
// XDG_STATE_HOME nor HOME gives a folder.
std::string paste_clipboard_path();

// Copies the selection (or the highlighted object alone) to the clipboard file; with `cut`
// the objects are deleted afterwards. A failed write is shown and deletes nothing.
void paste_copy(EditorState& state, bool cut);

// Ctrl+V: the clipboard's piece follows the pointer, snapped to the grid; a left click,
// "m" or Enter drops it, Esc or the right button cancels, "k" switches between renumbering
// the piece's tags to free ones (the default) and keeping them. A damaged or missing
// clipboard is shown in a message box.
void paste_command(EditorState& state);

// The same for a piece read by the caller (a prefab); `title` names it on the status line.
void paste_piece(EditorState& state, const MapData& piece, const std::string& title);
