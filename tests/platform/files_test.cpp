// The file layer: case-insensitive resolution of DOS-style names, injected failures, and
// opens that say why they failed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <filesystem>

#include "platform/files.h"
#include "support/wad_fixture.h"

namespace {

void touch(const std::string& path, const std::string& text = "x") {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

std::string slurp(std::FILE* f) {
    std::string s;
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
    std::FILE* back = std::fopen((dir + "/maps/NEW.WAD").c_str(), "rb");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(slurp(back), "abc");

    // Creating by an upper-case name truncates the existing lower-case file, as on DOS.
    std::FILE* again = file_create(dir + "/MAPS/MYWAD.WAD");
    ASSERT_NE(again, nullptr);
    std::fclose(again);
    struct stat st {};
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
    file_fail = {};

    file_fail.create = 1;   // the second create fails
    std::FILE* first = file_create(dir + "/b.wad");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(file_create(dir + "/c.wad"), nullptr);
    EXPECT_FALSE(file_exists(dir + "/c.wad"));
    EXPECT_EQ(file_fail.create, -1);

    file_fail.write = 0;
    EXPECT_FALSE(file_write(first, "xyz", 3));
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
        std::string failure = file_replace_atomic(target, fresh.data(), fresh.size());
        file_fail = {};
        EXPECT_EQ(failure.rfind(step.says, 0), 0u) << failure;
        EXPECT_EQ(slurp(std::fopen(target.c_str(), "rb")), "old");
    }
    EXPECT_EQ(file_replace_atomic(target, fresh.data(), fresh.size()), "");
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
