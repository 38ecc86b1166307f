// The command line and the WAD search through the real executable: help and version, the
// Freedoom stand-in for a missing default main WAD, and file WADs found on the search path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "shell/settings.h"
#include "support/run_program.h"
#include "support/wad_fixture.h"

namespace {

// A WAD holding one lump of its own name, so that the merge lines tell which file opened.
void write_marked_wad(const std::string& path, const char* lump, const char* kind = "PWAD") {
    WadFixture wad(kind);
    wad.lump(lump, Bytes{1, 2});
    wad.write(path);
}

void write_text(const std::string& path, const char* text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text, f);
    std::fclose(f);
}

// Sets DOOMWADDIR and DOOMWADPATH for the runs of one test, and clears them at its end.
struct WadSearchEnv {
    WadSearchEnv(const std::string& dir, const std::string& path) {
        ::setenv("DOOMWADDIR", dir.c_str(), 1);
        ::setenv("DOOMWADPATH", path.c_str(), 1);
    }
    ~WadSearchEnv() {
        ::unsetenv("DOOMWADDIR");
        ::unsetenv("DOOMWADPATH");
    }
};

TEST(CommandLine, HelpAndVersionAnswerBeforeAnythingIsOpened) {
    std::string dir = fresh_dir("info");
    // A settings file whose WADs would be reported if anything were opened.
    write_text(dir + "/Plotwerk.inf", "main=absent.wad\nfile=other.wad\n");
    for (const char* option : {"-h", "--help"}) {
        ProgramResult r = run_plotwerk(dir, {"-file", "x.wad", option, "stray"}, "Q\n");
        EXPECT_EQ(r.exit_code, 0) << option;
        EXPECT_EQ(r.out, settings_usage_text()) << option;
        EXPECT_EQ(r.err, "") << option;
    }
    const std::string usage = settings_usage_text();
    for (const char* part : {"-main WAD", "-file WAD", "-ceilheight", "--version", "Plotwerk.inf",
                             "DOOMWADDIR", "DOOMWADPATH", "PLOTWERK_SCRIPT", "F1"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }

    ProgramResult v = run_plotwerk(dir, {"--version"}, "Q\n");
    EXPECT_EQ(v.exit_code, 0);
    EXPECT_TRUE(std::regex_match(v.out, std::regex("Plotwerk [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << v.out;

    // The value of a known option is a name, even one that reads like "--help"; other
    // unknown options are still passed over.
    ProgramResult named = run_plotwerk(dir, {"-main", "--help", "--verbose"}, "Q\n");
    EXPECT_EQ(named.exit_code, 0);
    EXPECT_EQ(named.out.rfind("--help no exist\nOTHER.WAD no exist\n", 0), 0u) << named.out;
}

TEST(CommandLine, FreedoomStandsInOnlyForAnUnnamedMissingMainWad) {
    std::string run_dir = fresh_dir("run");
    std::string wad_dir = fresh_dir("wads");
    write_marked_wad(wad_dir + "/freedoom2.wad", "FREE2", "IWAD");
    WadSearchEnv env(wad_dir, "");

    ProgramResult r = run_plotwerk(run_dir, {}, "W\nQ\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "doom2.wad not found, opening " + wad_dir +
                         "/freedoom2.wad instead\nOpen freedoom2.wad\n\n>>\nfreedoom2.wad\n\n>>\n");

    // A main WAD named on the command line or in the settings file is never replaced.
    ProgramResult named = run_plotwerk(run_dir, {"-main", "doom2.wad"}, "Q\n");
    EXPECT_EQ(named.out, "doom2.wad no exist\n\n>>\n");
    write_text(run_dir + "/Plotwerk.inf", "main=doom2.wad\n");
    ProgramResult in_file = run_plotwerk(run_dir, {}, "Q\n");
    EXPECT_EQ(in_file.out, "doom2.wad no exist\n\n>>\n");
    std::remove((run_dir + "/Plotwerk.inf").c_str());

    // A doom2.wad on the search path is still the default.
    write_marked_wad(wad_dir + "/doom2.wad", "DOOM2", "IWAD");
    ProgramResult found = run_plotwerk(run_dir, {}, "Q\n");
    EXPECT_EQ(found.out, "Open doom2.wad\n\n>>\n");
}

// The voidlines setting takes sector or drop in any case; any other value is said at the
// start, and the default is used.
TEST(CommandLine, AVoidLinesValueThatIsNeitherIsSaid) {
    std::string dir = fresh_dir("voidlines");
    write_marked_wad(dir + "/main.wad", "MAIN", "IWAD");
    const std::string said = "voidlines must be sector or drop, not \"none\": sector is used\n";
    ProgramResult bad = run_plotwerk(dir, {"-main", "main.wad", "-voidlines", "none"}, "Q\n");
    EXPECT_EQ(bad.exit_code, 0);
    EXPECT_NE(bad.out.find(said), std::string::npos) << bad.out;
    write_text(dir + "/Plotwerk.inf", "voidlines=Drop\n");
    ProgramResult good = run_plotwerk(dir, {"-main", "main.wad"}, "Q\n");
    EXPECT_EQ(good.out.find("voidlines"), std::string::npos) << good.out;
}

TEST(CommandLine, FileWadsAreLookedForOnTheSearchPath) {
    std::string run_dir = fresh_dir("run");
    std::string wad_dir = fresh_dir("wads");
    std::string path_dir = fresh_dir("path");
    write_marked_wad(run_dir + "/main.wad", "BASE", "IWAD");
    write_marked_wad(wad_dir + "/viadir.wad", "VIADIR");
    write_marked_wad(path_dir + "/viapath.wad", "VIAPATH");
    write_marked_wad(path_dir + "/loaded.wad", "LOADED");
    write_marked_wad(run_dir + "/here.wad", "HERE");
    write_marked_wad(wad_dir + "/here.wad", "NOTHERE");
    WadSearchEnv env(wad_dir, "/nonexistent:" + path_dir);
    write_text(run_dir + "/Plotwerk.inf", "file=viapath.wad\n");

    ProgramResult r =
        run_plotwerk(run_dir, {"-main", "main.wad", "-file", "viadir.wad", "-file", "here.wad",
                               "-file", "nowhere.wad", "-file", "/nonexistent/viadir.wad"},
                     "L loaded.wad\nL gone.wad\nQ\n");
    EXPECT_EQ(r.exit_code, 0);
    // Names are upper-cased as typed; a name found in the current folder is not searched
    // for, an absolute one never is, and one found nowhere is reported as before.
    EXPECT_EQ(r.out,
              "Open main.wad\n"
              "Open VIAPATH.WAD\n   Add VIAPATH\n"
              "Open VIADIR.WAD\n   Add VIADIR\n"
              "Open HERE.WAD\n   Add HERE\n"
              "NOWHERE.WAD no exist\n"
              "/NONEXISTENT/VIADIR.WAD no exist\n"
              "\n>>\nOpen LOADED.WAD\n   Add LOADED\n"
              "\n>>\nGONE.WAD no exist\n\n>>\n");
}

}  // namespace
