// What the save and open-map tests share: a room as the game's WADs hold it, standard output
// captured around a call, and the folder's files and the open WADs, to show what a save did
// or did not change.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/wad_fixture.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

// A square room as the game's WADs hold it: ten lumps after the marker, and a vertex the
// node builder appended that no line uses. `shift` moves it so that maps differ.
inline void add_ten_lump_room(WadFixture& wad, const std::string& marker, int shift,
                              int line_flags = 1) {
    const int s = shift;
    wad.marker(marker)
        .lump("THINGS", things_bytes({{64 + s, 64, 90, 1, 7}, {32 + s, 32, 0, 3004, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, line_flags, 0, 0, 0, -1},
                                       {1, 2, 1, 0, 0, 1, -1},
                                       {2, 3, 0x0181, 11, 5, 2, -1},
                                       {3, 0, 1, 0, 0, 3, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                       {8, 0, "-", "-", "STARTAN3", 0},
                                       {0, 16, "-", "-", "BIGDOOR2", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0}}))
        .lump("VERTEXES",
              vertexes_bytes({{s, 0}, {s, 128}, {128 + s, 128}, {128 + s, 0}, {64, 64}}));
    for (const char* n : {"SEGS", "SSECTORS", "NODES"}) {
        wad.lump(n, Bytes{9, 9, 9, 9});
    }
    wad.lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
    for (const char* n : {"REJECT", "BLOCKMAP"}) {
        wad.lump(n, Bytes{9, 9});
    }
}

// What `run` printed on standard output.
inline std::string captured(const std::function<void()>& run) {
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

// Every file of the folder with its bytes, to show that a refused or failed save changed
// nothing.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> folder_state(
    const std::string& dir) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (!e.is_regular_file()) {
            continue;
        }
        files.emplace_back(e.path().filename().string(), read_file_bytes(e.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The names of the open WADs, base first.
inline std::vector<std::string> open_wad_names() {
    std::vector<std::string> names;
    for (const WadFile* w = wad_directory.wads; w != nullptr; w = w->next) {
        names.push_back(w->name);
    }
    return names;
}
