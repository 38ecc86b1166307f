// The recovery file in-process: where it lives and what it is called, and a damaged one
// offered back, which must be refused whole and put aside rather than half loaded.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/recovery.h"
#include "map/map_data.h"
#include "map/writer.h"
#include "shell/console.h"
#include "support/editor_script.h"
#include "support/map_builder.h"
#include "support/wad_fixture.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts back what was there.
struct EnvVar {
    std::string name;
    bool had = false;
    std::string before;
    EnvVar(const char* n, const char* value) : name(n) {
        const char* old = std::getenv(n);
        had = old != nullptr;
        before = had ? old : "";
        if (value != nullptr) {
            setenv(n, value, 1);
        } else {
            unsetenv(n);
        }
    }
    ~EnvVar() {
        if (had) {
            setenv(name.c_str(), before.c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
};

// A room and three things; a new map (no marker), so its recovery file is "MAP01-new.wad".
void small_map() {
    editor_room_with_things();
    map_id = MapIdState{};
    mapid_from_number(1);
}

void put16(std::vector<uint8_t>& b, std::size_t at, int value) {
    b[at] = static_cast<uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(RecoveryNames, FolderFromTheStateHomeOrHomeAndNameFromTheMap) {
    {
        EnvVar state("XDG_STATE_HOME", "/s");
        EXPECT_EQ(recovery_folder(), "/s/plotwerk/recover");
    }
    {
        // A relative XDG_STATE_HOME is not a base folder: HOME's default is taken.
        EnvVar state("XDG_STATE_HOME", "relative");
        EnvVar home("HOME", "/h");
        EXPECT_EQ(recovery_folder(), "/h/.local/state/plotwerk/recover");
    }
    {
        EnvVar state("XDG_STATE_HOME", nullptr);
        EnvVar home("HOME", nullptr);
        EXPECT_EQ(recovery_folder(), "");
        EXPECT_EQ(recovery_path(), "");
    }
    EnvVar state("XDG_STATE_HOME", "/s");
    small_map();
    EXPECT_EQ(recovery_path(), "/s/plotwerk/recover/MAP01-new.wad");
}

TEST(RecoveryOffer, DamagedFilesAreRefusedWholeAndPutAside) {
    const std::string dir = fixture_temp_dir();
    EnvVar state("XDG_STATE_HOME", dir.c_str());
    small_map();
    // The recovered map would be the room with a fourth thing.
    build_thing(0, 0, 2);
    const std::vector<uint8_t> good = map_file_bytes();
    const std::size_t lines_at = 12 + 4 * 10;
    const std::size_t sides_at = lines_at + 4 * 14;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut after the header's count", {good.begin(), good.begin() + 8}});
    cases.push_back({"directory past the end", good});
    put16(cases.back().bytes, 10, 0x7FFF);
    cases.push_back({"cut inside the lumps", {good.begin(), good.begin() + 60}});
    cases.push_back({"a line names vertex 99", good});
    put16(cases.back().bytes, lines_at, 99);
    cases.push_back({"a line names side 99", good});
    put16(cases.back().bytes, lines_at + 10, 99);
    cases.push_back({"a side names sector 99", good});
    put16(cases.back().bytes, sides_at + 28, 99);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        small_map();
        const std::string path = recovery_path();
        fs::remove_all(dir + "/plotwerk");
        write_file(path, c.bytes);
        // "y" takes it, a key dismisses the message; the map is the one loaded and
        // unchanged, so Esc quits without asking.
        EXPECT_TRUE(editor_run_script("key y\nkey Space\nkey Esc\n"));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(fs::exists(path.substr(0, path.size() - 4) + ".declined.wad"));
    }

    // The sound file is taken: four things, marked changed (Esc asks, "n" stays).
    small_map();
    fs::remove_all(dir + "/plotwerk");
    write_file(recovery_path(), good);
    EXPECT_FALSE(editor_run_script("key y\nkey Esc\nkey n\n"));
    EXPECT_EQ(map_data.things.size(), 4u);
    EXPECT_TRUE(map_data.map_modified);
    recovery_end();
    map_free();
    fs::remove_all(dir);
}
