// The menu bar's pull-down menus and the help screen.
#include "editor/menubar.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "editor/commands.h"
#include "editor/level_menu.h"
#include "editor/undo_history.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "ui/menu.h"
#include "ui/primitives.h"

namespace {

// The check mark of the PC character set, put before the current mode's entry.
constexpr char CHECK_MARK = static_cast<char>(0xFB);

// Where each menu opens: below its title.
constexpr int MENU_TOP = 19;

KeyCode modes_menu(int mode) {
    char things[] = "  Things    T";
    char lines[] = "  Lines     L";
    char vertexes[] = "  Vertexes  V";
    char sectors[] = "  Sectors   S";
    char* current = mode == OBJ_LINE     ? lines
                    : mode == OBJ_VERTEX ? vertexes
                    : mode == OBJ_SECTOR ? sectors
                                         : things;
    current[0] = CHECK_MARK;
    return menu_pick_keyed(114, MENU_TOP,
                           {{things, KEY_CHAR_T, 'T'},
                            {lines, KEY_CHAR_L, 'L'},
                            {vertexes, KEY_CHAR_V, 'V'},
                            {sectors, KEY_CHAR_S, 'S'}});
}

// The Edit menu. Its undo and redo rows name the step they take back or carry out again,
// and are grey when there is none.
KeyCode edit_menu() {
    std::string undo = history_undo_text();
    std::string redo = history_redo_text();
    std::size_t width = std::max<std::size_t>(std::max(undo.size(), redo.size()) + 3, 13);
    undo.resize(width - 1, ' ');
    undo += "U";
    redo.resize(width - 2, ' ');
    redo += "^Y";
    return menu_pick_keyed(66, MENU_TOP,
                           {{"Copy        O", KEY_CHAR_O, 'C'},
                            {"Insert    Ins", KEY_INS, 'I'},
                            {"Delete    Del", KEY_DEL, 'D'},
                            {"Search      R", KEY_CHAR_R, 'S'},
                            {"Choose map  E", KEY_CHAR_E, 'M'},
                            {undo.c_str(), KEY_CTRL_Z, 'U', history_can_undo()},
                            {redo.c_str(), KEY_CTRL_Y, 'R', history_can_redo()},
                            {"Clip copy  ^C", KEY_CTRL_C, 'L'},
                            {"Cut        ^X", KEY_CTRL_X, 'T'},
                            {"Paste      ^V", KEY_CTRL_V, 'P'},
                            {"Find       ^F", KEY_CTRL_F, 'F'},
                            {"Replace    ^R", KEY_CTRL_R, 'E'},
                            {"As prefab  ^B", KEY_CTRL_B, 'A'},
                            {"Prefabs    ^P", KEY_CTRL_P, 'B'}});
}

}  // namespace

KeyCode menubar_run(EditorState& st, KeyCode alt_key) {
    // A letter that comes with Alt held is the same title as its Alt code.
    switch (static_cast<KeyCode>(alt_key & 0xFF00)) {
    case KEY_ALT_F: {
        // The Level row has no key of its own: its menu runs from here.
        constexpr KeyCode LEVEL_ROW = 0xFFFF;
        const KeyCode key = menu_pick_keyed(18, MENU_TOP,
                                            {{"Save  F2", KEY_F2, 'S'},
                                             {"Quit  Esc", KEY_ESC, 'Q'},
                                             {"Play  P", KEY_CHAR_P, 'P'},
                                             {"Level", LEVEL_ROW, 'L'}});
        if (key != LEVEL_ROW) {
            return key;
        }
        level_menu(18, MENU_TOP);
        st.redraw = true;
        return 0;
    }
    case KEY_ALT_E:
        return edit_menu();
    case KEY_ALT_M:
        return modes_menu(st.mode);
    case KEY_ALT_I:
        command_misc_menu(st, 178, MENU_TOP);
        return 0;
    case KEY_ALT_O:
        command_shape_menu(st, 220, MENU_TOP);
        return 0;
    case KEY_ALT_C:
        command_check_menu(st, 282, MENU_TOP);
        return 0;
    case KEY_ALT_S:
        // No title of its own: the bar has no room left beside the map's level.
        return menu_pick_keyed(340, MENU_TOP,
                               {{"Find      ^F", KEY_CTRL_F, 'F'},
                                {"Replace   ^R", KEY_CTRL_R, 'R'},
                                {"Next       N", KEY_CHAR_N, 'N'},
                                {"Previous  sN", KEY_SHIFT_N, 'P'}});
    case KEY_ALT_H:
        return menu_pick_keyed(340, MENU_TOP, {{"Keys F1", KEY_F1, 'C'}});
    default:
        return 0;
    }
}

namespace {

// The help screen's layout: a column of 13 characters for the keys, one row of 10 pixels
// per row of the key table, in two columns side by side when one would not fit between the
// bars; the box centred.
constexpr int HELP_KEY_COLUMN = 13;

struct HelpLayout {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int rows = 0;          // rows per column
    int column_width = 0;  // pixels
};

HelpLayout help_layout() {
    int widest = 0;
    for (int i = 0; i < COMMAND_KEY_COUNT; ++i) {
        widest = std::max(widest, static_cast<int>(std::strlen(COMMAND_KEYS[i].what)));
    }
    HelpLayout h;
    const int room = (GFX_HEIGHT - 2 * 17 - 18) / 10;
    const int columns = COMMAND_KEY_COUNT > room ? 2 : 1;
    h.rows = (COMMAND_KEY_COUNT + columns - 1) / columns;
    h.column_width = 8 * (HELP_KEY_COLUMN + widest) + 10;
    h.width = columns * h.column_width + 10;
    h.height = 18 + 10 * h.rows;
    h.left = (GFX_WIDTH - h.width) / 2;
    h.top = std::max(17, (GFX_HEIGHT - h.height) / 2);
    return h;
}

}  // namespace

void help_row_place(int row, int* x, int* y) {
    const HelpLayout h = help_layout();
    *x = h.left + 10 + (row / h.rows) * h.column_width;
    *y = h.top + 10 + 10 * (row % h.rows);
}

void help_show() {
    const HelpLayout h = help_layout();
    ui_raised_box(h.left, h.top, h.left + h.width, h.top + h.height);
    // The box leaves the colour black for the text.
    for (int i = 0; i < COMMAND_KEY_COUNT; ++i) {
        int x = 0;
        int y = 0;
        help_row_place(i, &x, &y);
        ui_printf(x, y, "%-*s%s", HELP_KEY_COLUMN, COMMAND_KEYS[i].keys, COMMAND_KEYS[i].what);
    }
    key_read();
}
