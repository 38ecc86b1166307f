// Keyboard and pointer as the editor polls them: BIOS-style key codes and a mouse in
// 640x480 screen pixels.
#pragma once

#include <cstdint>

#include "platform/keys.h"

constexpr int SHIFT_ALT = 0x08;
constexpr int SHIFT_SCROLL_LOCK = 0x10;

struct PointerState {
    int16_t x = 320;           // screen pixels
    int16_t y = 240;
    bool has_mouse = false;    // set by pointer_reset
    bool soft_pointer = false; // the editor draws its own arrow (no mouse)
};

extern PointerState pointer;

bool key_peek();          // a key waits; removes nothing
// While another program runs: shows the window as it stands, takes its events (keys typed
// meanwhile wait in the buffer) and says whether the close button was pressed since the
// last call. The close also leaves its Esc in the buffer. Always false under a script.
bool input_close_requested();
// Puts a key at the end of the buffer as if it had been typed (dropped when the buffer is
// full): a close held back by a question while another program ran goes on with its Esc.
void key_put(KeyCode key);
KeyCode key_read();       // waits for and removes the next key
// Whether the last key key_read returned is the Esc the window's close button put in the
// buffer (the close goes on to end the program rather than return to the console).
bool key_read_was_close();
// Whether the picture moved or changed size in the window (F11, a resize) since the last
// call: a pointer that stood still is then over another screen pixel, perhaps at an edge.
bool input_layout_changed();
// Drops the keys typed so far and not yet read (after the window's waiting events are
// taken), all but the Esc of a close: keys typed while a dialog closed and the screen was
// not yet redrawn were aimed at the dialog, never at the editor.
void key_flush();
int key_shift_state();    // SHIFT_ALT held, SHIFT_SCROLL_LOCK on

void pointer_reset();                 // sets pointer.has_mouse
void pointer_show(bool hide);         // hide counter as a mouse driver keeps it
void pointer_read(int16_t* x, int16_t* y, int* buttons);   // any output may be null
void pointer_move(int16_t x, int16_t y);
// Whether the pointer stands inside the 640x480 picture of a window that has the input
// focus: false while it is outside the window, over the black bars beside or above a
// picture that does not fill its window, or while another window has the focus. The
// position pointer_read reports stays the last one inside the picture meanwhile.
bool pointer_in_picture();
// One notch of the mouse wheel since the last call: 1 turned away from the user (up), -1
// toward the user (down), 0 none. Several notches wait and come one a call, in order.
int pointer_wheel_take();
// Polls so far (calls of key_peek, key_read and pointer_read). A caller that sees the count
// grow across a call of its own knows that call ran a loop that waited for input (a menu,
// a dialog, a message box).
uint32_t input_poll_count();

// Scripted input: how the whole program is driven without a window. With the environment
// variable PLOTWERK_SCRIPT=FILE (read at the first gfx_open, pointer_reset or input call)
// no window opens, the screen stays in memory, and keys and pointer come from FILE, one
// event a line:
//   key NAME...           keys pressed in order: one character (a E 5 = -) or a name: Esc
//                         Enter Tab Backspace Space Up Down Left Right PgUp PgDn Home End Ins
//                         Del F1..F10 Alt+LETTER Ctrl+LETTER Ctrl+[ Ctrl+], and ScrollLock
//                         (toggles the lock, no key)
//   text STRING           the characters of STRING (the rest of the line) typed in order
//   burst NAME...         keys (names as for `key`, no Alt) that arrive all at once, as
//                         keys typed while the program was busy do
//   mouse X Y [BUTTONS]   pointer to (X, Y) with those buttons held (bit 0 left, 1 right,
//                         2 middle); it is inside the picture again after a `leave`
//   wheel N               N notches of the mouse wheel, up for N > 0, down for N < 0
//   leave                 the pointer leaves the picture (out of the window or into the
//                         black bars); its position stays as it was
//   wait N                the next N polls find no new input
//   shot FILE.png         the screen as it stands, written as a PNG
//   resize                the window changed size (or full screen went on or off)
//   close                 the window's close button: an Esc that says it is one
//   nomouse               as the first event: there is no mouse driver
// "#" comment lines and blank lines are ignored. A script with a bad line is refused as a
// whole: each bad line is reported on standard error with its number, and the run ends with
// exit code 3 before anything is read from it.
//
// Delivery: a poll is a call of key_peek, key_read or pointer_read. Events are delivered one
// at a time, in order; the next one only when the last is taken: a key when key_read returns
// it, a mouse event (`mouse`, `wheel`, `leave`) when pointer_read reports it (a loop that
// only reads keys passes mouse events by: key_read at once, key_peek at its second call
// without a pointer_read between).
// `wait N` makes N polls report nothing new (key_read waits them out); `shot` and
// `ScrollLock` are carried out by the poll that reaches them. So a shot taken right after
// the key that changed the screen may show it before the program redrew it: a `wait 2`
// first lets the editor's main loop run one more pass (its pass polls twice).
// Key_shift_state reports Alt held from the key_read that returned an Alt key until the
// next poll. The free-memory figure stays the one read when the script was loaded. When
// the script has no more events and the program asks for input, "script ended" goes to
// standard error and the program ends with exit code 3, saving nothing; so does a program
// that leaves an event untaken for 100000 polls ("script stuck").
bool input_script_active();
// Loads a script given as text (tests) or from a file, replacing any loaded one and
// clearing the input state; false (with the messages on standard error) when it has bad
// lines or the file cannot be read, and then no script is loaded. The script the
// PLOTWERK_SCRIPT variable names is loaded at the first poll; when it cannot be, the end
// hook is called with LOAD_FAILED.
bool input_script_load_text(const char* text);
bool input_script_load_file(const char* path);
// Forgets any loaded script and all input state, `pointer` included (tests). The end hook
// below is left as it is.
void input_reset();
// Why a script run ends.
enum class ScriptEnd {
    LOAD_FAILED,  // the PLOTWERK_SCRIPT file could not be loaded (its messages are out)
    RAN_DRY,      // the script ran dry or got stuck (after the message)
};
// Called when a script run ends; input itself never ends the program. The program sets it
// at its start to end with exit code 3 through the fatal path. Tests set it to something
// that leaves the code under test, e.g. a function that throws; if it returns (or none is
// set), key_peek reports no key, pointer_read the pointer unchanged and key_read returns
// Esc, and it is called again at every further poll; after LOAD_FAILED the run goes on
// without a script.
extern void (*input_script_end_hook)(ScriptEnd why);

// The test clock of scripted input (platform/clock.h), in milliseconds since the script
// was loaded; 0 without a script.
int64_t input_script_clock_ms();

// Called at the start of every poll (key_peek, key_read, pointer_read) and while key_read
// waits for a key, so that something that must not wait for the editor's next pass (a
// signal noted by its handler) is acted on even inside a menu or dialog. None by default.
extern void (*input_poll_hook)();

// Whether the mouse driver's own cursor is shown: its hide counter stands at zero. It is
// hidden after pointer_reset until the first pointer_show(false).
bool pointer_visible();
