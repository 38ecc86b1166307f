// The editor's commands: one key (typed, made from a mouse button, or chosen in a menu of the
// menu bar) carried out on the loop state.
#pragma once

#include "edit/selection.h"
#include "editor/state.h"
#include "platform/input.h"

// Carries out `key`; true when the editor is to quit (the map has been released then).
// Characters are matched by the low byte in lower case only, other keys by the high byte;
// keys without a command do nothing.
bool editor_dispatch(EditorState& state, KeyCode key);

// One row of the editor's key table: the keys that choose a command and how the help
// names them. The dispatch and the help screen read the same rows in the same order.
struct CommandKey {
    const char* chars;      // characters (the key's low byte, lower case) that choose it
    KeyCode scans[4];       // keys without a character, by scan code (high byte); 0 unused
    const char* keys;       // the keys as the help shows them
    const char* what;       // what the command does, for the help
    bool (*run)(EditorState& state, KeyCode key);   // true when the editor is to quit; null
                                                    //   for keys another loop takes
};
extern const CommandKey COMMAND_KEYS[];
extern const int COMMAND_KEY_COUNT;

// Whether `key` chooses the row (characters by the low byte; keys without a character by
// their scan code).
bool command_key_matches(const CommandKey& row, KeyCode key);

// Key codes the main loop makes from the mouse buttons, as the keyboard gives them.
constexpr KeyCode KEY_SELECT = KEY_CHAR_M;   // left button
constexpr KeyCode KEY_DRAG = KEY_CHAR_D;     // right button

// The operations the commands and the menu bar hand over to other parts of the editor.
// Each is called from one key and from the menu bar alike; the caller redraws afterwards.

// The misc operations menu (F8, Alt+I) at (x, y), (-1, -1) centred, on the current mode and
// selection.
void command_misc_menu(EditorState& state, int x, int y);
// The sector shapes menu (F9, Alt+O) at (x, y), placing the shape at the pointer's map point.
void command_shape_menu(EditorState& state, int x, int y);
// The map checks menu (F10, Alt+C) at (x, y).
void command_check_menu(EditorState& state, int x, int y);
// Before saving: true when the map may be saved as it is (the player-start question).
bool command_save_allowed();
// The edit menus (Enter) on `list`, objects of kind `mode`; `list` is never empty.
void command_edit_objects(int mode, SelectionList& list);
