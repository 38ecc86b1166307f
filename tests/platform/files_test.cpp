// The file layer: case-insensitive resolution of DOS-style names, injected failures, opens
// that say why they failed, the lock that saves onto one file take turns under, and the
// clearing of stale temporaries.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "support/wad_fixture.h"

namespace {

// The ASSERT makes this return early on failure, but only from this helper; the calling test runs
// on. It uses plain fopen, so it takes the path's case literally and uses up none of the file_fail
// counts.
void touch(const std::string& path, const std::string& text = "x") {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The number of a process that has ended (and been reaped).
pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Takes over the stream: it is closed here, so callers must not close it again.
std::string slurp(std::FILE* f) {
    std::string s;
    // An int, not a char, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        s += static_cast<char>(c);
    }
    std::fclose(f);
    return s;
}

}  // namespace

TEST(Files, UpperCasedNamesReachLowerCaseFilesOneComponentAtATime) {
    std::string dir = fixture_temp_dir();
    ASSERT_EQ(::mkdir((dir + "/maps").c_str(), 0755), 0);
    touch(dir + "/maps/mywad.wad", "lower");
    touch(dir + "/Other.Wad", "mixed");

    EXPECT_EQ(file_resolve(dir + "/MAPS/MYWAD.WAD"), dir + "/maps/mywad.wad");
    EXPECT_EQ(file_resolve(dir + "/maps/MyWad.wad"), dir + "/maps/mywad.wad");
    EXPECT_EQ(file_resolve(dir + "/OTHER.WAD"), dir + "/Other.Wad");
    std::FILE* f = file_open_read(dir + "/MAPS/MYWAD.WAD");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(slurp(f), "lower");
    EXPECT_TRUE(file_exists(dir + "/maps/MYWAD.wad"));
    EXPECT_TRUE(file_same(dir + "/MAPS/MYWAD.WAD", dir + "/maps/mywad.wad"));
    EXPECT_FALSE(file_same(dir + "/MAPS/MYWAD.WAD", dir + "/other.wad"));

    // Nothing matches: the name as written; a new file in an existing folder keeps its
    // own last component but lands in the folder that matched.
    EXPECT_EQ(file_resolve(dir + "/NOPE/X.WAD"), dir + "/NOPE/X.WAD");
    EXPECT_FALSE(file_exists(dir + "/maps/none.wad"));
    EXPECT_EQ(file_open_read(dir + "/maps"), nullptr);   // a folder is no file
    std::FILE* made = file_create(dir + "/MAPS/NEW.WAD");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(file_write(made, "abc", 3));
    EXPECT_TRUE(file_flush(made));
    std::fclose(made);
    // Plain fopen with the exact spelling goes round the case matching, so it proves that the file
    // landed in "maps" and kept "NEW.WAD" as typed.
    std::FILE* back = std::fopen((dir + "/maps/NEW.WAD").c_str(), "rb");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(slurp(back), "abc");

    // Creating by an upper-case name truncates the existing lower-case file, as on DOS.
    std::FILE* again = file_create(dir + "/MAPS/MYWAD.WAD");
    ASSERT_NE(again, nullptr);
    std::fclose(again);
    struct stat st {};
    // The stat names the lower-case file exactly: its five bytes "lower" must have dropped to 0,
    // which a second file made beside it would not show.
    ASSERT_EQ(::stat((dir + "/maps/mywad.wad").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);

    EXPECT_TRUE(file_rename(dir + "/OTHER.WAD", dir + "/maps/OTHER.BAK"));
    EXPECT_TRUE(file_exists(dir + "/maps/OTHER.BAK"));
    EXPECT_FALSE(file_exists(dir + "/Other.Wad"));
    EXPECT_TRUE(file_remove(dir + "/MAPS/other.bak"));
    EXPECT_FALSE(file_exists(dir + "/maps/OTHER.BAK"));
}

TEST(Files, InjectedFailuresHitTheCountedCallOnceAndLeaveFilesAlone) {
    std::string dir = fixture_temp_dir();
    touch(dir + "/a.wad", "keep");
    // The counters are global, so whatever an earlier test left is cleared before counting starts.
    file_fail = {};

    // A counter holds how many calls still succeed before the failing one: with 1, b.wad is
    // created, c.wad fails, and the counter rests at -1, where it no longer fires.
    file_fail.create = 1;   // the second create fails
    std::FILE* first = file_create(dir + "/b.wad");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(file_create(dir + "/c.wad"), nullptr);
    EXPECT_FALSE(file_exists(dir + "/c.wad"));
    EXPECT_EQ(file_fail.create, -1);

    file_fail.write = 0;
    EXPECT_FALSE(file_write(first, "xyz", 3));
    // The same call on the same stream now succeeds, since the injected failure was spent on the
    // call before.
    EXPECT_TRUE(file_write(first, "xyz", 3));
    file_fail.flush = 0;
    EXPECT_FALSE(file_flush(first));
    EXPECT_TRUE(file_flush(first));
    std::fclose(first);

    file_fail.rename = 0;
    EXPECT_FALSE(file_rename(dir + "/a.wad", dir + "/a.bak"));
    EXPECT_TRUE(file_exists(dir + "/a.wad"));
    file_fail.remove = 0;
    EXPECT_FALSE(file_remove(dir + "/a.wad"));
    // Reading the content back covers both the failed rename and the failed remove.
    std::FILE* kept = file_open_read(dir + "/a.wad");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(slurp(kept), "keep");
    file_fail = {};
}

TEST(Files, AtomicReplacementLeavesTheOldFileWholeWhenAnyStepFails) {
    std::string dir = fixture_temp_dir();
    std::string target = dir + "/recover.wad";
    touch(target, "old");
    const std::string fresh = "new bytes";
    struct Step {
        int FileFailures::*counter;
        const char* says;
    } steps[] = {{&FileFailures::create, "cannot create"},
                 {&FileFailures::write, "cannot write"},
                 {&FileFailures::flush, "cannot flush"},
                 {&FileFailures::rename, "cannot rename"}};
    for (const Step& step : steps) {
        file_fail = {};
        file_fail.*step.counter = 0;
        std::string failure = file_replace_atomic(target, fresh.data(), fresh.size()).message;
        file_fail = {};
        EXPECT_EQ(failure.rfind(step.says, 0), 0u) << failure;
        EXPECT_EQ(slurp(std::fopen(target.c_str(), "rb")), "old");
    }
    EXPECT_TRUE(file_replace_atomic(target, fresh.data(), fresh.size()).ok);
    EXPECT_EQ(slurp(std::fopen(target.c_str(), "rb")), fresh);

    // Nothing but the target is left in the folder: no temporary survives a failure.
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names += entry.path().filename().string() + "\n";
    }
    EXPECT_EQ(names, "recover.wad\n");
}

TEST(Files, ExclusiveCreateRefusesAnExistingName) {
    std::string dir = fixture_temp_dir();
    touch(dir + "/taken", "mine");
    // Unlike file_create, which empties an existing file, this must return null and leave the
    // content as it was.
    EXPECT_EQ(file_create_new(dir + "/taken"), nullptr);
    EXPECT_EQ(slurp(std::fopen((dir + "/taken").c_str(), "rb")), "mine");
    std::FILE* f = file_create_new(dir + "/free");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST(Files, OpensTellAMissingFileFromOneThatIsThereAndCannotBeRead) {
    std::string dir = fixture_temp_dir();
    touch(dir + "/map.wad", "12345");
    ASSERT_EQ(::symlink((dir + "/map.wad").c_str(), (dir + "/link.wad").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.wad").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir + "/folder.wad").c_str(), 0755), 0);

    struct Case {
        const char* name;
        int read_error;      // file_open_read's
        int regular_error;   // file_open_regular's: no link followed, no pipe opened
    };
    const Case cases[] = {
        {"map.wad", 0, 0},
        {"link.wad", 0, FILE_NOT_REGULAR},
        {"pipe.wad", -2, FILE_NOT_REGULAR},   // -2: not opened here (it would wait)
        {"folder.wad", EISDIR, FILE_NOT_REGULAR},
        {"none.wad", ENOENT, ENOENT},
        {"map.wad/inside", ENOTDIR, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        int error = 12345;
        if (c.read_error != -2) {
            std::FILE* f = file_open_read(path, &error);
            EXPECT_EQ(error, c.read_error);
            EXPECT_EQ(f != nullptr, c.read_error == 0);
            if (f != nullptr) {
                std::fclose(f);
            }
        }
        struct stat st {};
        std::FILE* f = file_open_regular(path, &st, &error);
        EXPECT_EQ(error, c.regular_error);
        ASSERT_EQ(f != nullptr, c.regular_error == 0);
        if (f != nullptr) {
            EXPECT_EQ(st.st_size, 5);
            std::string bytes;
            EXPECT_TRUE(file_read_all(f, 5, bytes, &error));
            EXPECT_EQ(bytes, "12345");
            std::rewind(f);
            // One byte over the limit is refused, not cut short.
            EXPECT_FALSE(file_read_all(f, 4, bytes, &error));
            EXPECT_EQ(error, 0);
            std::fclose(f);
        }
    }
    EXPECT_TRUE(file_error_missing(ENOENT) && file_error_missing(ENOTDIR));
    EXPECT_FALSE(file_error_missing(EIO) || file_error_missing(EACCES) ||
                 file_error_missing(FILE_NOT_REGULAR));

    // The tests' disk failure reaches every open for reading of the name, in any case.
    ::setenv("PLOTWERK_FILE_FAIL", "eio:MAP.WAD", 1);
    int error = 0;
    EXPECT_EQ(file_open_read(dir + "/map.wad", &error), nullptr);
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(file_open_regular(dir + "/map.wad", nullptr, &error), nullptr);
    EXPECT_EQ(error, EIO);
    FileView view;
    EXPECT_FALSE(file_view_open(dir + "/map.wad", view, &error));
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(file_error_text(error), "Input/output error");
    ::unsetenv("PLOTWERK_FILE_FAIL");
    EXPECT_TRUE(file_view_open(dir + "/map.wad", view, &error));
    EXPECT_EQ(view.size, 5u);
    file_view_close(view);
    std::filesystem::remove_all(dir);
}

// While one holder has the lock of a target, a save onto it waits and gives up without
// touching a name; once let go, the save goes through and opens its own file for reading.
// A holder killed with the lock leaves only a name, which stops nobody and goes with the
// next holder.
TEST(Files, SavesOntoOneTargetTakeTurnsUnderItsLock) {
    const std::string dir = fixture_temp_dir();
    const std::string target = dir + "/S.WAD";
    const std::string backup = dir + "/S.BAK";
    touch(target, "old");
    touch(backup, "older");
    FileLock held;
    ASSERT_EQ(file_lock(target, held), "");
    EXPECT_EQ(listing(dir), (std::vector<std::string>{".S.WAD.lock", "S.BAK", "S.WAD"}));

    // Another holder of the same name, as another program would be (flock keeps two opens
    // of one file apart, in one process too).
    const std::string fresh = "new";
    FileReplaceResult status = file_replace_with_backup(target, backup, fresh.data(), fresh.size());
    EXPECT_FALSE(status.status.ok);
    EXPECT_TRUE(status.busy);
    EXPECT_EQ(status.status.message, target + " is being saved by another program");
    EXPECT_EQ(status.reading, nullptr);
    EXPECT_EQ(slurp(std::fopen(target.c_str(), "rb")), "old");
    EXPECT_EQ(slurp(std::fopen(backup.c_str(), "rb")), "older");
    EXPECT_EQ(listing(dir), (std::vector<std::string>{".S.WAD.lock", "S.BAK", "S.WAD"}));

    file_unlock(held);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"S.BAK", "S.WAD"}));
    status = file_replace_with_backup(target, backup, fresh.data(), fresh.size());
    ASSERT_TRUE(status.status.ok) << status.status.message;
    ASSERT_NE(status.reading, nullptr);
    FileStamp stamp;
    ASSERT_TRUE(file_stamp(target, stamp));
    EXPECT_EQ(status.written, stamp);
    EXPECT_EQ(slurp(status.reading), "new");
    EXPECT_EQ(slurp(std::fopen(backup.c_str(), "rb")), "old");
    file_wait_removals();
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"S.BAK", "S.WAD"}));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock mine;
        if (file_lock(target, mine).empty()) {
            ::raise(SIGKILL);
        }
        ::_exit(1);
    }
    int child_status = 0;
    ASSERT_EQ(::waitpid(child, &child_status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(child_status));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{".S.WAD.lock", "S.BAK", "S.WAD"}));
    ASSERT_EQ(file_lock(target, held), "");
    file_unlock(held);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"S.BAK", "S.WAD"}));
    std::filesystem::remove_all(dir);
}

// Temporaries are names of their process alone; a later clear removes those of the kind
// whose process has ended, and nothing else: not a running process's, not another kind or
// target, not names that only look alike.
TEST(Files, StaleTemporariesOfEndedProcessesAloneAreCleared) {
    const std::string dir = fixture_temp_dir();
    const std::string target = dir + "/S.WAD";
    std::string first;
    std::string second;
    std::FILE* a = file_create_temp(target, ".$$$", first);
    std::FILE* b = file_create_temp(target, ".$$$", second);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    std::fclose(a);
    std::fclose(b);
    EXPECT_NE(first, second);
    const std::string mine = target + "." + std::to_string(::getpid()) + ".";
    EXPECT_EQ(first.rfind(mine, 0), 0u) << first;

    const std::string gone = std::to_string(ended_process());
    const std::vector<std::string> stale = {"S.WAD." + gone + ".0.$$$",
                                            "S.WAD." + gone + ".17.$$$"};
    const std::vector<std::string> others = {
        "S.WAD.$$$",     "S.WAD.$$9",       "S.WAD." + gone + ".0.tmp",
        "T.WAD." + gone + ".0.$$$",         "S.WAD.0.0.$$$", "S.WAD.x" + gone + ".0.$$$",
        "S.WAD." + gone + ".$$$",           "s.wad." + gone + ".0.$$$"};
    for (const std::string& name : stale) {
        touch(dir + "/" + name);
    }
    for (const std::string& name : others) {
        touch(dir + "/" + name, "mine");
    }
    EXPECT_TRUE(file_clear_stale(target, ".$$$").empty());
    std::vector<std::string> expected = others;
    expected.push_back(first.substr(dir.size() + 1));
    expected.push_back(second.substr(dir.size() + 1));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(dir), expected);
    std::filesystem::remove_all(dir);
}
