// Prefabs: pieces of map kept under a name in the prefab folder, saved from the selection
// and pasted from a list as Ctrl+V pastes the clipboard.
#pragma once

#include <string>
#include <vector>

#include "editor/state.h"

// The setting prefabs when given, else $XDG_DATA_HOME/plotwerk/prefabs (~/.local/share
// without it); "" when none of them gives a folder.
std::string prefab_folder();
// The prefab names in the folder (its NAME.wad files, NAME in upper case, at most 8
// characters), sorted by bytes; empty when there is no folder.
std::vector<std::string> prefab_names();

// Ctrl+B: asks for a name and saves the selection (or the highlighted object) as that
// prefab, asking before it replaces one.
void prefab_save_command(EditorState& state);
// Ctrl+P: the list of prefabs (type to filter, Enter to choose); the chosen one follows the
// pointer as a paste does. A damaged prefab is shown in a message box.
void prefab_paste_command(EditorState& state);
