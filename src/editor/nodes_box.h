// The node builder as the editor runs it: "Building nodes..." on the screen while it works,
// the window's close button stopping it, and the message boxes for what became of it.
#pragma once

#include <string>

#include "map/nodes.h"

struct NodesState {
    bool missing_told = false;  // this editing period has said the builder is missing
};

extern NodesState nodes_state;

// The watch for a builder the editor runs: "Building nodes..." shown just before it starts,
// and the window's close button stopping it while it runs.
NodesWatch nodes_box_watch();

// A message box titled "MESSAGE: CONSEQUENCE" over the last lines of the builder's output.
void nodes_box_failure(const NodesResult& result, const std::string& consequence);

// The save command's step after map_write wrote the file `name`: nodes_build_saved under
// nodes_box_watch, the missing builder told once an editing period, a failure shown with the
// builder's last lines. The saved file stands in every case.
void nodes_after_save(const std::string& name);
