// The console end to end through the real executable, and the map id's numbering rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "map/map_id.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"

namespace {

const char* const HELP = "G/L/W Group/Load/show wads\nC/E Create/Edit map\nQ   Quit\n";

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A small main WAD of maps MAP01 and MAP02, one line each.
void write_main(const std::string& path) {
    WadFixture wad("IWAD");
    for (const char* m : {"MAP01", "MAP02"}) {
        wad.marker(m)
            .lump("LINEDEFS", lines_bytes({{0, 1, 0, 0, 0, -1, -1}}))
            .lump("VERTEXES", vertexes_bytes({{0, 0}, {64, 0}}));
    }
    wad.write(path);
}

}  // namespace

TEST(MapId, NumbersBecomeMapsUnderEitherScheme) {
    struct Case { int16_t n; const char* doom1; const char* doom2; };
    const Case cases[] = {
        {0, "E1M1", "MAP01"}, {5, "E1M5", "MAP05"}, {7, "E1M7", "MAP07"},
        {10, "E1M1", "MAP10"}, {12, "E1M2", "MAP12"}, {20, "E2M1", "MAP20"},
        {35, "E3M5", "MAP35"}, {70, "E7M1", "MAP70"},
    };
    for (const Case& c : cases) {
        map_id.scheme = 1;
        mapid_from_number(c.n);
        EXPECT_EQ(mapid_name(), c.doom1) << c.n;
        map_id.scheme = 0;
        mapid_from_number(c.n);
        EXPECT_EQ(mapid_name(), c.doom2) << c.n;
    }
    map_id = {};
}

TEST(Console, FreedoomShowsItsWadEditsMap12AndRefusesMap99) {
    std::string dir = fixture_temp_dir();
    ProgramResult w = run_plotwerk(dir, {"-main", "freedoom2.wad"}, "W\nQ\n");
    EXPECT_EQ(w.exit_code, 0);
    EXPECT_EQ(w.out, "Open freedoom2.wad\n\n>>\nfreedoom2.wad\n\n>>\n");

    ProgramResult e12 = run_plotwerk(dir, {"-main", "freedoom2.wad"}, "e 12\nE 12\nQ\n");
    EXPECT_EQ(e12.exit_code, 0) << e12.out;
    EXPECT_EQ(e12.err, "");

    ProgramResult e99 = run_plotwerk(dir, {"-main", "freedoom2.wad"}, "E 99\nW\n");
    EXPECT_EQ(e99.exit_code, 0);
    EXPECT_TRUE(ends_with(e99.out, "\n>>\nMap not found\n\n>>\nfreedoom2.wad\n\n>>\n"))
        << e99.out;
}

// A map whose lump the editor cannot number is named and the console goes on: no editing
// period starts for it, and the next command is answered.
TEST(Console, AMapThatCannotBeReadIsNamedAndTheConsoleGoesOn) {
    std::string dir = fixture_temp_dir();
    WadFixture wad("IWAD");
    wad.marker("MAP01")
        .lump("LINEDEFS", lines_bytes({{0, 1, 0, 0, 0, -1, -1}}))
        .lump("VERTEXES", vertexes_bytes({{0, 0}, {64, 0}}));
    Bytes vertexes;
    for (int i = 0; i < 32768; ++i) {
        put16(vertexes, i);
        put16(vertexes, 0);
    }
    wad.marker("MAP02")
        .lump("LINEDEFS", lines_bytes({{0, 1, 0, 0, 0, -1, -1}}))
        .lump("VERTEXES", vertexes);
    wad.write(dir + "/main.wad");
    // One Esc for the start's period and one for E 1's: a period started for E 2 would take
    // the second, and E 1's period would then find its script run dry.
    ProgramResult r =
        run_plotwerk(dir, {"-main", "main.wad"}, "E 2\nW\nE 1\nQ\n", "key Esc\nkey Esc\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Open main.wad\n"
                     "\n>>\nMAP02: VERTEXES holds 32768 records, more than 32767\n"
                     "a limit-removing map: open it at level boom (-game boom)\n"
                     "\n>>\nmain.wad\n"
                     "\n>>\n"
                     "\n>>\n");
    EXPECT_EQ(r.err, "");
}

TEST(Console, CommandsHelpAndLineHandling) {
    std::string dir = fixture_temp_dir();
    write_main(dir + "/main.wad");
    WadFixture extra;
    extra.lump("EXTRA", Bytes{1});
    extra.write(dir + "/extra.wad");
    // A line of 119 blanks whose surplus is "Q": the surplus is dropped, not obeyed.
    std::string long_line = std::string(119, ' ') + "Q\n";
    std::string input = "X\n\n" + long_line + "L\nG\nW W\nl extra.wad\nE\tW\nW\nE\nC 2\ne 2\n";
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, input);   // ends at end of input
    EXPECT_EQ(r.exit_code, 0);
    std::string expected = std::string("Open main.wad\n") +
                           "\n>>\n" + HELP +             // X
                           "\n>>\n" + HELP +             // empty line
                           "\n>>\n" + HELP +             // blanks; "Q" dropped
                           "\n>>\nneed wad name\n" +     // L
                           "\n>>\nneed wad name\n" +     // G
                           "\n>>\nmain.wad\n" +          // W W
                           "\n>>\nOpen EXTRA.WAD\n   Add EXTRA\n" +
                           "\n>>\n" + HELP +             // a tab belongs to the word
                           "\n>>\nmain.wad\nEXTRA.WAD\n" +
                           "\n>>\n" +                    // E: MAP01
                           "\n>>\n" +                    // C 2
                           "\n>>\n" +                    // e 2
                           "\n>>\n";                     // end of input
    EXPECT_EQ(r.out, expected);
}

TEST(Console, LoadReleasesWadsWhoseLumpsWereAllReplaced) {
    std::string dir = fixture_temp_dir();
    write_main(dir + "/main.wad");
    WadFixture a;
    a.lump("SHARED", Bytes{1});
    a.write(dir + "/a.wad");
    WadFixture b;
    b.lump("SHARED", Bytes{2});
    b.write(dir + "/b.wad");
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad", "-file", "a.wad"}, "L b.wad\nW\nQ\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(ends_with(r.out,
                          "\n>>\nOpen B.WAD\n   Update SHARED\n\n>>\nmain.wad\nB.WAD\n\n>>\n"))
        << r.out;
    ProgramResult missing = run_plotwerk(dir, {"-main", "main.wad"}, "L nope.wad\nQ\n");
    EXPECT_TRUE(ends_with(missing.out, "\n>>\nNOPE.WAD no exist\n\n>>\n")) << missing.out;
}

TEST(Console, StartUpReadsSettingsAndUpperCasesFileWads) {
    std::string dir = fixture_temp_dir();
    ASSERT_EQ(::mkdir((dir + "/maps").c_str(), 0755), 0);
    write_main(dir + "/main.wad");
    WadFixture mine;
    mine.lump("MINE", Bytes{1});
    mine.write(dir + "/maps/mywad.wad");
    {
        std::FILE* inf = std::fopen((dir + "/Plotwerk.inf").c_str(), "w");
        std::fputs("MAIN=main.wad\nfile=maps/mywad.wad\nfile=absent.wad\n", inf);
        std::fclose(inf);
    }
    ProgramResult r = run_plotwerk(dir, {}, "W\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "Open main.wad\nOpen MAPS/MYWAD.WAD\n   Add MINE\nABSENT.WAD no exist\n"
                     "\n>>\nmain.wad\nMAPS/MYWAD.WAD\n\n>>\n");

    ProgramResult usage = run_plotwerk(dir, {"-main", "x.wad", "stray"}, "");
    EXPECT_EQ(usage.exit_code, 0);
    EXPECT_EQ(usage.out, "Use: Plotwerk -main wad -file wad\n");

    // Without its main WAD the first file WAD that exists becomes the base.
    ProgramResult gone = run_plotwerk(dir, {"-main", "gone.wad"}, "W\n");
    EXPECT_EQ(gone.exit_code, 0);
    EXPECT_EQ(gone.out, "gone.wad no exist\nOpen MAPS/MYWAD.WAD\nABSENT.WAD no exist\n"
                        "\n>>\nMAPS/MYWAD.WAD\n\n>>\n");

    // No WAD at all: the console still works.
    std::string empty = fixture_temp_dir();
    ProgramResult none = run_plotwerk(empty, {"-main", "gone.wad"}, "W\nC 3\nE 3\n");
    EXPECT_EQ(none.exit_code, 0);
    EXPECT_EQ(none.out, "gone.wad no exist\n\n>>\n\n>>\n\n>>\nMap not found\n\n>>\n");
}

TEST(Console, AWadThatIsThereButCannotBeReadIsNeverTakenForAMissingOne) {
    std::string dir = fixture_temp_dir();
    write_main(dir + "/main.wad");
    WadFixture mine;
    mine.marker("MAP01").lump("THINGS", things_bytes({{5, 5, 0, 1, 7}})).lump("MINE", Bytes{1});
    mine.write(dir + "/MAP01.WAD");
    const std::string before = read_text_file(dir + "/MAP01.WAD");
    struct Case {
        const char* rule;                  // PLOTWERK_FILE_FAIL
        std::vector<std::string> args;
        const char* input;
        int exit_code;
        const char* out;
    };
    // A WAD named for the start ends it: the editor must not go on with the main WAD's
    // MAP01 under the name of the user's file. At the console nothing changes.
    const Case cases[] = {
        {"eio:MAP01.WAD", {"-main", "main.wad", "-file", "map01.wad"}, "Q\n", 5,
         "Open main.wad\nMAP01.WAD cannot be read: Input/output error\nopen error"},
        {"eio:main.wad", {"-main", "main.wad", "-file", "map01.wad"}, "Q\n", 5,
         "main.wad cannot be read: Input/output error\nopen error"},
        {"eio:MAP01.WAD", {"-main", "main.wad"}, "L map01.wad\nW\nQ\n", 0,
         "Open main.wad\n\n>>\nMAP01.WAD cannot be read: Input/output error\n"
         "\n>>\nmain.wad\n\n>>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ::setenv("PLOTWERK_FILE_FAIL", c.rule, 1);
        ProgramResult r = run_plotwerk(dir, c.args, c.input);
        ::unsetenv("PLOTWERK_FILE_FAIL");
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(read_text_file(dir + "/MAP01.WAD"), before);
    }

    // Found on the search path, it is just as much there.
    std::string run_dir = fixture_temp_dir();
    write_main(run_dir + "/main.wad");
    ::setenv("DOOMWADDIR", dir.c_str(), 1);
    ::setenv("PLOTWERK_FILE_FAIL", "eio:MAP01.WAD", 1);
    ProgramResult searched =
        run_plotwerk(run_dir, {"-main", "main.wad", "-file", "map01.wad"}, "Q\n");
    ::unsetenv("PLOTWERK_FILE_FAIL");
    ::unsetenv("DOOMWADDIR");
    EXPECT_EQ(searched.exit_code, 5);
    EXPECT_EQ(searched.out,
              "Open main.wad\nMAP01.WAD cannot be read: Input/output error\nopen error");
}

// A file that is no WAD ends the start, which must not go on without it; at the console's L
// it is reported and the console goes on with the WADs it had.
TEST(Console, ADamagedWadEndsTheStartAndIsReportedAtTheConsole) {
    std::string dir = fixture_temp_dir();
    write_main(dir + "/main.wad");
    std::FILE* f = std::fopen((dir + "/BAD.WAD").c_str(), "wb");
    std::fputs("ZWAD this is no WAD", f);
    std::fclose(f);

    ProgramResult start = run_plotwerk(dir, {"-main", "main.wad", "-file", "bad.wad"}, "Q\n");
    EXPECT_EQ(start.exit_code, 5);
    EXPECT_EQ(start.out, "Open main.wad\nOpen BAD.WAD\nopen error");
    EXPECT_NE(start.err.find("BAD.WAD: identification is neither IWAD nor PWAD"),
              std::string::npos)
        << start.err;

    ProgramResult load = run_plotwerk(dir, {"-main", "main.wad"}, "L bad.wad\nW\nQ\n");
    EXPECT_EQ(load.exit_code, 0);
    EXPECT_EQ(load.out, "Open main.wad\n\n>>\nOpen BAD.WAD\n\n>>\nmain.wad\n\n>>\n");
    EXPECT_NE(load.err.find("BAD.WAD: identification is neither IWAD nor PWAD"),
              std::string::npos)
        << load.err;
}

TEST(Console, MainWadIsLookedForOnTheWadSearchPath) {
    std::string run_dir = fixture_temp_dir();
    std::string wad_dir = fixture_temp_dir();
    std::string path_dir = fixture_temp_dir();
    write_main(wad_dir + "/viadir.wad");
    write_main(path_dir + "/viapath.wad");
    ::setenv("DOOMWADDIR", wad_dir.c_str(), 1);
    ::setenv("DOOMWADPATH", ("/nonexistent:" + path_dir).c_str(), 1);
    ProgramResult a = run_plotwerk(run_dir, {"-main", "viadir.wad"}, "W\nE 2\n");
    ProgramResult b = run_plotwerk(run_dir, {"-main", "viapath.wad"}, "W\n");
    ProgramResult c = run_plotwerk(run_dir, {"-main", "./viadir.wad"}, "");   // has a folder part
    ::unsetenv("DOOMWADDIR");
    ::unsetenv("DOOMWADPATH");
    EXPECT_EQ(a.exit_code, 0);
    EXPECT_EQ(a.out, "Open viadir.wad\n\n>>\nviadir.wad\n\n>>\n\n>>\n");
    EXPECT_EQ(b.out, "Open viapath.wad\n\n>>\nviapath.wad\n\n>>\n");
    EXPECT_EQ(c.out, "./viadir.wad no exist\n\n>>\n");
}
