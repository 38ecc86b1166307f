// The editor's main loop run in-process under a script, for the command and menu bar
// tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "map/map_data.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "support/map_builder.h"
#include "support/script_input.h"

// Runs the editor on map_data under `script` (no window: the screen stays in memory). True
// when the editor quit by itself, false when it asked for more input than the script held;
// editor_state, map_data and the screen are left as they stood.
inline bool editor_run_script(const std::string& script) {
    ScriptedInput in(script.c_str());
    EXPECT_TRUE(in.loaded) << script;
    gfx_open();
    pointer_reset();
    try {
        editor_run();
        return true;
    } catch (const ScriptEnded&) {
        return false;
    }
}

// Screen point of a map point once "key 1" (scale 1, pointer at the centre) has run: the
// editor starts centred on the bounding box.
struct EditorSpot {
    int x = 0;
    int y = 0;
};

inline EditorSpot editor_spot(int mx, int my) {
    int cx = (map_data.min_x + map_data.max_x) / 2;
    int cy = (map_data.min_y + map_data.max_y) / 2;
    return EditorSpot{320 + mx - cx, 240 - (my - cy)};
}

// The script line that moves the pointer to map point (mx, my) with `buttons` held.
inline std::string editor_mouse(int mx, int my, int buttons = 0) {
    EditorSpot s = editor_spot(mx, my);
    return "mouse " + std::to_string(s.x) + " " + std::to_string(s.y) + " " +
           std::to_string(buttons) + "\n";
}

// A 128-unit square room (vertexes 0-3, lines 0-3, sector 0) holding three things, at
// (32, 32), (96, 32) and (64, 96); the bounding box centre is (64, 64).
inline void editor_room_with_things() {
    map_builder_reset();
    build_square(0, 0, 128);
    build_thing(32, 32, 1);
    build_thing(96, 32, 3004);
    build_thing(64, 96, 2001);
}
