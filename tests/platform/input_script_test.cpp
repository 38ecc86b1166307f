// Scripted input in-process: what each event gives the polls, in which order, and how a
// script ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input.h"
#include "support/wad_fixture.h"
#include "support/script_input.h"

namespace {

// A count beyond the keys in the script makes key_read throw ScriptEnded under ScriptedInput, and
// the keys gathered so far are lost with the vector.
std::vector<KeyCode> read_keys(int count) {
    std::vector<KeyCode> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back(key_read());
    }
    return keys;
}

// The fields start at -1, a value no test here expects, so one that pointer_read left unset fails
// its comparison.
struct Pointer {
    int16_t x = -1;
    int16_t y = -1;
    int buttons = -1;
};

// Each call is a poll and may deliver the next script event, so adding or dropping one in a test
// shifts what the later polls see. The lower-case `pointer` used in the tests is the input layer's
// own state, not one of these.
Pointer read_pointer() {
    Pointer p;
    pointer_read(&p.x, &p.y, &p.buttons);
    return p;
}

TEST(InputScript, KeysAndTextInOrder) {
    ScriptedInput script(
        "# a comment\n"
        "\n"
        "key a E 5 = - Esc Enter Tab Backspace Space\r\n"
        "  key Up Down Left Right PgUp PgDn Home End Ins Del F1 F10 Alt+F\n"
        "text Hi, 5!\n");
    ASSERT_TRUE(script.loaded);
    EXPECT_TRUE(input_script_active());
    // A code holds the scan code in the high byte and the ASCII character in the low one: 0x1E61
    // is scan code 0x1E with 'a' (0x61). Capitals and shifted signs keep the scan code of their
    // key, so '!' is 0x0221, on the key of '1'. The last six codes are the text line, typed a
    // character at a time; its '5' gives the same 0x0635 as the key line's.
    std::vector<KeyCode> expected = {
        0x1E61, 0x1245, 0x0635, 0x0D3D, 0x0C2D, KEY_ESC, KEY_ENTER, KEY_TAB, KEY_BACKSPACE,
        0x3920, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END,
        KEY_INS, KEY_DEL, KEY_F1, KEY_F10, KEY_ALT_F,
        0x2348, 0x1769, 0x332C, 0x3920, 0x0635, 0x0221};
    EXPECT_EQ(read_keys(static_cast<int>(expected.size())), expected);
    EXPECT_THROW(key_read(), ScriptEnded);
}

TEST(InputScript, MainLoopPassesSeeEveryMouseEventAndKeysInTheirPlace) {
    // One pass of the editor's loop reads the pointer, then looks for a key.
    ScriptedInput script(
        "mouse 10 20 1\n"
        "mouse 10 20 0\n"
        "key Ins\n"
        "mouse 600 470 2\n"
        "key d\n");
    // The reset takes no event from the script: the read below still gets the first mouse line.
    pointer_reset();
    EXPECT_TRUE(pointer.has_mouse);

    Pointer p = read_pointer();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.buttons, 1);
    EXPECT_FALSE(key_peek());   // the release waits for the next pointer_read

    p = read_pointer();
    EXPECT_EQ(p.buttons, 0);
    EXPECT_TRUE(key_peek());
    EXPECT_EQ(key_read(), KEY_INS);

    // The key is taken before the pointer moves on.
    p = read_pointer();
    EXPECT_EQ(p.x, 600);
    EXPECT_EQ(p.y, 470);
    EXPECT_EQ(p.buttons, 2);
    // The read that moved the pointer to 600, 470 delivered one event only; the d after it is
    // found by this poll.
    EXPECT_TRUE(key_peek());
    p = read_pointer();   // the key still waits: nothing further is delivered
    EXPECT_EQ(p.x, 600);
    EXPECT_EQ(p.buttons, 2);
    EXPECT_EQ(key_read(), 0x2064);
    // With d taken the script is empty, and a pointer poll ends it just as a key poll does.
    EXPECT_THROW(read_pointer(), ScriptEnded);
}

TEST(InputScript, NextEventWaitsUntilTheKeyIsRead) {
    ScriptedInput script("key a\nmouse 100 90\n");
    pointer_reset();
    // This read delivers the key line, which leaves the pointer at the middle of the 640x480
    // screen. The key then blocks the mouse line, so the second read changes nothing; only after
    // key_read does the third one reach 100, 90.
    Pointer p = read_pointer();
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 240);
    p = read_pointer();
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(key_read(), 0x1E61);
    p = read_pointer();
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 90);
}

TEST(InputScript, LoopsThatOnlyReadKeysPassMouseEventsBy) {
    {
        // key_read runs past both mouse lines to find x, and the second of them sets the final
        // state. The closing wait gives read_pointer a poll to use up; without it the script would
        // be dry and the read would throw.
        ScriptedInput script("mouse 5 6 1\nmouse 7 8 0\nkey x\nwait 1\n");
        EXPECT_EQ(key_read(), 0x2D78);
        Pointer p = read_pointer();   // the driver's state is where the script left it
        EXPECT_EQ(p.x, 7);
        EXPECT_EQ(p.y, 8);
        EXPECT_EQ(p.buttons, 0);
    }
    {
        ScriptedInput script("mouse 5 6 1\nkey x\n");
        // The mouse line stands before x, so the first look finds no key; the second finds it
        // although no pointer_read came between.
        EXPECT_FALSE(key_peek());
        EXPECT_TRUE(key_peek());
        EXPECT_EQ(key_read(), 0x2D78);
    }
}

TEST(InputScript, WaitMakesPollsFindNothing) {
    {
        // Pointer and key polls use up the same wait: look, read, look make three, and the fourth
        // poll finds the key.
        ScriptedInput script("wait 3\nkey a\n");
        EXPECT_FALSE(key_peek());
        Pointer p = read_pointer();
        EXPECT_EQ(p.x, 320);
        EXPECT_FALSE(key_peek());
        EXPECT_TRUE(key_peek());
    }
    {
        // A wait of zero uses up no poll, so the first look already finds the key.
        ScriptedInput script("wait 0\nkey a\n");
        EXPECT_TRUE(key_peek());
    }
    {
        ScriptedInput script("wait 1000000\nkey b\n");
        EXPECT_EQ(key_read(), 0x3062);   // key_read waits the polls out
    }
}

TEST(InputScript, PointerMoveSetsTheDriverPosition) {
    // The wait covers the first two reads, so the positions they return can only come from
    // pointer_move. The third read delivers the mouse line.
    ScriptedInput script("wait 2\nmouse 1 2\n");
    pointer_reset();
    pointer_move(50, 60);
    Pointer p = read_pointer();
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 60);
    // Like the driver, the position stays within the screen.
    pointer_move(-5, 900);
    p = read_pointer();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 479);
    p = read_pointer();
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
}

TEST(InputScript, AltIsHeldForTheShiftStateRightAfterAnAltKey) {
    ScriptedInput script("key Alt+F a\n");
    EXPECT_EQ(key_read(), KEY_ALT_F);
    EXPECT_EQ(key_shift_state() & SHIFT_ALT, SHIFT_ALT);
    // This look delivers the plain a, which is enough to let go of Alt, before the key itself is
    // read.
    EXPECT_TRUE(key_peek());
    EXPECT_EQ(key_shift_state() & SHIFT_ALT, 0);
    EXPECT_EQ(key_read(), 0x1E61);
    EXPECT_EQ(key_shift_state(), 0);
}

TEST(InputScript, ScrollLockToggles) {
    // ScrollLock switches the state without giving a key, so each key_read below returns the
    // letter after it. Its name is matched in any case.
    ScriptedInput script("key ScrollLock a\nkey scrolllock b\n");
    // Nothing is delivered before the first poll, so the lock is still off here.
    EXPECT_EQ(key_shift_state(), 0);
    EXPECT_EQ(key_read(), 0x1E61);
    EXPECT_EQ(key_shift_state(), SHIFT_SCROLL_LOCK);
    EXPECT_EQ(key_read(), 0x3062);
    EXPECT_EQ(key_shift_state(), 0);
}

TEST(InputScript, NomouseMeansNoDriver) {
    {
        ScriptedInput script("# first a comment\nnomouse\nkey a\n");
        ASSERT_TRUE(script.loaded);
        // The reset has to follow the loading of the script, since it is what sets has_mouse for
        // the checks.
        pointer_reset();
        EXPECT_FALSE(pointer.has_mouse);
        EXPECT_EQ(key_read(), 0x1E61);
    }
    {
        // The nomouse of the block above must not carry over into a script that lacks it.
        ScriptedInput script("key a\n");
        pointer_reset();
        EXPECT_TRUE(pointer.has_mouse);
    }
}

TEST(InputScript, BadLinesRefuseTheScriptNamingTheLine) {
    struct BadCase {
        const char* text;
        const char* message;
    };
    // Each message is a fragment looked for in the output, so it may stop short of the full
    // wording. The numbers sit just past the limits: x ends at 639, the buttons are three bits (0
    // to 7), and the wheel takes 1 to 100 notches either way. The twenty nines do not fit in 64
    // bits and must be refused, not wrapped.
    const BadCase cases[] = {
        {"kee a\n", "line 1: unknown event \"kee\""},
        {"key a\nkey Escape\n", "line 2: unknown key \"Escape\""},
        {"key\n", "line 1: key needs at least one key name"},
        {"text\n", "line 1: text needs"},
        {"text caf\xC3\xA9\n", "line 1: text can only type printable ASCII"},
        {"mouse 10\n", "line 1: mouse needs X Y"},
        {"mouse 640 0\n", "line 1: mouse position must be a screen pixel"},
        {"mouse 0 -1\n", "line 1: mouse position"},
        {"mouse 1 2 8\n", "line 1: mouse buttons"},
        {"mouse 1 2 1 4\n", "line 1: mouse needs"},
        {"mouse 1x 2\n", "line 1: mouse position"},
        {"wait\n", "line 1: wait needs"},
        {"wait -1\n", "line 1: wait needs"},
        {"wait 99999999999999999999\n", "line 1: wait needs"},
        {"shot\n", "line 1: shot needs a file name"},
        {"key a\nnomouse\n", "line 2: nomouse must be the first event"},
        {"nomouse 1\n", "line 1: nomouse takes nothing"},
        {"wheel\n", "line 1: wheel needs one count"},
        {"wheel 0\n", "line 1: wheel needs one count"},
        {"wheel 101\n", "line 1: wheel needs one count"},
        {"wheel -101\n", "line 1: wheel needs one count"},
        {"wheel 1 2\n", "line 1: wheel needs one count"},
        {"leave 1\n", "line 1: leave takes nothing"},
    };
    for (const BadCase& c : cases) {
        // The script is loaded, and its errors printed, while ScriptedInput is constructed, so the
        // capture has to begin before that.
        testing::internal::CaptureStderr();
        ScriptedInput script(c.text);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(script.loaded) << c.text;
        EXPECT_FALSE(input_script_active()) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " gave: " << err;
    }
    // Every bad line is reported, not only the first.
    testing::internal::CaptureStderr();
    ScriptedInput script("key a\nfoo\nkey b\nbar\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 2:"), std::string::npos);
    EXPECT_NE(err.find("line 4:"), std::string::npos);
}

TEST(InputScript, WheelAndLeaveAreMouseEventsInTheirPlace) {
    ScriptedInput script(
        "mouse 100 50\n"
        "wheel 2\n"
        "leave\n"
        "wheel -1\n"
        "key a\n"
        "mouse 200 60 4\n");
    ASSERT_TRUE(script.loaded);
    pointer_reset();
    EXPECT_TRUE(pointer_in_picture());
    EXPECT_EQ(pointer_wheel_take(), 0);
    // Taken as a starting value, so that the check at the end counts only this test's polls.
    // Asking for the wheel or for pointer_in_picture is not a poll and delivers no event.
    uint32_t polls = input_poll_count();
    Pointer p = read_pointer();
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(pointer_wheel_take(), 0);   // the wheel line is the next event
    read_pointer();
    // Two notches up wait and come one a call.
    EXPECT_EQ(pointer_wheel_take(), 1);
    read_pointer();
    EXPECT_FALSE(pointer_in_picture());
    // The second notch up was still waiting when the pointer left, and leaving does not drop it.
    EXPECT_EQ(pointer_wheel_take(), 1);
    EXPECT_EQ(pointer_wheel_take(), 0);
    p = read_pointer();
    EXPECT_EQ(pointer_wheel_take(), -1);
    // Outside the picture the position stays the last one inside.
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(key_read(), 0x1E61);
    // The next mouse event brings the pointer back, the middle button held.
    p = read_pointer();
    EXPECT_TRUE(pointer_in_picture());
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.buttons, 4);
    EXPECT_EQ(input_poll_count() - polls, 6u);   // five pointer reads and a key read
}

// The end hook is a plain function pointer and can carry no state, so the count lives outside the
// test, which must set it to zero itself.
int ended_calls = 0;
void count_end(ScriptEnd) {
    ++ended_calls;
}

TEST(InputScript, RunningDrySaysSoAndCallsTheHookAtEveryPoll) {
    ScriptedInput script("key a\n");
    // The other scripts end with a throw; this hook returns, so the polls after the end go on and
    // their results can be checked.
    input_script_end_hook = count_end;
    ended_calls = 0;
    EXPECT_EQ(key_read(), 0x1E61);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(key_peek());
    // With the script dry and the hook returning, key_read gives Esc instead of waiting for a key
    // that cannot come.
    EXPECT_EQ(key_read(), KEY_ESC);
    Pointer p = read_pointer();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.x, 320);
    // One call for each poll after the end: the look, the key read and the pointer read.
    EXPECT_EQ(ended_calls, 3);
    EXPECT_NE(err.find("script ended\n"), std::string::npos);
}

TEST(InputScript, AnEventTheProgramNeverTakesEndsTheRun) {
    ScriptedInput script("key a\n");
    testing::internal::CaptureStderr();
    long polls = 0;
    // The key is never read, so it blocks the script and each pointer read finds nothing new. The
    // loop has no exit of its own: it ends only when the input layer gives up on the script and
    // the hook throws.
    try {
        for (;;) {
            pointer_read(nullptr, nullptr, nullptr);
            ++polls;
        }
    } catch (const ScriptEnded&) {
    }
    std::string err = testing::internal::GetCapturedStderr();
    // Giving up must not come too early: more than a thousand fruitless polls have to return
    // normally first.
    EXPECT_GT(polls, 1000);
    EXPECT_NE(err.find("script stuck"), std::string::npos) << err;
    EXPECT_NE(err.find("line 1"), std::string::npos) << err;
}

TEST(InputScript, FileFormAndUnreadableFiles) {
    std::string path = fixture_temp_dir() + "/script.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("key q\n", f);
    std::fclose(f);
    // Without a ScriptedInput the test prepares the input state and the throwing hook itself, and
    // undoes both at the end so that later tests do not inherit them.
    input_reset();
    input_script_end_hook = script_ended_throw;
    EXPECT_TRUE(input_script_load_file(path.c_str()));
    EXPECT_EQ(key_read(), 0x1071);
    EXPECT_THROW(key_read(), ScriptEnded);

    testing::internal::CaptureStderr();
    // A load that fails leaves no script active, even though one was loaded before it.
    EXPECT_FALSE(input_script_load_file((path + ".missing").c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open"), std::string::npos);
    EXPECT_FALSE(input_script_active());
    input_reset();
    input_script_end_hook = nullptr;
}

// Keeps each reason in order, so a hook called twice for one end would fail the comparisons as
// well.
std::vector<ScriptEnd> ends_seen;
void note_end(ScriptEnd why) {
    ends_seen.push_back(why);
}

// Input never ends the program: it tells the hook why the run is over (the program's hook
// ends it with code 3), and without a hook the run goes on as if the hook returned.
TEST(InputScript, TheEndHookLearnsWhyAndInputNeverExits) {
    const std::string missing = fixture_temp_dir() + "/absent-script.txt";
    input_reset();
    input_script_end_hook = note_end;
    ends_seen.clear();
    ::setenv("PLOTWERK_SCRIPT", missing.c_str(), 1);
    testing::internal::CaptureStderr();
    static_cast<void>(key_peek());   // the first poll looks at the variable
    const std::string err = testing::internal::GetCapturedStderr();
    ::unsetenv("PLOTWERK_SCRIPT");
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
    EXPECT_EQ(ends_seen, std::vector<ScriptEnd>{ScriptEnd::LOAD_FAILED});
    EXPECT_FALSE(input_script_active());

    // Both rounds must print the same message and return Esc; the hook decides only whether the
    // reason is recorded.
    for (const bool hooked : {true, false}) {
        SCOPED_TRACE(hooked);
        ends_seen.clear();
        input_reset();
        input_script_end_hook = hooked ? note_end : nullptr;
        ASSERT_TRUE(input_script_load_text("key a\n"));
        EXPECT_EQ(key_read(), 0x1E61);
        testing::internal::CaptureStderr();
        EXPECT_EQ(key_read(), KEY_ESC);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("script ended\n"),
                  std::string::npos);
        EXPECT_EQ(ends_seen, hooked ? std::vector<ScriptEnd>{ScriptEnd::RAN_DRY}
                                    : std::vector<ScriptEnd>{});
    }
    input_reset();
    input_script_end_hook = nullptr;
}

TEST(PointerShow, HideCounterAsTheDriverKeepsIt) {
    ScriptedInput script("key a\n");
    pointer_reset();
    EXPECT_FALSE(pointer_visible());   // hidden after reset
    // The argument says whether to hide, so false shows the pointer.
    pointer_show(false);
    EXPECT_TRUE(pointer_visible());
    pointer_show(false);               // showing a shown cursor changes nothing
    EXPECT_TRUE(pointer_visible());
    // Hides add up, while the extra show above earned no credit. Three hides and two shows leave
    // one hide standing, and the next show brings the pointer back.
    pointer_show(true);
    pointer_show(true);
    pointer_show(true);
    pointer_show(false);
    pointer_show(false);
    EXPECT_FALSE(pointer_visible());   // hidden three times, shown twice
    pointer_show(false);
    EXPECT_TRUE(pointer_visible());
    pointer_show(true);
    EXPECT_FALSE(pointer_visible());

    // While the editor draws its own pointer the driver is left alone.
    pointer.soft_pointer = true;
    // One hide is outstanding here, so a show that reached the counter would make the pointer
    // visible.
    pointer_show(false);
    EXPECT_FALSE(pointer_visible());
}

}  // namespace
