// Names from files and WADs made fit for the user's terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/report.h"

// `text` with every byte that is not printable ASCII (control characters, ESC, DEL, bytes
// of 128 and above) and the backslash written as an escape ("\x1b", "\\"), so that a name
// in a hostile WAD cannot move the cursor, retitle the window or clear the screen.
std::string terminal_text(std::string_view text);

// Prints each line of `report` on its stream in order, standard output flushed before
// each fault line and at the end, so that the two streams read in the order of the step.
void report_print(const Report& report);
