// Runs a menu or dialog chosen by the input over lists, initial texts and values from the
// input, with keys and mouse events from the input, in name buffers of exactly the size the
// dialogs promise to stay within.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/input.h"
#include "support/fuzz_input.h"
#include "support/script_end.h"
#include "ui/dialog.h"
#include "ui/menu.h"

namespace {

// Indexed by an input byte modulo the table's 39 entries, so adding, removing or reordering names
// changes which keys a saved input replays.
const char* const KEY_NAMES[] = {
    "Enter", "Esc", "Backspace", "Tab", "Space", "Up", "Down", "PgUp", "PgDn", "Left",
    "Right", "Home", "End", "Ins", "Del", "F1", "-", "0", "1", "2", "3", "4", "5", "6",
    "7", "8", "9", "a", "k", "l", "z", "A", "K", "Y", "y", "n", ".", "=", "Alt+F"};
constexpr int KEY_NAME_COUNT = sizeof KEY_NAMES / sizeof KEY_NAMES[0];

// Drains the input to its end, one event per key byte, so whatever else a target needs from the
// input has to be read first.
std::string script_from(FuzzInput& in, bool mouse) {
    std::string script = mouse ? "" : "nomouse\n";
    while (!in.done()) {
        int b = in.byte();
        // A mouse event takes three bytes, a key only one. For example 0xF2, 10, 20 gives "mouse
        // 10 40 2": the low two bits of the first byte are the buttons, and 0xF0 has none pressed.
        if (mouse && b >= 0xF0) {
            int x = in.byte() % GFX_WIDTH;
            // Doubled because a single byte would stop at row 255.
            int y = (in.byte() * 2) % GFX_HEIGHT;
            script += "mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(b & 3) + "\n";
        } else {
            script += std::string("key ") + KEY_NAMES[b % KEY_NAME_COUNT] + "\n";
        }
    }
    return script;
}

// Loads the rest of the input as the script, then opens the screen and the mouse as an
// editing period does.
void start(FuzzInput& in, bool mouse) {
    // Because the script swallows the remaining input, callers draw their values before calling
    // this; later reads would yield zeros.
    input_script_load_text(script_from(in, mouse).c_str());
    gfx_open();
    pointer_reset();
}

// Up to 13 names of 1 to 10 characters from '-' to 'Z'. None is empty, which the menu branch of
// run relies on when it reads n[0]; duplicates can occur.
std::vector<std::string> names_from(FuzzInput& in) {
    std::vector<std::string> names;
    int count = in.byte() % 14;
    for (int i = 0; i < count; i++) {
        int length = 1 + in.byte() % 10;   // some longer than a name field holds
        std::string name;
        for (int j = 0; j < length; j++) {
            name += static_cast<char>('-' + in.byte() % 46);
        }
        names.push_back(name);
    }
    if (in.byte() % 4 != 0) {
        std::sort(names.begin(), names.end());   // sometimes left unsorted on purpose
    }
    return names;
}

void run(FuzzInput& in) {
    int which = in.byte() % 6;
    if (which == 0) {
        // Three independent signed words, so the value may start outside the limits and min may
        // exceed max.
        int value = in.word();
        int min = in.word();
        int max = in.word();
        // The remainder keeps the word's sign, giving -699 to 699, so positions left of the screen
        // are tried too.
        int x = in.word() % 700;
        start(in, false);
        dialog_number_field(x, 100, &value, min, max);
    } else if (which == 1) {
        int first = in.word();
        int second = in.word();
        int max1 = in.byte();
        int max2 = in.byte();
        start(in, false);
        dialog_two_numbers("radius", "sides", max1, max2, &first, &second);
    } else if (which == 2) {
        start(in, false);
        dialog_confirm(true, "Quit without save?");
    } else if (which == 3 || which == 4) {
        std::vector<std::string> names = names_from(in);
        int count = static_cast<int>(names.size());
        // The name dialog gets 12 characters only when its list is empty; with names to pick from,
        // or for textures, the limit is 8.
        int limit = which == 4 || count > 0 ? 8 : 12;
        // Exactly the promised size on the heap, so that one byte too many is caught.
        char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(limit) + 1));
        int initial = in.byte() % (limit + 1);
        for (int i = 0; i < initial; i++) {
            // 1 to 255, never zero, so the text is exactly `initial` characters long.
            text[i] = static_cast<char>(1 + in.byte() % 255);
        }
        text[initial] = '\0';
        int x = in.word() % 700;
        int y = in.word() % 500;
        int rows = in.byte() % 14;
        start(in, false);
        // Caught here as well as in the entry point, so that a script running out inside the
        // dialog still reaches the length check and the free.
        try {
            if (which == 4) {
                dialog_choose_texture(x, y, "Wall", count, names.data(), text, nullptr);
            } else {
                dialog_choose_name(x, y, "Pick", count, names.data(), rows, text, 0, 0, nullptr);
            }
        } catch (const ScriptEnded&) {
        }
        if (std::strlen(text) > static_cast<std::size_t>(limit)) {
            std::abort();
        }
        std::free(text);
    } else {
        std::vector<std::string> names = names_from(in);
        std::vector<const char*> labels;
        std::string hots;
        // The labels point into the strings of `names`, which must stay unchanged until menu_run
        // returns.
        for (const std::string& n : names) {
            labels.push_back(n.c_str());
            // One capital per label, keeping the string as long as the list; '-' (45) gives 'T',
            // and labels may share a letter.
            hots += static_cast<char>('A' + n[0] % 26);
        }
        int flags = in.byte();
        const char* title = (flags & 1) ? "Title" : nullptr;
        int count = static_cast<int>(labels.size());
        int x = in.word() % 700;
        int y = in.word() % 500;
        start(in, true);
        int chosen = menu_run(x, y, title, count,
                              (flags & 2) ? hots.c_str() : nullptr, labels.data(), nullptr,
                              (flags & 4) != 0);
        // Zero is accepted besides 1 to count, and is the only valid answer for an empty list.
        if (chosen < 0 || chosen > count) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    script_end_hook_once();
    // The previous input may have left by exception in the middle of a dialog, so input state is
    // cleared before each run.
    input_reset();
    FuzzInput in{data, size};
    try {
        run(in);
    } catch (const ScriptEnded&) {
    }
    return 0;
}
