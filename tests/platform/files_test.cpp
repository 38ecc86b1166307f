// The file layer: case-insensitive resolution of DOS-style names and injected failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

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
