// The editor's main loop run in-process under a script, for the command and menu bar
// tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "platform/gfx.h"
#include "platform/input.h"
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
