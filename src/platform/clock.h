// The program's sense of time: a clock that never goes back, which scripted input replaces
// with a test clock so that a script's waits stand for time passing.
#pragma once

#include <cstdint>

// Under scripted input every poll (key_peek, key_read, pointer_read) moves the test clock
// on by this much, and a `wait N` that key_read waits out by N times it: `wait 360000` is
// an hour of idle, run in a moment.
constexpr int64_t CLOCK_SCRIPT_POLL_MS = 10;

// Milliseconds since some fixed point: the monotonic system clock, or under scripted input
// the test clock, which starts at 0 when the script is loaded.
int64_t clock_ms();

// The scripted input drives the test clock: it starts it at 0 when a script is loaded,
// moves it on as the script's polls and waits pass, and stops it with the script.
void clock_script_start();
void clock_script_advance(int64_t ms);
void clock_script_stop();
// The test clock's reading (0 when no script runs).
int64_t clock_script_ms();
