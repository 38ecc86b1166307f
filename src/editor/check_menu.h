// The map checker in the editor: the Check map menu and its report boxes (Esc shows the
// offending object and ends a check, any other key goes on), the texture fills it offers,
// the line each check ends with, and the questions before saving. Boxes draw over the
// screen; the editor redraws after.
#pragma once

#include <string>
#include <vector>

// How reports are made and what the last check showed.
struct CheckMenuState {
    bool counting = false;           // reports draw nothing, wait for no key and are answered
                                     //   as "go on" (benchmarks, fuzzing, tests)
    bool keep_log = false;           // each report's messages are appended to `log`
    std::vector<std::string> log;    // "m1" or "m1 | m2" per report, in order, when kept
    int reports = 0;                 // reports made since the state was last reset
    int shown_kind = 0;              // the object an Esc last showed (0 none) and its number
    int shown_number = -1;
    std::string last_summary;        // the line the last check ended with ("none" included)
};

extern CheckMenuState check_menu_state;

// The Check map menu at (x, y), a negative coordinate centring it (the title "Check map"
// is shown then); runs the chosen check, nothing when none is chosen.
void check_menu(int x, int y);

// "Checking objs, wait" in a small box in the middle of the screen.
void check_menu_wait_box();

// Shows m1 (and m2 unless null) over "Esc see object, other key continue" and reads one
// key; true for Esc. Any other key puts the wait box back over the report.
bool check_menu_report(const char* m1, const char* m2);

// The five object counts in a box; waits for one key.
void check_menu_counts();

// Reports what check_sectors finds, one box at a time, then how many it found.
void check_menu_sectors();

// The cross-reference repair; afterwards the editor's selection and highlight are dropped,
// since numbers may name other objects. Asks no questions; ends with what it removed.
void check_menu_xrefs();

// Reports each missing texture and offers the texture of the settings (midtex, uptex or
// lowtex): y fills it, n skips it, a fills it and every later one without asking, Esc
// shows the line and stops; each fill is a step of the undo history. Ends with how many
// were filled and skipped.
void check_menu_textures();

// The texture check's question: m1 and m2 over "y fill, n skip, a fill all, Esc stop";
// reads keys until one of the four comes (counting answers yes without a key).
enum CheckFillAnswer { CHECK_FILL_YES, CHECK_FILL_NO, CHECK_FILL_ALL, CHECK_FILL_STOP };
CheckFillAnswer check_menu_ask_fill(const char* m1, const char* m2);

// Reports what check_texture_names finds, one box at a time, then how many it found.
void check_menu_texture_names();

// Reports what check_level_features finds for the map's level, one box at a time.
void check_menu_level_features();

// The engine limits of the map as last saved (its lumps in the directory, nodes and all) in
// a box, the figures over its feature level's limits in red; waits for one key. A map never
// saved says it has nothing to measure. Each line goes to the log when it is kept.
void check_menu_limits();

// Reports what check_soundness finds, one box at a time, or that the map is sound.
void check_menu_soundness();

// True when saving may go on: the map has a player 1 start, or the user confirms the
// warning that it has none.
bool check_menu_player_start();
// Before saving: true when every side names a sector, else the answer to "Warning: N sides
// have no sector, Save?".
bool check_menu_side_sectors();
