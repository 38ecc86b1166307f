// The window's own input path against a real X server (Xvfb): keys typed with xdotool
// become BIOS key codes, clicks are never lost between two polls, pointer_move puts the
// system pointer where pointer_read then reports it, a resized window maps the pointer
// through its black borders, and the screen reaches the window in the palette's colours.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/window.h"
#include "support/run_program.h"

namespace {

// Runs the tool `args` (its output dropped); true when it exited with status 0.
bool run(const std::vector<std::string>& args) {
    return run_tool(args, "/dev/null") == 0;
}

// A value of xdotool's --shell output ("X=12").
int shell_value(const std::string& text, const std::string& name) {
    std::size_t at = text.find(name + "=");
    return at == std::string::npos ? -100000 : std::atoi(text.c_str() + at + name.size() + 1);
}

// How long a wait for the X server or the window may take before the test gives up: only
// a safety net, far beyond what a loaded machine needs.
constexpr auto WAIT_LIMIT = std::chrono::seconds(60);
constexpr int WAIT_LIMIT_MS = 60000;

class WindowX11 : public testing::Test {
protected:
    static pid_t xvfb;           // the X server of the suite
    static std::string window;   // xdotool's id of the Plotwerk window

    static void SetUpTestSuite() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = fork();
        ASSERT_GE(xvfb, 0);
        if (xvfb == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string display;
        pollfd wait_for{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait_for, 1, WAIT_LIMIT_MS) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            display += c;
        }
        close(fds[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start (Debian package xvfb)";
        setenv("DISPLAY", (":" + display).c_str(), 1);
        unsetenv("PLOTWERK_SCRIPT");
        input_reset();
        gfx_open();
        pointer_reset();
        ASSERT_TRUE(window_is_open());
        auto end = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (window.empty() && std::chrono::steady_clock::now() < end) {
            std::string ids = tool_output({"xdotool", "search", "--name", "^Plotwerk$"});
            window = ids.substr(0, ids.find('\n'));
            key_peek();   // lets the window map and draw
        }
        ASSERT_FALSE(window.empty()) << "no window named Plotwerk";
        run({"xdotool", "windowfocus", "--sync", window});
    }

    static void TearDownTestSuite() {
        gfx_close();
        window_shutdown();
        input_reset();
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        unsetenv("DISPLAY");
    }

    void SetUp() override {
        ASSERT_FALSE(window.empty());
        while (key_peek()) {
            key_read();
        }
    }

    // Polls (each a few milliseconds when idle) until `count` keys came, or until the
    // safety limit when they never do.
    static std::vector<KeyCode> read_keys(std::size_t count) {
        std::vector<KeyCode> keys;
        auto end = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (keys.size() < count && std::chrono::steady_clock::now() < end) {
            if (key_peek()) {
                keys.push_back(key_read());
            }
        }
        return keys;
    }

    struct Reading {
        int16_t x = -1;
        int16_t y = -1;
        int buttons = -1;
    };

    // Reads the pointer until `done` says so (or the safety limit passed); the readings on
    // the way.
    template <typename Done>
    static std::vector<Reading> read_pointer_until(Done done) {
        std::vector<Reading> readings;
        auto end = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (std::chrono::steady_clock::now() < end) {
            Reading r;
            pointer_read(&r.x, &r.y, &r.buttons);
            readings.push_back(r);
            if (done(readings)) {
                break;
            }
        }
        return readings;
    }

    // Moves the system pointer to window position (wx, wy) and reads until the program
    // reports screen pixel (sx, sy) with `inside` as pointer_in_picture says; the last
    // reading, which differs when that never came.
    static Reading pointer_after_move(int wx, int wy, int16_t sx, int16_t sy, bool inside) {
        run({"xdotool", "mousemove", "--window", window, std::to_string(wx), std::to_string(wy)});
        std::vector<Reading> r = read_pointer_until([&](const std::vector<Reading>& seen) {
            return seen.back().x == sx && seen.back().y == sy && pointer_in_picture() == inside;
        });
        return r.empty() ? Reading{} : r.back();
    }

    // Moves the system pointer to root position (x, y), outside the window, and reads until
    // the program has seen it leave; the last reading.
    static Reading pointer_after_leaving(int x, int y) {
        run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        std::vector<Reading> r =
            read_pointer_until([](const std::vector<Reading>&) { return !pointer_in_picture(); });
        return r.empty() ? Reading{} : r.back();
    }
};

pid_t WindowX11::xvfb = 0;
std::string WindowX11::window;

TEST_F(WindowX11, TypedKeysBecomeBiosCodes) {
    ASSERT_TRUE(run({"xdotool", "key", "--window", window, "a", "shift+a", "5", "shift+5", "alt+f",
                     "F1", "Up", "KP_Add", "Tab", "BackSpace", "Escape"}));
    std::vector<KeyCode> expected = {0x1E61, 0x1E41, 0x0635, 0x0625, KEY_ALT_F, KEY_F1,
                                     KEY_UP, 0x4E2B, KEY_TAB, KEY_BACKSPACE, KEY_ESC};
    std::vector<KeyCode> keys = read_keys(expected.size());
    EXPECT_EQ(keys, expected);

    ASSERT_TRUE(run({"xdotool", "type", "--window", window, "Hi, 5!"}));
    expected = {0x2348, 0x1769, 0x332C, 0x3920, 0x0635, 0x0221};
    EXPECT_EQ(read_keys(expected.size()), expected);

    // Alt counts as held for the shift state right after its key is read.
    ASSERT_TRUE(run({"xdotool", "key", "--window", window, "alt+e"}));
    EXPECT_EQ(read_keys(1), std::vector<KeyCode>{KEY_ALT_E});
    EXPECT_EQ(key_shift_state() & SHIFT_ALT, SHIFT_ALT);
}

TEST_F(WindowX11, ClicksBetweenTwoReadsAreNotLost) {
    Reading at = pointer_after_move(100, 50, 100, 50, true);
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 50);
    EXPECT_EQ(at.buttons, 0);
    for (int button : {1, 3}) {
        int bit = button == 1 ? 1 : 2;
        ASSERT_TRUE(run({"xdotool", "click", std::to_string(button)}));
        // Press and release both come before the next read: that read still shows the
        // button down once, the one after shows it up.
        bool pressed = false;
        std::vector<Reading> r = read_pointer_until([&](const std::vector<Reading>& seen) {
            pressed = pressed || seen.back().buttons == bit;
            return pressed && seen.back().buttons == 0;
        });
        EXPECT_TRUE(pressed) << "button " << button;
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.back().buttons, 0) << "button " << button;
    }
}

TEST_F(WindowX11, PointerMovePutsTheSystemPointerThere) {
    // From outside the window: the move brings the pointer back into the picture.
    std::string geometry = tool_output({"xdotool", "getwindowgeometry", "--shell", window});
    ASSERT_GT(shell_value(geometry, "X"), 20);
    ASSERT_TRUE(run({"xdotool", "mousemove", std::to_string(shell_value(geometry, "X") - 20),
                     std::to_string(shell_value(geometry, "Y") + 100)}));
    read_pointer_until([](const std::vector<Reading>&) { return !pointer_in_picture(); });
    EXPECT_FALSE(pointer_in_picture());
    pointer_move(200, 100);
    std::string where = tool_output({"xdotool", "getmouselocation", "--shell"});
    EXPECT_EQ(shell_value(where, "X") - shell_value(geometry, "X"), 200);
    EXPECT_EQ(shell_value(where, "Y") - shell_value(geometry, "Y"), 100);
    // The motion the move causes, which comes with the system's word that the pointer is
    // over the window again, does not shift the reported position.
    std::vector<Reading> r =
        read_pointer_until([](const std::vector<Reading>&) { return pointer_in_picture(); });
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().x, 200);
    EXPECT_EQ(r.back().y, 100);
    EXPECT_TRUE(pointer_in_picture());
}

TEST_F(WindowX11, APointerThatLeavesTheWindowKeepsItsLastPositionInside) {
    // Straight out of the window, as a fast flick goes: the system says where the pointer
    // went, pressed onto the window's border, and the program keeps the place it last had.
    std::string geometry = tool_output({"xdotool", "getwindowgeometry", "--shell", window});
    int x = shell_value(geometry, "X");
    int y = shell_value(geometry, "Y");
    ASSERT_GT(x, 100);
    ASSERT_GT(y, 100);
    struct Case {
        int16_t sx, sy;   // where the pointer was inside
        int rx, ry;       // where it went, on the root window
        const char* side;
    };
    const Case cases[] = {
        {320, 240, x + 740, y + 240, "right"}, {320, 240, x - 100, y + 240, "left"},
        {320, 240, x + 320, y - 60, "top"},    {320, 240, x + 320, y + 540, "bottom"},
        {630, 100, x + 700, y + 100, "right, from the edge zone"},
    };
    for (const Case& c : cases) {
        Reading at = pointer_after_move(c.sx, c.sy, c.sx, c.sy, true);
        ASSERT_EQ(at.x, c.sx) << c.side;
        Reading out = pointer_after_leaving(c.rx, c.ry);
        EXPECT_FALSE(pointer_in_picture()) << c.side;
        EXPECT_EQ(out.x, c.sx) << c.side;
        EXPECT_EQ(out.y, c.sy) << c.side;
    }
}

TEST_F(WindowX11, TheScreenReachesTheWindowInPaletteColours) {
    setfillstyle(12);
    bar(100, 100, 199, 199);
    setfillstyle(1);
    bar(300, 200, 301, 201);
    std::string geometry = tool_output({"xdotool", "getwindowgeometry", "--shell", window});
    int wx = shell_value(geometry, "X");
    int wy = shell_value(geometry, "Y");
    auto colour_at = [&](int x, int y) {
        std::string text = tool_output({"import", "-window", "root", "-crop",
                                        "1x1+" + std::to_string(wx + x) + "+" +
                                            std::to_string(wy + y),
                                        "-depth", "8", "txt:-"});
        std::size_t hash = text.find('#', text.find('\n'));
        return hash == std::string::npos ? std::string("none") : text.substr(hash, 7);
    };
    // The polls present the screen; the first bar's colour in the window says it is there.
    read_pointer_until(
        [&](const std::vector<Reading>&) { return colour_at(150, 150) == "#FF5555"; });
    EXPECT_EQ(colour_at(150, 150), "#FF5555");
    EXPECT_EQ(colour_at(301, 201), "#0000AA");
    EXPECT_EQ(colour_at(302, 202), "#000000");
    cleardevice();
}

// The true-colour layer shows in the window over the picture, and the picture under it
// shows again once the layer is cleared.
TEST_F(WindowX11, TheLayerReachesTheWindowOverThePicture) {
    setfillstyle(12);
    bar(100, 100, 199, 199);
    gfx_layer_bar(120, 120, 159, 159, 0xFF123456);
    std::string geometry = tool_output({"xdotool", "getwindowgeometry", "--shell", window});
    int wx = shell_value(geometry, "X");
    int wy = shell_value(geometry, "Y");
    auto colour_at = [&](int x, int y) {
        std::string text = tool_output({"import", "-window", "root", "-crop",
                                        "1x1+" + std::to_string(wx + x) + "+" +
                                            std::to_string(wy + y),
                                        "-depth", "8", "txt:-"});
        std::size_t hash = text.find('#', text.find('\n'));
        return hash == std::string::npos ? std::string("none") : text.substr(hash, 7);
    };
    read_pointer_until(
        [&](const std::vector<Reading>&) { return colour_at(140, 140) == "#123456"; });
    EXPECT_EQ(colour_at(140, 140), "#123456");
    EXPECT_EQ(colour_at(170, 170), "#FF5555");
    gfx_layer_clear();
    read_pointer_until(
        [&](const std::vector<Reading>&) { return colour_at(140, 140) == "#FF5555"; });
    EXPECT_EQ(colour_at(140, 140), "#FF5555");
    cleardevice();
}

TEST_F(WindowX11, AResizedWindowKeepsFourByThreeAndThePointerOffItsBars) {
    ASSERT_TRUE(run({"xdotool", "windowsize", "--sync", window, "1000", "480"}));
    // The polls take the resize; then the middle of the window is the middle of the picture.
    read_pointer_until([](const std::vector<Reading>&) {
        int16_t x = 0;
        int16_t y = 0;
        window_mouse_to_screen(500, 240, &x, &y);
        return x == 320;
    });
    // The picture spans window x 180..819. Over a bar the position stays the last one
    // inside the picture, and the pointer counts as outside it.
    struct Case {
        int wx, wy;
        int16_t sx, sy;
        bool inside;
    };
    const Case cases[] = {
        {500, 240, 320, 240, true}, {819, 479, 639, 479, true}, {990, 10, 639, 479, false},
        {180, 0, 0, 0, true},       {20, 300, 0, 0, false},     {181, 300, 1, 300, true},
    };
    for (const Case& c : cases) {
        Reading r = pointer_after_move(c.wx, c.wy, c.sx, c.sy, c.inside);
        EXPECT_EQ(r.x, c.sx) << c.wx << "," << c.wy;
        EXPECT_EQ(r.y, c.sy) << c.wx << "," << c.wy;
        EXPECT_EQ(pointer_in_picture(), c.inside) << c.wx << "," << c.wy;
    }
    run({"xdotool", "windowsize", "--sync", window, "640", "480"});
}

}  // namespace
