// The reference invariant of the map, checked by tests after every operation that changes
// it: every line names existing vertexes and existing sides or -1, every side names an
// existing sector or -1, and no kind holds more records than the format can number.
//
//   EXPECT_EQ(map_invariant_fault(), "");
#pragma once

#include <string>

#include "map/map_data.h"

// "" when the map is sound, else a description of the first fault found. `unset_line` is
// the one line allowed to have start vertex 0 and end vertex -1 in a map without vertexes:
// the line a plain insertion gives there, which its caller must set or delete.
inline std::string map_invariant_fault(int unset_line = -1) {
    auto too_many = [](const char* kind, std::size_t count) {
        return count > static_cast<std::size_t>(map_record_limit())
                   ? std::string(kind) + " count " + std::to_string(count) + " passes the limit"
                   : std::string();
    };
    for (std::string fault : {too_many("thing", map_data.things.size()),
                              too_many("line", map_data.lines.size()),
                              too_many("side", map_data.sides.size()),
                              too_many("vertex", map_data.vertexes.size()),
                              too_many("sector", map_data.sectors.size())}) {
        if (!fault.empty()) {
            return fault;
        }
    }
    int vertexes = static_cast<int>(map_data.vertexes.size());
    int sides = static_cast<int>(map_data.sides.size());
    int sectors = static_cast<int>(map_data.sectors.size());
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        const LineDef& line = map_data.lines[i];
        std::string where = "line " + std::to_string(i) + ": ";
        bool unset = static_cast<int>(i) == unset_line && vertexes == 0 && line.vertex1 == 0 &&
                     line.vertex2 == -1;
        if (!unset) {
            if (line.vertex1 < 0 || line.vertex1 >= vertexes) {
                return where + "start vertex " + std::to_string(line.vertex1) + " of " +
                       std::to_string(vertexes);
            }
            if (line.vertex2 < 0 || line.vertex2 >= vertexes) {
                return where + "end vertex " + std::to_string(line.vertex2) + " of " +
                       std::to_string(vertexes);
            }
        }
        if (line.side1 != -1 && (line.side1 < 0 || line.side1 >= sides)) {
            return where + "first side " + std::to_string(line.side1) + " of " +
                   std::to_string(sides);
        }
        if (line.side2 != -1 && (line.side2 < 0 || line.side2 >= sides)) {
            return where + "second side " + std::to_string(line.side2) + " of " +
                   std::to_string(sides);
        }
    }
    for (std::size_t i = 0; i < map_data.sides.size(); ++i) {
        int sector = map_data.sides[i].sector;
        if (sector != -1 && (sector < 0 || sector >= sectors)) {
            return "side " + std::to_string(i) + ": sector " + std::to_string(sector) + " of " +
                   std::to_string(sectors);
        }
    }
    return "";
}
