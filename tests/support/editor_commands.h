// A fixture for the tests that run the editor's commands on a map they build: the map and
// the editor's state empty before and after each test, the scripted input dropped after.
#pragma once

#include <gtest/gtest.h>

#include "editor/state.h"
#include "platform/input.h"
#include "support/map_builder.h"

class EditorCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        map_builder_reset();
        editor_state = {};
    }
    void TearDown() override {
        map_builder_reset();
        editor_state = {};
        input_reset();
        input_script_end_hook = nullptr;
    }
};
