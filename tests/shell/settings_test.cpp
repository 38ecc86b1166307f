// The settings from "Plotwerk.inf" and the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "support/wad_fixture.h"

namespace {

std::string write_inf(const std::string& text) {
    std::string path = fixture_temp_dir() + "/Plotwerk.inf";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    settings_parse_command_line(static_cast<int>(argv.size()), argv.data());
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings = {}; }
    void TearDown() override { settings = {}; }
};

}  // namespace

TEST_F(SettingsTest, CommandLineOverridesFileValuesAndAddsToTheList) {
    settings_read_file_named(write_inf("MAIN=file.wad\nfile=a.wad\nFiLe=b.wad\n").c_str());
    EXPECT_EQ(settings.main, "file.wad");
    parse({"-Main", "cmd.wad", "-FILE", "c.wad"});
    EXPECT_EQ(settings.main, "cmd.wad");
    EXPECT_EQ(settings.file, (std::vector<std::string>{"a.wad", "b.wad", "c.wad"}));
}

TEST_F(SettingsTest, IntegerValuesReadAsAtolAndKeepTheLow16Bits) {
    struct Case { const char* line; int16_t ceil; int16_t floor; };
    const Case cases[] = {
        {"ceilheight=200\n", 200, 0},
        {"ceilheight=abc\n", 0, 0},
        {"floorheight=-8\n", 256, -8},
        {"ceilheight=70000\n", 4464, 0},
        {"ceilheight= +12xyz\n", 12, 0},
        // 10^20 - 1 modulo 65536 is 65535: the low 16 bits, never an overflow.
        {"ceilheight=99999999999999999999\n", -1, 0},
    };
    for (const Case& c : cases) {
        settings = {};
        settings_read_file_named(write_inf(c.line).c_str());
        EXPECT_EQ(settings.ceilheight, c.ceil) << c.line;
        EXPECT_EQ(settings.floorheight, c.floor) << c.line;
    }
}

TEST_F(SettingsTest, LineShapesThatSetOrDoNotSet) {
    settings_read_file_named(write_inf(
        "   midtex=PADDED\n"        // key after blanks is recognised
        " #lowtex=HASH\n"           // not a comment, but its key starts with "#"
        "uptex =NOPE\n"             // a blank before "=" keeps the key from ending
        "floortex=  F1  \n"         // blanks after "=" skipped, trailing blanks kept
        "ceiltex\n"                 // known key, no "=": nothing set
        "#main=comment.wad\n"
        "\n"
        "main=dos.wad\r\n"          // DOS line ending
        "bogus=1\n").c_str());
    EXPECT_EQ(settings.midtex, "PADDED");
    EXPECT_EQ(settings.lowtex, "GRAYBIG");
    EXPECT_EQ(settings.uptex, "GRAYBIG");
    EXPECT_EQ(settings.floortex, "F1  ");
    EXPECT_EQ(settings.ceiltex, "F_SKY1");
    EXPECT_EQ(settings.main, "dos.wad");
}

TEST_F(SettingsTest, LongLinesArriveIn1023CharacterPieces) {
    // 1023 characters of a comment, then the rest of that line, which reads as a line of
    // its own and so sets the value.
    std::string text = "#" + std::string(1022, 'x') + "main=tail.wad\n";
    settings_read_file_named(write_inf(text).c_str());
    EXPECT_EQ(settings.main, "tail.wad");
}

TEST_F(SettingsTest, MissingFileKeepsDefaults) {
    settings_read_file_named((fixture_temp_dir() + "/none.inf").c_str());
    EXPECT_EQ(settings.main, "doom2.wad");
    EXPECT_TRUE(settings.file.empty());
    EXPECT_EQ(settings.ceilheight, 256);
}

TEST_F(SettingsTest, CommandLineIntegersUnknownOptionsAndLastArguments) {
    parse({"-ceilheight", "300", "-floorheight", "-16", "-unknown", "-midtex", "STONE"});
    EXPECT_EQ(settings.ceilheight, 300);
    EXPECT_EQ(settings.floorheight, -16);
    EXPECT_EQ(settings.midtex, "STONE");
    parse({"-main"});                     // the last argument: no value, nothing set
    EXPECT_EQ(settings.main, "doom2.wad");
    parse({"-file"});
    EXPECT_TRUE(settings.file.empty());
    parse({"-ceilheight"});
    EXPECT_EQ(settings.ceilheight, 300);
}

// The program then ends with exit code 0 (the console test runs it).
TEST_F(SettingsTest, ArgumentWithoutDashPrintsUsageAndEndsTheRun) {
    std::vector<std::string> args = {"-bogus", "bogus"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(settings_parse_command_line(static_cast<int>(argv.size()), argv.data()));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Use: Plotwerk -main wad -file wad\n");
}

TEST_F(SettingsTest, AutosaveIntervalFromFileAndCommandLine) {
    EXPECT_EQ(settings.autosave, 60);
    settings_read_file_named(write_inf("AutoSave=0\n").c_str());
    EXPECT_EQ(settings.autosave, 0);
    parse({"-autosave", "15"});
    EXPECT_EQ(settings.autosave, 15);
}

TEST_F(SettingsTest, UndoMemoryFromTheFileAndTheCommandLine) {
    EXPECT_EQ(settings.undomem, 256);
    settings_read_file_named(write_inf("UndoMem=16\n").c_str());
    EXPECT_EQ(settings.undomem, 16);
    parse({"-undomem", "2"});
    EXPECT_EQ(settings.undomem, 2);
}
