// Pop-up menus driven by scripted keys and mouse: layout, the current row, digits, hot
// letters, wrap-around and the mouse rules.
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/screen_probe.h"

namespace {

const char* const LABELS[] = {"Alpha", "Be",    "Gamma", "Delta", "Eps", "Zeta",
                              "Eta",   "Theta", "Iota",  "Kappa", "Lam", "Mu"};

// Runs a numbered, interactive menu of the first `count` labels.
int run_numbered(int x, int y, const char* title, int count) {
    return menu_run(x, y, title, count, nullptr, LABELS, nullptr, true);
}

TEST(MenuLayout, NumberedMenuWithTitleDrawsBoxTitleRowsAndNumbers) {
    script_start("key Down Enter");
    ASSERT_EQ(run_numbered(100, 50, "Choose", 2), 2);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    // Widest label "Alpha" (5) beats the title's 6 - 2: 5 * 8 + 53 wide, 2 rows + 20 high.
    EXPECT_EQ(screen_at(s, 100, 50), 15);
    EXPECT_EQ(screen_at(s, 193, 90), 8);
    EXPECT_EQ(screen_at(s, 194, 90), PROBE_BACKGROUND);
    EXPECT_EQ(screen_at(s, 193, 91), PROBE_BACKGROUND);
    EXPECT_TRUE(text_at(s, 110, 56, "Choose", 14));
    EXPECT_TRUE(text_at(s, 126, 68, "- Alpha", 0));   // left again by Down
    EXPECT_TRUE(text_at(s, 126, 78, "- Be", 15));     // current
    EXPECT_TRUE(text_at(s, 110, 68, "1", 15));
    EXPECT_TRUE(text_at(s, 110, 78, "2", 15));
}

TEST(MenuLayout, TitleWiderThanLabelsSetsTheWidthAndFirstItemStartsCurrent) {
    script_start("key Enter");
    const char* labels[] = {"ab"};
    ASSERT_EQ(menu_run(10, 10, "A long title", 1, nullptr, labels, nullptr, true), 1);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    // w = 12 - 2 = 10: the box is 10 * 8 + 53 = 133 wide and 1 * 10 + 20 high.
    EXPECT_EQ(screen_at(s, 143, 40), 8);
    EXPECT_EQ(screen_at(s, 144, 40), PROBE_BACKGROUND);
    EXPECT_TRUE(text_at(s, 36, 28, "- ab", 15));
}

TEST(MenuLayout, CentredBoxesUseTheStyleWidth) {
    struct Case {
        const char* hots;   // null: numbered style
        int right;          // expected right edge of the box
        int left;           // expected left edge
    };
    // w = 5; numbered: x = (640 - 40 - 53) / 2 = 273, width 93; keyed: x = 290, width 59.
    const Case cases[] = {{nullptr, 366, 273}, {"AB", 349, 290}};
    for (const Case& c : cases) {
        script_start("key Esc");
        ASSERT_EQ(menu_run(-1, -1, nullptr, 2, c.hots, LABELS, nullptr, true), 0);
        ASSERT_TRUE(script_consumed());
        Screen s = screen_copy();
        // y = (480 - 20 - 12) / 2 = 224, bottom 224 + 20 + 12 = 256.
        EXPECT_EQ(screen_at(s, c.left, 224), 15) << (c.hots ? "keyed" : "numbered");
        EXPECT_EQ(screen_at(s, c.left - 1, 224), PROBE_BACKGROUND);
        EXPECT_EQ(screen_at(s, c.right, 256), 8);
        EXPECT_EQ(screen_at(s, c.right + 1, 256), PROBE_BACKGROUND);
        EXPECT_EQ(screen_at(s, c.right, 257), PROBE_BACKGROUND);
    }
}

TEST(MenuLayout, DisplayOnlyPanelReturnsAtOnceWithBlackRowsIn218Pixels) {
    script_start("");
    const char* rows[] = {"Type:     Imp", "Angle:    East", "When:     ", "Coords:   (1,2)"};
    EXPECT_EQ(menu_run(0, 407, "Thing 5", 4, nullptr, rows, nullptr, false), 0);
    ASSERT_TRUE(script_consumed());   // no key was read
    Screen s = screen_copy();
    EXPECT_EQ(screen_at(s, 218, 467), 8);
    EXPECT_EQ(screen_at(s, 219, 467), PROBE_BACKGROUND);
    EXPECT_TRUE(text_at(s, 10, 413, "Thing 5", 14));
    EXPECT_TRUE(text_at(s, 10, 425, "Type:     Imp", 0));   // not shown as current
    EXPECT_TRUE(text_at(s, 10, 455, "Coords:   (1,2)", 0));
}

TEST(MenuKeys, DigitsArrowsEnterAndEsc) {
    struct Case {
        const char* keys;
        int count;
        int expected;
    };
    const Case cases[] = {
        {"key 3 Enter", 2, 1},             // "3" beyond two items changes nothing
        {"key 3", 3, 3},                   // chooses at once
        {"key 9", 12, 9},
        {"key Up Enter", 3, 3},            // wraps from the first to the last
        {"key Down Down Down Enter", 3, 1},  // and from the last to the first
        {"key Down Up Up Enter", 4, 4},
        {"key Esc", 3, 0},
        {"key Down Esc", 3, 0},
        {"key a", 12, 10},                 // the letter of a row past the ninth, either case
        {"key C", 12, 12},
        {"key c", 12, 12},
        {"key d Enter", 12, 1},            // no row D: nothing chosen
        {"key a Enter", 9, 1},             // no lettered rows at all
        {"key Up Up Up Enter", 12, 10},    // items 10+ are reached with the arrows too
    };
    for (const Case& c : cases) {
        script_start(c.keys);
        EXPECT_EQ(run_numbered(50, 50, "Title", c.count), c.expected) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
    }
}

TEST(MenuKeys, CurrentRowFollowsTheArrowsAndItemsPastNineShowLetters) {
    script_start("key Up Up Enter");
    ASSERT_EQ(run_numbered(50, 20, nullptr, 12), 11);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    // Without a title row i is at y + 8 + 10 i.
    EXPECT_TRUE(text_at(s, 60, 28, "1", 15));
    EXPECT_TRUE(text_at(s, 60, 118, "A", 15));
    EXPECT_TRUE(text_at(s, 60, 138, "C", 15));
    EXPECT_TRUE(text_at(s, 76, 28, "- Alpha", 0));
    EXPECT_TRUE(text_at(s, 76, 138, "- Mu", 0));   // passed through on the way up
    EXPECT_TRUE(text_at(s, 76, 128, "- Lam", 15));
}

TEST(MenuKeyed, HotLettersDigitsAndDisabledEntries) {
    struct Case {
        const char* keys;
        KeyCode expected;
    };
    const Case cases[] = {
        {"key s", KEY_F2},          // lower case matches the upper-case hot letter
        {"key Q", KEY_ESC},
        {"key x", 'x'},             // a disabled entry is still chosen
        {"key 3", 'x'},             // digits work in keyed menus too
        {"key 4 z Enter", KEY_F2},  // no fourth item, no hot z: the first stays current
        {"key Down Down Enter", 'x'},
        {"key Esc", 0},
    };
    for (const Case& c : cases) {
        script_start(c.keys);
        KeyCode got = menu_pick_keyed(
            30, 40, {{"Save", KEY_F2, 'S'}, {"Quit", KEY_ESC, 'Q'}, {"Xref", 'x', 'X', false}});
        EXPECT_EQ(got, c.expected) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
    }
}

TEST(MenuKeyed, DisabledEntryIsGreyAndLabelsSitAtTen) {
    script_start("key Enter");
    ASSERT_EQ(menu_pick_keyed(30, 40, {{"Save", KEY_F2, 'S'}, {"Xref", 'x', 'X', false}}), KEY_F2);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 40, 48, "Save", 15));
    EXPECT_TRUE(text_at(s, 40, 58, "Xref", 8));
    // Keyed menus are w * 8 + 19 wide: 4 * 8 + 19 = 51.
    EXPECT_EQ(screen_at(s, 81, 72), 8);
    EXPECT_EQ(screen_at(s, 82, 72), PROBE_BACKGROUND);
}

TEST(MenuPick, ReadsAtMostThirtyLabels) {
    script_start("key Up Enter");
    std::initializer_list<const char*> labels = {
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
        "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5"};
    ASSERT_EQ(labels.size(), 32u);
    EXPECT_EQ(menu_pick(0, 0, nullptr, labels), 30);   // Up from the first reaches item 30
    ASSERT_TRUE(script_consumed());
    // The variadic form gives the same menu.
    script_start("key 2");
    EXPECT_EQ(menu_pick(0, 0, "T", "one", "two", "three"), 2);
    EXPECT_TRUE(script_consumed());
}

// Pointer zones: with a title the zone of item i starts at y + 24 + 10 i, six pixels
// below its text row; without one at y + 8 + 10 i, level with it. Truncation toward zero
// gives item 0 for up to 9 pixels above the first zone.
TEST(MenuMouse, PressDragReleaseChoosesTheRowUnderThePointer) {
    struct Case {
        bool title;
        int py;
        int expected;
    };
    const Case cases[] = {
        {true, 74, 1},  {true, 83, 1}, {true, 84, 2}, {true, 103, 3}, {true, 65, 1},
        {true, 64, 0},  {true, 104, 0},
        {false, 58, 1}, {false, 67, 1}, {false, 68, 2}, {false, 87, 3}, {false, 49, 1},
        {false, 48, 0}, {false, 88, 0},
    };
    for (const Case& c : cases) {
        std::string script = "mouse 150 60 1\nmouse 150 " + std::to_string(c.py) +
                             " 1\nmouse 150 " + std::to_string(c.py) + " 0";
        script_start(script);
        EXPECT_EQ(run_numbered(100, 50, c.title ? "Title" : nullptr, 3), c.expected)
            << (c.title ? "title, y " : "no title, y ") << c.py;
        EXPECT_TRUE(script_consumed());
    }
}

TEST(MenuMouse, HorizontalZoneIsTheNumberedWidthEvenForKeyedMenus) {
    // "Alpha" gives w = 5: the zone runs from x = 100 to 100 + 40 + 53 = 193. A press
    // outside it leaves the current item, and its release chooses that item.
    struct Case {
        const char* hots;
        int px;
        int expected;
    };
    const Case cases[] = {
        {nullptr, 100, 3}, {nullptr, 193, 3}, {nullptr, 194, 1}, {nullptr, 99, 1},
        {"ABG", 193, 3},   // well beyond the keyed box's right edge at 159
    };
    for (const Case& c : cases) {
        std::string script = "mouse " + std::to_string(c.px) + " 78 1\nmouse " +
                             std::to_string(c.px) + " 78 0";
        script_start(script);
        EXPECT_EQ(menu_run(100, 50, nullptr, 3, c.hots, LABELS, nullptr, true), c.expected)
            << "x " << c.px;
        EXPECT_TRUE(script_consumed());
    }
}

TEST(MenuMouse, RightButtonCancelsWherever) {
    const char* scripts[] = {"mouse 150 70 2", "mouse 0 0 2", "mouse 150 70 1\nmouse 150 70 3"};
    for (const char* script : scripts) {
        script_start(script);
        EXPECT_EQ(run_numbered(100, 50, "Title", 3), 0) << script;
        EXPECT_TRUE(script_consumed());
    }
}

TEST(MenuMouse, PointerOffTheRowsShowsNothingCurrent) {
    script_start("mouse 150 200 1\nmouse 150 200 0");
    ASSERT_EQ(run_numbered(100, 50, "Title", 2), 0);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 126, 68, "- Alpha", 0));
    EXPECT_TRUE(text_at(s, 126, 78, "- Be", 0));
}

TEST(MenuMouse, ClickEndedBeforeTheMenuOpenedLeavesItOpen) {
    // The press and release are read before the menu runs; the menu then sees the pointer
    // resting on the third row with no button and waits for a key.
    script_start("mouse 150 98 1\nmouse 150 98 0\nkey Enter");
    int buttons = -1;
    pointer_read(nullptr, nullptr, &buttons);
    pointer_read(nullptr, nullptr, &buttons);
    ASSERT_EQ(buttons, 0);
    EXPECT_EQ(run_numbered(100, 50, "Title", 3), 1);
    EXPECT_TRUE(script_consumed());
}

TEST(MenuMouse, PressThatBeganBeforeTheMenuChoosesOnRelease) {
    // The menu's first poll finds the button still held, then sees it released.
    script_start("mouse 150 98 1\nwait 1\nmouse 150 98 0");
    int buttons = -1;
    pointer_read(nullptr, nullptr, &buttons);
    ASSERT_EQ(buttons, 1);
    EXPECT_EQ(run_numbered(100, 50, "Title", 3), 3);
    EXPECT_TRUE(script_consumed());
}

TEST(MenuMouse, WithoutAMouseOnlyKeysCount) {
    script_start("nomouse\nmouse 150 70 2\nkey Down Enter");
    EXPECT_EQ(run_numbered(100, 50, "Title", 3), 2);
    EXPECT_TRUE(script_consumed());
}

}  // namespace
