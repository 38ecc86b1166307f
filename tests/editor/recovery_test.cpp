// The recovery file in-process: where it lives and what it is called, a damaged one
// offered back, which must be refused whole and put aside rather than half loaded, files
// at its name that are not this map's, and the temporaries of autosaves cut short.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/recovery.h"
#include "map/map_data.h"
#include "map/writer.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "support/editor_script.h"
#include "support/map_builder.h"
#include "support/map_compare.h"
#include "support/wad_fixture.h"
#include "support/wide_map.h"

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

// A map file's bytes with one more lump at the end of the directory, as a recovery file
// records its source.
std::vector<uint8_t> with_lump(std::vector<uint8_t> b, const char* name, const std::string& data) {
    auto get32 = [&](std::size_t at) {
        return static_cast<std::size_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
    };
    auto set32 = [&](std::size_t at, std::size_t v) {
        for (std::size_t i = 0; i < 4; ++i) {
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    const std::size_t count = get32(4);
    const std::size_t directory = get32(8);
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(directory), data.begin(), data.end());
    set32(4, count + 1);
    set32(8, directory + data.size());
    const std::size_t entry = b.size();
    b.resize(entry + 16, 0);
    set32(entry, directory);
    set32(entry + 4, data.size());
    std::memcpy(b.data() + entry + 8, name, std::strlen(name));
    return b;
}

bool present(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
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

TEST(RecoveryOffer, FilesThatAreNotThisMapsAreRefusedWithAWordAndKeptAside) {
    const std::string dir = fixture_temp_dir();
    EnvVar state("XDG_STATE_HOME", dir.c_str());
    small_map();
    build_thing(0, 0, 2);
    const std::vector<uint8_t> good = map_file_bytes();   // MAP01 with a fourth thing
    map_id = MapIdState{};
    mapid_from_number(2);
    const std::vector<uint8_t> map02 = map_file_bytes();

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;   // what lies under the recovery name (or the link's target)
        const char* said;             // in the console line that refuses it
        bool link = false;            // the name is a link to a file holding `bytes`
        std::size_t size = 0;         // the file is made this long (a hole after the bytes)
        bool unreadable = false;      // its reads fail with EIO
    };
    const Case cases[] = {
        {"a link to a file elsewhere", good, "not a regular file", true},
        {"1 GB, larger than any map", good, "larger than any map can be", false,
         std::size_t{1} << 30},
        {"MAP02's file under MAP01's name", map02, "it holds MAP02, not MAP01"},
        {"written for a map of another WAD", with_lump(good, "SOURCE", "/elsewhere/other.wad"),
         "its map comes from /elsewhere/other.wad, this one from no WAD"},
        {"a disk that fails under it", good, "cannot be read: Input/output error", false, 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        small_map();
        const std::string path = recovery_path();
        const std::string refused = path.substr(0, path.size() - 4) + ".refused.wad";
        fs::remove_all(dir + "/plotwerk");
        if (c.link) {
            write_file(dir + "/plotwerk/elsewhere.wad", c.bytes);
            fs::create_directories(fs::path(path).parent_path());
            fs::create_symlink(dir + "/plotwerk/elsewhere.wad", path);
        } else {
            write_file(path, c.bytes);
        }
        if (c.size != 0) {
            fs::resize_file(path, c.size);
        }
        EnvVar fail("PLOTWERK_FILE_FAIL",
                    c.unreadable ? ("eio:" + fs::path(path).filename().string()).c_str() : nullptr);
        // No question: "y" only dismisses the message, and Esc leaves the unchanged map.
        ::testing::internal::CaptureStdout();
        const bool quit = editor_run_script("key y\nkey Esc\n");
        const std::string out = ::testing::internal::GetCapturedStdout();
        // A map taken would be changed, and Esc would ask before quitting.
        EXPECT_TRUE(quit);
        EXPECT_EQ(out.find("Unsaved changes of"), std::string::npos) << out;
        EXPECT_EQ(out.find("Recovered"), std::string::npos) << out;
        EXPECT_NE(out.find("Recovery file " + path + " refused: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_NE(out.find("; kept as " + refused + "\n"), std::string::npos) << out;
        EXPECT_FALSE(present(path));
        EXPECT_TRUE(present(refused));
        EXPECT_EQ(c.link, fs::is_symlink(refused));
    }

    // A second refusal never replaces the first one's file.
    fs::remove_all(dir + "/plotwerk");
    small_map();
    const std::string path = recovery_path();
    const std::string stem = path.substr(0, path.size() - 4);
    write_file(path, map02);
    EXPECT_TRUE(editor_run_script("key y\nkey Esc\n"));
    write_file(path, good);
    fs::resize_file(path, std::size_t{1} << 30);
    EXPECT_TRUE(editor_run_script("key y\nkey Esc\n"));
    EXPECT_EQ(fs::file_size(stem + ".refused.wad"), map02.size());
    EXPECT_EQ(fs::file_size(stem + ".refused-2.wad"), std::size_t{1} << 30);
    map_free();
    fs::remove_all(dir);
}

TEST(RecoveryStart, TemporariesOfAutosavesCutShortGoOnceTheirProgramIsGone) {
    const std::string dir = fixture_temp_dir();
    EnvVar state("XDG_STATE_HOME", dir.c_str());
    small_map();
    map_data.map_modified = true;
    const std::string path = recovery_path();
    // A child killed between creating the autosave's temporary and its rename, as a
    // SIGKILL in the middle of a write leaves it.
    const pid_t child = fork();
    if (child == 0) {
        file_fail.kill = 1;
        recovery_write_map();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::string folder = recovery_folder();
    const std::string left = path + "." + std::to_string(child) + ".0.tmp";
    ASSERT_TRUE(fs::exists(left)) << left;
    ASSERT_FALSE(fs::exists(path));

    // Kept: a temporary of a running program (this one), and names of another pattern.
    const std::vector<std::string> kept = {
        path + "." + std::to_string(getpid()) + ".3.tmp",
        folder + "/notes." + std::to_string(child) + ".0.tmp",
        path + ".tmp",
        path + "." + std::to_string(child) + ".tmp",
    };
    for (const std::string& name : kept) {
        write_file(name, {1});
    }
    map_data.map_modified = false;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(editor_run_script("key Esc\n"));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_NE(out.find("Removed " + left + ", left by an autosave that was cut short\n"),
              std::string::npos)
        << out;
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(name)) << name;
    }
    map_free();
    fs::remove_all(dir);
}

TEST(RecoveryLoad, TheFeatureLevelComesBackFromTheFileElseStaysAsOpened) {
    small_map();
    const std::vector<uint8_t> plain = map_file_bytes();
    struct Case {
        const char* level_lump;   // the LEVEL lump's text, nullptr for a file without one
        FeatureLevel opened;      // the level the map opened with
        FeatureLevel expected;
    };
    const Case cases[] = {
        {"mbf21", FeatureLevel::vanilla, FeatureLevel::mbf21},
        {"vanilla", FeatureLevel::boom, FeatureLevel::vanilla},
        {nullptr, FeatureLevel::mbf, FeatureLevel::mbf},        // a file of an older release
        {"doom95", FeatureLevel::boom, FeatureLevel::boom},     // names no level: the map still comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level_lump != nullptr ? c.level_lump : "(none)");
        const std::vector<uint8_t> file =
            c.level_lump != nullptr ? with_lump(plain, "LEVEL", c.level_lump) : plain;
        small_map();
        map_data.feature_level = c.opened;
        const Status loaded = recovery_load_bytes(std::string(file.begin(), file.end()));
        ASSERT_TRUE(loaded.ok) << loaded.message;
        EXPECT_EQ(map_data.feature_level, c.expected);
        EXPECT_EQ(map_data.things.size(), 3u);
    }

    // The file the autosave writes records the level the map is edited at.
    small_map();
    map_data.feature_level = FeatureLevel::mbf;
    map_data.map_modified = true;
    const std::string dir = fixture_temp_dir();
    EnvVar state("XDG_STATE_HOME", dir.c_str());
    ASSERT_TRUE(recovery_write_map().ok);
    std::ifstream in(recovery_path(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    map_data.feature_level = FeatureLevel::vanilla;
    ASSERT_TRUE(recovery_load_bytes(written).ok);
    EXPECT_EQ(map_data.feature_level, FeatureLevel::mbf);
    map_free();
    fs::remove_all(dir);
}

// The recovery file holds a map up to the format's limit, record for record.
TEST(RecoveryLoad, ABoomMapOf65534SidesComesBackRecordForRecord) {
    map_data = wide_map(65534);
    map_id = MapIdState{};
    mapid_from_number(1);
    map_data.feature_level = FeatureLevel::boom;
    map_data.map_modified = true;
    map_bounds_recompute();
    const MapSnapshot before = map_snapshot();
    const std::string dir = fixture_temp_dir();
    EnvVar state("XDG_STATE_HOME", dir.c_str());
    ASSERT_TRUE(recovery_write_map().ok);
    std::ifstream in(recovery_path(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    map_free();
    map_data = MapData{};
    const Status loaded = recovery_load_bytes(written);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(map_difference(before, map_snapshot()), "");
    EXPECT_EQ(map_data.feature_level, FeatureLevel::boom);
    map_free();
    map_data = MapData{};
    fs::remove_all(dir);
}
