// Node building: the configured node builder (zdbsp or glbsp) adds SEGS, SSECTORS, NODES,
// REJECT and BLOCKMAP to a map file, so that the game can play it. The builder works on a
// copy; its output replaces the file only when it read back sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/report.h"
#include "platform/status.h"

enum class NodesOutcome {
    BUILT,      // the file now holds the map with its nodes
    SKIPPED,    // the nodebuilder setting is "none"
    MISSING,    // the builder is not installed; the message says so
    FAILED,     // it failed, ran out of time or gave a result that did not read back
    CANCELLED,  // the caller's poll (the close button) or a signal stopped the builder
};

struct NodesResult {
    NodesOutcome outcome = NodesOutcome::SKIPPED;
    Status status{true, ""};  // ok when built or skipped; else one line for a message box
    std::string output;       // what the builder wrote, as process_run keeps it, on failure
    Report report;            // the step's lines for the console ("nodes: ..." on standard
                              //   error, the merge's after a build), in order; printed by
                              //   the caller
};

// What the caller does while a builder runs; each part may be null.
struct NodesWatch {
    void (*start)(void* context) = nullptr;  // just before the builder starts (the
                                             //   editor shows its notice there)
    ProcessPoll poll = nullptr;              // while it runs; false stops it (CANCELLED)
    void* context = nullptr;                 // given to both
};

// Runs the builder of the nodebuilder setting on map `map` of the WAD at `path`, calling
// `watch` around the run and ending it at the nodetime limit, when the watch's poll says so
// or at a signal that ends the program (the caller then acts on the signal). The builder
// works on a copy beside `path` under a name of this process alone; the temporaries that
// node steps of ended processes left there are removed first. On success the file at `path`
// is replaced by the builder's checked output, under the lock saves take and only while
// `path` is still the file that was copied (another program's save that came meanwhile
// stays, and the step fails); otherwise it is left exactly as it was. A temporary that
// cannot be removed is named in the report and in the message; prints nothing. Touches neither the
// merged directory nor map_data. Never ends the program.
NodesResult nodes_build(const std::string& path, const std::string& map,
                        const NodesWatch& watch = {});

// Checks a builder's output against the file it was given: "" when `after` is a WAD that
// holds `map` with all ten map lumps, the map's own records as they were (the builder's
// vertexes only added at the end), and every other lump of `before` in order, other maps'
// node lumps aside. Else what is wrong, in a few words.
std::string nodes_check(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                        const std::string& map);

// The save's step after map_write wrote the file `name`: nodes_build on it, and, when the
// nodes were added, the file merged again so that a reload reads them. The saved file stands
// in every case. Only the file the save wrote (the one the map's marker reads) gets nodes:
// when another program's save has taken the name since, the step fails, and the merge reads
// the file the step put in place, whatever followed it. Never ends the program.
NodesResult nodes_build_saved(const std::string& name, const NodesWatch& watch = {});
