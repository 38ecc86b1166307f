// Tests that open and save WADs in a folder of their own: the folder, fresh and current
// while the test runs, and the reset of what opening a WAD and a map leaves behind.
//
//   class SaveTest : public WadFolderTest {
//       void SetUp() override { WadFolderTest::SetUp(); wad_session_reset(); }
//       void TearDown() override { wad_session_reset(); WadFolderTest::TearDown(); }
//   };
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/map_data.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

// The merged directory, the map, the settings and the map id as at start-up.
inline void wad_session_reset() {
    wad_reset();
    map_free();
    map_data = MapData{};
    settings = Settings{};
    map_id = MapIdState{};
}

// A fresh folder made current in SetUp, left and removed in TearDown; a fixture that
// derives calls SetUp first and TearDown last.
class WadFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        dir = fixture_temp_dir();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(dir);
    }
    std::string old_cwd;   // the folder that was current before the test
    std::string dir;       // the test's own folder
};
