// The model's steps run as the program's callers run them: the step's report printed on
// its streams when it returns, so that a test reads the lines where a user reads them.
#pragma once

#include <string>

#include "map/map_data.h"
#include "map/nodes.h"
#include "map/writer.h"
#include "shell/terminal_text.h"
#include "wad/builder.h"
#include "wad/directory.h"

inline WriteStatus map_write_printed(const std::string& name) {
    Report report;
    WriteStatus status = map_write(name, report);
    report_print(report);
    return status;
}

inline Status map_load_printed() {
    Report repairs;
    Status status = map_load(&repairs);
    report_print(repairs);
    return status;
}

// A result that carries its report, after printing it.
template <typename Result>
Result printed(Result result) {
    report_print(result.report);
    return result;
}

inline WadMergeResult wad_merge_printed(const std::string& name, const std::string& path = {}) {
    return printed(wad_merge(name, path));
}

inline WadBuildResult wad_build_printed(const std::string& name) {
    return printed(wad_build(name));
}

inline NodesResult nodes_build_printed(const std::string& path, const std::string& map,
                                       const NodesWatch& watch = {}) {
    return printed(nodes_build(path, map, watch));
}

inline NodesResult nodes_build_saved_printed(const std::string& name) {
    return printed(nodes_build_saved(name));
}
