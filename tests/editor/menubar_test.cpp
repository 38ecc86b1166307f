// The frame around the map view: the menu bar's click zones and menus, the keys they give
// back to the dispatch, the check mark on the current mode, the help screen, and the
// status line's mode, map name and scale fraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/menubar.h"
#include "editor/state.h"
#include "editor/status.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "map/map_id.h"
#include "platform/memory.h"
#include "support/editor_script.h"
#include "support/map_builder.h"
#include "support/script_input.h"
#include "support/wad_fixture.h"
#include "ui/screen_probe.h"

namespace {

// Runs the editor on a small room under `script`; true when it quit by itself, false when
// the script ran dry first (the screen then shows whatever was waiting for input).
bool run_editor(const std::string& script) {
    map_builder_reset();
    build_square(0, 0, 128);
    return editor_run_script(script);
}

TEST(MenuBar, LeftClickOpensTheTitleUnderThePointer) {
    struct Case {
        int x;              // pointer x of the click on the bar
        int label_x;        // where the menu's first entry stands
        const char* label;  // that entry, shown as the current one
    };
    for (Case c : {Case{0, 28, "Save  F2"}, Case{59, 28, "Save  F2"}, Case{60, 76, "Copy        O"},
                   Case{107, 76, "Copy        O"}, Case{108, 124, "\xFB Things    T"},
                   Case{348, 350, "Keys F1"}, Case{639, 350, "Keys F1"}}) {
        // The menu opens and waits for input the script no longer has.
        EXPECT_FALSE(run_editor("mouse " + std::to_string(c.x) + " 5 1\n"));
        Screen s = screen_copy();
        EXPECT_TRUE(text_at(s, c.label_x, 27, c.label, 15)) << c.x;
    }
    // Misc, Objects and Check open no keyed menu: no File, Edit or Help entry appears.
    for (int x : {172, 228, 276, 347}) {
        EXPECT_FALSE(run_editor("mouse " + std::to_string(x) + " 5 1\nmouse " +
                                std::to_string(x) + " 5 0\nwait 4\n"));
        Screen s = screen_copy();
        EXPECT_FALSE(text_at(s, 28, 27, "Save  F2", 15)) << x;
        EXPECT_FALSE(text_at(s, 76, 27, "Copy        O", 15)) << x;
        EXPECT_FALSE(text_at(s, 350, 27, "Keys F1", 15)) << x;
    }
}

TEST(MenuBar, ClickThenKeysOrPressDragAndRelease) {
    // A click released before the menu looked leaves it open for the keyboard: File, Quit.
    EXPECT_TRUE(run_editor("mouse 30 5 1\nmouse 30 5 0\nkey Down\nkey Enter\n"));
    // Held from the bar down to Quit's row and released there.
    EXPECT_TRUE(run_editor("mouse 30 5 1\nmouse 30 6 1\nmouse 40 38 1\nmouse 40 38 0\n"));
    // Released over the bar: nothing is chosen and the editor goes on.
    EXPECT_FALSE(run_editor("mouse 30 5 1\nmouse 30 6 1\nmouse 30 6 0\nkey l\n"));
    EXPECT_EQ(editor_state.mode, OBJ_LINE);
}

TEST(MenuBar, ChosenEntriesAreCarriedOutAsTyped) {
    // Modes by its hot letter; Edit's Choose map is not needed here.
    EXPECT_FALSE(run_editor("key Alt+M\nkey l\n"));
    EXPECT_EQ(editor_state.mode, OBJ_LINE);
    EXPECT_FALSE(run_editor("key Alt+M\nkey Down Down Enter\n"));
    EXPECT_EQ(editor_state.mode, OBJ_VERTEX);
    // Edit, Insert: a new thing at the pointer.
    EXPECT_FALSE(run_editor("key Alt+E\nkey i\n"));
    EXPECT_EQ(map_data.things.size(), 1u);
    // File, Quit on an unchanged map leaves at once.
    EXPECT_TRUE(run_editor("key Alt+F\nkey q\n"));
    // A menu left with Esc does nothing, and the editor goes on.
    EXPECT_FALSE(run_editor("key Alt+F\nkey Esc\nkey t\n"));
    EXPECT_FALSE(run_editor("key Alt+X\nkey l\n"));
    EXPECT_EQ(editor_state.mode, OBJ_LINE) << "an Alt key of no title opens nothing";
}

TEST(MenuBar, ModesMenuMarksTheCurrentMode) {
    EXPECT_FALSE(run_editor("key s\nkey Alt+M\n"));
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 124, 27, "  Things    T", 15));
    EXPECT_TRUE(text_at(s, 124, 37, "  Lines     L", 0));
    EXPECT_TRUE(text_at(s, 124, 47, "  Vertexes  V", 0));
    EXPECT_TRUE(text_at(s, 124, 57, "\xFB Sectors   S", 0));
}

struct HelpSpot {
    int x = 0;
    int y = 0;
};
HelpSpot help_row(int i) {
    HelpSpot at;
    help_row_place(i, &at.x, &at.y);
    return at;
}

std::string help_text(int i) {
    std::string keys = COMMAND_KEYS[i].keys;
    keys.resize(std::max<std::size_t>(keys.size(), 13), ' ');
    return keys + COMMAND_KEYS[i].what;
}

TEST(HelpScreen, ShownByF1AndByTheHelpMenuWithEveryRowOfTheKeyTable) {
    for (const char* keys : {"key F1\n", "key Alt+H\nkey c\n", "key Alt+H\nkey 1\n"}) {
        // The help screen waits for a key the script does not have.
        EXPECT_FALSE(run_editor(keys));
        Screen s = screen_copy();
        for (int i = 0; i < COMMAND_KEY_COUNT; ++i) {
            HelpSpot at = help_row(i);
            EXPECT_TRUE(text_at(s, at.x, at.y, help_text(i), 0)) << keys << help_text(i);
        }
    }
    // Any key leaves it, and the editor redraws.
    EXPECT_FALSE(run_editor("key F1\nkey Space\nwait 4\n"));
    EXPECT_FALSE(text_at(screen_copy(), help_row(0).x, help_row(0).y, help_text(0), 0));
}

TEST(HelpScreen, TheKeyTableNamesEveryKeyInLowerCaseAndTheKeysItNamesDispatch) {
    // The keys the editor takes, each in some row; the characters in lower case, as the
    // dispatch matches them.
    struct Key {
        KeyCode code;
        const char* shown;
    };
    for (Key k : {Key{KEY_CHAR_T, "t"}, Key{KEY_CHAR_L, "l"}, Key{KEY_CHAR_V, "v"},
                  Key{KEY_CHAR_S, "s"}, Key{KEY_F8, "F8"}, Key{KEY_PGUP, "PgUp PgDn"},
                  Key{KEY_HOME, "Home End"}, Key{KEY_CTRL_Z, "u, ^Z"}, Key{KEY_CTRL_Y, "^Y"},
                  Key{KEY_SPACE, "Space"}, Key{KEY_ESC, "Esc"}, Key{KEY_EQUALS, "- = 1-9 0"}}) {
        int row = -1;
        for (int i = 0; i < COMMAND_KEY_COUNT && row < 0; ++i) {
            if (COMMAND_KEYS[i].run != nullptr && command_key_matches(COMMAND_KEYS[i], k.code)) {
                row = i;
            }
        }
        ASSERT_GE(row, 0) << k.shown;
        EXPECT_STREQ(COMMAND_KEYS[row].keys, k.shown);
    }
    // "+" is not bound, and the rows fit on the screen between the bars.
    for (int i = 0; i < COMMAND_KEY_COUNT; ++i) {
        EXPECT_EQ(std::string(COMMAND_KEYS[i].keys).find('+'), std::string::npos) << i;
        HelpSpot at = help_row(i);
        EXPECT_GE(at.y, 17) << i;
        EXPECT_LE(at.y + 8, 468) << i;
        EXPECT_LE(at.x + 8 * static_cast<int>(help_text(i).size()), GFX_WIDTH) << i;
    }
    // The drawing tool's Esc is told of too.
    bool drawing_esc = false;
    for (int i = 0; i < COMMAND_KEY_COUNT; ++i) {
        drawing_esc = drawing_esc || std::string(COMMAND_KEYS[i].what) == "Stop drawing";
    }
    EXPECT_TRUE(drawing_esc);
}

// Finds `text` in colour 0 on the status line's text row, at any character column.
bool status_shows(const Screen& s, const std::string& text) {
    for (int x = 20; x + 8 * static_cast<int>(text.size()) <= GFX_WIDTH; x += 8) {
        if (text_at(s, x, 472, text, 0)) {
            return true;
        }
    }
    return false;
}

TEST(StatusLine, ModeMapScaleAndGrid) {
    ScriptedInput in("wait 1\n");   // keeps the screen in memory
    MapIdState saved = map_id;
    map_id = MapIdState{1, 2, 4};
    struct Case {
        float scale;
        const char* fraction;
    };
    for (Case c : {Case{0.125f, "Scale: 1/8"}, Case{1.0f, "Scale: 1/1"}, Case{4.0f, "Scale: 4/1"},
                   Case{0.1f, "Scale: 1/10"}, Case{2.0f, "Scale: 2/1"},
                   Case{1.0f / 167, "Scale: 1/167"}}) {
        gfx_open();
        editor_state = {};
        editor_state.view.scale = c.scale;
        status_draw(OBJ_LINE, 64);
        Screen s = screen_copy();
        EXPECT_TRUE(text_at(s, 20, 472, "Mode Lines on E2M4     Free mem: ", 0)) << c.fraction;
        EXPECT_TRUE(status_shows(s, std::string(c.fraction) + "     Grid: 64")) << c.fraction;
        EXPECT_TRUE(text_at(s, 20, 4, "File  Edit  Modes  Misc  Objects  Check  Help", 15));
    }
    // The underline row, 2 pixels below the titles, marks each title's hot letter: F, E, M,
    // the i of Misc, O, C, H, and no other letter.
    gfx_open();
    status_draw(OBJ_THING, 0);
    Screen s = screen_copy();
    auto underlined = [&s](int column) {
        return colour_count(s, 20 + 8 * column, 12, 27 + 8 * column, 13, 15) > 0;
    };
    for (int column : {0, 6, 12, 20, 25, 34, 41}) {
        EXPECT_TRUE(underlined(column)) << column;
    }
    for (int column : {1, 7, 13, 19, 26, 35, 42}) {
        EXPECT_FALSE(underlined(column)) << column;
    }
    // A new map of the other scheme is named all the same.
    map_id = MapIdState{0, 0, 7};
    gfx_open();
    status_draw(OBJ_THING, 0);
    EXPECT_TRUE(text_at(screen_copy(), 20, 472, "Mode Things on MAP07     Free mem: ", 0));
    map_id = saved;
}

// MemAvailable in KiB as this machine's kernel reports it right now, read here on its own;
// 0 when it says nothing.
uint64_t kernel_free_kib() {
    std::ifstream meminfo("/proc/meminfo");
    std::string word;
    uint64_t figure = 0;
    while (meminfo >> word) {
        if (word == "MemAvailable:") {
            meminfo >> figure;
            break;
        }
    }
    return figure;
}

TEST(StatusLine, FreeMemoryIsTheKernelsFigureInKib) {
    uint64_t kernel = kernel_free_kib();
    ASSERT_GT(kernel, 0u);
    ScriptedInput in("wait 1\n");
    gfx_open();
    editor_state = {};
    std::optional<uint64_t> shown = platform_free_memory_kib();
    ASSERT_TRUE(shown.has_value());
    // Other programs move the figure, but not by half between two readings; a count of
    // bytes would be 1024 times as large, and one capped at 32 bits far too small.
    EXPECT_GT(*shown, kernel / 2);
    EXPECT_LT(*shown, kernel * 2);
    status_draw(OBJ_THING, 0);
    std::string prefix = "Mode Things on " + mapid_name() + "     Free mem: ";
    int x = 20 + 8 * static_cast<int>(prefix.size());
    EXPECT_TRUE(text_at(screen_copy(), x, 472, std::to_string(*shown) + "K ", 0)) << *shown;
}

TEST(StatusLine, TheFreeMemoryFieldShowsTheFigureOrIsLeftOut) {
    MapIdState saved_id = map_id;
    std::string saved_path = memory_info_path;
    map_id = MapIdState{0, 0, 1};
    const std::string dir = fixture_temp_dir();
    std::ofstream(dir + "/large") << "MemTotal: 24678060 kB\nMemAvailable:   23776588 kB\n";
    std::ofstream(dir + "/none") << "MemAvailable: 0 kB\n";
    std::ofstream(dir + "/old") << "MemTotal: 24678060 kB\nMemFree: 100 kB\n";
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"large", "Mode Things on MAP01     Free mem: 23776588K        Scale: 1/8     Grid: 64"},
        {"none", "Mode Things on MAP01     Free mem: 0K        Scale: 1/8     Grid: 64"},
        // A kernel that does not give the figure, and a file that cannot be read.
        {"old", "Mode Things on MAP01     Scale: 1/8     Grid: 64"},
        {"missing", "Mode Things on MAP01     Scale: 1/8     Grid: 64"},
    };
    for (const Case& c : cases) {
        memory_info_path = dir + "/" + c.file;
        ScriptedInput in("wait 1\n");
        gfx_open();
        editor_state = {};
        editor_state.view.scale = 0.125f;
        status_draw(OBJ_THING, 64);
        Screen s = screen_copy();
        EXPECT_TRUE(text_at(s, 20, 472, c.text, 0)) << c.file;
        // Nothing stands after the grid's figure.
        int end = 20 + 8 * static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(colour_count(s, end, 472, 630, 479, 0), 0) << c.file;
    }
    memory_info_path = saved_path;
    map_id = saved_id;
    std::filesystem::remove_all(dir);
}

}  // namespace
