// Keyboard and pointer: the BIOS keyboard buffer and the mouse driver as the editor polls
// them, fed by the window's events or, under PLOTWERK_SCRIPT, by a script of events.
//
// [SECTION] state
// [SECTION] script reading
// [SECTION] script delivery
// [SECTION] window events
// [SECTION] keyboard services
// [SECTION] mouse services
// [SECTION] script services
#include "platform/input.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/keymap.h"
#include "platform/memory.h"
#include "platform/window.h"

PointerState pointer;
void (*input_script_end_hook)(ScriptEnd why) = nullptr;
void (*input_poll_hook)() = nullptr;

// ============================================================================
// [SECTION] state
// ============================================================================

namespace {

// Like the BIOS buffer, a full buffer drops further keys; a little larger than the BIOS's
// fifteen, as a window delivers bursts (key repeat while the editor redraws).
constexpr int KEY_BUFFER_SIZE = 32;
// A poll that finds nothing new waits this long on the event queue, so that an editor
// polling without end uses almost no processor time.
constexpr int IDLE_WAIT_MS = 8;
// Polls after which a script event the program does not take ends the run.
constexpr long SCRIPT_STUCK_POLLS = 100000;
constexpr long SCRIPT_WAIT_LIMIT = 1000000000;

// The most wheel notches one script line turns, either way.
constexpr long SCRIPT_WHEEL_LIMIT = 100;

enum ScriptEventKind {
    SCRIPT_KEY,
    SCRIPT_BURST,
    SCRIPT_MOUSE,
    SCRIPT_WHEEL,
    SCRIPT_LEAVE,
    SCRIPT_WAIT,
    SCRIPT_SHOT,
    SCRIPT_SCROLL_LOCK,
    SCRIPT_RESIZE,
    SCRIPT_CLOSE
};

struct ScriptEvent {
    ScriptEventKind kind = SCRIPT_KEY;   // what happens
    int line = 0;                        // line of the script, for messages
    KeyCode key = 0;                     // SCRIPT_KEY: the key
    bool alt = false;                    // SCRIPT_KEY: typed with Alt held
    int16_t x = 0;                       // SCRIPT_MOUSE: pointer position
    int16_t y = 0;
    int buttons = 0;                     // SCRIPT_MOUSE: buttons held
    long count = 0;                      // SCRIPT_WAIT: polls that find nothing new;
                                         //   SCRIPT_WHEEL: notches, up when positive
    std::string path;                    // SCRIPT_SHOT: PNG file to write
    std::vector<KeyCode> burst;          // SCRIPT_BURST: keys that arrive together
};

struct QueuedKey {
    KeyCode code = 0;    // the key code as key_read returns it
    bool alt = false;    // Alt was held when it was typed
    bool kept = false;   // key_flush leaves it: the Esc of a close (so the close goes on),
                         //   or a script's key, delivered only when the program polls
    bool close = false;  // the Esc of the window's close button
};

enum PollKind { POLL_PEEK, POLL_READ, POLL_POINTER };

struct InputState {
    QueuedKey keys[KEY_BUFFER_SIZE] = {};   // the keyboard buffer, oldest first
    int key_count = 0;                      // keys in it
    bool alt_latched = false;     // the last key read came with Alt, and no poll since
    bool scroll_lock = false;     // Scroll Lock is on
    int16_t mouse_x = GFX_WIDTH / 2;    // the driver's pointer position, screen pixels
    int16_t mouse_y = GFX_HEIGHT / 2;
    int mouse_buttons = 0;        // buttons held (bit 0 left, 1 right, 2 middle)
    int mouse_pressed = 0;        // buttons pressed since the last pointer_read, so that a
                                  // click between two reads still shows as pressed once
    bool mouse_changed = false;   // position or buttons changed since the last pointer_read
    bool pointer_inside = true;   // the last pointer position was inside the picture (the
                                  //   window's focus is asked separately)
    int wheel = 0;                // wheel notches not yet taken: up positive, down negative
    uint32_t polls = 0;           // calls of key_peek, key_read and pointer_read
    int hide_count = 1;           // the driver's hide counter; its cursor shows at 0
    bool cursor_shown = true;     // what the system cursor was last set to
    int warp_wx = -1;             // window position of the last pointer_move: the motion
    int warp_wy = -1;             // event it causes must not move the pointer again
    bool border_motion = false;   // the last window event was a motion onto the window's
                                  //   border, which a leave right after it takes back
    int16_t before_border_x = 0;  // the position before that motion
    int16_t before_border_y = 0;
    KeyTextFilter text_filter;    // pairs character keys with their text events
    bool close_requested = false; // the close button was pressed since input_close_requested
    bool read_close = false;      // the last key read was the Esc of the close button
    bool layout_changed = false;  // the picture moved or changed size in the window (full
                                  //   screen, a resize) since input_layout_changed

    bool env_checked = false;         // PLOTWERK_SCRIPT has been looked at
    bool script_loaded = false;       // input comes from the script
    bool script_nomouse = false;      // the script says there is no mouse driver
    std::vector<ScriptEvent> events;  // the script's events in order
    std::size_t next_event = 0;       // index of the next event to deliver
    bool mouse_waiting = false;       // a mouse event no pointer_read has reported yet
    bool mouse_passed_once = false;   // a key poll has already seen it waiting
    long wait_left = 0;               // polls of the current `wait` still to find nothing
    long stuck_polls = 0;             // polls since the program last took an event
    int stuck_line = 0;               // line of the event it does not take
};

InputState input;

void key_push(KeyCode code, bool alt, bool kept = false, bool close = false) {
    if (code == 0 || input.key_count == KEY_BUFFER_SIZE) {
        return;
    }
    input.keys[input.key_count] = {code, alt, kept, close};
    ++input.key_count;
}

QueuedKey key_pop() {
    QueuedKey first = input.keys[0];
    std::memmove(input.keys, input.keys + 1, sizeof(QueuedKey) * (input.key_count - 1));
    --input.key_count;
    return first;
}

void ensure_script_checked() {
    if (input.env_checked) {
        return;
    }
    input.env_checked = true;
    const char* path = std::getenv("PLOTWERK_SCRIPT");
    // The program ends there (the hook the app registers); a hook that returns goes on
    // without a script.
    if (path != nullptr && path[0] != 0 && !input_script_load_file(path) &&
        input_script_end_hook != nullptr) {
        input_script_end_hook(ScriptEnd::LOAD_FAILED);
    }
}

// ============================================================================
// [SECTION] script reading
// ============================================================================

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

bool parse_number(const std::string& word, long low, long high, long* value) {
    if (word.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || n < low || n > high) {
        return false;
    }
    *value = n;
    return true;
}

bool same_word(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Reads one line into `events`; an empty message when it is good.
std::string parse_line(const std::string& line, int number, bool first_event,
                       std::vector<ScriptEvent>* events, bool* nomouse) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
        return "";
    }
    std::size_t word_end = line.find_first_of(" \t", start);
    std::string word = line.substr(start, word_end == std::string::npos ? std::string::npos
                                                                        : word_end - start);
    std::string rest = word_end == std::string::npos ? "" : line.substr(word_end + 1);
    std::vector<std::string> args = split_words(rest);
    ScriptEvent event;
    event.line = number;

    if (word == "key") {
        if (args.empty()) {
            return "key needs at least one key name";
        }
        for (const std::string& name : args) {
            ScriptEvent key = event;
            if (same_word(name, "ScrollLock")) {
                key.kind = SCRIPT_SCROLL_LOCK;
            } else {
                key.key = keymap_from_name(name);
                key.alt = name.size() > 4 && same_word(name.substr(0, 4), "alt+");
                if (key.key == 0) {
                    return "unknown key \"" + name + "\"";
                }
            }
            events->push_back(key);
        }
        return "";
    }
    if (word == "burst") {
        if (args.empty()) {
            return "burst needs at least one key name";
        }
        for (const std::string& name : args) {
            KeyCode code = keymap_from_name(name);
            if (code == 0 || (name.size() > 4 && same_word(name.substr(0, 4), "alt+"))) {
                return "burst takes key names without Alt: \"" + name + "\"";
            }
            event.burst.push_back(code);
        }
        event.kind = SCRIPT_BURST;
        events->push_back(event);
        return "";
    }
    if (word == "text") {
        if (rest.empty()) {
            return "text needs the characters to type";
        }
        for (char c : rest) {
            ScriptEvent key = event;
            key.key = keymap_from_char(static_cast<unsigned char>(c));
            if (key.key == 0) {
                return "text can only type printable ASCII characters";
            }
            events->push_back(key);
        }
        return "";
    }
    if (word == "mouse") {
        long x = 0;
        long y = 0;
        long buttons = 0;
        if (args.size() < 2 || args.size() > 3) {
            return "mouse needs X Y and optionally BUTTONS";
        }
        if (!parse_number(args[0], 0, GFX_WIDTH - 1, &x) ||
            !parse_number(args[1], 0, GFX_HEIGHT - 1, &y)) {
            return "mouse position must be a screen pixel, 0..639 0..479";
        }
        if (args.size() == 3 && !parse_number(args[2], 0, 7, &buttons)) {
            return "mouse buttons must be 0..7 (bit 0 left, bit 1 right, bit 2 middle)";
        }
        event.kind = SCRIPT_MOUSE;
        event.x = static_cast<int16_t>(x);
        event.y = static_cast<int16_t>(y);
        event.buttons = static_cast<int>(buttons);
        events->push_back(event);
        return "";
    }
    if (word == "wheel") {
        if (args.size() != 1 || !parse_number(args[0], -SCRIPT_WHEEL_LIMIT, SCRIPT_WHEEL_LIMIT,
                                              &event.count) || event.count == 0) {
            return "wheel needs one count of notches, 1..100 up or -1..-100 down";
        }
        event.kind = SCRIPT_WHEEL;
        events->push_back(event);
        return "";
    }
    if (word == "leave") {
        if (!args.empty()) {
            return "leave takes nothing after it";
        }
        event.kind = SCRIPT_LEAVE;
        events->push_back(event);
        return "";
    }
    if (word == "wait") {
        if (args.size() != 1 || !parse_number(args[0], 0, SCRIPT_WAIT_LIMIT, &event.count)) {
            return "wait needs one count of polls, 0..1000000000";
        }
        event.kind = SCRIPT_WAIT;
        events->push_back(event);
        return "";
    }
    if (word == "shot") {
        std::size_t path_end = rest.find_last_not_of(" \t");
        std::size_t path_start = rest.find_first_not_of(" \t");
        if (path_start == std::string::npos) {
            return "shot needs a file name";
        }
        event.kind = SCRIPT_SHOT;
        event.path = rest.substr(path_start, path_end - path_start + 1);
        events->push_back(event);
        return "";
    }
    if (word == "close") {
        if (!args.empty()) {
            return "close takes nothing after it";
        }
        event.kind = SCRIPT_CLOSE;
        events->push_back(event);
        return "";
    }
    if (word == "resize") {
        if (!args.empty()) {
            return "resize takes nothing after it";
        }
        event.kind = SCRIPT_RESIZE;
        events->push_back(event);
        return "";
    }
    if (word == "nomouse") {
        if (!args.empty()) {
            return "nomouse takes nothing after it";
        }
        if (!first_event) {
            return "nomouse must be the first event";
        }
        *nomouse = true;
        return "";
    }
    return "unknown event \"" + word + "\"";
}

// No script drives the program: the state as at start-up, the environment looked at, the
// test clock and the held memory figure let go.
void script_drop() {
    input = {};
    input.env_checked = true;
    clock_script_stop();
    memory_release_figure();
}

bool script_load(const char* text, const char* source) {
    InputState fresh;
    fresh.env_checked = true;
    bool good = true;
    int number = 0;
    bool any_event = false;
    const char* at = text;
    while (*at != 0) {
        const char* end = std::strchr(at, '\n');
        std::size_t length = end == nullptr ? std::strlen(at) : static_cast<std::size_t>(end - at);
        std::string line(at, length);
        at += length + (end == nullptr ? 0 : 1);
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t before = fresh.events.size();
        bool had_nomouse = fresh.script_nomouse;
        std::string error =
            parse_line(line, number, !any_event, &fresh.events, &fresh.script_nomouse);
        if (!error.empty()) {
            std::fprintf(stderr, "script %s, line %d: %s\n", source, number, error.c_str());
            fresh.events.resize(before);
            good = false;
        }
        if (fresh.events.size() != before || fresh.script_nomouse != had_nomouse) {
            any_event = true;
        }
    }
    if (!good) {
        script_drop();
        return false;
    }
    fresh.script_loaded = true;
    input = std::move(fresh);
    clock_script_start();
    memory_hold_figure();
    return true;
}

// ============================================================================
// [SECTION] script delivery
// ============================================================================

// The end of a script run: the hook ends the program (or a test's hook leaves the code
// under test). False when there is none or it returned.
bool script_end(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
    if (input_script_end_hook != nullptr) {
        input_script_end_hook(ScriptEnd::RAN_DRY);
    }
    return false;
}

// A poll in which the program left the waiting event where it was.
bool script_untaken(int line) {
    input.stuck_line = line;
    if (++input.stuck_polls < SCRIPT_STUCK_POLLS) {
        return true;
    }
    input.stuck_polls = 0;
    char message[120];
    std::snprintf(message, sizeof message,
                  "script stuck: the program does not take the event of line %d\n", line);
    return script_end(message);
}

// Delivers events up to the first one this poll can report (see input.h). False when the
// script ran dry or got stuck and the end hook returned.
bool script_poll(PollKind kind) {
    clock_script_advance(CLOCK_SCRIPT_POLL_MS);
    for (;;) {
        if (input.mouse_waiting) {
            if (kind == POLL_POINTER) {
                return true;
            }
            // A loop that reads only keys: it will never look at the mouse.
            if (kind == POLL_READ || input.mouse_passed_once) {
                input.mouse_waiting = false;
                input.stuck_polls = 0;
                continue;
            }
            input.mouse_passed_once = true;
            return script_untaken(input.stuck_line);
        }
        if (input.key_count > 0) {
            return kind == POLL_READ ? true : script_untaken(input.stuck_line);
        }
        if (input.wait_left > 0) {
            if (kind == POLL_READ) {
                // key_read waits them out, and the time they stand for passes.
                clock_script_advance(input.wait_left * CLOCK_SCRIPT_POLL_MS);
                input.wait_left = 0;
                continue;
            }
            --input.wait_left;
            return true;
        }
        if (input.next_event >= input.events.size()) {
            return script_end("script ended\n");
        }
        const ScriptEvent& event = input.events[input.next_event];
        ++input.next_event;
        input.stuck_polls = 0;
        input.stuck_line = event.line;
        switch (event.kind) {
            case SCRIPT_KEY:
                key_push(event.key, event.alt, true);
                return true;
            case SCRIPT_BURST:
                for (KeyCode code : event.burst) {
                    key_push(code, false);
                }
                return true;
            case SCRIPT_MOUSE:
                input.mouse_x = event.x;
                input.mouse_y = event.y;
                input.mouse_buttons = event.buttons;
                input.pointer_inside = true;
                input.mouse_waiting = true;
                input.mouse_passed_once = false;
                continue;
            case SCRIPT_WHEEL:
                input.wheel += static_cast<int>(event.count);
                input.mouse_waiting = true;
                input.mouse_passed_once = false;
                continue;
            case SCRIPT_LEAVE:
                input.pointer_inside = false;
                input.mouse_waiting = true;
                input.mouse_passed_once = false;
                continue;
            case SCRIPT_WAIT:
                input.wait_left = event.count;
                continue;
            case SCRIPT_SHOT:
                if (!gfx_write_png(event.path.c_str())) {
                    std::fprintf(stderr, "script line %d: cannot write %s\n", event.line,
                                 event.path.c_str());
                }
                continue;
            case SCRIPT_SCROLL_LOCK:
                input.scroll_lock = !input.scroll_lock;
                continue;
            case SCRIPT_RESIZE:
                input.layout_changed = true;
                continue;
            case SCRIPT_CLOSE:
                key_push(KEY_ESC, false, true, true);
                return true;
        }
    }
}

// ============================================================================
// [SECTION] window events
// ============================================================================

int mouse_bit(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

void mouse_at(int wx, int wy) {
    if (wx == input.warp_wx && wy == input.warp_wy) {
        return;   // where pointer_move put it: the position stays as the program set it
    }
    input.warp_wx = -1;
    input.warp_wy = -1;
    // Over the black bars the position stays the last one inside the picture: the nearest
    // edge pixel would be the scrolling edge, and the map would run away while the pointer
    // merely passes by on its way to another window.
    input.pointer_inside = window_picture_contains(wx, wy);
    if (!input.pointer_inside) {
        return;
    }
    int16_t x = 0;
    int16_t y = 0;
    window_mouse_to_screen(wx, wy, &x, &y);
    if (x != input.mouse_x || y != input.mouse_y) {
        input.mouse_x = x;
        input.mouse_y = y;
        input.mouse_changed = true;
    }
}

void push_filtered(const FilteredKey* keys, int count) {
    for (int i = 0; i < count; ++i) {
        key_push(keys[i].code, keys[i].alt);
    }
}

void flush_text_pending() {
    FilteredKey keys[1];
    push_filtered(keys, keyfilter_flush(&input.text_filter, keys));
}

void handle_event(const SDL_Event& event) {
    // SDL reports a pointer leaving the window as a motion to the border pixel nearest its
    // new place outside, then the leave. The pointer never stood on that pixel, and it lies
    // on the scrolling edge: an arrow key pressed while the pointer is away would bring it
    // back there and scroll the map. The leave puts the last position inside back.
    bool leave_takes_back = input.border_motion;
    input.border_motion = false;
    switch (event.type) {
        case SDL_KEYDOWN: {
            if (event.key.keysym.sym == SDLK_F11) {
                // The window's own key, never the editor's: full screen on and off.
                if (event.key.repeat == 0) {
                    window_toggle_fullscreen();
                    input.layout_changed = true;
                }
                return;
            }
            if (event.key.keysym.sym == SDLK_SCROLLLOCK) {
                if (event.key.repeat == 0) {
                    input.scroll_lock = !input.scroll_lock;
                }
                return;
            }
            FilteredKey keys[2];
            push_filtered(keys, keyfilter_key_down(&input.text_filter, event.key.keysym.sym,
                                                   event.key.keysym.mod, keys));
            return;
        }
        case SDL_TEXTINPUT: {
            FilteredKey keys[SDL_TEXTINPUTEVENT_TEXT_SIZE];
            push_filtered(keys, keyfilter_text(&input.text_filter, event.text.text, keys,
                                               SDL_TEXTINPUTEVENT_TEXT_SIZE));
            return;
        }
        case SDL_MOUSEMOTION:
            if (window_on_border(event.motion.x, event.motion.y)) {
                input.border_motion = true;
                input.before_border_x = input.mouse_x;
                input.before_border_y = input.mouse_y;
            }
            mouse_at(event.motion.x, event.motion.y);
            return;
        case SDL_MOUSEWHEEL: {
            // One notch is one step; a wheel that scrolls "naturally" says so and is turned
            // back, so that up is always away from the user.
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            if (notches != 0) {
                input.wheel += notches;
                input.mouse_changed = true;
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            mouse_at(event.button.x, event.button.y);
            int bit = mouse_bit(event.button.button);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input.mouse_buttons |= bit;
                input.mouse_pressed |= bit;
            } else {
                input.mouse_buttons &= ~bit;
            }
            input.mouse_changed = bit != 0 || input.mouse_changed;
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                // Closing the window is Esc: the editor's own question guards unsaved work.
                flush_text_pending();
                key_push(KEY_ESC, false, true, true);
                input.close_requested = true;
            } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                if (leave_takes_back) {
                    input.mouse_x = input.before_border_x;
                    input.mouse_y = input.before_border_y;
                }
                input.pointer_inside = false;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The release of a button held while focus went elsewhere may never come.
                input.mouse_changed = input.mouse_changed || input.mouse_buttons != 0;
                input.mouse_buttons = 0;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                input.layout_changed = true;
                window_invalidate();
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       event.window.event == SDL_WINDOWEVENT_SHOWN ||
                       event.window.event == SDL_WINDOWEVENT_RESTORED) {
                window_invalidate();
            }
            return;
        default:
            return;
    }
}

// Takes every waiting window event; when none came and `wait_ms` > 0, waits that long for
// one first. True when an event came.
bool window_events(int wait_ms) {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event) != 0) {
        handle_event(event);
        any = true;
    }
    if (!any && wait_ms > 0 && SDL_WaitEventTimeout(&event, wait_ms) != 0) {
        handle_event(event);
        any = true;
        while (SDL_PollEvent(&event) != 0) {
            handle_event(event);
        }
    }
    flush_text_pending();
    return any;
}

// The next poll's wait: short, and no longer than a present that is due.
int idle_wait_ms() {
    int due = window_present_due_ms();
    return due >= 0 && due < IDLE_WAIT_MS ? (due == 0 ? 1 : due) : IDLE_WAIT_MS;
}

void cursor_update() {
    bool shown = input.hide_count == 0;
    if (window_is_open() && shown != input.cursor_shown) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        input.cursor_shown = shown;
    }
}

void poll_hook() {
    if (input_poll_hook != nullptr) {
        input_poll_hook();
    }
}

}  // namespace

// ============================================================================
// [SECTION] keyboard services
// ============================================================================

bool key_peek() {
    ensure_script_checked();
    poll_hook();
    ++input.polls;
    input.alt_latched = false;
    if (input.script_loaded) {
        return script_poll(POLL_PEEK) && input.key_count > 0;
    }
    if (!window_is_open()) {
        return true;   // nothing could ever type: key_read gives Esc
    }
    window_present();
    window_events(0);
    if (input.key_count == 0) {
        window_events(idle_wait_ms());
        window_present();
    }
    return input.key_count > 0;
}

bool input_close_requested() {
    ensure_script_checked();
    if (input.script_loaded || !window_is_open()) {
        return false;
    }
    window_present();
    window_events(0);
    const bool requested = input.close_requested;
    input.close_requested = false;
    return requested;
}

bool input_layout_changed() {
    const bool changed = input.layout_changed;
    input.layout_changed = false;
    return changed;
}

void key_put(KeyCode key) {
    key_push(key, false, true, true);
}

bool key_read_was_close() {
    return input.read_close;
}

void key_flush() {
    ensure_script_checked();
    if (!input.script_loaded && window_is_open()) {
        window_events(0);
    }
    int kept = 0;
    for (int i = 0; i < input.key_count; ++i) {
        if (input.keys[i].kept) {
            input.keys[kept++] = input.keys[i];
        }
    }
    input.key_count = kept;
}

KeyCode key_read() {
    ensure_script_checked();
    poll_hook();
    ++input.polls;
    input.alt_latched = false;
    if (input.script_loaded) {
        if (!script_poll(POLL_READ)) {
            return KEY_ESC;
        }
        // script_poll(POLL_READ) returns only with a key waiting or after the end hook.
        if (input.key_count == 0) {
            return KEY_ESC;
        }
        QueuedKey key = key_pop();
        input.stuck_polls = 0;
        input.alt_latched = key.alt;
        input.read_close = key.close;
        return key.code;
    }
    if (!window_is_open()) {
        return KEY_ESC;
    }
    for (;;) {
        window_present();
        window_events(0);
        if (input.key_count > 0) {
            break;
        }
        int due = window_present_due_ms();
        window_events(due >= 0 ? (due == 0 ? 1 : due) : 100);
        poll_hook();
        if (!window_is_open()) {
            return KEY_ESC;
        }
    }
    QueuedKey key = key_pop();
    input.alt_latched = key.alt;
    input.read_close = key.close;
    return key.code;
}

int key_shift_state() {
    int state = input.scroll_lock ? SHIFT_SCROLL_LOCK : 0;
    bool alt_held = window_is_open() && (SDL_GetModState() & KMOD_ALT) != 0;
    if (input.alt_latched || alt_held) {
        state |= SHIFT_ALT;
    }
    return state;
}

// ============================================================================
// [SECTION] mouse services
// ============================================================================

void pointer_reset() {
    ensure_script_checked();
    if (input.script_loaded) {
        pointer.has_mouse = !input.script_nomouse;
    } else {
        pointer.has_mouse = window_is_open();
    }
    // The driver's reset: pointer at the centre, no buttons, cursor hidden.
    input.mouse_x = GFX_WIDTH / 2;
    input.mouse_y = GFX_HEIGHT / 2;
    input.mouse_buttons = 0;
    input.mouse_pressed = 0;
    input.wheel = 0;
    input.hide_count = 1;
    if (window_is_open()) {
        int wx = 0;
        int wy = 0;
        input.pointer_inside = false;
        if (SDL_GetMouseFocus() != nullptr) {
            SDL_GetMouseState(&wx, &wy);
            input.pointer_inside = window_picture_contains(wx, wy);
            window_mouse_to_screen(wx, wy, &input.mouse_x, &input.mouse_y);
        }
        input.cursor_shown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    }
    cursor_update();
}

void pointer_show(bool hide) {
    if (pointer.soft_pointer) {
        return;
    }
    if (hide) {
        ++input.hide_count;
    } else if (input.hide_count > 0) {
        --input.hide_count;
    }
    cursor_update();
}

bool pointer_visible() {
    return input.hide_count == 0;
}

void pointer_read(int16_t* x, int16_t* y, int* buttons) {
    ensure_script_checked();
    poll_hook();
    ++input.polls;
    input.alt_latched = false;
    int pressed = 0;
    if (input.script_loaded) {
        if (script_poll(POLL_POINTER) && input.mouse_waiting) {
            input.mouse_waiting = false;
            input.stuck_polls = 0;
        }
    } else if (window_is_open()) {
        window_present();
        window_events(0);
        if (!input.mouse_changed && input.mouse_pressed == 0) {
            window_events(idle_wait_ms());
            window_present();
        }
        pressed = input.mouse_pressed;
        input.mouse_pressed = 0;
        input.mouse_changed = false;
    }
    if (x != nullptr) {
        *x = input.mouse_x;
    }
    if (y != nullptr) {
        *y = input.mouse_y;
    }
    if (buttons != nullptr) {
        *buttons = input.mouse_buttons | pressed;
    }
}

void pointer_move(int16_t x, int16_t y) {
    input.mouse_x = static_cast<int16_t>(x < 0 ? 0 : x > GFX_WIDTH - 1 ? GFX_WIDTH - 1 : x);
    input.mouse_y = static_cast<int16_t>(y < 0 ? 0 : y > GFX_HEIGHT - 1 ? GFX_HEIGHT - 1 : y);
    if (window_is_open() && !input.script_loaded) {
        window_warp_mouse(input.mouse_x, input.mouse_y, &input.warp_wx, &input.warp_wy);
        // The warp lands on the picture, and its own motion event is passed over below.
        input.pointer_inside = true;
    }
}

bool pointer_in_picture() {
    ensure_script_checked();
    if (input.script_loaded) {
        return input.pointer_inside;
    }
    return window_is_open() && input.pointer_inside && window_has_pointer() &&
           window_has_focus();
}

int pointer_wheel_take() {
    if (input.wheel > 0) {
        --input.wheel;
        return 1;
    }
    if (input.wheel < 0) {
        ++input.wheel;
        return -1;
    }
    return 0;
}

uint32_t input_poll_count() {
    return input.polls;
}

// ============================================================================
// [SECTION] script services
// ============================================================================

int64_t input_script_clock_ms() {
    return clock_script_ms();
}

bool input_script_active() {
    ensure_script_checked();
    return input.script_loaded;
}

bool input_script_load_text(const char* text) {
    return script_load(text == nullptr ? "" : text, "(text)");
}

bool input_script_load_file(const char* path) {
    std::FILE* file = file_open_read(path);
    if (file == nullptr) {
        std::fprintf(stderr, "script %s: cannot open it: %s\n", path, std::strerror(errno));
        script_drop();
        return false;
    }
    std::string text = file_read_rest(file);
    std::fclose(file);
    if (text.find('\0') != std::string::npos) {
        std::fprintf(stderr, "script %s: not a text file\n", path);
        script_drop();
        return false;
    }
    return script_load(text.c_str(), path);
}

void input_reset() {
    input = {};
    pointer = {};
    clock_script_stop();
    memory_release_figure();
}
