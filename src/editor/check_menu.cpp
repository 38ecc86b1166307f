// The Check map menu, the report boxes that show what the checks find, and the questions
// the checker asks before saving.
#include "editor/check_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "check/checks.h"
#include "check/level_check.h"
#include "check/soundness.h"
#include "map/map_data.h"
#include "editor/editor.h"
#include "editor/undo_history.h"
#include "editor/view.h"
#include "map/engine_limits.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "shell/settings.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/primitives.h"

// Runs the map checks from a menu and shows their results in boxes. A chosen check takes its
// findings from the check functions, hands them one by one to the report box, and ends either at
// the object Esc picks or with a summary line. The shared check_menu_state steers this: counting
// leaves out the drawing and key reads, and keep_log collects the messages. The texture check
// works differently, searching gap by gap and changing the map between searches. The last two
// functions ask before saving and return true when saving may go on.
CheckMenuState check_menu_state;

namespace {

void show_object(int kind, int number) {
    // Nothing here resets these two fields, so after a check that ends in a summary they still
    // name the object of an earlier Esc.
    check_menu_state.shown_kind = kind;
    check_menu_state.shown_number = number;
    view_centre_on_object(kind, number);
}

// The line every check ends with, "none" included: a clean map must not look like a
// check that never ran. Counting makes no box and waits for no key.
void summary(const std::string& text) {
    CheckMenuState& st = check_menu_state;
    // Stored before the counting test, so a run without boxes can still read how the check ended.
    st.last_summary = text;
    if (!st.counting) {
        dialog_confirm(false, text.c_str());
    }
}

// With "Sectors" and a count of 0 this gives "Sectors: none found"; with 1 and "problem found" it
// gives "Sectors: 1 problem found". The caller picks singular or plural.
std::string found_text(const char* check, int count, const char* what) {
    if (count == 0) {
        return std::string(check) + ": none found";
    }
    return std::string(check) + ": " + std::to_string(count) + " " + what;
}

// Reports the findings in order until the user chooses to see one with Esc; a finding
// that no object stands for shows nothing.
void report_findings(const char* check, const std::vector<CheckFinding>& found) {
    // While counting, check_menu_report returns false each time, so the loop runs through the
    // whole list and reaches the summary.
    for (const CheckFinding& f : found) {
        if (check_menu_report(f.message.c_str(), nullptr)) {
            if (f.kind != 0) {
                show_object(f.kind, f.number);
            }
            // Esc ends the check even for a finding of kind 0. The summary is skipped, so
            // last_summary keeps the line of an earlier check.
            return;
        }
    }
    summary(found_text(check, static_cast<int>(found.size()),
                       found.size() == 1 ? "problem found" : "problems found"));
}

// Returns a reference into settings, not a copy. CHECK_MIDDLE leaves the switch and shares the
// final return, which also covers any value outside the enum.
const std::string& fill_setting(CheckWall wall) {
    switch (wall) {
        case CHECK_UPPER:
            return settings.uptex;
        case CHECK_LOWER:
            return settings.lowtex;
        case CHECK_MIDDLE:
            break;
    }
    return settings.midtex;
}

}  // namespace

void check_menu(int x, int y) {
    const char* title = x < 0 || y < 0 ? "Check map" : nullptr;
    switch (menu_pick(x, y, title, "Number of objs", "Sectors", "Xreferences",
                      "missing textures", "texture names", "level features",
                      "engine limits", "soundness")) {
        // The case numbers follow the order of the items passed to menu_pick, so an item inserted
        // there shifts every case after it.
        case 1:
            check_menu_counts();
            break;
        case 2:
            check_menu_sectors();
            break;
        case 3:
            check_menu_xrefs();
            break;
        case 4:
            check_menu_textures();
            break;
        case 5:
            check_menu_texture_names();
            break;
        case 6:
            check_menu_level_features();
            break;
        case 7:
            check_menu_limits();
            break;
        case 8:
            check_menu_soundness();
            break;
        default:
            break;
    }
}

void check_menu_wait_box() {
    if (check_menu_state.counting) {
        return;
    }
    ui_raised_box(234, 225, 434, 243);
    ui_printf(244, 230, "Checking objs, wait");
}

bool check_menu_report(const char* m1, const char* m2) {
    CheckMenuState& st = check_menu_state;
    // Counting and logging come before the early return, so a run without boxes still yields the
    // number of reports and their text.
    ++st.reports;
    if (st.keep_log) {
        st.log.push_back(m2 != nullptr ? std::string(m1) + " | " + m2 : std::string(m1));
    }
    if (st.counting) {
        return false;
    }
    // Widths are reckoned at 8 pixels a character, and the minimum of 40 leaves room for the 34
    // characters of the key line.
    int w = std::max(40, static_cast<int>(std::strlen(m1)));
    if (m2 != nullptr) {
        w = std::max(w, static_cast<int>(std::strlen(m2)));
    }
    // Keeps the box centred on x = 320 for any width: with w = 40 it runs from 149 to 491.
    int left = 309 - 4 * w;
    int top = m2 != nullptr ? 240 - 36 : 240 - 31;
    ui_raised_box(left, top, left + 8 * w + 22, top + (m2 != nullptr ? 73 : 63));
    setcolor(15);
    ui_printf(left + 10, top + 18, "%s", m1);
    if (m2 != nullptr) {
        ui_printf(left + 10, top + 28, "%s", m2);
    }
    setcolor(14);
    ui_printf(left + 10, top + 48, "Esc see object, other key continue");
    // Only the low byte of the key is compared; 27 is Esc. Esc returns without the wait box
    // because the caller stops there.
    if ((key_read() & 0xFF) == 27) {
        return true;
    }
    check_menu_wait_box();
    return false;
}

void check_menu_counts() {
    // Leaves before anything is counted, so this box adds neither to reports nor to the log.
    if (check_menu_state.counting) {
        return;
    }
    CheckCounts n = check_counts();
    ui_raised_box(195, 195, 430, 280);
    ui_printf(215, 215, "Things:  %15d", n.things);
    ui_printf(-1, -1, "Vertices:%15d", n.vertexes);
    ui_printf(-1, -1, "Lines:%18d", n.lines);
    ui_printf(-1, -1, "Sides:%18d", n.sides);
    ui_printf(-1, -1, "Sectors: %15d", n.sectors);
    key_read();
}

void check_menu_sectors() {
    check_menu_wait_box();
    report_findings("Sectors", check_sectors());
}

void check_menu_xrefs() {
    // The sizes are taken before the repair because the removals are worked out as before minus
    // after: 120 lines, then 117, reports 3 lines removed.
    const int lines = map_line_count();
    const int vertexes = map_vertex_count();
    check_xrefs();
    editor_forget_numbers();
    const int lines_gone = lines - map_line_count();
    const int vertexes_gone = vertexes - map_vertex_count();
    if (lines_gone == 0 && vertexes_gone == 0) {
        summary("Xreferences: none found");
    } else {
        summary("Xreferences: " + std::to_string(lines_gone) + " lines, " +
                std::to_string(vertexes_gone) + " vertexes removed");
    }
}

void check_menu_textures() {
    check_menu_wait_box();
    bool fill_all = false;
    int filled = 0;
    int skipped = 0;
    // A negative line ends the search. Going on from the next line also gets past a skipped gap,
    // which is still in the map and would otherwise be offered again without end.
    for (TextureGap gap = check_texture_gap(0); gap.line >= 0;
         gap = check_texture_gap(gap.line + 1)) {
        const std::string& setting = fill_setting(gap.wall);
        // Yes is the standing answer, used unasked once fill_all is set.
        CheckFillAnswer answer = CHECK_FILL_YES;
        if (!fill_all) {
            char m2[32];   // "Use texture " and a name of at most 8 characters
            // The name is cut at 8 characters, so the text needs at most 22 bytes with its
            // terminator.
            std::snprintf(m2, sizeof m2, "Use texture %.8s?", setting.c_str());
            answer = check_menu_ask_fill(check_texture_gap_text(gap).c_str(), m2);
        }
        if (answer == CHECK_FILL_STOP) {
            show_object(OBJ_LINE, gap.line);
            // Fills made before the stop stay in the map, and no summary is given.
            return;
        }
        if (answer == CHECK_FILL_NO) {
            ++skipped;
            continue;
        }
        // Once set, fill_all stays set. The "fill all" answer also falls through to fill the
        // present gap.
        fill_all = fill_all || answer == CHECK_FILL_ALL;
        check_texture_fill(gap, setting);
        ++filled;
        // Each fill was answered on its own, so each can be undone on its own.
        history_record_change("texture fill");
    }
    // "None found" needs both counts at zero: three gaps all skipped end as "0 filled, 3 skipped".
    if (filled == 0 && skipped == 0) {
        summary("Missing textures: none found");
    } else {
        summary("Missing textures: " + std::to_string(filled) + " filled, " +
                std::to_string(skipped) + " skipped");
    }
}

// Unlike in check_menu_report, m2 must not be null: it is appended to the log text and measured
// without a test.
CheckFillAnswer check_menu_ask_fill(const char* m1, const char* m2) {
    CheckMenuState& st = check_menu_state;
    ++st.reports;
    if (st.keep_log) {
        st.log.push_back(std::string(m1) + " | " + m2);
    }
    if (st.counting) {
        // Yes makes the texture check really fill the gap, so a counting run changes the map.
        return CHECK_FILL_YES;
    }
    const char* keys = "y fill, n skip, a fill all, Esc stop";
    int w = std::max({40, static_cast<int>(std::strlen(m1)), static_cast<int>(std::strlen(m2))});
    int left = 309 - 4 * w;
    int top = 240 - 36;
    ui_raised_box(left, top, left + 8 * w + 22, top + 73);
    setcolor(15);
    ui_printf(left + 10, top + 18, "%s", m1);
    ui_printf(left + 10, top + 28, "%s", m2);
    setcolor(14);
    ui_printf(left + 10, top + 48, "%s", keys);
    // Only the four answers count: a fill must never come from a key meant for something
    // else, and a key that does nothing cannot start a drawing behind the box either.
    for (;;) {
        // The letters count in lower case only; 'Y' is ignored and the loop reads on.
        switch (key_read() & 0xFF) {
            case 'y':
                check_menu_wait_box();
                return CHECK_FILL_YES;
            case 'n':
                check_menu_wait_box();
                return CHECK_FILL_NO;
            case 'a':
                check_menu_wait_box();
                return CHECK_FILL_ALL;
            case 27:
                return CHECK_FILL_STOP;
            default:
                break;
        }
    }
}

void check_menu_texture_names() {
    report_findings("Texture names", check_texture_names());
}

void check_menu_level_features() {
    check_menu_wait_box();
    report_findings("Feature level", check_level_features(map_data.feature_level));
}

void check_menu_limits() {
    CheckMenuState& st = check_menu_state;
    // Both vectors run in step: over[i] sets the colour of lines[i], so every line added needs its
    // flag.
    std::vector<std::string> lines;
    std::vector<bool> over;
    if (map_data.marker == nullptr) {
        lines.push_back("The map has not been saved: there are no lumps to measure");
        over.push_back(false);
    } else {
        // Measures the saved lumps, not the arrays being edited; map_modified changes only the
        // wording of the heading.
        const LimitsReport r = limits_of_marker(map_data.marker, map_data.feature_level);
        lines.push_back(r.map + (map_data.map_modified ? " as last saved (changed since)"
                                                       : " as saved") +
                        ", level " + feature_level_name(r.level));
        over.push_back(false);
        for (const std::string& line : limits_lines(r)) {
            lines.push_back(line);
        }
        // The flags rely on limits_lines giving the node line first, then one line per entry of
        // r.counts in the same order.
        over.push_back(!nodes_playable(r.nodes, r.level));
        for (const LimitCount& c : r.counts) {
            over.push_back(c.over_level);
        }
    }
    if (st.keep_log) {
        st.log.insert(st.log.end(), lines.begin(), lines.end());
    }
    if (st.counting) {
        return;
    }
    // Rows are 10 pixels high and the box stays centred on y = 240: 12 lines give a box from 160
    // to 320.
    const int top = 240 - 5 * static_cast<int>(lines.size()) - 20;
    ui_raised_box(20, top, 620, top + 10 * static_cast<int>(lines.size()) + 40);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // What the chosen level's engine refuses is red.
        setcolor(over[i] ? 4 : 0);
        ui_printf(36, top + 14 + 10 * static_cast<int>(i), "%s", lines[i].c_str());
    }
    setcolor(0);
    key_read();
}

void check_menu_soundness() {
    check_menu_wait_box();
    std::vector<CheckFinding> found = check_soundness();
    if (found.empty()) {
        // The answer is ignored, as there is no object to show. This path bypasses summary, so
        // last_summary is left as it was.
        check_menu_report("The map is sound", nullptr);   // said, so that silence is no doubt
        return;
    }
    report_findings("Soundness", found);
}

bool check_menu_player_start() {
    // The question comes up only when the start is missing, and it is asked even while counting is
    // set.
    return check_has_player_start() || dialog_confirm(true, "Warning: no player 1, Save?");
}

bool check_menu_side_sectors() {
    int missing = check_sides_without_sector();
    if (missing == 0) {
        return true;
    }
    // No game can play a side without a sector: the user decides knowingly.
    const std::string question = "Warning: " + std::to_string(missing) +
                                 (missing == 1 ? " side has" : " sides have") +
                                 " no sector, Save?";
    return dialog_confirm(true, question.c_str());
}
