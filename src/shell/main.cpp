// Plotwerk: a map editor for the levels of DOOM and DOOM II.
#include "shell/console.h"

int main(int argc, char** argv) {
    return console_run(argc - 1, argv + 1);
}
