// Driving code under test with scripted input in-process:
//
//   ScriptedInput script("key Down Enter\nmouse 100 50 1\n");
//   EXPECT_EQ(menu_run(...), 2);
//   EXPECT_THROW(dialog_confirm(...), ScriptEnded);   // it asked for more than the script has
//
// The script's end throws ScriptEnded instead of ending the test program with code 3.
#pragma once

#include "platform/input.h"

struct ScriptEnded {};

inline void script_ended_throw(ScriptEnd) {
    throw ScriptEnded{};
}

struct ScriptedInput {
    bool loaded = false;   // the text had no bad lines

    explicit ScriptedInput(const char* text) {
        input_reset();
        input_script_end_hook = script_ended_throw;
        loaded = input_script_load_text(text);
    }
    ~ScriptedInput() {
        input_reset();
        input_script_end_hook = nullptr;
    }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;
};
