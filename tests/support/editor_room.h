// The editor's loop run in-process on a small room, pass by pass, with scripted input:
//
//   struct LoopFixture : EditorRoomTest {};
//   TEST_F(LoopFixture, X) { start("wait 2\nmouse 330 230 1\n"); editor_pass(); ... }
//
// The room runs from (-100, -100) to (100, 100) with three things at (10, 10), (60, 10)
// and (-50, -50); at scale 1 on (0, 0) it spans screen x 220..420 and y 140..340, and the
// things stand at screen (330, 230), (380, 230) and (270, 290).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor/editor.h"
#include "editor/state.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "support/map_builder.h"
#include "support/script_input.h"

struct EditorRoomTest : ::testing::Test {
    // Builds the room, loads `script_text`, starts the editor at scale 1 and runs the first
    // pass, which redraws (scripts begin with a wait for it).
    void start(const char* script_text) {
        map_builder_reset();
        build_square(-100, -100, 200);
        build_thing(10, 10);
        build_thing(60, 10);
        build_thing(-50, -50);
        script = std::make_unique<ScriptedInput>(script_text);
        ASSERT_TRUE(script->loaded);
        gfx_open();
        pointer_reset();
        editor_start();
        editor_state.view.scale = 1.0f;
        editor_pass();
    }
    void TearDown() override {
        script.reset();
        gfx_close();
        map_builder_reset();
        editor_state = {};
    }
    std::unique_ptr<ScriptedInput> script;   // the input the passes read
};
