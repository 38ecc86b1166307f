// Menus and dialogs wait for keys until they get one; when the fuzz input's script runs
// out, its end hook throws ScriptEnded (as in the tests), and the target catches it around
// the call.
#pragma once

#include "../../tests/support/script_input.h"
#include "platform/input.h"

// Installs the end hook on the first input; input_reset leaves it in place.
inline void script_end_hook_once() {
    static bool ready = false;
    if (!ready) {
        input_script_end_hook = script_ended_throw;
        ready = true;
    }
}
