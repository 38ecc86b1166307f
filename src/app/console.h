// The program's entry, its line console and the editing periods.
#pragma once

// Start-up, then the console loop; the exit code (0 after "Q").
int console_run(int count, char** arguments);
// One editing period; with `create` the map starts empty.
void edit_map(bool create);
