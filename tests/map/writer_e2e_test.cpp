// Saving end to end through the real program: F2 in the editor on a Freedoom map, the
// ".BAK" of a second save, coming back to the saved map, and G at the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"

namespace fs = std::filesystem;

TEST(SaveEndToEnd, F2SavesTwiceAndGBuildsTheCombinedWad) {
    if (!fs::exists(freedoom_path("freedoom2.wad"))) {
        GTEST_SKIP() << "freedoom2.wad is not installed";
    }
    const WadRead original = wad_read_file(freedoom_path("freedoom2.wad"));
    const int things = static_cast<int>(original.lump("THINGS", original.find("MAP01")).size());
    std::string dir = fixture_temp_dir();
    // The start's new map is left at once; at the console E 1 opens MAP01. In the editor a
    // thing is inserted and saved under the offered name, twice; E 1 later finds both.
    const std::string script =
        "key Esc\n"
        "key Ins\nkey F2\nwait 2\nkey Enter\nwait 2\n"
        "key Ins\nkey F2\nwait 2\nkey Enter\nwait 2\n"
        "key Esc\n"
        "key Esc\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "freedoom2.wad"}, "E 1\nW\nE 1\nG freedoom2.wad\nG all.wad\nQ\n",
                                   script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string saved = "Open MAP01.WAD\n   Update MAP01\n";
    std::size_t first = r.out.find(saved);
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(saved, first + saved.size()), std::string::npos) << r.out;
    // The backup's record closed once the second save replaced all it provided.
    EXPECT_NE(r.out.find("\n>>\nfreedoom2.wad\nMAP01.WAD\n\n>>\n"), std::string::npos) << r.out;
    // G over an open WAD writes nothing and says so; a new name builds.
    EXPECT_NE(r.out.find("\n>>\nFREEDOOM2.WAD is an open WAD; nothing written\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Build WAD FREEDOOM2.WAD"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Build WAD ALL.WAD\n"), std::string::npos) << r.out;

    WadRead bak = wad_read_file(dir + "/MAP01.BAK");
    WadRead wad = wad_read_file(dir + "/MAP01.WAD");
    WadRead all = wad_read_file(dir + "/ALL.WAD");
    ASSERT_TRUE(bak.valid && wad.valid && all.valid);
    EXPECT_EQ(static_cast<int>(bak.lump("THINGS").size()), things + 10);
    EXPECT_EQ(static_cast<int>(wad.lump("THINGS").size()), things + 20);
    EXPECT_EQ(all.names(), wad.names());
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
        EXPECT_TRUE(all.lump(lump) == wad.lump(lump)) << lump;
    }
    fs::remove_all(dir);
}

TEST(SaveEndToEnd, EscInOpenMapOnNewMapStartsItAgain) {
    if (!fs::exists(freedoom_path("freedoom2.wad"))) {
        GTEST_SKIP() << "freedoom2.wad is not installed";
    }
    std::string dir = fixture_temp_dir();
    // The start's new MAP01 was never saved and freedoom2.wad has a MAP01: "e" then Esc
    // reads MAP01 from the WAD. Under E 40 (MAP40, in no WAD) Esc starts MAP40 again empty.
    const std::string script =
        "key e\nwait 2\nkey Esc\nwait 2\nkey Esc\n"
        "key e\nwait 2\nkey Esc\nwait 2\nkey Esc\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "freedoom2.wad"}, "C 40\nQ\n", script);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Map not found"), std::string::npos) << r.out;
    fs::remove_all(dir);
}
