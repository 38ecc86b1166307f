// An independent check of the map after a drawing, written apart from the drawing code (in
// floating point, by other methods): compared with the map before, no sector that was closed
// is open, every new sector is closed, no new line joins two vertexes another line joins, no
// line has zero length, and every side of a new or changed line lies in its own sector by an
// even-odd count of that sector's border crossings from a point just beside the side.
//
//   MapData before = map_data;
//   drawing_apply(points, true, look);
//   EXPECT_EQ(drawing_fault(before), "");
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check/checks.h"
#include "map/map_data.h"
#include "map_invariant.h"

// Per sector: true when at every vertex as many of its border lines arrive as leave (walking
// each line with its sector on the right), which is what a closed outline gives.
inline std::vector<bool> sectors_closed(const MapData& m) {
    std::vector<std::map<int, int>> balance(m.sectors.size());
    auto sector_of = [&](int side) {
        return side >= 0 && side < static_cast<int>(m.sides.size()) ? m.sides[side].sector : -1;
    };
    for (const LineDef& l : m.lines) {
        int s1 = sector_of(l.side1);
        int s2 = sector_of(l.side2);
        if (s1 == s2) {
            continue;   // both sides in one sector: no border
        }
        if (s1 >= 0 && s1 < static_cast<int>(m.sectors.size())) {
            ++balance[s1][l.vertex1];
            --balance[s1][l.vertex2];
        }
        if (s2 >= 0 && s2 < static_cast<int>(m.sectors.size())) {
            ++balance[s2][l.vertex2];
            --balance[s2][l.vertex1];
        }
    }
    std::vector<bool> closed(m.sectors.size(), true);
    for (std::size_t s = 0; s < balance.size(); ++s) {
        for (const auto& [v, b] : balance[s]) {
            if (b != 0) {
                closed[s] = false;
            }
        }
    }
    return closed;
}

// True when point (px, py) lies inside sector s by the parity of the crossings of a
// horizontal ray with the lines that have exactly one side in s.
inline bool point_in_sector(const MapData& m, double px, double py, int s) {
    auto sector_of = [&](int side) {
        return side >= 0 && side < static_cast<int>(m.sides.size()) ? m.sides[side].sector : -1;
    };
    bool inside = false;
    for (const LineDef& l : m.lines) {
        bool a = sector_of(l.side1) == s;
        bool b = sector_of(l.side2) == s;
        if (a == b) {
            continue;
        }
        double x1 = m.vertexes[l.vertex1].x, y1 = m.vertexes[l.vertex1].y;
        double x2 = m.vertexes[l.vertex2].x, y2 = m.vertexes[l.vertex2].y;
        if ((y1 > py) != (y2 > py)) {
            double x = x1 + (py - y1) * (x2 - x1) / (y2 - y1);
            if (x > px) {
                inside = !inside;
            }
        }
    }
    return inside;
}

inline bool same_side(const SideDef& a, const SideDef& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool same_line(const LineDef& a, const LineDef& b) {
    return a.vertex1 == b.vertex1 && a.vertex2 == b.vertex2 && a.side1 == b.side1 &&
           a.side2 == b.side2;
}

// The sectors the map checker's closure check (Check map, Sectors) finds not closed.
inline std::set<int> checker_open_sectors() {
    std::set<int> open;
    for (const CheckFinding& f : check_sectors()) {
        const std::string& m = f.message;
        // %n proves the whole phrase matched: the count alone stops at the number, and would
        // take "Sector 3 has Ceil Lower than floor" for an open sector.
        int s = -1;
        int matched = 0;
        if (std::sscanf(m.c_str(), "Sector %d not closed%n", &s, &matched) == 1 && matched > 0) {
            open.insert(s);
        }
    }
    return open;
}

// "" when the drawing kept the map sound, else the first fault found.
inline std::string drawing_fault(const MapData& before) {
    std::string plain = map_invariant_fault();
    if (!plain.empty()) {
        return plain;
    }
    const MapData& m = map_data;
    std::set<int> open_after = checker_open_sectors();
    {
        MapData after = map_data;
        map_data = before;
        std::set<int> open_before = checker_open_sectors();
        map_data = std::move(after);
        for (int s : open_after) {
            if (open_before.count(s) == 0) {
                return "the map checker finds sector " + std::to_string(s) + " not closed";
            }
        }
    }
    std::vector<bool> was_closed = sectors_closed(before);
    std::vector<bool> is_closed = sectors_closed(m);
    for (std::size_t s = 0; s < m.sectors.size(); ++s) {
        bool should = s >= before.sectors.size() || was_closed[s];
        if (should && !is_closed[s]) {
            return "sector " + std::to_string(s) + " is open";
        }
    }
    auto pairs = [](const MapData& map) {
        std::map<std::pair<int, int>, int> count;
        for (const LineDef& l : map.lines) {
            ++count[{std::min(l.vertex1, l.vertex2), std::max(l.vertex1, l.vertex2)}];
        }
        return count;
    };
    std::map<std::pair<int, int>, int> old_pairs = pairs(before);
    for (const auto& [pair, n] : pairs(m)) {
        auto it = old_pairs.find(pair);
        if (n > 1 && (it == old_pairs.end() || it->second < n)) {
            return "two lines join vertexes " + std::to_string(pair.first) + " and " +
                   std::to_string(pair.second);
        }
    }
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        const LineDef& l = m.lines[i];
        bool changed = i >= before.lines.size() || !same_line(l, before.lines[i]);
        for (int side : {l.side1, l.side2}) {
            if (side >= 0 && (static_cast<std::size_t>(side) >= before.sides.size() ||
                              !same_side(m.sides[side], before.sides[side]))) {
                changed = true;
            }
        }
        if (!changed) {
            continue;
        }
        const Vertex& a = m.vertexes[l.vertex1];
        const Vertex& b = m.vertexes[l.vertex2];
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = std::hypot(dx, dy);
        if (length == 0) {
            return "line " + std::to_string(i) + " has no length";
        }
        // A point 1/1024 of a unit beside the middle (rounded crossings leave slivers thinner than
        // a unit), a little off the middle so that
        // the ray meets no vertex head on.
        double mx = a.x + dx * 0.4999, my = a.y + dy * 0.4999;
        double nx = dy / length / 1024, ny = -dx / length / 1024;   // to the right
        for (int k = 0; k < 2; ++k) {
            int side = k == 0 ? l.side1 : l.side2;
            if (side < 0) {
                continue;
            }
            double px = k == 0 ? mx + nx : mx - nx;
            double py = k == 0 ? my + ny : my - ny;
            int s = m.sides[side].sector;
            if (!point_in_sector(m, px, py, s)) {
                return "line " + std::to_string(i) + (k == 0 ? " first" : " second") +
                       " side names sector " + std::to_string(s) + ", which is not there";
            }
        }
        if (l.side1 >= 0 && l.side2 >= 0 && (l.flags & 4) == 0) {
            return "line " + std::to_string(i) + " has two sides without the two-sided flag";
        }
    }
    return "";
}

// Runs zdbsp on `wad` (written by the caller) into `out`; true when it built nodes.
inline bool zdbsp_builds(const std::string& wad, const std::string& out) {
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("zdbsp", "zdbsp", "-o", out.c_str(), wad.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
