// Input dialogs driven by scripted keys: the number field's keystroke rules, number entry,
// the two-value dialog's bounds, confirmation and the name chooser.
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/screen_probe.h"

namespace {

// ---- number field ----

TEST(NumberField, KeystrokeTable) {
    struct Case {
        int initial;
        int min, max;
        const char* keys;
        int stored;
        int ending_char;   // low byte of the key returned
        const char* shown; // the value as drawn before the ending key
        int colour;
    };
    const Case cases[] = {
        {50, 0, 0, "key 7 Enter", 7, 13, "7", 15},            // first digit replaces
        {50, 0, 0, "key Backspace Enter", 5, 13, "5", 15},    // Backspace edits
        {50, 0, 0, "key Enter", 50, 13, "50", 15},            // Enter keeps it
        {50, 0, 0, "key Backspace 3 Enter", 3, 13, "3", 15},  // first key above 32 clears
        {50, 0, 0, "key Tab", 50, 9, "50", 15},
        {50, 0, 0, "key x z 4 Enter", 4, 13, "4", 15},        // a letter clears, ends nothing
        {0, 0, 0, "key 4 0 0 0 0 Enter", 4000, 13, "4000", 15},   // no fifth digit, no end
        {0, 0, 0, "key 3 2 7 4 9 Enter", 32749, 13, "32749", 15},
        {0, 0, 0, "key 3 2 7 6 7 Enter", 32767, 13, "32767", 15},
        {0, 0, 0, "key 3 2 7 6 8 Enter", 3276, 13, "3276", 15},   // 32768 leaves 16 bits
        {0, 0, 0, "key - 3 2 7 6 6 Enter", -32766, 13, "-32766", 15},
        // An upper bound past 16 bits (an object number of a large map) lets digits run
        // up to it, and no further.
        {0, 0, 65534, "key 6 5 5 3 4 Enter", 65534, 13, "65534", 15},
        {0, 0, 65534, "key 6 5 5 3 5 Enter", 6553, 13, "6553", 15},
        {0, 0, 40000, "key 4 0 0 0 1 Enter", 4000, 13, "4000", 15},
        // -32767 reads as a cancel: Enter on it is refused.
        {0, 0, 0, "key - 3 2 7 6 7 Enter Backspace Enter", -3276, 13, "-3276", 15},
        {0, 0, 0, "key - 5 Enter", -5, 13, "-5", 15},
        // An emptied field stays open and empty: Enter on it is refused, Backspace and Tab
        // do nothing, and only Esc leaves it.
        {0, 0, 0, "key - 5 Backspace Enter 7 Enter", -7, 13, "-7", 15},
        {0, 0, 0, "key - 5 Backspace Backspace 2 Enter", 2, 13, "2", 15},
        {5, 0, 0, "key Backspace Backspace Tab Enter Esc", NUMBER_CANCELLED, 27, "number?", 14},
        {7, 0, 0, "key Backspace Tab Up 3 Tab", 3, 9, "3", 15},
        {0, 0, 0, "key - - 5 Enter", 5, 13, "5", 15},
        {-12, 0, 0, "key Backspace Enter", -1, 13, "-1", 15},
        {300, 0, 255, "key Enter", 300, 13, "300", 7},        // range only colours
        {300, 0, 0, "key Enter", 300, 13, "300", 15},         // 0..0 is no range
        {-5, -10, 10, "key Enter", -5, 13, "-5", 15},
        {0, 1, 10, "key 1 1 Enter", 11, 13, "11", 7},
        {50, 0, 0, "key 1 2 Esc", NUMBER_CANCELLED, 27, "12", 15},
        {50, 0, 0, "key Esc", NUMBER_CANCELLED, 27, "50", 15},
    };
    for (const Case& c : cases) {
        script_start(c.keys);
        int value = c.initial;
        KeyCode key = dialog_number_field(200, 100, &value, c.min, c.max);
        EXPECT_EQ(value, c.stored) << c.keys << " from " << c.initial;
        EXPECT_EQ(key & 0xFF, c.ending_char) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        Screen s = screen_copy();
        EXPECT_TRUE(text_at(s, 203, 103, c.shown, c.colour)) << c.keys;
    }
}

TEST(NumberField, ShorterTextLeavesNoTraceOfTheLongerOne) {
    script_start("key 1 2 3 Backspace Backspace Enter");
    int value = 0;
    dialog_number_field(200, 100, &value, 0, 0);
    EXPECT_EQ(value, 1);
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 203, 103, "1", 15));
    EXPECT_EQ(colour_count(s, 211, 101, 260, 112, 15), 0);
}

// ---- number entry ----

TEST(NumberEntry, CentredPromptWithNoRange) {
    script_start("key Enter");
    EXPECT_EQ(dialog_enter_number(-1, -1, 0, 0, 5), 5);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    // L = 29: x = (640 - 25 - 232) / 2 = 191, y = (480 - 55) / 2 = 212.
    EXPECT_TRUE(text_at(s, 201, 220, "Enter number between 0 and 0:", 15));
    EXPECT_TRUE(text_at(s, 204, 243, "5", 15));
    EXPECT_EQ(screen_at(s, 191, 212), 15);
    EXPECT_EQ(screen_at(s, 448, 267), 8);
    EXPECT_EQ(screen_at(s, 449, 267), PROBE_BACKGROUND);
    EXPECT_EQ(screen_at(s, 448, 268), PROBE_BACKGROUND);
}

TEST(NumberEntry, ResultIsWhateverTheFieldStored) {
    struct Case {
        const char* keys;
        int16_t expected;
    };
    const Case cases[] = {
        {"key 9 9 9 Enter", 999},          // out of range 0..255, returned as typed
        {"key Esc", NUMBER_CANCELLED},
        {"key - 3 Tab Enter", -3},    // Tab does not leave the entry
    };
    for (const Case& c : cases) {
        script_start(c.keys);
        EXPECT_EQ(dialog_enter_number(20, 30, 0, 255, 7), c.expected) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
    }
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 30, 38, "Enter number between 0 and 255:", 15));
}

TEST(NumberEntry, ObjectNumbersOfALargeMapTakeFiveDigits) {
    script_start("key 6 5 5 3 4 Enter");
    EXPECT_EQ(dialog_enter_object_number(20, 30, 0, 65534, 40000), 65534);
    ASSERT_TRUE(script_consumed());
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 30, 38, "Enter number between 0 and 65534:", 15));
    EXPECT_TRUE(text_at(s, 33, 61, "65534", 15));
    // A 16-bit field keeps its 16-bit digits whatever range it is given.
    script_start("key 6 5 5 3 4 Enter");
    EXPECT_EQ(dialog_enter_number(20, 30, 0, 65534, 0), 6553);
}

// ---- two-value dialog ----

// "Give the radius and sides for the object:" is 41 characters: x0 = 307 - 164 = 143.
constexpr int X0 = 143;

TEST(TwoNumbers, OutOfBoundSecondValueKeepsTheDialogOpen) {
    script_start("key Enter 9 0 Enter 8 Enter");
    int first = 10;
    int second = 20;
    EXPECT_TRUE(dialog_two_numbers("radius", "sides", 64, 80, &first, &second));
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 8);
}

TEST(TwoNumbers, RejectedValueStaysInTheActiveFieldInLightGrey) {
    script_start("key Enter 9 0 Enter Esc");
    int first = 10;
    int second = 20;
    EXPECT_FALSE(dialog_two_numbers("radius", "sides", 64, 80, &first, &second));
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, NUMBER_CANCELLED);
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, X0 + 183, 243, "90", 7));    // the second field, still editing
    EXPECT_TRUE(text_at(s, X0 + 14, 243, "10", 0));     // the first, drawn raised
    EXPECT_TRUE(text_at(s, X0 + 10, 210, "Give the radius and sides for the object:", 15));
    EXPECT_TRUE(text_at(s, X0 + 10, 228, "radius", 0));
    EXPECT_TRUE(text_at(s, X0 + 180, 228, "sides", 0));
    EXPECT_TRUE(text_at(s, X0 + 15, 260, "0-64                  0-80", 0));
    EXPECT_EQ(screen_at(s, X0 + 8 * 41 + 25, 277), 8);
    EXPECT_EQ(screen_at(s, X0 + 8 * 41 + 26, 277), PROBE_BACKGROUND);
}

TEST(TwoNumbers, FieldLeftOutOfBoundShowsDarkGreyWhileTheOtherIsActive) {
    script_start("key Tab Esc");
    int first = 100;
    int second = 20;
    EXPECT_FALSE(dialog_two_numbers("radius", "sides", 64, 80, &first, &second));
    EXPECT_TRUE(script_consumed());
    EXPECT_EQ(first, 100);
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, X0 + 14, 243, "100", 8));
    EXPECT_TRUE(text_at(s, X0 + 183, 243, "20", 15));
}

TEST(TwoNumbers, FieldSwitchingAndClosingRules) {
    struct Case {
        const char* keys;
        int first, second;   // initial values
        int max1, max2;
        bool result;
        int first_after, second_after;
    };
    const Case cases[] = {
        // Enter in the first field only moves on; with the first value out of bound Enter
        // in the second does not close until the first is mended.
        {"key Enter Enter Tab 5 Enter Enter", 100, 20, 64, 80, true, 5, 20},
        {"key Tab Tab 3 Enter Enter", 1, 2, 64, 80, true, 3, 2},    // Tab goes back
        {"key Up Enter", 1, 2, 64, 80, true, 1, 2},                 // any key switches
        {"key Enter Enter", -5, 900, 0, 0, true, -5, 900},          // bound 0: untested
        {"key Enter - 1 Enter 2 Enter", 1, 2, 64, 80, true, 1, 2},  // negative is out
        {"key Esc", 1, 2, 64, 80, false, NUMBER_CANCELLED, 2},
    };
    for (const Case& c : cases) {
        script_start(c.keys);
        int first = c.first;
        int second = c.second;
        EXPECT_EQ(dialog_two_numbers("radius", "sides", c.max1, c.max2, &first, &second),
                  c.result)
            << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        EXPECT_EQ(first, c.first_after) << c.keys;
        EXPECT_EQ(second, c.second_after) << c.keys;
    }
}

// ---- confirm ----

TEST(Confirm, OnlyLowerCaseYConfirms) {
    struct Case {
        const char* keys;
        bool expected;
    };
    const Case cases[] = {
        {"key y", true}, {"key Y", false}, {"key n", false}, {"key Enter", false},
        {"key Esc", false},
    };
    for (const Case& c : cases) {
        script_start(c.keys);
        EXPECT_EQ(dialog_confirm(true, "Quit without save?"), c.expected) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
    }
}

TEST(Confirm, MessageSitsLowerWithoutThePrompt) {
    script_start("key y");
    dialog_confirm(true, "Delete it?");
    Screen with = screen_copy();
    EXPECT_TRUE(text_at(with, 200, 228, "Delete it?", 15));
    EXPECT_TRUE(text_at(with, 200, 246, "Y confirm, other key cancel", 14));
    EXPECT_EQ(screen_at(with, 190, 220), 15);
    EXPECT_EQ(screen_at(with, 480, 265), 8);
    EXPECT_EQ(screen_at(with, 481, 265), PROBE_BACKGROUND);

    script_start("key a");
    dialog_confirm(false, "Nothing to do");
    Screen without = screen_copy();
    EXPECT_TRUE(text_at(without, 200, 238, "Nothing to do", 15));
    EXPECT_EQ(colour_count(without, 191, 221, 479, 264, 14), 0);
}

// A message wider than the box (the record limit's refusal, a save failure naming a
// 12-character file) gets a box wide enough for it, moved left at the screen's edge.
TEST(Confirm, LongMessageStaysInsideItsBox) {
    // 53 characters: the box grows to the right, from 190 to 190 + 8 * 53 + 20 = 634.
    const char* limit = "Not done: the map would hold more than 32767 vertexes";
    script_start("key a");
    dialog_confirm(false, limit);
    Screen shown = screen_copy();
    EXPECT_TRUE(text_at(shown, 200, 238, limit, 15));
    EXPECT_EQ(screen_at(shown, 190, 220), 15);
    EXPECT_EQ(screen_at(shown, 634, 265), 8);
    EXPECT_EQ(screen_at(shown, 635, 265), PROBE_BACKGROUND);

    // 70 characters do not fit right of 190: the box ends at the screen's edge, 580 wide.
    const std::string wide(70, 'W');
    script_start("key y");
    EXPECT_TRUE(dialog_confirm(true, wide.c_str()));
    shown = screen_copy();
    EXPECT_TRUE(text_at(shown, 69, 228, wide, 15));
    EXPECT_TRUE(text_at(shown, 69, 246, "Y confirm, other key cancel", 14));
    EXPECT_EQ(screen_at(shown, 59, 220), 15);
    EXPECT_EQ(screen_at(shown, 58, 240), PROBE_BACKGROUND);
    EXPECT_EQ(screen_at(shown, 639, 265), 8);
}

// ---- name chooser ----

// What the chooser showed on each pass, taken by the preview hook.
struct Pass {
    std::string text;   // the text handed to the preview
    int left = 0;       // the preview corner handed over
    int top = 0;
    Screen screen;      // the screen as the preview found it
    bool area_black = false;   // the whole preview area was black when it was called
};
std::vector<Pass> passes;
int probe_width = 0;
int probe_height = 0;

void record_pass(int left, int top, const char* text) {
    Pass p;
    p.text = text;
    p.left = left;
    p.top = top;
    p.screen = screen_copy();
    p.area_black = colour_count(p.screen, left, top, left + probe_width - 1,
                                top + probe_height - 1, 0) == probe_width * probe_height;
    passes.push_back(p);
    // Scribble over the area: the next pass must clear it again.
    setfillstyle(13);
    bar(left, top, left + probe_width - 1, top + probe_height - 1);
}

const std::string FOUR[] = {"-", "AB", "KL1", "KL2"};

// The chooser over FOUR at (100, 50) with 3 rows and a small preview that records passes.
int choose_four(char* text, int rows = 3) {
    passes.clear();
    probe_width = 40;
    probe_height = 20;
    return dialog_choose_name(100, 50, "Pick", 4, FOUR, rows, text, probe_width, probe_height,
                              record_pass);
}

// Whether pass p shows the input text in the given colour and the list from `first`.
testing::AssertionResult shows(const Pass& p, const char* input, int colour,
                               std::vector<std::string> list) {
    // Input text at (x + 13, y + 31); list rows at (x + 88, y + 30 + 10 j).
    if (*input != '\0') {
        testing::AssertionResult r = text_at(p.screen, 113, 81, input, colour);
        if (!r) {
            return r;
        }
    } else if (colour_count(p.screen, 111, 79, 179, 90, 0) != 69 * 12) {
        return testing::AssertionFailure() << "input area is not empty";
    }
    for (size_t j = 0; j < list.size(); j++) {
        testing::AssertionResult r = text_at(p.screen, 188, 80 + 10 * static_cast<int>(j),
                                             list[j], 0);
        if (!r) {
            return r << " (list row " << j << ")";
        }
    }
    int next = 80 + 10 * static_cast<int>(list.size());
    if (next < 80 + 30 && colour_count(p.screen, 188, next, 256, 109, 0) != 0) {
        return testing::AssertionFailure() << "list has rows after " << list.size();
    }
    return testing::AssertionSuccess();
}

TEST(Chooser, PartialTextIsGreyAndEnterIgnoredThenDownTakesTheNextName) {
    char text[9] = "";
    script_start("key k Enter Down Enter");
    EXPECT_EQ(choose_four(text), 13);
    EXPECT_TRUE(script_consumed());
    EXPECT_STREQ(text, "KL2");
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_TRUE(shows(passes[0], "", 7, {"-", "AB", "KL1"}));
    EXPECT_TRUE(shows(passes[1], "K", 7, {"KL1", "KL2"}));
    EXPECT_TRUE(shows(passes[2], "K", 7, {"KL1", "KL2"}));   // Enter changed nothing
    EXPECT_TRUE(shows(passes[3], "KL2", 15, {"KL2"}));
}

TEST(Chooser, TypedLettersAreUpperCasedAndAnExactMatchIsWhite) {
    char text[9] = "";
    script_start("key k l 1 Enter");
    EXPECT_EQ(choose_four(text), 13);
    EXPECT_TRUE(script_consumed());
    EXPECT_STREQ(text, "KL1");
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_TRUE(shows(passes[3], "KL1", 15, {"KL1", "KL2"}));
}

TEST(Chooser, InitialTextAndTheFirstKey) {
    struct Case {
        const char* keys;
        int result;
        const char* final_text;
        const char* second_pass_text;   // null: only one pass
    };
    const Case cases[] = {
        {"key Enter", 13, "AB", nullptr},            // accepted at once
        {"key Backspace Esc", 27, "", "A"},          // edits the initial text
        {"key Backspace k l 1 Enter", 13, "KL1", "A"},   // the first printable key clears
        {"key x Esc", 27, "", "X"},                  // replaces it
        {"key Down Enter", 13, "KL1", "KL1"},
        {"key Up Enter", 13, "-", "-"},
        {"key Up Up Up Enter", 13, "-", "-"},        // Up on the first does nothing
        {"key Space Enter", 13, "AB", "AB"},         // space is ignored and keeps the text
    };
    for (const Case& c : cases) {
        char text[9] = "AB";
        script_start(c.keys);
        EXPECT_EQ(choose_four(text), c.result) << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        EXPECT_STREQ(text, c.final_text) << c.keys;
        if (c.second_pass_text == nullptr) {
            EXPECT_EQ(passes.size(), 1u) << c.keys;
        } else {
            ASSERT_GE(passes.size(), 2u) << c.keys;
            EXPECT_EQ(passes[1].text, c.second_pass_text) << c.keys;
        }
    }
}

TEST(Chooser, TextBeyondTheLastNameShowsOnlyTheLastAndDownDoesNothing) {
    char text[9] = "ZZZ";
    script_start("key Down Esc");
    EXPECT_EQ(choose_four(text), 27);
    EXPECT_TRUE(script_consumed());
    EXPECT_STREQ(text, "");
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_TRUE(shows(passes[0], "ZZZ", 7, {"KL2"}));
    EXPECT_TRUE(shows(passes[1], "ZZZ", 7, {"KL2"}));
}

TEST(Chooser, TextIsLimitedToEightCharacters) {
    char text[9] = "";
    script_start("text kl1abcdefg\nkey Backspace Esc");
    choose_four(text);
    EXPECT_TRUE(script_consumed());
    ASSERT_GE(passes.size(), 3u);
    EXPECT_EQ(passes[passes.size() - 2].text, "KL1ABCDE");
    EXPECT_EQ(passes.back().text, "KL1ABCD");
}

TEST(Chooser, PagingMovesByTheRowCountWithinTheList) {
    const std::string names[] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    struct Case {
        const char* keys;
        const char* final_text;
    };
    const Case cases[] = {
        {"key PgDn Enter", "A3"},
        {"key PgDn PgDn Enter", "A6"},
        {"key PgDn PgDn PgDn Enter", "A6"},   // 6 + 3 is not below 9
        {"key PgUp Enter", "A0"},             // 0 is not at least 3
        {"key PgDn PgDn PgUp Enter", "A3"},
        {"key Down Down PgUp PgDn Enter", "A5"},
    };
    for (const Case& c : cases) {
        char text[9] = "A0";
        script_start(c.keys);
        EXPECT_EQ(dialog_choose_name(100, 50, "Pick", 9, names, 3, text, 0, 0, nullptr), 13)
            << c.keys;
        EXPECT_TRUE(script_consumed()) << c.keys;
        EXPECT_STREQ(text, c.final_text) << c.keys;
    }
}

TEST(Chooser, EmptyListTakesTwelveCharactersOfFreeText) {
    struct Case {
        const char* keys;
        const char* final_text;
    };
    const Case cases[] = {
        {"key Enter Esc", ""},                              // Enter refused on no text
        {"text x\nkey Backspace Enter Esc", ""},
        {"text my.wad\nkey Enter", "MY.WAD"},
        {"text abcdefghijklmnop\nkey Enter", "ABCDEFGHIJKL"},
        {"text ab\nkey Down Up PgDn PgUp Enter", "AB"},     // navigation does nothing
        {"text a b\nkey Enter", "AB"},                      // space is never appended
        {"text x\nkey Esc", ""},
    };
    // A save dialog has no list rows to show; paging must not reach for a name either way.
    for (int rows : {5, 0}) {
        for (const Case& c : cases) {
            char text[13] = "";
            script_start(c.keys);
            int result =
                dialog_choose_name(-1, -1, "Save as", 0, nullptr, rows, text, 0, 0, nullptr);
            EXPECT_EQ(result, std::string(c.keys).find("Esc") == std::string::npos ? 13 : 27)
                << c.keys;
            EXPECT_TRUE(script_consumed()) << c.keys;
            EXPECT_STREQ(text, c.final_text) << c.keys;
        }
    }
    // Centred on the 120-pixel input box: x = 260, y = (480 - 50) / 2 = 215; the box is
    // 250 - 120 = 130 wide and 50 high.
    Screen s = screen_copy();
    EXPECT_TRUE(text_at(s, 270, 223, "Save as", 0));
    EXPECT_EQ(screen_at(s, 260, 215), 15);
    EXPECT_EQ(screen_at(s, 390, 265), 8);
    EXPECT_EQ(screen_at(s, 391, 265), PROBE_BACKGROUND);
}

TEST(Chooser, FlatAndTextureChoosersKeepEightCharactersWithAnEmptyList) {
    // A WAD without flats gives an empty list; the sector's name buffer holds 9 characters.
    for (int texture = 0; texture < 2; texture++) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        buffer[0] = '\0';
        script_start("text abcdefghijkl\nkey Enter");
        int result = texture ? dialog_choose_texture(10, 20, "Wall", 0, nullptr, buffer, nullptr)
                             : dialog_choose_flat(10, 20, "Floor", 0, nullptr, buffer);
        EXPECT_EQ(result, 13);
        EXPECT_TRUE(script_consumed());
        EXPECT_STREQ(buffer, "ABCDEFGH");
        for (int i = 9; i < 16; i++) {
            EXPECT_EQ(buffer[i], '#') << "byte " << i << (texture ? " (texture)" : " (flat)");
        }
    }
}

TEST(Chooser, PreviewIsCalledEveryPassOnACleanAreaAtItsCorner) {
    char text[9] = "AB";
    script_start("key Down Up Enter");
    EXPECT_EQ(choose_four(text), 13);
    ASSERT_EQ(passes.size(), 3u);
    for (const Pass& p : passes) {
        EXPECT_EQ(p.left, 260);
        EXPECT_EQ(p.top, 61);
        EXPECT_TRUE(p.area_black);
    }
    EXPECT_EQ(passes[1].text, "KL1");
    // Around the area: the dark grey edge above and left, the black shadow right and below.
    const Screen& s = passes[0].screen;
    EXPECT_EQ(screen_at(s, 259, 60), 8);
    EXPECT_EQ(screen_at(s, 299, 60), 8);
    EXPECT_EQ(screen_at(s, 300, 61), 0);
    EXPECT_EQ(screen_at(s, 260, 81), 0);
}

TEST(Chooser, StandardFlatAndTextureChoosers) {
    // Flat: 170 x 85 centred at x = (640 - 80) / 2 = 280, y = (480 - 85) / 2 = 197.
    char flat[9] = "AB";
    script_start("key Esc");
    EXPECT_EQ(dialog_choose_flat(-1, -1, "Floor", 4, FOUR, flat), 27);
    EXPECT_STREQ(flat, "");
    Screen s = screen_copy();
    EXPECT_EQ(screen_at(s, 450, 282), 8);
    EXPECT_EQ(screen_at(s, 451, 282), PROBE_BACKGROUND);
    EXPECT_TRUE(text_at(s, 290, 205, "Floor", 0));
    EXPECT_TRUE(text_at(s, 368, 227, "AB", 0));
    EXPECT_TRUE(text_at(s, 368, 247, "KL2", 0));
    EXPECT_TRUE(text_at(s, 293, 228, "AB", 15));

    // Texture: 426 x 148 with the preview area (x + 160, y + 11)-(x + 415, y + 138).
    passes.clear();
    probe_width = 256;
    probe_height = 128;
    char wall[9] = "";
    script_start("key k Enter Esc");
    EXPECT_EQ(dialog_choose_texture(10, 20, "Wall", 4, FOUR, wall, record_pass), 27);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].left, 170);
    EXPECT_EQ(passes[0].top, 31);
    EXPECT_TRUE(passes[2].area_black);
    EXPECT_EQ(passes[1].text, "K");
    s = screen_copy();
    EXPECT_EQ(screen_at(s, 436, 168), 8);
    EXPECT_EQ(screen_at(s, 437, 168), PROBE_BACKGROUND);
    EXPECT_EQ(screen_at(s, 426, 159), 0);   // shadow one pixel beyond the area
}

}  // namespace
