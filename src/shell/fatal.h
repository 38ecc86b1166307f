// The one fatal path of the program and the allocation routines every module uses.
#pragma once

#include <cstddef>

// Closes the screen, prints `message` on standard output exactly (no line feed added), runs
// the cleanups registered with fatal_at_exit (newest first) and ends the program with exit
// code 5. Safe to call again from inside itself: a nested call only exits.
[[noreturn]] void fatal_error(const char* message);

// The program's one way out other than returning from main: runs the cleanups registered
// with fatal_at_exit (newest first) and ends the program with `code`, printing nothing and
// leaving the screen to the exit handlers (a scripted run's end: code 3). Safe to call
// from inside the fatal path: a nested call only exits.
[[noreturn]] void fatal_exit(int code);

// Registers a cleanup for the fatal path: the layers above this one (the map, the
// catalogue) release what they hold through it, so that the fatal path needs to know none
// of them. Registering the same cleanup twice keeps one.
using FatalCleanup = void (*)();
void fatal_at_exit(FatalCleanup cleanup);

// Fuzzers and tests only: when set, fatal_error first calls it with the message. A hook
// that leaves by throwing keeps the process alive; one that returns lets the program end
// as usual. The program itself never sets it.
using FatalHook = void (*)(const char* message);
extern FatalHook fatal_hook;

// malloc/realloc that never return without memory: exhaustion ends the program through
// fatal_error with "malloc fail" / "realloc fail". Blocks are released with std::free.
void* mem_alloc(std::size_t size);
void* mem_realloc(void* block, std::size_t size);

// Installs the new-handler so that operator new exhausting memory ends in "malloc fail".
void mem_install_new_handler();
