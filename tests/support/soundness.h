// An independent soundness check of a map, written from the rules a sound map keeps and not
// from the editing code: every line has a first (right) side; the two-sided flag is set
// exactly on lines with two sides; every sector closes (its sides, walked as directed edges
// with the sector on their right, enter and leave every vertex equally often); every side
// lies in the sector it names (even-odd count of that sector's own edges crossed by a ray
// from a point just beside the side's middle); no two lines cross, touch or overlap except
// at a shared vertex; no line has zero length; no two lines join the same two vertexes; and
// no side or sector is left that nothing uses. References that name nothing are findings
// too, and the check reads nothing out of bounds.
//
//   EXPECT_EQ(soundness_faults(map_data), std::vector<std::string>{});
//   MapData before = map_data;  ...edit...
//   EXPECT_EQ(soundness_new_faults(before, map_data), std::vector<std::string>{});
//
// Each finding is a text line naming the object ("line 7 has no first side"). For a map
// that was not sound before an edit, soundness_new_faults gives the findings the edit
// brought: findings are compared by where they lie (the coordinates of the lines and
// vertexes, the looks of unused records), not by number, since a delete renumbers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "map/map_data.h"

// One finding: the text for a person and the key it is compared by across an edit.
struct SoundnessFault {
    std::string text;   // names the object by number
    std::string key;    // names it by position or looks, stable when numbers shift
};

namespace soundness_detail {

inline std::string point_text(const Vertex& v) {
    return "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")";
}

inline std::string name_text(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

// Twice the signed area of (a, b, c): > 0 when c lies left of a->b.
inline int64_t orient(const Vertex& a, const Vertex& b, const Vertex& c) {
    return static_cast<int64_t>(b.x - a.x) * (c.y - a.y) -
           static_cast<int64_t>(b.y - a.y) * (c.x - a.x);
}

inline int sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// True when c, collinear with a-b, lies within the box of a-b.
inline bool within(const Vertex& a, const Vertex& b, const Vertex& c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

// True when c lies on segment a-b.
inline bool on_segment(const Vertex& a, const Vertex& b, const Vertex& c) {
    return orient(a, b, c) == 0 && within(a, b, c);
}

}  // namespace soundness_detail

// Every finding of the map, in a fixed order: references, then lines, sectors, sides,
// crossings, unused records.
inline std::vector<SoundnessFault> soundness_check(const MapData& m) {
    using namespace soundness_detail;
    std::vector<SoundnessFault> out;
    const int nv = static_cast<int>(m.vertexes.size());
    const int ns = static_cast<int>(m.sides.size());
    const int nsec = static_cast<int>(m.sectors.size());
    auto add = [&](std::string text, std::string key) {
        out.push_back({std::move(text), std::move(key)});
    };

    // Lines whose vertexes exist; the others are findings and take no further part.
    std::vector<uint8_t> usable(m.lines.size(), 0);
    auto line_key = [&](int i) {
        const LineDef& l = m.lines[i];
        return point_text(m.vertexes[l.vertex1]) + "-" + point_text(m.vertexes[l.vertex2]);
    };
    for (int i = 0; i < static_cast<int>(m.lines.size()); ++i) {
        const LineDef& l = m.lines[i];
        std::string name = "line " + std::to_string(i);
        if (l.vertex1 < 0 || l.vertex1 >= nv || l.vertex2 < 0 || l.vertex2 >= nv) {
            add(name + " names a vertex that does not exist", "bad vertex of a line");
            continue;
        }
        bool bad = false;
        for (int side : {l.side1, l.side2}) {
            if (side < -1 || side >= ns) {
                add(name + " names side " + std::to_string(side) + ", which does not exist",
                    "bad side " + line_key(i));
                bad = true;
            }
        }
        if (!bad) {
            usable[i] = 1;
        }
    }
    for (int i = 0; i < ns; ++i) {
        int sector = m.sides[i].sector;
        if (sector < 0 || sector >= nsec) {
            add("side " + std::to_string(i) + " names sector " + std::to_string(sector) +
                    ", which does not exist",
                "bad sector of a side");
        }
    }
    auto sector_of = [&](int side) {
        if (side < 0 || side >= ns) {
            return -1;
        }
        int s = m.sides[side].sector;
        return s >= 0 && s < nsec ? s : -1;
    };

    // Sides, flags, lengths and doubled lines.
    std::map<std::pair<int, int>, int> joined;   // vertex pair -> first line joining it
    for (int i = 0; i < static_cast<int>(m.lines.size()); ++i) {
        if (usable[i] == 0) {
            continue;
        }
        const LineDef& l = m.lines[i];
        std::string name = "line " + std::to_string(i);
        std::string key = line_key(i);
        if (l.side1 < 0) {
            add(name + " has no first side", "no first side " + key);
        }
        bool two = l.side1 >= 0 && l.side2 >= 0;
        bool flagged = (l.flags & 4) != 0;
        if (two && !flagged) {
            add(name + " has two sides without the two-sided flag", "unflagged " + key);
        } else if (!two && flagged) {
            add(name + " has the two-sided flag with one side", "flagged " + key);
        }
        const Vertex& a = m.vertexes[l.vertex1];
        const Vertex& b = m.vertexes[l.vertex2];
        if (a.x == b.x && a.y == b.y) {
            add(name + " has no length", "no length " + key);
        }
        std::pair<int, int> pair{std::min(l.vertex1, l.vertex2), std::max(l.vertex1, l.vertex2)};
        auto [it, fresh] = joined.emplace(pair, i);
        if (!fresh) {
            add("lines " + std::to_string(it->second) + " and " + std::to_string(i) +
                    " join the same two vertexes",
                "doubled " + point_text(m.vertexes[pair.first]) + "-" +
                    point_text(m.vertexes[pair.second]));
        }
    }

    // Closure: per sector and vertex, edges leaving minus edges entering. A line with both
    // sides in one sector adds and takes the same.
    std::vector<std::map<int, int>> balance(static_cast<std::size_t>(nsec));
    // Each sector's own edges: lines with exactly one side in it.
    std::vector<std::vector<int>> edges(static_cast<std::size_t>(nsec));
    for (int i = 0; i < static_cast<int>(m.lines.size()); ++i) {
        if (usable[i] == 0) {
            continue;
        }
        const LineDef& l = m.lines[i];
        int s1 = sector_of(l.side1);
        int s2 = sector_of(l.side2);
        if (s1 >= 0) {
            ++balance[s1][l.vertex1];
            --balance[s1][l.vertex2];
        }
        if (s2 >= 0) {
            ++balance[s2][l.vertex2];
            --balance[s2][l.vertex1];
        }
        if (s1 != s2) {
            for (int s : {s1, s2}) {
                if (s >= 0) {
                    edges[s].push_back(i);
                }
            }
        }
    }
    for (int s = 0; s < nsec; ++s) {
        for (const auto& [v, b] : balance[s]) {
            if (b != 0) {
                add("sector " + std::to_string(s) + " does not close at vertex " +
                        std::to_string(v) + " " + point_text(m.vertexes[v]),
                    "open at " + point_text(m.vertexes[v]));
            }
        }
    }

    // Sides in their sectors.
    auto inside = [&](double px, double py, int s) {
        bool in = false;
        for (int i : edges[s]) {
            const Vertex& a = m.vertexes[m.lines[i].vertex1];
            const Vertex& b = m.vertexes[m.lines[i].vertex2];
            if ((a.y > py) != (b.y > py)) {
                double x = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
                if (x > px) {
                    in = !in;
                }
            }
        }
        return in;
    };
    for (int i = 0; i < static_cast<int>(m.lines.size()); ++i) {
        if (usable[i] == 0) {
            continue;
        }
        const LineDef& l = m.lines[i];
        const Vertex& a = m.vertexes[l.vertex1];
        const Vertex& b = m.vertexes[l.vertex2];
        double dx = b.x - a.x;
        double dy = b.y - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        if (length == 0) {
            continue;
        }
        // A little off the middle, so that the ray meets no vertex head on, and 1/1024 of a
        // unit beside the line: thinner than any sliver whole-unit vertexes can make.
        double mx = a.x + dx * 0.4999;
        double my = a.y + dy * 0.4999;
        double nx = dy / length / 1024;
        double ny = -dx / length / 1024;
        for (int k = 0; k < 2; ++k) {
            int side = k == 0 ? l.side1 : l.side2;
            int s = sector_of(side);
            if (s < 0) {
                continue;
            }
            double px = k == 0 ? mx + nx : mx - nx;
            double py = k == 0 ? my + ny : my - ny;
            if (!inside(px, py, s)) {
                add("line " + std::to_string(i) + (k == 0 ? " first" : " second") +
                        " side names sector " + std::to_string(s) + " but does not lie in it",
                    std::string(k == 0 ? "first" : "second") + " side outside " + line_key(i));
            }
        }
    }

    // Crossings, by a grid of cells over the lines' boxes; a pair is tested in the first
    // cell both boxes share, so once.
    constexpr int CELL = 256;
    auto cell = [](int c) { return (c + 32768) / CELL; };
    std::unordered_map<int64_t, std::vector<int>> cells;
    for (int i = 0; i < static_cast<int>(m.lines.size()); ++i) {
        if (usable[i] == 0) {
            continue;
        }
        const Vertex& a = m.vertexes[m.lines[i].vertex1];
        const Vertex& b = m.vertexes[m.lines[i].vertex2];
        for (int cx = cell(std::min(a.x, b.x)); cx <= cell(std::max(a.x, b.x)); ++cx) {
            for (int cy = cell(std::min(a.y, b.y)); cy <= cell(std::max(a.y, b.y)); ++cy) {
                cells[static_cast<int64_t>(cx) * 1024 + cy].push_back(i);
            }
        }
    }
    std::vector<std::pair<int, int>> meeting;
    for (const auto& [where, list] : cells) {
        int cx = static_cast<int>(where / 1024);
        int cy = static_cast<int>(where % 1024);
        for (std::size_t p = 0; p < list.size(); ++p) {
            for (std::size_t q = p + 1; q < list.size(); ++q) {
                const LineDef& l1 = m.lines[list[p]];
                const LineDef& l2 = m.lines[list[q]];
                const Vertex& a = m.vertexes[l1.vertex1];
                const Vertex& b = m.vertexes[l1.vertex2];
                const Vertex& c = m.vertexes[l2.vertex1];
                const Vertex& d = m.vertexes[l2.vertex2];
                int first_x = std::max(cell(std::min(a.x, b.x)), cell(std::min(c.x, d.x)));
                int first_y = std::max(cell(std::min(a.y, b.y)), cell(std::min(c.y, d.y)));
                if (first_x != cx || first_y != cy) {
                    continue;
                }
                std::pair<int, int> p1{std::min(l1.vertex1, l1.vertex2),
                                       std::max(l1.vertex1, l1.vertex2)};
                std::pair<int, int> p2{std::min(l2.vertex1, l2.vertex2),
                                       std::max(l2.vertex1, l2.vertex2)};
                if (p1 == p2) {
                    continue;   // a doubled line, found above
                }
                int shared = -1;
                for (int v : {l1.vertex1, l1.vertex2}) {
                    if (v == l2.vertex1 || v == l2.vertex2) {
                        shared = v;
                    }
                }
                bool fault = false;
                if (shared >= 0) {
                    // Meeting at the shared vertex is allowed; running back along each other
                    // from it is an overlap.
                    const Vertex& o = m.vertexes[shared];
                    const Vertex& e1 = m.vertexes[l1.vertex1 == shared ? l1.vertex2 : l1.vertex1];
                    const Vertex& e2 = m.vertexes[l2.vertex1 == shared ? l2.vertex2 : l2.vertex1];
                    int64_t dot = static_cast<int64_t>(e1.x - o.x) * (e2.x - o.x) +
                                  static_cast<int64_t>(e1.y - o.y) * (e2.y - o.y);
                    fault = orient(o, e1, e2) == 0 && dot > 0;
                } else {
                    int o1 = sign(orient(a, b, c));
                    int o2 = sign(orient(a, b, d));
                    int o3 = sign(orient(c, d, a));
                    int o4 = sign(orient(c, d, b));
                    fault = (o1 * o2 < 0 && o3 * o4 < 0) || on_segment(a, b, c) ||
                            on_segment(a, b, d) || on_segment(c, d, a) || on_segment(c, d, b);
                }
                if (fault) {
                    meeting.emplace_back(std::min(list[p], list[q]), std::max(list[p], list[q]));
                }
            }
        }
    }
    std::sort(meeting.begin(), meeting.end());
    for (const auto& [i, j] : meeting) {
        std::string ki = line_key(i);
        std::string kj = line_key(j);
        add("lines " + std::to_string(i) + " and " + std::to_string(j) +
                " cross, touch or overlap away from a shared vertex",
            "meet " + std::min(ki, kj) + " " + std::max(ki, kj));
    }

    // Unused sides and sectors.
    std::vector<uint8_t> side_used(static_cast<std::size_t>(ns), 0);
    for (const LineDef& l : m.lines) {
        for (int side : {l.side1, l.side2}) {
            if (side >= 0 && side < ns) {
                side_used[side] = 1;
            }
        }
    }
    std::vector<uint8_t> sector_used(static_cast<std::size_t>(nsec), 0);
    for (int i = 0; i < ns; ++i) {
        const SideDef& side = m.sides[i];
        if (side_used[i] == 0) {
            add("side " + std::to_string(i) + " is used by no line",
                "unused side " + name_text(side.upper_texture) + "/" +
                    name_text(side.lower_texture) + "/" + name_text(side.middle_texture));
        }
        if (side.sector >= 0 && side.sector < nsec) {
            sector_used[side.sector] = 1;
        }
    }
    for (int s = 0; s < nsec; ++s) {
        if (sector_used[s] == 0) {
            const Sector& sec = m.sectors[s];
            add("sector " + std::to_string(s) + " is used by no side",
                "unused sector " + std::to_string(sec.floor_height) + "/" +
                    std::to_string(sec.ceil_height) + "/" + name_text(sec.floor_texture) + "/" +
                    name_text(sec.ceil_texture) + "/" + std::to_string(sec.light));
        }
    }
    return out;
}

// The texts of every finding; empty for a sound map.
inline std::vector<std::string> soundness_faults(const MapData& m) {
    std::vector<std::string> texts;
    for (const SoundnessFault& f : soundness_check(m)) {
        texts.push_back(f.text);
    }
    return texts;
}

// The texts of the findings of `after` that `before` did not have (compared by key, each
// key as often as `before` had it): what an edit broke of what was sound.
inline std::vector<std::string> soundness_new_faults(const MapData& before, const MapData& after) {
    std::map<std::string, int> had;
    for (const SoundnessFault& f : soundness_check(before)) {
        ++had[f.key];
    }
    std::vector<std::string> texts;
    for (const SoundnessFault& f : soundness_check(after)) {
        auto it = had.find(f.key);
        if (it != had.end() && it->second > 0) {
            --it->second;
        } else {
            texts.push_back(f.text);
        }
    }
    return texts;
}
