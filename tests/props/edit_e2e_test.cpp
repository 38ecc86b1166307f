// The edit menus in the real program: a room is edited through the Enter key under
// PLOTWERK_SCRIPT, saved with F2, and the saved WAD is read back; Esc at every level of
// the cascades leaves the map unmodified, so the editor quits without its question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "props/texture_browser.h"
#include "support/run_program.h"
#include "support/screen_rgb.h"
#include "support/wad_fixture.h"
#include "support/wad_reader.h"
#include "ui/screen_probe.h"

namespace {

// A room from (-512, -512) to (512, 512), so that the editor's first view (scale 1/8,
// centred on the room) shows map point (x, y) at screen (320 + x / 8, 240 - y / 8).
// (The program starts with a new empty map; the scripts leave it with Esc for "E 1".)
// Things 0-2 stand in a row at y = 256 (screen y 208), the player start below them.
void write_room(const std::string& dir) {
    WadFixture wad("IWAD");
    add_square_map(wad, "MAP01",
                   things_bytes({{-256, 256, 0, 3004, 7},
                                 {0, 256, 90, 9, 7},
                                 {256, 256, 180, 2001, 7},
                                 {256, -256, 90, 1, 7}}),
                   -512, -512, 1024);
    wad.write(dir + "/main.wad");
}

int16_t field16(const std::vector<uint8_t>& lump, std::size_t at) {
    return static_cast<int16_t>(lump[at] | (lump[at + 1] << 8));
}

std::string name_at(const std::vector<uint8_t>& lump, std::size_t at) {
    std::string name(reinterpret_cast<const char*>(lump.data() + at), 8);
    return name.substr(0, name.find('\0'));
}

TEST(EditE2e, ThreeThingsInABandBecomeImpsAndThePanelSaysSo) {
    std::string dir = fresh_dir("imps");
    write_room(dir);
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n",
                                   "key Esc\nwait 2\n"
                                   "# a rubber band around the row of three things\n"
                                   "mouse 270 190 1\nwait 2\nmouse 370 225 1\nwait 2\n"
                                   "mouse 370 225 0\nwait 2\n"
                                   "key Enter\nkey 1 2 4 Esc\n"
                                   "wait 2\nmouse 320 208\nwait 2\nshot panel.png\n"
                                   "key F2\nkey Enter\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    WadRead saved = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(saved.valid);
    std::vector<uint8_t> things = saved.lump("THINGS");
    ASSERT_EQ(things.size(), 40u);
    for (std::size_t i = 0; i < 3; i++) {
        EXPECT_EQ(field16(things, 10 * i + 6), 3001) << "thing " << i;
    }
    EXPECT_EQ(field16(things, 36), 1);   // outside the band
    Screenshot shot = read_screenshot(dir + "/panel.png");
    ASSERT_FALSE(shot.empty());
    Screen screen(shot.index.begin(), shot.index.end());
    script_start("");   // a screen in memory to draw the expected glyphs on
    EXPECT_TRUE(text_at(screen, 10, 413, "Thing 1", 14));
    EXPECT_TRUE(text_at(screen, 10, 425, "Type:     Imp", 0));
    EXPECT_TRUE(text_at(screen, 10, 435, "Angle:    North", 0));
}

TEST(EditE2e, SidesAndSectorTypeThroughTheMenus) {
    std::string dir = fresh_dir("lines");
    write_room(dir);
    ProgramResult r = run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n",
                                   "key Esc\nwait 2\nkey l\n"
                                   "# the west wall: Add 2nd Side\n"
                                   "mouse 256 240\nwait 2\nkey Enter\nkey 3\nwait 2\n"
                                   "# the north wall: its middle texture to none\n"
                                   "mouse 320 176\nwait 2\nkey Enter\nkey 2 1\ntext -\n"
                                   "key Enter Esc\nwait 2\n"
                                   "# the room: type row 15\n"
                                   "key s\nmouse 330 300\nwait 2\nkey Enter\n"
                                   "key 6 Up Up Up Enter Esc\nwait 2\n"
                                   "key F2\nkey Enter\nwait 2\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    WadRead saved = wad_read_file(dir + "/MAP01.WAD");
    ASSERT_TRUE(saved.valid);
    std::vector<uint8_t> lines = saved.lump("LINEDEFS");
    std::vector<uint8_t> sides = saved.lump("SIDEDEFS");
    std::vector<uint8_t> sectors = saved.lump("SECTORS");
    ASSERT_EQ(lines.size(), 4u * 14);
    ASSERT_EQ(sides.size(), 5u * 30);
    ASSERT_EQ(sectors.size(), 26u);
    EXPECT_EQ(field16(lines, 4), 4);    // line 0: flags just "2s"
    EXPECT_EQ(field16(lines, 12), 4);   // its second side is the new one
    EXPECT_EQ(name_at(sides, 0 * 30 + 20), "-");   // both middle textures none
    EXPECT_EQ(name_at(sides, 4 * 30 + 20), "-");
    EXPECT_EQ(name_at(sides, 1 * 30 + 20), "-");   // the north wall's chosen texture
    EXPECT_EQ(name_at(sides, 2 * 30 + 20), "STARTAN3");
    EXPECT_EQ(field16(lines, 14 + 4), 1);   // the north wall's flags untouched
    EXPECT_EQ(field16(sectors, 22), 16);
}

TEST(EditE2e, EscAtEveryLevelLeavesTheMapUnmodified) {
    std::string dir = fresh_dir("esc");
    write_room(dir);
    // Were the map modified, the final Esc would ask "Quit without save?" and the script
    // would run dry there (exit code 3).
    ProgramResult r =
        run_plotwerk(dir, {"-main", "main.wad"}, "E 1\nQ\n",
                     "key Esc\nwait 2\nmouse 320 208\nwait 2\n"
                     "key Enter Esc\nkey Enter 1\nshot class.png\nkey Esc\nkey 1 2 Esc\n"
                     "key 2 Esc\nkey 3 Esc\nkey 3 Up Enter Esc\nkey 4 Esc\nkey Esc\n"
                     "key l\nmouse 256 240\nwait 2\n"
                     "key Enter Esc\nkey Enter 1 Esc\nkey Enter 1 1 Esc\nkey 2 Esc\n"
                     "key 2 3 Esc\nkey 4 Esc\nkey 5 Esc\nkey Esc\n"
                     "key Enter 2 Esc\nkey Enter 2 1\nshot texture.png\nkey Esc\nkey 6 Esc\nkey Esc\n"
                     "key v\nmouse 256 176\nwait 2\nkey Enter Esc\n"
                     "key s\nmouse 330 300\nwait 2\n"
                     "key Enter Esc\nkey Enter 3 Esc\nkey 5 Esc\nkey 6\nshot type.png\n"
                     "key Esc\nkey Esc\n"
                     "wait 2\nkey Esc\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/MAP01.WAD"));
    // The cascades were really open where the script says.
    struct Probe {
        const char* shot;
        int x, y;
        const char* text;
        int colour;
    };
    const Probe probes[] = {{"class.png", 52, 70, "Choose Class", 14},
                            {"type.png", 52, 120, "Choose type", 14}};
    script_start("");   // a screen in memory to draw the expected glyphs on
    for (const Probe& p : probes) {
        Screenshot shot = read_screenshot(dir + "/" + p.shot);
        ASSERT_FALSE(shot.empty()) << p.shot;
        Screen screen(shot.index.begin(), shot.index.end());
        EXPECT_TRUE(text_at(screen, p.x, p.y, p.text, p.colour)) << p.shot;
    }
    // The texture browser is drawn in true colour over the screen: its title's glyphs.
    RgbShot browser = read_rgb_shot(dir + "/texture.png");
    ASSERT_EQ(browser.width, GFX_WIDTH);
    int title = 0;
    for (int y = BROWSER_TOP + 8; y < BROWSER_TOP + 16; ++y) {
        for (int x = BROWSER_LEFT + 12; x < BROWSER_LEFT + 12 + 14 * 8; ++x) {
            title += browser.at(x, y) == 0xE8E8E8u;
        }
    }
    EXPECT_GT(title, 100) << "no browser title in texture.png";
}

}  // namespace
