// The soundness check: what no edit may leave in a map, each finding with the object to
// show. It reads map_data and changes nothing.
#pragma once

#include <vector>

#include "check/checks.h"

// Every violation of the map's soundness, in this order: lines that name no vertex or side
// that exists, sides that name no sector that exists; lines without a first side, with the
// two-sided flag not matching their sides, of no length, or on the same two vertexes as an
// earlier line; sectors that do not close (shown at the vertex where their sides do not
// meet up); sides that do not lie in the sector they name (shown at their line); lines that
// cross, touch or overlap away from a shared vertex; sides no line uses and sectors no side
// uses (no object to show). Linear in the map's size but for the crossings, which are
// tested between lines of the same 256-unit cell.
std::vector<CheckFinding> check_soundness();
