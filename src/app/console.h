// The program's entry, its line console and the editing periods.
#pragma once

// Start-up, then the console loop; the exit code (0 after "Q").
int console_run(int count, char** arguments);
// One editing period; with `create` the map starts empty. Otherwise the map id's map is read
// first; when it cannot be (not there, a lump past the format's numbering) the reason is
// printed, no period starts and the result is false.
bool edit_map(bool create);
