// Maps in the Hexen and UDMF formats through the real executable: the console's E and C name
// them and go on, G copies them whole, the start's new map is untouched by them, and the
// open-map dialog shows why one does not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/foreign_map.h"
#include "support/run_program.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace fs = std::filesystem;

namespace {

const std::string HEXEN_MAP01 = "MAP01 is a Hexen-format map; Plotwerk edits Doom-format maps";
const std::string UDMF_MAP01 = "MAP01 is a UDMF-format map; Plotwerk edits Doom-format maps";
const std::string UDMF_MAP03 = "MAP03 is a UDMF-format map; Plotwerk edits Doom-format maps";

// Occurrences of `part`, overlapping ones too: one prompt ends a refusal and begins the next.
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The refusal as the console prints it: the answer to one line, then the prompt again.
std::string refused(const std::string& message) {
    return "\n>>\n" + message + "\n\n>>";
}

Screen as_screen(const Screenshot& shot) {
    return Screen(shot.index.begin(), shot.index.end());
}

}  // namespace

TEST(ForeignMapProgram, EAndCNameTheFormatAndTheConsoleGoesOn) {
    WadFixture hexen("PWAD");
    add_hexen_map(hexen, "MAP01");
    WadFixture udmf("IWAD");
    add_udmf_map(udmf, "MAP01");
    struct Case {
        const char* what;
        WadFixture wad;
        std::vector<std::string> args;   // FOREIGN.WAD is the fixture
        std::string message;
    };
    const Case cases[] = {
        {"a Hexen map alone, over Freedoom", hexen,
         {"-main", "freedoom2.wad", "-file", "FOREIGN.WAD"}, HEXEN_MAP01},
        {"a UDMF map alone, as the main WAD", udmf, {"-main", "FOREIGN.WAD"}, UDMF_MAP01},
    };
    for (const Case& c : cases) {
        const std::string dir = fresh_dir("alone");
        c.wad.write(dir + "/FOREIGN.WAD");
        const Bytes before = read_file_bytes(dir + "/FOREIGN.WAD");
        ProgramResult r = run_plotwerk(dir, c.args, "E 1\nC 1\nW\nQ\n");
        EXPECT_EQ(r.exit_code, 0) << c.what << r.out;
        EXPECT_EQ(count_of(r.out, refused(c.message)), 2) << c.what << r.out;
        EXPECT_NE(r.out.find("FOREIGN.WAD\n\n>>"), std::string::npos) << c.what << r.out;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(read_file_bytes(dir + "/FOREIGN.WAD"), before) << c.what;
    }
}

TEST(ForeignMapProgram, BesideThemTheDoomMapOpensAndSavesAndGroupKeepsEveryMapWhole) {
    const std::string dir = fresh_dir("mixed");
    mixed_map_wad().write(dir + "/MIXED.WAD");
    const Bytes before = read_file_bytes(dir + "/MIXED.WAD");
    ProgramResult r = run_plotwerk(dir,
                                   // Without nodes the saved records compare as read.
                                   {"-main", "freedoom2.wad", "-file", "MIXED.WAD",
                                    "-nodebuilder", "none"},
                                   "E 1\nE 3\nC 3\nE 2\nG OUT.WAD\nQ\n",
                                   "key Esc\nwait 2\nshot doom.png\n"
                                   "key F2\ntext map02.wad\nkey Enter\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, refused(HEXEN_MAP01)), 1) << r.out;
    EXPECT_EQ(count_of(r.out, refused(UDMF_MAP03)), 2) << r.out;
    // The Doom map was read without a repair: no line of the foreign maps reached it.
    EXPECT_EQ(r.err, "");
    Screenshot shot = read_screenshot(dir + "/doom.png");
    ASSERT_FALSE(shot.empty());
    gfx_open();
    EXPECT_TRUE(text_at(as_screen(shot), 20, 472, "Mode Things on MAP02", 0));

    // The Doom map saved on its own holds the same records it was read from.
    const WadRead saved = wad_read_file(dir + "/MAP02.WAD");
    ASSERT_TRUE(saved.valid);
    const WadRead source = wad_read_file(dir + "/MIXED.WAD");
    EXPECT_EQ(wad_map_run(saved, "MAP02"), wad_map_run(source, "MAP02"));

    EXPECT_EQ(read_file_bytes(dir + "/MIXED.WAD"), before);
    for (const auto& e : fs::directory_iterator(dir)) {
        EXPECT_NE(e.path().extension(), ".BAK") << e.path();
    }
    const WadRead group = wad_read_file(dir + "/OUT.WAD");
    ASSERT_TRUE(group.valid);
    EXPECT_EQ(group.names(), source.names());
    for (const char* m : {"MAP01", "MAP02", "MAP03"}) {
        EXPECT_EQ(wad_map_run(group, m), wad_map_run(source, m)) << m;
    }
}

TEST(ForeignMapProgram, OpenMapDialogShowsWhyAForeignMapDoesNotOpen) {
    const std::string dir = fresh_dir("dialog");
    mixed_map_wad().write(dir + "/MIXED.WAD");
    // The start's new MAP01 stands beside the Hexen MAP01; the dialog's list begins with
    // "MAP01 HX". Down and Up pick it, Enter is refused, then MAP02 opens.
    ProgramResult r = run_plotwerk(dir, {"-main", "freedoom2.wad", "-file", "MIXED.WAD"}, "Q\n",
                                   "wait 2\nshot start.png\n"
                                   "key e\nkey Down\nkey Up\nkey Enter\nwait 2\nshot refused.png\n"
                                   "key Space\nkey Down\nkey Enter\nwait 2\nshot opened.png\n"
                                   "key Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    Screenshot start = read_screenshot(dir + "/start.png");
    Screenshot refusal = read_screenshot(dir + "/refused.png");
    Screenshot opened = read_screenshot(dir + "/opened.png");
    ASSERT_FALSE(start.empty() || refusal.empty() || opened.empty());
    gfx_open();
    EXPECT_TRUE(text_at(as_screen(start), 20, 472, "Mode Things on MAP01", 0));
    // The message box, widened for the long text, stands at the screen's right edge.
    EXPECT_TRUE(text_at(as_screen(refusal), 149, 238, HEXEN_MAP01, 15));
    EXPECT_TRUE(text_at(as_screen(opened), 20, 472, "Mode Things on MAP02", 0));
}
