// Find and replace in the real program on freedoom2 MAP12: Ctrl+F and Ctrl+R through their
// dialogs, the count on the status line, the saved file read back, and Ctrl+Z taking the
// whole replace back in one step.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/script_input.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
// Every run begins with this same prefix, so two saved files can differ only through what a script
// does between opening and saving.
const std::string OPEN_MAP12 = "key e\ntext map12\nkey Enter\nkey 0\nkey - - - - - - - - - -\n";
// Has to come last in a script: run_and_read reads the saved map from disk once the program has
// ended.
const std::string SAVE_AND_QUIT = "key F2\nkey Enter\nwait 2\nkey Esc\n";
// Wall textures named brown96 in any case, every one of them made STONE2.
const std::string REPLACE_BROWN = "key Ctrl+F\nkey 1\ntext brown9?\nkey Enter\nwait 2\n"
                                  "shot found.png\n"
                                  "key Ctrl+R\ntext stone2\nkey Enter\nwait 2\nshot replaced.png\n";

// Each name gets its own directory, so the runs of one test don't overwrite each other's
// MAP12.WAD. A bad exit code is recorded without stopping the test, so callers assert `valid`
// before using the result. dir_out may be null when no screenshots are wanted.
WadRead run_and_read(const std::string& name, const std::string& script, std::string* dir_out) {
    std::string dir = fresh_dir("find_" + name);
    ProgramResult r = run_plotwerk(dir, {"-main", FREEDOOM2}, "Q\n", script);
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err << r.out;
    if (dir_out != nullptr) {
        *dir_out = dir;
    }
    return wad_read_file(dir + "/MAP12.WAD");
}

struct TextureCount {
    int lines = 0;   // lines with a part of that name on either side
    int parts = 0;   // upper, middle and lower parts of that name
};

// The name must be upper case and at most 8 characters: it is copied into a zero-filled 8-byte
// field and compared whole, so BROWN96 matches as seven letters and one zero byte.
TextureCount count_texture(const WadRead& wad, const char* name) {
    std::vector<uint8_t> sides = wad.lump("SIDEDEFS");
    std::vector<uint8_t> lines = wad.lump("LINEDEFS");
    char field[8] = {};
    std::memcpy(field, name, std::strlen(name));
    auto side_parts = [&](int s) {
        int n = 0;
        // A missing side arrives as -1 and counts nothing. The size check keeps the 30-byte record
        // inside the lump: with 60 bytes, side 1 ends at 60 and passes, side 2 would end at 90 and
        // gives 0.
        if (s < 0 || static_cast<std::size_t>(s) * 30 + 30 > sides.size()) {
            return 0;
        }
        for (int at : {4, 12, 20}) {
            n += std::memcmp(&sides[static_cast<std::size_t>(s) * 30 + at], field, 8) == 0;
        }
        return n;
    };
    TextureCount c;
    for (std::size_t i = 0; i + 14 <= lines.size(); i += 14) {
        auto side = [&](std::size_t at) {
            // Little-endian; the cast to 16 signed bits turns FF FF into -1, the mark for no side.
            return static_cast<int16_t>(lines[i + at] | (lines[i + at + 1] << 8));
        };
        int parts = side_parts(side(10)) + side_parts(side(12));
        // A line counts once however many parts match: two on one side and one on the other add 1
        // here.
        c.lines += parts > 0;
    }
    // Parts are counted over the side records rather than through the lines, so a side shared by
    // two lines isn't counted twice.
    for (std::size_t s = 0; s * 30 + 30 <= sides.size(); ++s) {
        c.parts += side_parts(static_cast<int>(s));
    }
    return c;
}

Screen shot_screen(const std::string& path) {
    Screenshot shot = read_screenshot(path);
    EXPECT_FALSE(shot.empty()) << path;
    return Screen(shot.index.begin(), shot.index.end());
}

TEST(FindE2e, ReplaceOfAWallTextureIsSavedAndUndoneInOneStep) {
    if (!std::filesystem::exists(FREEDOOM2)) {
        GTEST_SKIP() << FREEDOOM2 << " is missing";
    }
    // The baseline is the map saved by the editor without an edit, so changes made by saving
    // itself appear on both sides of the comparisons.
    WadRead plain = run_and_read("plain", OPEN_MAP12 + SAVE_AND_QUIT, nullptr);
    ASSERT_TRUE(plain.valid);
    TextureCount brown = count_texture(plain, "BROWN96");
    TextureCount stone = count_texture(plain, "STONE2");
    // With no such line on the map, the checks after the replace would pass without proving
    // anything.
    ASSERT_GT(brown.lines, 0);

    std::string dir;
    WadRead replaced = run_and_read("replaced", OPEN_MAP12 + REPLACE_BROWN + SAVE_AND_QUIT, &dir);
    ASSERT_TRUE(replaced.valid);
    EXPECT_EQ(count_texture(replaced, "BROWN96").parts, 0);
    // Also fails if the pattern brown9? caught another texture, since STONE2 would then gain more
    // than the BROWN96 parts.
    EXPECT_EQ(count_texture(replaced, "STONE2").parts, stone.parts + brown.parts);
    EXPECT_EQ(replaced.lump("LINEDEFS"), plain.lump("LINEDEFS"));
    EXPECT_EQ(replaced.lump("SECTORS"), plain.lump("SECTORS"));
    EXPECT_EQ(replaced.lump("THINGS"), plain.lump("THINGS"));
    EXPECT_EQ(replaced.lump("SIDEDEFS").size(), plain.lump("SIDEDEFS").size());

    // The status line is expected to count lines, not parts.
    std::string found = "Mode Lines on MAP12     " + std::to_string(brown.lines) + " found";
    EXPECT_TRUE(text_at(shot_screen(dir + "/found.png"), 20, 472, found.c_str(), 0)) << found;
    std::string count = "Mode Lines on MAP12     Replaced " + std::to_string(brown.lines);
    EXPECT_TRUE(text_at(shot_screen(dir + "/replaced.png"), 20, 472, count.c_str(), 0))
        << count;

    WadRead undone =
        run_and_read("undone", OPEN_MAP12 + REPLACE_BROWN + "key Ctrl+Z\n" + SAVE_AND_QUIT, nullptr);
    EXPECT_EQ(undone.bytes, plain.bytes) << "one undo took the whole replace back";
}

TEST(FindE2e, ThingTypeReplaceAndStepsThroughTheMatches) {
    if (!std::filesystem::exists(FREEDOOM2)) {
        GTEST_SKIP() << FREEDOOM2 << " is missing";
    }
    WadRead plain = run_and_read("things_plain", OPEN_MAP12 + SAVE_AND_QUIT, nullptr);
    ASSERT_TRUE(plain.valid);
    // Thing records are 10 bytes with the type at offset 6, low byte first: B9 0B reads as 0x0BB9,
    // 3001.
    auto type_count = [](const WadRead& wad, int type) {
        std::vector<uint8_t> t = wad.lump("THINGS");
        int n = 0;
        for (std::size_t i = 0; i + 10 <= t.size(); i += 10) {
            n += static_cast<int16_t>(t[i + 6] | (t[i + 7] << 8)) == type;
        }
        return n;
    };
    int imps = type_count(plain, 3001);
    ASSERT_GT(imps, 0);
    // n and N only move the highlight: the file is the replace's alone.
    WadRead changed = run_and_read(
        "things", OPEN_MAP12 +
                      "key Ctrl+F\nkey 5\ntext 3001\nkey Enter\nkey n\nkey n\nkey N\n"
                      "key Ctrl+R\ntext 3002\nkey Enter\n" + SAVE_AND_QUIT,
        nullptr);
    ASSERT_TRUE(changed.valid);
    EXPECT_EQ(type_count(changed, 3001), 0);
    // Things that already had type 3002 stay in the total.
    EXPECT_EQ(type_count(changed, 3002), type_count(plain, 3002) + imps);
    EXPECT_EQ(changed.lump("THINGS").size(), plain.lump("THINGS").size());
}

}  // namespace
