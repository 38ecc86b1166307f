// The map checker: object counts, sector closure and heights, cross-references, missing
// textures and texture names the WADs do not hold, each run from the Check map menu, and
// the player-start test before saving.
//
// A check that finds a problem shows it in a report box and waits for a key: Esc shows the
// offending object and ends the check, any other key lets it go on. Reports are modal and
// draw over the screen; the editor redraws afterwards.
#pragma once

#include <string>
#include <vector>

struct CheckState {
    bool counting = false;           // reports draw nothing, wait for no key and are answered
                                     //   as "go on" (benchmarks, whole-map tests)
    bool keep_log = false;           // each report's messages are appended to `log`
    std::vector<std::string> log;    // "m1" or "m1 | m2" per report, in order, when kept
    int reports = 0;                 // reports made since the state was last reset
    int shown_kind = 0;              // the object an Esc last showed (0 none) and its number
    int shown_number = -1;
};

extern CheckState check_state;

// The Check map menu at (x, y), a negative coordinate centring it (the title "Check map"
// is shown then); runs the chosen check, nothing when none is chosen.
void check_menu(int x, int y);

// "Checking objs, wait" in a small box in the middle of the screen.
void check_wait_box();

// Shows m1 (and m2 unless null) over "Esc see object, other key continue" and reads one
// key; true for Esc. Any other key puts the wait box back over the report.
bool check_report(const char* m1, const char* m2);

// The five object counts in a box; waits for one key.
void check_counts();

// Open ends of every sector's border, sectors whose ceiling is below the floor, lines
// without a first side.
void check_sectors();

// Removes lines that repeat a lower-numbered line's two vertexes and lines of zero length
// (with the vertexes they leave alone), sets the two-sided flag exactly on lines with a
// second side, and removes every vertex no line uses. Asks no questions. Afterwards the
// editor's selection and highlight are dropped, since numbers may name other objects.
void check_xrefs();

// Missing middle textures of one-sided lines and missing upper or lower textures where
// two sectors meet at different heights (at most one of these per line); each report
// offers the texture of the settings and writes it when the answer is not Esc.
void check_textures();

// Sector flats that are not in the flat list, side textures not in the texture list.
void check_texture_names();

// True when saving may go on: the map has a player 1 start, or the user confirms the
// warning that it has none.
bool check_player_start();
// Before saving: true when every side names a sector, else the answer to "Warning: N sides
// have no sector, Save?".
bool check_side_sectors();
