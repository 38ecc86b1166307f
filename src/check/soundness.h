// The soundness check: what no edit may leave in a map, each finding with the object to
// show. It reads map_data and changes nothing.
#pragma once

#include <map>
#include <string>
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

// The findings of check_soundness by kind: their messages with the numbers left out (an edit
// renumbers what it touches), each with how often it occurs.
using SoundnessKinds = std::map<std::string, int>;
SoundnessKinds check_soundness_kinds();

// The kinds `after` holds more of than `before`, each once; empty when the edit between
// them brought no new fault.
std::vector<std::string> check_soundness_added(const SoundnessKinds& before,
                                               const SoundnessKinds& after);
