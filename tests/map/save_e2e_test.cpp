// Saving end to end through the real program: a megawad keeps its other maps, existing
// files are backed up (and a file that is no WAD replaced only when confirmed), an open
// WAD's file is never the backup, a saved file that cannot be read back keeps the map
// modified, two programs saving one name both keep their maps, a save that cannot take the
// file's lock says so, killed node steps leave nothing for good, the empty new map saves,
// links are saved through, pipes refused without blocking, and sides without a sector ask
// first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace fs = std::filesystem;

namespace {

void add_room(WadFixture& wad, const std::string& marker, int shift, int sector = 0) {
    const int s = shift;
    wad.marker(marker)
        .lump("THINGS", things_bytes({{64 + s, 64, 90, 1, 7}}))
        .lump("LINEDEFS", lines_bytes({{0, 1, 1, 0, 0, 0, -1},
                                       {1, 2, 1, 0, 0, 1, -1},
                                       {2, 3, 1, 0, 0, 2, -1},
                                       {3, 0, 1, 0, 0, 3, -1}}))
        .lump("SIDEDEFS", sides_bytes({{0, 0, "-", "-", "STARTAN3", sector},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0},
                                       {0, 0, "-", "-", "STARTAN3", 0}}))
        .lump("VERTEXES", vertexes_bytes({{s, 0}, {s, 128}, {128 + s, 128}, {128 + s, 0}}))
        .lump("SEGS", Bytes{1, 2, 3, 4})
        .lump("SECTORS", sectors_bytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}}));
}

// The main WAD of these runs: MAP01 alone.
void write_main(const std::string& dir) {
    WadFixture main("IWAD");
    add_room(main, "MAP01", 1024);
    main.write(dir + "/main.wad");
}

WadFixture megawad() {
    WadFixture wad("PWAD");
    wad.lump("MAPINFO", Bytes{'m', 'a', 'p'});
    add_room(wad, "MAP01", 0);
    wad.lump("D_RUNNIN", Bytes{'M', 'U', 'S', 0x1A});
    add_room(wad, "MAP02", 512);
    return wad;
}

int thing_x(const WadRead& w, const std::string& map) {
    Bytes t = w.lump("THINGS", w.find(map));
    return t.size() < 2 ? -99999 : static_cast<int16_t>(t[0] | (t[1] << 8));
}

// Removes the run's folder (and the fresh temporary folder around it) at the end.
struct FolderCleanup {
    std::string dir;
    ~FolderCleanup() { fs::remove_all(fs::path(dir).parent_path()); }
};

Screen as_screen(const Screenshot& shot) {
    return Screen(shot.index.begin(), shot.index.end());
}

}  // namespace

// Fault 1: MAP01 of a megawad given with -file, saved twice to the offered name: MAP02 and
// the other lumps stay in the file, the backup holds the file before each save.
TEST(SaveE2e, MegawadKeepsItsOtherMaps) {
    const std::string dir = fresh_dir("mega");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    megawad().write(dir + "/MEGA.WAD");
    const WadRead original = wad_read_file(dir + "/MEGA.WAD");
    // Insert puts a thing at the pointer; each save goes to the offered MEGA.WAD.
    const std::string script =
        "key Esc\n"
        "key Ins\nkey F2\nkey Enter\nwait 2\nshot saved.png\n"
        "key Ins\nkey F2\nkey Enter\nwait 2\n"
        "key Esc\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-file", "MEGA.WAD"}, "E 1\nQ\n",
                                   script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Saved MAP01 to MEGA.WAD\n"), std::string::npos) << r.out;
    // The editor says so too, on the status line.
    gfx_open();
    Screenshot shot = read_screenshot(dir + "/saved.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(text_at(as_screen(shot), 20, 472, "Mode Things on MAP01     Saved MAP01 to MEGA.WAD", 0));
    const WadRead saved = wad_read_file(dir + "/MEGA.WAD");
    const WadRead backup = wad_read_file(dir + "/MEGA.BAK");
    ASSERT_TRUE(saved.valid && backup.valid);
    EXPECT_EQ(saved.identification, "PWAD");
    EXPECT_EQ(saved.lump("THINGS", saved.find("MAP01")).size(), 30u);
    EXPECT_EQ(backup.lump("THINGS", backup.find("MAP01")).size(), 20u);
    for (const char* lump : {"MAPINFO", "D_RUNNIN"}) {
        EXPECT_EQ(saved.lump(lump), original.lump(lump)) << lump;
    }
    const int map02 = original.find("MAP02");
    for (int i = 0; i < 7; ++i) {
        const auto& e = original.entries[static_cast<std::size_t>(map02 + i)];
        EXPECT_EQ(saved.lump(e.name, saved.find("MAP02")), original.data(e)) << e.name;
    }
}

// Fault 2: an existing WAD no open WAD reads, and a text file, are backed up; the text file
// is replaced only after "NOTES.TXT is not a WAD: replace it?" is answered yes.
TEST(SaveE2e, ExistingFilesAreBackedUpAndNonWadsAsked) {
    const std::string dir = fresh_dir("existing");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    megawad().write(dir + "/OLD.WAD");
    const Bytes old = read_file_bytes(dir + "/OLD.WAD");
    {
        std::FILE* f = std::fopen((dir + "/NOTES.TXT").c_str(), "wb");
        std::fputs("red key behind the altar\n", f);
        std::fclose(f);
    }
    const std::string script =
        "key Esc\n"
        "key F2\ntext OLD.WAD\nkey Enter\nwait 2\n"
        "key F2\ntext NOTES.TXT\nkey Enter\nwait 2\nshot question.png\nkey n\nwait 2\n"
        "shot again.png\nkey Enter\nkey y\nwait 2\n"
        "key Esc\n";
    // Without nodes a saved map is the six-lump file the checks below count.
    ProgramResult r =
        run_plotwerk(dir, {"-main", "main.wad", "-nodebuilder", "none"}, "E 1\nQ\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(read_file_bytes(dir + "/OLD.BAK"), old);
    const WadRead saved = wad_read_file(dir + "/OLD.WAD");
    EXPECT_EQ(saved.lump("D_RUNNIN"), (Bytes{'M', 'U', 'S', 0x1A}));
    EXPECT_EQ(thing_x(saved, "MAP01"), 64 + 1024);
    EXPECT_EQ(read_text_file(dir + "/NOTES.BAK"), "red key behind the altar\n");
    EXPECT_EQ(wad_read_file(dir + "/NOTES.TXT").names().size(), 6u);

    gfx_open();
    Screenshot question = read_screenshot(dir + "/question.png");
    Screenshot again = read_screenshot(dir + "/again.png");
    ASSERT_FALSE(question.empty() || again.empty());
    EXPECT_TRUE(text_at(as_screen(question), 200, 228, "NOTES.TXT is not a WAD: replace it?", 15));
    EXPECT_TRUE(text_at(as_screen(again), 273, 246, "NOTES.TXT", 15));
}

// Fault 3: the backup name is an open WAD's file (a -file WAD, or the main WAD): refused with
// a message, the dialog again, nothing on disk changed.
TEST(SaveE2e, BackupNameOfAnOpenWadIsRefused) {
    const std::string dir = fresh_dir("openbak");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    fs::copy_file(dir + "/main.wad", dir + "/main.bak");
    megawad().write(dir + "/MEGA.BAK");
    megawad().write(dir + "/MEGA.WAD");
    const std::string script =
        "key Esc\n"
        "key F2\ntext MEGA.WAD\nkey Enter\nwait 2\nshot refused.png\nkey Space\nkey Esc\n"
        "key Esc\nkey y\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "main.bak", "-file", "MEGA.BAK"}, "E 1\nQ\n",
                                   script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(read_file_bytes(dir + "/MEGA.BAK"), megawad().bytes());
    EXPECT_EQ(read_file_bytes(dir + "/MEGA.WAD"), megawad().bytes());
    EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
    gfx_open();
    Screenshot refused = read_screenshot(dir + "/refused.png");
    ASSERT_FALSE(refused.empty());
    EXPECT_TRUE(text_at(as_screen(refused), 200, 238, "MEGA.BAK is an open WAD", 15));

    // The main WAD as the backup of MAIN.WAD.
    r = run_plotwerk(dir, {"-main", "main.bak"}, "E 1\nQ\n",
                     "key Esc\nkey F2\ntext MAIN.WAD\nkey Enter\nwait 2\nshot main.png\n"
                     "key Space\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir + "/MAIN.WAD"));
    EXPECT_EQ(read_file_bytes(dir + "/main.bak"), read_file_bytes(dir + "/main.wad"));
    Screenshot main = read_screenshot(dir + "/main.png");
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(text_at(as_screen(main), 200, 238, "MAIN.BAK is an open WAD", 15));
}

// Fault 6: the saved file cannot be read back: a message box, no claim of success, and the
// map still modified, so that Esc asks before quitting.
TEST(SaveE2e, FailedReadBackKeepsTheMapModified) {
    const std::string dir = fresh_dir("readback");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    const std::string script =
        "key Esc\n"
        "key Ins\nkey F2\nkey Enter\nwait 2\nshot box.png\nkey Space\nwait 2\n"
        "key Esc\nwait 2\nshot quit.png\nkey y\n";
    ::setenv("PLOTWERK_FILE_FAIL", "open:MAP01.WAD", 1);
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n", script);
    ::unsetenv("PLOTWERK_FILE_FAIL");
    EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("no exist"), std::string::npos) << r.out;
    gfx_open();
    Screenshot box = read_screenshot(dir + "/box.png");
    Screenshot quit = read_screenshot(dir + "/quit.png");
    ASSERT_FALSE(box.empty() || quit.empty());
    EXPECT_TRUE(text_at(as_screen(box), 200, 238, "MAP01.WAD cannot be read back; the map is kept",
                        15));
    EXPECT_TRUE(text_at(as_screen(quit), 200, 228, "Quit without save?", 15));
}

// Fault 7: two programs saving one existing file at once, pair after pair, without nodes and
// with them: each says its save was done or that it could not be made, each map saved is in
// the file or its backup, both are whole WADs, and no temporary or lock is left behind.
TEST(SaveE2e, ProgramsSavingOneNameLeaveWholeFiles) {
    const std::string dir = fresh_dir("together");
    const FolderCleanup cleanup{dir};
    std::vector<std::string> builders = {"none"};
    if (!process_find("zdbsp").empty()) {
        builders.push_back("zdbsp");
    }
    // Leaves every box or question the save may bring: a node step that gave up, a save
    // that could not be made (and the map kept modified).
    const std::string script =
        "key Esc\nkey Ins\nkey F2\ntext ../S.WAD\nkey Enter\nwait 2\nkey Esc\nkey Esc\nkey y\n";
    int round = 0;
    for (const std::string& builder : builders) {
        for (int pass = 0; pass < 3; ++pass, ++round) {
            SCOPED_TRACE(builder + " " + std::to_string(pass));
            // The file is there before the programs start: whichever saves first backs it up.
            WadFixture old("PWAD");
            add_room(old, "MAP01", 2048);
            old.write(dir + "/S.WAD");
            fs::remove(dir + "/S.BAK");
            ProgramResult results[2];
            std::vector<std::thread> runs;
            for (int k = 0; k < 2; ++k) {
                const std::string sub = dir + "/" + std::to_string(round) + std::to_string(k);
                fs::create_directory(sub);
                // Each program's MAP01 stands apart by its thing.
                WadFixture main("IWAD");
                add_room(main, "MAP01", 256 * (k + 1));
                main.write(sub + "/main.wad");
                runs.emplace_back([&results, &builder, k, sub, script] {
                    results[k] = run_plotwerk(sub, {"-main", "main.wad", "-nodebuilder", builder},
                                              "E 1\nQ\n", script);
                });
            }
            for (std::thread& t : runs) {
                t.join();
            }
            const WadRead target = wad_read_file(dir + "/S.WAD");
            const WadRead backup = wad_read_file(dir + "/S.BAK");
            ASSERT_TRUE(target.valid);
            const std::set<int> kept = {thing_x(target, "MAP01"), thing_x(backup, "MAP01")};
            for (int k = 0; k < 2; ++k) {
                const ProgramResult& r = results[k];
                EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
                if (r.out.find("Saved MAP01 to ../S.WAD\n") != std::string::npos) {
                    EXPECT_EQ(kept.count(64 + 256 * (k + 1)), 1u) << k << ": saved, and lost";
                } else {
                    EXPECT_NE(r.err.find("../S.WAD is being saved by another program; try again"),
                              std::string::npos)
                        << r.out << r.err;
                }
            }
            if (fs::exists(dir + "/S.BAK")) {
                EXPECT_TRUE(backup.valid && backup.find("MAP01") >= 0);
            }
            for (const auto& e : fs::directory_iterator(dir)) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE(e.is_directory() || name == "S.WAD" || name == "S.BAK") << name;
            }
        }
    }
}

// Fault 11: another program holds the file's lock for longer than a save waits: the save
// says so, nothing on disk changes, and the map stays modified.
TEST(SaveE2e, ASaveThatCannotTakeTheLockSaysSoAndKeepsTheMap) {
    const std::string dir = fresh_dir("locked");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    megawad().write(dir + "/MEGA.WAD");
    FileLock held;
    ASSERT_EQ(file_lock(dir + "/MEGA.WAD", held), "");
    const std::string script =
        "key Esc\n"
        "key Ins\nkey F2\ntext MEGA.WAD\nkey Enter\nwait 2\nshot box.png\nkey Space\nwait 2\n"
        "key Esc\nwait 2\nshot quit.png\nkey y\n";
    ProgramResult r =
        run_plotwerk(dir, {"-main", "main.wad", "-nodebuilder", "none"}, "E 1\nQ\n", script);
    file_unlock(held);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Saved"), std::string::npos) << r.out;
    EXPECT_EQ(read_file_bytes(dir + "/MEGA.WAD"), megawad().bytes());
    EXPECT_FALSE(fs::exists(dir + "/MEGA.BAK"));
    gfx_open();
    Screenshot box = read_screenshot(dir + "/box.png");
    Screenshot quit = read_screenshot(dir + "/quit.png");
    ASSERT_FALSE(box.empty() || quit.empty());
    EXPECT_TRUE(text_at(as_screen(box), 200, 238,
                        "MEGA.WAD is being saved by another program; try again", 15));
    EXPECT_TRUE(text_at(as_screen(quit), 200, 228, "Quit without save?", 15));
}

// Fault 12: node steps killed with the program while the builder runs leave temporaries of
// their own, which the next save clears; files named as the node step's temporaries once
// were (the user's own) are never touched and never stop a node step.
TEST(SaveE2e, KilledNodeStepsLeaveNothingBehindTheNextSave) {
    if (process_find("zdbsp").empty()) {
        GTEST_SKIP() << "zdbsp is not installed";
    }
    const std::string dir = fresh_dir("killednodes");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    std::vector<std::string> users = {"MAP01.WAD.$$$"};
    for (int i = 0; i < 10; ++i) {
        users.push_back("MAP01.WAD.$$" + std::to_string(i));
    }
    for (const std::string& name : users) {
        std::ofstream(dir + "/" + name) << "mine";
    }
    const std::regex temporary(R"(MAP01\.WAD\.[0-9]+\.[0-9]+\.\$\$\$)");
    const auto temporaries = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            n += std::regex_match(e.path().filename().string(), temporary) ? 1 : 0;
        }
        return n;
    };
    // The builder ends the program that started it, as a kill in the middle of the step would.
    const std::string killer = stand_in(dir, "killer", "kill -KILL $PPID\n");
    const std::string script = "key Esc\nkey Ins\nkey F2\nkey Enter\nwait 2\nkey Esc\n";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ProgramResult r =
            run_plotwerk(dir, {"-main", "main.wad", "-nodebuilder", killer}, "E 1\nQ\n", script);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.out.find("Saved MAP01 to MAP01.WAD\n"), std::string::npos) << r.out << r.err;
    }
    EXPECT_GT(temporaries(), 0);

    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-nodebuilder", "zdbsp"},
                                   "E 1\nQ\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("nodes:"), std::string::npos) << r.err;
    EXPECT_GE(wad_read_file(dir + "/MAP01.WAD").find("SEGS"), 0);
    EXPECT_EQ(temporaries(), 0);
    for (const std::string& name : users) {
        EXPECT_EQ(read_text_file(dir + "/" + name), "mine") << name;
    }
    EXPECT_FALSE(fs::exists(dir + "/.MAP01.WAD.lock"));
}

// Fault 13: the start's new map, empty, saved at once (F2, yes to the missing player
// start, Enter): six lumps, the five empty ones read back too.
TEST(SaveE2e, TheEmptyNewMapSaves) {
    const std::string dir = fresh_dir("emptynew");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-nodebuilder", "none"}, "Q\n",
                                   "key F2\nkey y\nkey Enter\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Saved MAP01 to MAP01.WAD\n"), std::string::npos) << r.out;
    const WadRead saved = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(saved.valid);
    EXPECT_EQ(saved.names(), (std::vector<std::string>{"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS",
                                                       "VERTEXES", "SECTORS"}));
    for (const WadEntryRead& e : saved.entries) {
        EXPECT_EQ(e.size, 0) << e.name;
    }
}

// Fault 8: a symlinked target is saved through the link; F2 and G onto a named pipe are
// refused and the pipe stays a pipe.
TEST(SaveE2e, LinksAreSavedThroughAndPipesRefused) {
    const std::string dir = fresh_dir("links");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    fs::create_directory(dir + "/real");
    megawad().write(dir + "/real/mega.wad");
    fs::create_symlink("real/mega.wad", dir + "/MEGA.WAD");
    ASSERT_EQ(::mkfifo((dir + "/PIPE.WAD").c_str(), 0666), 0);
    const std::string script =
        "key Esc\n"
        "key Ins\nkey F2\nkey Enter\nwait 2\n"
        "key F2\ntext PIPE.WAD\nkey Enter\nwait 2\nshot pipe.png\nkey Space\nkey Esc\n"
        "key Esc\nkey y\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-file", "MEGA.WAD"},
                                   "E 1\nG PIPE.WAD\nQ\n", script, 60);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(fs::is_symlink(dir + "/MEGA.WAD"));
    EXPECT_EQ(read_file_bytes(dir + "/real/mega.BAK"), megawad().bytes());
    EXPECT_EQ(wad_read_file(dir + "/real/mega.wad").lump("THINGS").size(), 20u);
    EXPECT_NE(r.out.find("PIPE.WAD is not a regular file; nothing written\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(fs::status(dir + "/PIPE.WAD").type(), fs::file_type::fifo);
    gfx_open();
    Screenshot pipe = read_screenshot(dir + "/pipe.png");
    ASSERT_FALSE(pipe.empty());
    EXPECT_TRUE(text_at(as_screen(pipe), 200, 238, "PIPE.WAD is not a regular file", 15));
}

// Fault 9: a named pipe given as a WAD, on the command line or in Plotwerk.inf, is refused
// at start-up without blocking.
TEST(SaveE2e, PipeAsWadDoesNotHangStartUp) {
    const std::string dir = fresh_dir("fifo");
    const FolderCleanup cleanup{dir};
    write_main(dir);
    ASSERT_EQ(::mkfifo((dir + "/FIFO.WAD").c_str(), 0666), 0);
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-file", "FIFO.WAD"}, "W\nQ\n", "", 20);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("FIFO.WAD is not a regular file\n"), std::string::npos) << r.out;
    {
        std::FILE* f = std::fopen((dir + "/Plotwerk.inf").c_str(), "wb");
        std::fputs("main=main.wad\nfile=FIFO.WAD\n", f);
        std::fclose(f);
    }
    r = run_plotwerk(dir, {}, "Q\n", "", 20);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("FIFO.WAD is not a regular file\n"), std::string::npos) << r.out;
}

// Fault 10: a side that names no sector loads quietly (-1 on disk) and F2 asks first; "n"
// saves nothing, "y" saves.
TEST(SaveE2e, SidesWithoutSectorAskBeforeSaving) {
    const std::string dir = fresh_dir("nosector");
    const FolderCleanup cleanup{dir};
    WadFixture main("IWAD");
    add_room(main, "MAP01", 0, -1);
    main.write(dir + "/main.wad");
    const std::string script =
        "key Esc\n"
        "key F2\nwait 2\nshot ask.png\nkey n\nwait 2\n"
        "key F2\nkey y\nkey Enter\nwait 2\n"
        "key Esc\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n", script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("sector set to none"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Saved MAP01 to MAP01.WAD\n"), r.out.rfind("Saved")) << r.out;
    EXPECT_NE(r.out.find("Saved MAP01 to MAP01.WAD\n"), std::string::npos) << r.out;
    const WadRead saved = wad_read_file(dir + "/MAP01.WAD");
    Bytes sides = saved.lump("SIDEDEFS");
    ASSERT_EQ(sides.size(), 120u);
    EXPECT_EQ(static_cast<int16_t>(sides[28] | (sides[29] << 8)), -1);
    gfx_open();
    Screenshot ask = read_screenshot(dir + "/ask.png");
    ASSERT_FALSE(ask.empty());
    EXPECT_TRUE(text_at(as_screen(ask), 200, 228, "Warning: 1 side has no sector, Save?", 15));
}
