// Undo and redo in the editor: the one place that records the editor's changes to the map
// as steps in the undo store (edit/undo_store.h), after every key or menu action and once
// for a whole drag; the undo and redo commands, and the names the Edit menu shows for them.
#pragma once

#include <string>

#include "editor/state.h"
#include "platform/input.h"

// A new history for the map as it stands (the state loaded, marked as saved), holding at
// most the setting undomem in megabytes; map_modified follows it from here on. Called at
// the start of each editing period and when another map is chosen.
void history_start();
// Forgets the history when the editor is left.
void history_end();

// Around one action of the main loop: before the menu bar and the dispatch see the key,
// and after the dispatch carried out `key` (0 when a menu-bar menu did the work itself).
// After the action the map is compared with the last recorded state and a step is
// recorded when it changed; while a drag goes on its changes make one step, which ends
// with the key that drops it. This recording point is the one writer of map_modified while
// the editor runs: it reads and clears map_data.changed, the operations' word that they
// changed the map, and sets map_modified from the history (from that word alone when no
// history is kept).
void history_before_action(const EditorState& st);
void history_after_action(EditorState& st, KeyCode key);

// For a command that makes several changes, each answered by the user on its own (the
// texture fills of the map check): what changed since the last step becomes a step named
// `label`. Does nothing when no history is kept.
void history_record_change(const char* label);

// The undo and redo commands (u, Ctrl+Z, Ctrl+Y, the Edit menu): the map, the edit mode and
// the selection as they were before (after) the step; any drag or band ends and the
// highlight is dropped. Nothing happens when there is no step.
void history_undo(EditorState& st);
void history_redo(EditorState& st);

// After a successful save and the reload: the map as read back is the saved state.
void history_saved();

// The Edit menu's rows: "Undo delete", "Redo rotate and scale", or "Undo" and "Redo" alone
// when there is nothing to undo or redo.
std::string history_undo_text();
std::string history_redo_text();
bool history_can_undo();
bool history_can_redo();
