// Modal input dialogs: a signed number field, number entry with a prompt, a pair of
// numbers with upper bounds, yes/no confirmation and the name chooser with its flat and
// wall-texture forms. Each reads keys only (never the mouse), draws over the screen and
// restores nothing: the caller redraws afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

// What a number field stores when it is left with Esc. No typed value reaches it: Enter
// on -32767 is refused (any other 16-bit value from -32768 can be typed).
constexpr int16_t NUMBER_CANCELLED = -32767;

// Draws into the chooser's preview area whose top left is (left, top) (already cleared to
// black) for the current text, which need not be a complete or valid name. It may stop
// early when a key waits and must leave that key for the chooser.
using DialogPreview = void (*)(int left, int top, const char* text);

// Edits *value in a sunken field at (x, y) until Enter, Tab or a cursor key ends it with
// a number in the field, or Esc; other keys do nothing, and an emptied field stays open
// (Enter on it is refused with "number?"). The range min...max only colours the value
// (white inside, light grey outside; min == max means no range). Stores the value as
// shown, or NUMBER_CANCELLED after Esc, and returns the key that ended it.
// Digits are taken while the magnitude stays within 32767, or within max when max is larger.
KeyCode dialog_number_field(int x, int y, int* value, int min, int max);

// "Enter number between MIN and MAX:" over a number field that starts at `initial`.
// A negative x or y centres the box on that axis. Only Enter (on a number) and Esc leave
// it. Returns the value the field stored (NUMBER_CANCELLED after Esc; values outside the
// range are returned as typed). For 16-bit fields: a max past 32767 is taken as 32767.
int16_t dialog_enter_number(int x, int y, int min, int max, int16_t initial);
// dialog_enter_number for an object number, which may pass 16 bits: digits are taken up to
// a magnitude of max (at least 32767).
int dialog_enter_object_number(int x, int y, int min, int max, int initial);

// Two labelled fields, each checked against its upper bound (0 = not checked). True
// when left with Enter from the second field with both values within their bounds,
// false after Esc (the field being edited then holds NUMBER_CANCELLED).
bool dialog_two_numbers(const char* label1, const char* label2, int max1, int max2,
                        int* value1, int* value2);

// Shows `message`; with `with_prompt` also "Y confirm, other key cancel". Reads one key
// and returns true only for a lower-case y. Without the prompt it is a message any key
// dismisses.
bool dialog_confirm(bool with_prompt, const char* message);

// dialog_confirm's box with its prompt, drawn without reading a key: for a caller that
// must keep watching something else until the answer comes.
void dialog_question(const char* message);

// Whether a key answers a question yes, as dialog_confirm takes it.
bool dialog_answer_yes(KeyCode key);

// A box of several lines, centred: `title` in white, then `lines` in light grey (each cut
// to the box's width, at most DIALOG_MESSAGE_LINES). Any key dismisses it.
constexpr int DIALOG_MESSAGE_LINES = 12;
constexpr int DIALOG_MESSAGE_WIDTH = 76;   // characters a line may show
void dialog_message_lines(const std::string& title, const std::vector<std::string>& lines);

// A one-line box, centred, that reads no key: it stands until the caller draws over it.
void dialog_notice(const char* message);

// Lets the user choose one of `count` names sorted in byte order (strcmp order), or type
// free text of up to 12 characters when count is 0. `text` is the caller's buffer: the
// initial text in, the result out; it holds at least 9 characters with a list, 13
// without. `rows` names are listed from the one the text leads to. With preview_width
// above 0 `preview` (which may be null) is called once a pass for the current text.
// Returns 13 after Enter (the text holds the chosen name) or 27 after Esc (the text is
// empty, which is what callers test).
int dialog_choose_name(int x, int y, const char* title, int count, const std::string* names,
                       int rows, char* text, int preview_width, int preview_height,
                       DialogPreview preview);

// The flat and texture choosers fill 9-character buffers: their text stays within 8
// characters even when the list is empty (free text then, as with dialog_choose_name).

// dialog_choose_name with 5 rows and no preview (170 x 85 pixels).
int dialog_choose_flat(int x, int y, const char* title, int count, const std::string* names,
                       char* text);

// dialog_choose_name with 11 rows and a 256 x 128 preview drawn by `preview` (426 x 148
// pixels); a null `preview` leaves the area black.
int dialog_choose_texture(int x, int y, const char* title, int count,
                          const std::string* names, char* text, DialogPreview preview);
