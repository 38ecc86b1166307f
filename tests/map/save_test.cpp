// Saves that never lose a byte: the map put into an existing WAD with every other lump kept,
// the file replaced whole with its backup beside it, every failing step (and a kill at each)
// leaving the old or the new file whole, links followed, special files and open backups
// refused, and the saved file read back before the editor claims it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/check_menu.h"
#include "map/map_data.h"
#include "map/writer.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/map_compare.h"
#include "support/printed.h"
#include "support/run_program.h"
#include "support/script_input.h"
#include "support/save_fixtures.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"
#include "wad/directory.h"
#include "wad/splice.h"

namespace fs = std::filesystem;

namespace {

// A room of `shift`: things, four lines and sides, vertexes, one sector, and node lumps.
void add_room(WadFixture& wad, const std::string& marker, int shift) {
    const int s = shift;
    wad.marker(marker)
        .lump("THINGS", things_bytes({{64 + s, 64, 90, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                       {1, 2, 1, 0, 0, 1, -1},
                                       {2, 3, 1, 0, 0, 2, -1},
                                       {3, 0, 1, 0, 0, 3, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0}}))
        .lump("VERTEXES", vertexes_bytes({{s, 0}, {s, 128}, {128 + s, 128}, {128 + s, 0}}))
        .lump("SEGS", Bytes{1, 2, 3, 4})
        .lump("SSECTORS", Bytes{5, 6})
        .lump("NODES", Bytes{7, 8, 9})
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}))
        .lump("REJECT", Bytes{1})
        .lump("BLOCKMAP", Bytes{2, 2});
}

// A megawad in progress: two maps and two lumps that are no map's.
WadFixture megawad() {
    WadFixture wad("PWAD");
    wad.lump("MAPINFO", Bytes{'m', 'a', 'p', ' ', '1'});
    add_room(wad, "MAP01", 0);
    wad.lump("D_RUNNIN", Bytes{'M', 'U', 'S', 0x1A, 9, 9});
    add_room(wad, "MAP02", 512);
    return wad;
}

// Every entry of a WAD as name and bytes, in order.
std::vector<std::pair<std::string, std::vector<uint8_t>>> lumps_of(const WadRead& w) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (const auto& e : w.entries) {
        out.emplace_back(e.name, w.data(e));
    }
    return out;
}

// The entries of `w` from its marker `marker` through the map lumps after it.
std::vector<std::pair<std::string, std::vector<uint8_t>>> run_of(const WadRead& w,
                                                                  const std::string& marker) {
    static const std::vector<std::string> MAP_LUMPS = {
        "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
        "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
    auto all = lumps_of(w);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> run;
    int at = w.find(marker);
    if (at < 0) {
        return run;
    }
    run.push_back(all[static_cast<std::size_t>(at)]);
    for (std::size_t i = static_cast<std::size_t>(at) + 1;
         i < all.size() && std::count(MAP_LUMPS.begin(), MAP_LUMPS.end(), all[i].first) > 0;
         ++i) {
        run.push_back(all[i]);
    }
    return run;
}

int thing_x_of(const std::string& path, const std::string& map) {
    const WadRead w = wad_read_file(path);
    const std::vector<uint8_t> t = w.lump("THINGS", w.find(map));
    return t.size() < 2 ? -99999 : static_cast<int16_t>(t[0] | (t[1] << 8));
}

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd = fs::current_path().string();
        dir = fixture_temp_dir();
        fs::current_path(dir);
        reset();
    }
    void TearDown() override {
        reset();
        input_reset();
        fs::current_path(old_cwd);
        fs::remove_all(dir);
    }
    void reset() {
        wad_reset();
        map_free();
        map_data = MapData{};
        settings = Settings{};
        map_id = MapIdState{};
        file_fail = FileFailures{};
    }
    // doom2.wad with MAP01 as the main WAD, and `files` merged after it.
    void open_wads(const std::vector<std::string>& files = {}) {
        WadFixture main("IWAD");
        add_room(main, "MAP01", 1024);
        main.write("doom2.wad");
        settings.main = "doom2.wad";
        captured([&] {
            wad_merge_printed("doom2.wad");
            for (const std::string& f : files) {
                wad_merge_printed(f);
            }
        });
    }
    void load(int number) {
        map_free();
        mapid_from_number(static_cast<int16_t>(number));
        map_load_printed();
    }
    WriteStatus write(const std::string& name) {
        WriteStatus status;
        captured([&] { status = map_write_printed(name); });
        return status;
    }

    std::string old_cwd;
    std::string dir;
};

}  // namespace

// The pure splice over a table of old files: what is replaced, what is kept byte for byte.
TEST(WadSplice, ReplacesTheMapsRunAndKeepsEverythingElse) {
    WadFixture map_only("IWAD");
    map_only.marker("MAP02")
        .lump("THINGS", things_bytes({{1, 2, 3, 4, 5}}))
        .lump("LINEDEFS", {})
        .lump("SIDEDEFS", {})
        .lump("VERTEXES", vertexes_bytes({{9, 9}}))
        .lump("SECTORS", {});
    const Bytes map = map_only.bytes();
    const std::string scratch = fixture_temp_dir();
    const auto map_run = lumps_of(wad_read_file(map_only.write(scratch + "/m.wad")));

    WadFixture gl = megawad();
    gl.marker("GL_MAP02").lump("GL_VERT", Bytes{1}).lump("GL_NODES", Bytes{2}).lump("GL_PVS", {});
    gl.lump("PLAYPAL", Bytes{3, 3});
    WadFixture udmf("PWAD");
    udmf.marker("MAP03").lump("TEXTMAP", Bytes{'n', 's'}).lump("ZNODES", Bytes{1}).lump("ENDMAP", {});
    udmf.marker("MAP02").lump("TEXTMAP", Bytes{'x'}).lump("ENDMAP", {});
    udmf.lump("DEHACKED", Bytes{4});
    WadFixture absent("IWAD");
    absent.lump("PLAYPAL", Bytes{1, 2, 3});

    struct Case {
        const char* what;
        Bytes old;
        std::vector<std::string> names;   // the new file's directory
        std::vector<std::string> kept;    // lumps that must be byte-identical to the old ones
    };
    const std::vector<std::string> six = {"MAP02", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                          "SECTORS"};
    auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), six.begin(), six.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const std::vector<std::string> room = {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS",
                                           "VERTEXES", "SEGS", "SSECTORS", "NODES",
                                           "SECTORS", "REJECT", "BLOCKMAP"};
    std::vector<std::string> mega_front = {"MAPINFO"};
    mega_front.insert(mega_front.end(), room.begin(), room.end());
    mega_front.push_back("D_RUNNIN");
    const Case cases[] = {
        {"megawad: the run in place, node lumps and all", megawad().bytes(), with(mega_front, {}),
         {"MAPINFO", "D_RUNNIN", "MAP01"}},
        {"glbsp's GL_ run goes with its map", gl.bytes(), with(mega_front, {"PLAYPAL"}),
         {"PLAYPAL"}},
        {"a text-format map of another number is copied whole; one of this number is replaced "
         "through its ENDMAP",
         udmf.bytes(), with({"MAP03", "TEXTMAP", "ZNODES", "ENDMAP"}, {"DEHACKED"}),
         {"MAP03", "TEXTMAP", "ZNODES", "ENDMAP", "DEHACKED"}},
        {"no such map: appended", absent.bytes(), with({"PLAYPAL"}, {}), {"PLAYPAL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        ASSERT_EQ(wad_splice_map(c.old.data(), c.old.size(), map, out), SpliceResult::SPLICED);
        const std::string path = scratch + "/out.wad";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
        const WadRead got = wad_read_file(path);
        ASSERT_TRUE(got.valid);
        EXPECT_EQ(got.names(), c.names);
        EXPECT_EQ(got.identification, std::string(c.old.begin(), c.old.begin() + 4));
        EXPECT_EQ(run_of(got, "MAP02"), map_run);
        const std::string old_path = scratch + "/old.wad";
        f = std::fopen(old_path.c_str(), "wb");
        std::fwrite(c.old.data(), 1, c.old.size(), f);
        std::fclose(f);
        const WadRead old = wad_read_file(old_path);
        for (const std::string& k : c.kept) {
            EXPECT_EQ(got.lump(k), old.lump(k)) << k;
            EXPECT_EQ(got.find(k) >= 0, true) << k;
        }
        if (std::string(c.what).rfind("megawad", 0) == 0) {
            EXPECT_EQ(run_of(got, "MAP01"), run_of(old, "MAP01"));
        }
    }

    // A file of this map alone (nodes and all) becomes exactly the map's own file; bytes
    // that are no WAD are refused.
    WadFixture alone("PWAD");
    add_room(alone, "MAP02", 0);
    Bytes out;
    Bytes old = alone.bytes();
    ASSERT_EQ(wad_splice_map(old.data(), old.size(), map, out), SpliceResult::SPLICED);
    EXPECT_EQ(out, map);
    for (Bytes bad : {Bytes{}, Bytes{'N', 'O', 'T', 'E', 's', ' ', 'a', 'b', 'o', 'u', 't', '!'},
                      Bytes(old.begin(), old.end() - 8)}) {
        EXPECT_EQ(wad_splice_map(bad.data(), bad.size(), map, out), SpliceResult::NOT_A_WAD);
    }
    fs::remove_all(scratch);
}

// Data that several entries share (as some tools write) stays shared and byte-identical.
TEST(WadSplice, SharedDataStaysShared) {
    Bytes old = megawad().bytes();
    // MAPINFO's entry is made to point at D_RUNNIN's data.
    WadFixture probe = megawad();
    const std::string scratch = fixture_temp_dir();
    const std::string p = probe.write(scratch + "/p.wad");
    WadRead r = wad_read_file(p);
    const std::size_t mapinfo = static_cast<std::size_t>(r.directory);
    const std::size_t runnin = mapinfo + 16 * static_cast<std::size_t>(r.find("D_RUNNIN"));
    std::copy(old.begin() + static_cast<long>(runnin), old.begin() + static_cast<long>(runnin) + 8,
              old.begin() + static_cast<long>(mapinfo));
    WadFixture small("IWAD");
    small.marker("MAP02").lump("THINGS", {}).lump("LINEDEFS", {}).lump("SIDEDEFS", {})
        .lump("VERTEXES", {}).lump("SECTORS", {});
    Bytes out;
    ASSERT_EQ(wad_splice_map(old.data(), old.size(), small.bytes(), out), SpliceResult::SPLICED);
    const int32_t dir = get32(out, 8);
    const int d = wad_read_file(p).find("D_RUNNIN");
    EXPECT_EQ(get32(out, static_cast<std::size_t>(dir)),
              get32(out, static_cast<std::size_t>(dir) + 16 * static_cast<std::size_t>(d)));
    fs::remove_all(scratch);
}

// The multi-map fixture: map 2 saved twice, then map 1. After each save the target holds
// the other map and the extra lumps byte-exact, and target and backup together hold every
// lump the file held before the save.
TEST_F(SaveTest, MultiMapWadKeepsItsOtherMapsAndLumps) {
    megawad().write("MEGA.WAD");
    const WadRead original = wad_read_file("MEGA.WAD");
    open_wads({"MEGA.WAD"});
    const std::vector<std::pair<int, int>> saves = {{2, 7}, {2, 8}, {1, 9}};
    int step = 0;
    for (auto [number, x] : saves) {
        SCOPED_TRACE(step++);
        const WadRead before = wad_read_file("MEGA.WAD");
        load(number);
        map_data.things[0].x = static_cast<int16_t>(x);
        const WriteStatus status = write("MEGA.WAD");
        ASSERT_TRUE(status.ok) << status.message;
        const WadRead saved = wad_read_file("MEGA.WAD");
        const WadRead backup = wad_read_file("MEGA.BAK");
        ASSERT_TRUE(saved.valid && backup.valid);
        EXPECT_EQ(saved.identification, "PWAD");
        EXPECT_EQ(saved.lump("MAPINFO"), original.lump("MAPINFO"));
        EXPECT_EQ(saved.lump("D_RUNNIN"), original.lump("D_RUNNIN"));
        EXPECT_EQ(lumps_of(backup), lumps_of(before));
        // The map not saved is as the file had it, run for run; the first save of map 2 leaves
        // map 1 exactly the original's.
        const char* other = number == 2 ? "MAP01" : "MAP02";
        EXPECT_EQ(run_of(saved, other), run_of(before, other));
        if (number == 2) {
            EXPECT_EQ(run_of(saved, "MAP01"), run_of(original, "MAP01"));
        }
        load(number);
        EXPECT_EQ(map_data.things[0].x, x);
        EXPECT_EQ(map_data.marker->owner->name, "MEGA.WAD");
    }
    // After the last save MAP02 still holds the second save's thing; both maps lost their
    // node lumps (5 each), which the next node build writes again.
    load(2);
    EXPECT_EQ(map_data.things[0].x, 8);
    EXPECT_EQ(wad_read_file("MEGA.WAD").names().size(), original.names().size() - 10);
}

// An existing file that no open WAD reads is backed up too; a WAD keeps its lumps.
TEST_F(SaveTest, ExistingFilesAreBackedUpOpenOrNot) {
    open_wads();
    megawad().write("OLD.WAD");
    const Bytes old = read_file_bytes("OLD.WAD");
    load(1);
    ASSERT_TRUE(write("OLD.WAD").ok);
    EXPECT_EQ(read_file_bytes("OLD.BAK"), old);
    EXPECT_EQ(wad_read_file("OLD.WAD").lump("D_RUNNIN"), wad_read_file("OLD.BAK").lump("D_RUNNIN"));

    // A file that is no WAD becomes the map's own file; its text is in the backup.
    {
        std::FILE* f = std::fopen("NOTES.TXT", "wb");
        std::fputs("remember the red key\n", f);
        std::fclose(f);
    }
    ASSERT_TRUE(write("NOTES.TXT").ok);
    EXPECT_EQ(read_text_file("NOTES.BAK"), "remember the red key\n");
    EXPECT_EQ(wad_read_file("NOTES.TXT").names().size(), 6u);
}

// Saves one right after another: the older backup of each is freed in the background, and the
// next save never loses the backup it expects, nor a file that shares its bytes by a link.
TEST_F(SaveTest, SavesInQuickSuccessionKeepTheBackupEachExpects) {
    megawad().write("MEGA.WAD");
    open_wads({"MEGA.WAD"});
    load(2);
    ASSERT_TRUE(write("MEGA.WAD").ok);
    fs::create_hard_link("MEGA.BAK", "KEEP.WAD");   // the user's own name for the older one
    const Bytes kept = read_file_bytes("KEEP.WAD");
    for (int x = 1; x <= 6; ++x) {
        SCOPED_TRACE(x);
        const Bytes before = read_file_bytes("MEGA.WAD");
        load(2);
        map_data.things[0].x = static_cast<int16_t>(x);
        ASSERT_TRUE(write("MEGA.WAD").ok);
        EXPECT_EQ(read_file_bytes("MEGA.BAK"), before);
        EXPECT_EQ(thing_x_of("MEGA.WAD", "MAP02"), x);
    }
    EXPECT_EQ(read_file_bytes("KEEP.WAD"), kept);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folder_state(dir)) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"KEEP.WAD", "MEGA.BAK", "MEGA.WAD", "doom2.wad"}));
}

// A symlinked target is saved through the link; the backup lies beside the real file.
TEST_F(SaveTest, SymlinkedTargetIsSavedThroughTheLink) {
    fs::create_directory("real");
    megawad().write("real/mega.wad");
    const Bytes old = read_file_bytes("real/mega.wad");
    fs::create_symlink("real/mega.wad", "MEGA.WAD");
    open_wads({"MEGA.WAD"});
    load(2);
    map_data.things[0].x = 77;
    ASSERT_TRUE(write("MEGA.WAD").ok);
    EXPECT_TRUE(fs::is_symlink("MEGA.WAD"));
    EXPECT_EQ(read_file_bytes("real/mega.BAK"), old);
    EXPECT_FALSE(fs::exists("MEGA.BAK"));
    load(2);
    EXPECT_EQ(map_data.things[0].x, 77);
    EXPECT_EQ(wad_read_file("real/mega.wad").lump("D_RUNNIN"), wad_read_file("real/mega.BAK").lump("D_RUNNIN"));

    // A dangling link gets its file made where it points.
    fs::create_symlink("real/new.wad", "NEW.WAD");
    ASSERT_TRUE(write("NEW.WAD").ok);
    EXPECT_TRUE(fs::is_symlink("NEW.WAD"));
    EXPECT_EQ(wad_read_file("real/new.wad").names().size(), 6u);
}

// Pipes, folders and devices are refused as targets and as WADs to open; nothing blocks.
TEST_F(SaveTest, SpecialFilesAreRefusedBeforeTheyAreOpened) {
    ASSERT_EQ(::mkfifo("PIPE.WAD", 0666), 0);
    fs::create_directory("FOLDER.WAD");
    open_wads();
    load(1);
    for (const char* name : {"PIPE.WAD", "FOLDER.WAD", "/dev/null"}) {
        SCOPED_TRACE(name);
        WriteStatus status = write(name);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, std::string(name) + " is not a regular file");
    }
    EXPECT_EQ(fs::status("PIPE.WAD").type(), fs::file_type::fifo);
    EXPECT_EQ(captured([] { wad_merge_printed("PIPE.WAD"); }), "PIPE.WAD is not a regular file\n");
    EXPECT_EQ(open_wad_names(), std::vector<std::string>{"doom2.wad"});
}

// Fault injection beyond the steps that leave everything as it was: the folder flush, the
// read-back, and a failed rename whose undo fails too.
TEST_F(SaveTest, LateFailuresAreShownAndLoseNothing) {
    megawad().write("MEGA.WAD");
    open_wads({"MEGA.WAD"});
    load(1);
    ASSERT_TRUE(write("MEGA.WAD").ok);   // MEGA.BAK exists now
    const Bytes older = read_file_bytes("MEGA.BAK");
    const Bytes old = read_file_bytes("MEGA.WAD");
    load(1);
    map_data.things[0].x = 5;
    map_data.map_modified = true;

    // The folder cannot be flushed: the new file is in place, the save says so but worked.
    file_fail.folder = 0;
    WriteStatus status = write("MEGA.WAD");
    file_fail = {};
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.message, "saved, but cannot flush the folder");
    EXPECT_EQ(read_file_bytes("MEGA.BAK"), old);
    EXPECT_FALSE(map_data.map_modified);

    // The read-back fails: a message, the map as it was and still modified; the file on disk
    // is the new one, its backup the old one, and the editor reads the old one on.
    load(1);
    map_data.things[0].x = 6;
    map_data.map_modified = true;
    const Bytes before_read = read_file_bytes("MEGA.WAD");
    MapSnapshot memory = map_snapshot();
    const std::vector<uint8_t> things = lump_read(lump_find(map_data.marker, "THINGS"));
    file_fail.open = 0;
    std::string out = captured([&] { status = map_write_printed("MEGA.WAD"); });
    file_fail = {};
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "MEGA.WAD cannot be read back; the map is kept");
    EXPECT_EQ(out, "");
    EXPECT_TRUE(map_data.map_modified);
    EXPECT_EQ(map_difference(memory, map_snapshot()), "");
    EXPECT_EQ(lump_read(lump_find(map_data.marker, "THINGS")), things);
    EXPECT_EQ(read_file_bytes("MEGA.BAK"), before_read);

    // The rename into place fails and so does the restore of the older backup: the target
    // is untouched, the message names both, and the older backup is still on disk.
    const Bytes target = read_file_bytes("MEGA.WAD");
    const Bytes backup = read_file_bytes("MEGA.BAK");
    file_fail.rename = 1;
    file_fail.repeat = 1;
    status = write("MEGA.WAD");
    file_fail = {};
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "cannot save MEGA.WAD: rename, then restoring the backup");
    EXPECT_EQ(read_file_bytes("MEGA.WAD"), target);
    bool older_kept = false;
    for (const auto& [name, bytes] : folder_state(dir)) {
        older_kept = older_kept || (name != "MEGA.WAD" && bytes == backup);
    }
    EXPECT_TRUE(older_kept);
    (void)older;
}

// Where the file system makes no hard links, flushed copies stand in for them: the save
// goes through and the backup is the old file.
TEST_F(SaveTest, CopiesStandInForLinks) {
    megawad().write("MEGA.WAD");
    open_wads({"MEGA.WAD"});
    load(1);
    ASSERT_TRUE(write("MEGA.WAD").ok);   // MEGA.BAK exists now
    const Bytes old = read_file_bytes("MEGA.WAD");
    load(1);
    map_data.things[0].x = 3;
    file_fail.link = 0;
    file_fail.repeat = 10;   // every link of this save fails
    WriteStatus status = write("MEGA.WAD");
    file_fail = {};
    ASSERT_TRUE(status.ok) << status.message;
    EXPECT_EQ(read_file_bytes("MEGA.BAK"), old);
    EXPECT_EQ(thing_x_of("MEGA.WAD", "MAP01"), 3);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folder_state(dir)) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MEGA.BAK", "MEGA.WAD", "doom2.wad"}));
}

// A kill at each of the save's file operations: the target and the backup hold the old or
// the new file whole (the backup the older or the old one) every time, never nothing.
TEST_F(SaveTest, KillAtEveryStepLeavesWholeFiles) {
    megawad().write("MEGA.WAD");
    open_wads({"MEGA.WAD"});
    load(2);
    ASSERT_TRUE(write("MEGA.WAD").ok);
    const Bytes older = read_file_bytes("MEGA.BAK");
    const Bytes old = read_file_bytes("MEGA.WAD");
    load(2);
    map_data.things[0].x = 31;
    int killed = 0;
    for (int k = 0; k < 64; ++k) {
        SCOPED_TRACE(k);
        std::fflush(stdout);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            file_fail.kill = k;
            std::freopen("/dev/null", "w", stdout);
            WriteStatus s = map_write_printed("MEGA.WAD");
            ::_exit(s.ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const Bytes target = read_file_bytes("MEGA.WAD");
        const Bytes backup = read_file_bytes("MEGA.BAK");
        ASSERT_TRUE(fs::exists("MEGA.WAD"));
        const bool done = WIFEXITED(status);
        if (done) {
            // The save ran to its end: the new file and the old one as its backup.
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_NE(target, old);
            EXPECT_EQ(backup, old);
            WadRead w = wad_read_file("MEGA.WAD");
            EXPECT_EQ(get32(w.lump("THINGS", w.find("MAP02")), 0) & 0xFFFF, 31);
            break;
        }
        ++killed;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Whole: the old file, or the new one with the moved thing.
        const WadRead now = wad_read_file("MEGA.WAD");
        const bool target_whole =
            target == old ||
            (now.valid && (get32(now.lump("THINGS", now.find("MAP02")), 0) & 0xFFFF) == 31);
        EXPECT_TRUE(target_whole);
        EXPECT_TRUE(target == old || backup == old) << "the old file is on disk";
        EXPECT_TRUE(backup == older || backup == old);
        // Each run starts from the same files again, as new files: a killed save may have
        // left the two names on one file.
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename() != "doom2.wad") {
                fs::remove(e.path());
            }
        }
        std::FILE* f = std::fopen("MEGA.WAD", "wb");
        std::fwrite(old.data(), 1, old.size(), f);
        std::fclose(f);
        f = std::fopen("MEGA.BAK", "wb");
        std::fwrite(older.data(), 1, older.size(), f);
        std::fclose(f);
    }
    // The temporary made, written and flushed, the older backup and the old file linked, two
    // renames, the folder flush, the read-back (the older link goes in the background).
    EXPECT_GE(killed, 10);
}

// Sides with no sector: F2's question counts them; -1 on disk loads without a word, a
// number that names nothing is repaired with one.
TEST_F(SaveTest, SidesWithoutSectorAskAndMinusOneLoadsQuietly) {
    WadFixture wad("PWAD");
    wad.marker("MAP03")
        .lump("THINGS", things_bytes({{0, 0, 0, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 1, 0, 0, 0, 1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "-", -1}, {0, 0, "-", "-", "-", 7}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {64, 0}}))
        .lump("SECTORS", {});
    wad.write("holes.wad");
    open_wads({"holes.wad"});
    ::testing::internal::CaptureStderr();
    load(3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "MAP03: side 1 names sector 7 of 0; sector set to none\n");
    script_start("key n");
    EXPECT_FALSE(check_menu_side_sectors());
    EXPECT_TRUE(text_at(screen_copy(), 200, 228, "Warning: 2 sides have no sector, Save?", 15));
    script_start("key y");
    EXPECT_TRUE(check_menu_side_sectors());
    EXPECT_TRUE(script_consumed());
    map_data.sides[0].sector = 0;
    map_data.sides[1].sector = 0;
    EXPECT_TRUE(check_menu_side_sectors());   // nothing to ask
}

// Names from a WAD reach the terminal with their control bytes escaped.
TEST_F(SaveTest, NamesArePrintedWithEscapes) {
    WadFixture wad("PWAD");
    wad.lump("\x1b[2J", Bytes{1}).lump("A\\B", Bytes{2});
    wad.write("evil\x07.wad");
    open_wads();
    EXPECT_EQ(captured([] { wad_merge_printed("evil\x07.wad"); }),
              "Open evil\\x07.wad\n   Add \\x1b[2J\n   Add A\\\\B\n");
}
