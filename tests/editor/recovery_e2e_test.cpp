// Unsaved work through the real program: the autosave, a kill, the signals that write the
// recovery file at once, the question that offers it back, and the saves and quits that
// remove it. The scripted input's test clock stands for the time: 10 ms a poll, so
// `wait 7000` is 70 seconds, past the default interval of 60.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

namespace {

// The editor's start opens a new map, left at once; the console then edits MAP01.
// Without nodes a saved map is the writer's bytes alone, comparable with a recovery file.
#define FREEDOOM2 "-main", "freedoom2.wad", "-nodebuilder", "none"
const char* const EDIT_MAP01 = "E 1\nQ\n";
const char* const LEAVE_NEW_MAP = "key Esc\n";
const char* const SAVE_OFFERED = "key F2\nwait 2\nkey Enter\nwait 2\n";

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string recover_folder(const std::string& dir) {
    return dir + "/state/plotwerk/recover";
}

// The one recovery file of the run's folder, "" when there is none or more than one.
std::string only_recovery_file(const std::string& dir) {
    std::vector<std::string> names = files_in(recover_folder(dir));
    return names.size() == 1 ? recover_folder(dir) + "/" + names[0] : std::string();
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class RecoveryEndToEnd : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(freedoom_path("freedoom2.wad"))) {
            GTEST_SKIP() << "freedoom2.wad is not installed";
        }
        const WadRead iwad = wad_read_file(freedoom_path("freedoom2.wad"));
        original_things = iwad.lump("THINGS", iwad.find("MAP01"));
        dir = fixture_temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) {
            fs::remove_all(dir);
        }
    }

    // A run that inserts one thing into MAP01 and then waits until `signal_number` comes:
    // the screenshot tells the test that the change is made. Autosave is off, so only the
    // signal can write the recovery file.
    FinishedProgram change_then_signal(int signal_number) {
        const std::string script =
            std::string(LEAVE_NEW_MAP) + "key Ins\nwait 2\nshot changed.png\nwait 1000000000\n";
        RunningProgram run = start_plotwerk(dir, {FREEDOOM2, "-autosave", "0"}, EDIT_MAP01, script);
        EXPECT_TRUE(wait_for_file(dir + "/changed.png", 60));
        kill(run.pid, signal_number);
        return finish_plotwerk(run, 60);
    }

    // The file holds MAP01 with `added` things more than Freedoom's; a recovery file also
    // names the WAD the map came from and the level it is edited at.
    void expect_changed_map01(const std::string& path, int added, bool recovery = true) {
        WadRead file = wad_read_file(path);
        ASSERT_TRUE(file.valid) << path;
        std::vector<std::string> names = {"MAP01",    "THINGS",  "LINEDEFS", "SIDEDEFS",
                                          "VERTEXES", "SECTORS"};
        if (recovery) {
            names.push_back("SOURCE");
            const std::vector<uint8_t> source = file.lump("SOURCE");
            EXPECT_EQ(std::string(source.begin(), source.end()),
                      fs::canonical(freedoom_path("freedoom2.wad")).string());
            names.push_back("LEVEL");
            const std::vector<uint8_t> level = file.lump("LEVEL");
            EXPECT_EQ(std::string(level.begin(), level.end()), "vanilla");
        }
        EXPECT_EQ(file.names(), names);
        std::vector<uint8_t> things = file.lump("THINGS");
        ASSERT_EQ(things.size(), original_things.size() + 10u * static_cast<unsigned>(added));
        EXPECT_TRUE(std::equal(original_things.begin(), original_things.end(), things.begin()));
    }

    std::vector<uint8_t> original_things;  // MAP01's THINGS lump in freedoom2.wad
    std::string dir;                       // the runs' folder; its state folder is dir/state
};

}  // namespace

TEST_F(RecoveryEndToEnd, KilledAfterTheIntervalTheNextRunRecoversTheChangedMap) {
    const std::string script = std::string(LEAVE_NEW_MAP) + "key Ins\nwait 7000\nwait 1000000000\n";
    RunningProgram run = start_plotwerk(dir, {FREEDOOM2}, EDIT_MAP01, script);
    bool written = false;
    for (int tenths = 0; tenths < 600 && !written; ++tenths) {
        written = !only_recovery_file(dir).empty();
        usleep(100000);
    }
    // The file appears by its rename, so it is whole once it is there.
    kill(run.pid, SIGKILL);
    FinishedProgram killed = finish_plotwerk(run, 60);
    ASSERT_TRUE(written) << killed.out << killed.err;
    EXPECT_EQ(killed.signal, SIGKILL);
    const std::string path = only_recovery_file(dir);
    EXPECT_NE(path.find("/MAP01-freedoom2.wad-"), std::string::npos) << path;
    expect_changed_map01(path, 1);
    const WadRead kept = wad_read_file(path);

    // The next run asks, "y" takes the changed map, and F2 saves it where offered.
    ProgramResult next =
        run_plotwerk(dir, {FREEDOOM2}, EDIT_MAP01,
                     std::string(LEAVE_NEW_MAP) + "key y\n" + SAVE_OFFERED + "key Esc\n");
    ASSERT_EQ(next.exit_code, 0) << next.out << next.err;
    EXPECT_NE(next.out.find("Unsaved changes of MAP01 from "), std::string::npos) << next.out;
    EXPECT_NE(next.out.find("Recovered MAP01 from " + path + "\n"), std::string::npos) << next.out;
    const WadRead saved = wad_read_file(dir + "/MAP01.WAD");
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
        EXPECT_EQ(saved.lump(lump), kept.lump(lump)) << lump;
    }
    EXPECT_TRUE(files_in(recover_folder(dir)).empty()) << "the save removes the recovery file";
}

TEST_F(RecoveryEndToEnd, HangupTerminateAndInterruptWriteTheFileAndExitFive) {
    for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        fs::remove_all(dir + "/state");
        fs::remove(dir + "/changed.png");
        FinishedProgram r = change_then_signal(signal_number);
        EXPECT_EQ(r.exit_code, 5) << r.out << r.err;
        const std::string path = only_recovery_file(dir);
        ASSERT_FALSE(path.empty()) << r.out << r.err;
        EXPECT_EQ(count_of(r.out, "Unsaved changes of MAP01 written to " + path + "\n"), 1u)
            << r.out;
        expect_changed_map01(path, 1);
    }
}

TEST_F(RecoveryEndToEnd, DecliningKeepsTheFileAsideUntilTheNextSave) {
    change_then_signal(SIGTERM);
    const std::string path = only_recovery_file(dir);
    ASSERT_FALSE(path.empty());
    const std::string bytes = read_text_file(path);

    ProgramResult declined =
        run_plotwerk(dir, {FREEDOOM2}, EDIT_MAP01, std::string(LEAVE_NEW_MAP) + "key n\nkey Esc\n");
    ASSERT_EQ(declined.exit_code, 0) << declined.out << declined.err;
    const std::string aside = path.substr(0, path.size() - 4) + ".declined.wad";
    EXPECT_NE(declined.out.find("Recovery file kept as " + aside), std::string::npos)
        << declined.out;
    EXPECT_EQ(only_recovery_file(dir), aside);
    EXPECT_EQ(read_text_file(aside), bytes);

    // A file put aside is not asked about again (the Ins would answer the question); the
    // next save of the map removes it.
    ProgramResult saved =
        run_plotwerk(dir, {FREEDOOM2}, EDIT_MAP01,
                     std::string(LEAVE_NEW_MAP) + "key Ins\n" + SAVE_OFFERED + "key Esc\n");
    ASSERT_EQ(saved.exit_code, 0) << saved.out << saved.err;
    EXPECT_EQ(saved.out.find("Unsaved changes of"), std::string::npos) << saved.out;
    expect_changed_map01(dir + "/MAP01.WAD", 1, false);
    EXPECT_TRUE(files_in(recover_folder(dir)).empty());
}

TEST_F(RecoveryEndToEnd, TheChooseMapCommandOffersItTooAndAConfirmedQuitRemovesIt) {
    change_then_signal(SIGTERM);
    ASSERT_FALSE(only_recovery_file(dir).empty());
    // In the start's new map MAP01, "e" and Enter open Freedoom's MAP01: recovered with
    // "y", then left without saving, confirmed with "y".
    ProgramResult r = run_plotwerk(dir, {FREEDOOM2}, "Q\n",
                                   "key e\nwait 2\nkey Enter\nwait 2\nkey y\nkey Esc\nkey y\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Recovered MAP01 from "), std::string::npos) << r.out;
    EXPECT_TRUE(files_in(recover_folder(dir)).empty());
}

TEST_F(RecoveryEndToEnd, NoFileAfterAnHourIdleASaveOrAConfirmedQuit) {
    struct Case {
        const char* what;
        const char* script;  // after the new map is left, in MAP01
    };
    const Case cases[] = {
        {"unchanged for an hour", "wait 360000\nkey Esc\n"},
        {"saved, then idle for an hour",
         "key Ins\nkey F2\nwait 2\nkey Enter\nwait 360000\nkey Esc\n"},
        {"changed past the interval, then left without saving",
         "key Ins\nwait 7000\nkey Esc\nkey y\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir + "/state");
        ProgramResult r =
            run_plotwerk(dir, {FREEDOOM2}, EDIT_MAP01, std::string(LEAVE_NEW_MAP) + c.script);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(files_in(recover_folder(dir)).empty());
    }
}

TEST_F(RecoveryEndToEnd, UnwritableStateFolderIsReportedOnceAndEditingGoesOn) {
    // A plain file where the state folder should be: no folder can be made under it, not
    // even by root.
    std::ofstream(dir + "/blocked") << "not a folder";
    // Two changes past the interval each: one message box (dismissed with Space), then the
    // save goes ahead.
    const std::string script = std::string(LEAVE_NEW_MAP) +
                               "key Ins\nwait 7000\nkey Space\nkey Ins\nwait 7000\n" +
                               SAVE_OFFERED + "key Esc\n";
    RunningProgram run = start_plotwerk(dir, {FREEDOOM2}, EDIT_MAP01, script,
                                        {"XDG_STATE_HOME=" + dir + "/blocked"});
    FinishedProgram r = finish_plotwerk(run, 120);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, "cannot be written"), 1u) << r.out;
    expect_changed_map01(dir + "/MAP01.WAD", 2, false);
}

TEST_F(RecoveryEndToEnd, APipeAtTheRecoveryNameIsRefusedAndNeverOpened) {
    // The start's new map is MAP01, its recovery name "MAP01-new.wad". Opened for reading,
    // the pipe would wait for a writer that never comes.
    fs::create_directories(recover_folder(dir));
    const std::string path = recover_folder(dir) + "/MAP01-new.wad";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // "y" would answer the question; it dismisses the message instead.
    ProgramResult r = run_plotwerk(dir, {FREEDOOM2}, "Q\n", "key y\nkey Esc\n", 60);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string aside = recover_folder(dir) + "/MAP01-new.refused.wad";
    EXPECT_NE(r.out.find("Recovery file " + path + " refused: it is not a regular file"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(files_in(recover_folder(dir)), std::vector<std::string>{"MAP01-new.refused.wad"});
    EXPECT_TRUE(fs::is_fifo(aside));
}
