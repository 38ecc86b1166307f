// Plotwerk: a map editor for the levels of DOOM and DOOM II.
#include "app/console.h"
#include "shell/settings.h"

int main(int argc, char** argv) {
    // Help and version answer before any file, WAD or window is opened.
    if (settings_info_options(argc - 1, argv + 1)) {
        return 0;
    }
    return console_run(argc - 1, argv + 1);
}
