// The soundness check. Closure is counted per sector and vertex: walked with the sector on
// their right, its sides must enter every vertex as often as they leave it. A side lies in
// its sector when a point just beside its middle is inside the sector's own border (lines
// with that sector on one side only) by the even-odd rule. Crossings are exact integer
// orientation tests.
#include "check/soundness.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "map/map_data.h"
#include "map/object_kind.h"

namespace {

// Collects findings in passes over map_data, and the order of the passes is the order of the
// result. The first pass checks references and marks in `whole` the lines whose vertex and side
// numbers can be used; the passes that look up vertexes skip the rest. The closure pass also fills
// `border`, which the side test then reads, so it has to run first. Crossings are looked for
// through a grid of cells, and unused sides and sectors come last. The two functions at the end
// reduce the findings to counted message kinds and compare two such counts.
struct Pos {
    int64_t x = 0;
    int64_t y = 0;
};

// The vertex number must be valid, as nothing is checked here. Coordinates are widened so that the
// products in orient are taken in 64 bits.
Pos pos_of(int vertex) {
    const Vertex& v = map_data.vertexes[static_cast<std::size_t>(vertex)];
    return Pos{v.x, v.y};
}

// Positive when c lies left of the way from a to b, negative when right, 0 when all three are in
// one line. With a (0,0), b (10,0) and c (5,3) it gives 10 * 3 - 0 * 5 = 30: left.
int64_t orient(Pos a, Pos b, Pos c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int sign(int64_t v) { return (v > 0) - (v < 0); }

// The ends count as on the segment. When a and b are equal, orient is 0 for every c, and the box
// alone narrows the answer to that one point.
bool on_segment(Pos a, Pos b, Pos c) {
    return orient(a, b, c) == 0 && std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= c.y && c.y <= std::max(a.y, b.y);
}

// True when lines m and n (both with vertexes) meet anywhere but at a vertex they share.
bool lines_meet(const LineDef& m, const LineDef& n) {
    Pos a = pos_of(m.vertex1), b = pos_of(m.vertex2), c = pos_of(n.vertex1), d = pos_of(n.vertex2);
    int shared = -1;
    for (int v : {m.vertex1, m.vertex2}) {
        if (v == n.vertex1 || v == n.vertex2) {
            shared = v;
        }
    }
    if (shared >= 0) {
        // Only running back along each other from the shared vertex is a meeting.
        Pos o = pos_of(shared);
        Pos e = pos_of(m.vertex1 == shared ? m.vertex2 : m.vertex1);
        Pos f = pos_of(n.vertex1 == shared ? n.vertex2 : n.vertex1);
        // The dot product tells overlap from continuation. From o (0,0), ends (10,0) and (4,0)
        // give 40, an overlap; (10,0) and (-4,0) give -40, a straight run through the vertex. A
        // line of no length gives 0 and does not meet.
        return orient(o, e, f) == 0 && (e.x - o.x) * (f.x - o.x) + (e.y - o.y) * (f.y - o.y) > 0;
    }
    // Signs are multiplied, not the orientations: across a whole map one can reach about 8.6e9,
    // and two of those multiplied overflow 64 bits.
    int o1 = sign(orient(a, b, c)), o2 = sign(orient(a, b, d));
    int o3 = sign(orient(c, d, a)), o4 = sign(orient(c, d, b));
    // A proper crossing has each line's ends strictly on opposite sides of the other. An end lying
    // on the other line makes a sign 0, so touching and overlapping are left to on_segment.
    return (o1 * o2 < 0 && o3 * o4 < 0) || on_segment(a, b, c) || on_segment(a, b, d) ||
           on_segment(c, d, a) || on_segment(c, d, b);
}

std::string num(int n) { return std::to_string(n); }

}  // namespace

std::vector<CheckFinding> check_soundness() {
    const MapData& m = map_data;
    const int lines = static_cast<int>(m.lines.size());
    const int sides = static_cast<int>(m.sides.size());
    const int vertexes = static_cast<int>(m.vertexes.size());
    const int sectors = static_cast<int>(m.sectors.size());
    std::vector<CheckFinding> found;
    auto add = [&](int kind, int number, std::string message) {
        found.push_back(CheckFinding{kind, number, std::move(message)});
    };

    std::vector<uint8_t> whole(static_cast<std::size_t>(lines), 0);   // references all valid
    for (int i = 0; i < lines; ++i) {
        const LineDef& l = m.lines[static_cast<std::size_t>(i)];
        if (l.vertex1 < 0 || l.vertex1 >= vertexes || l.vertex2 < 0 || l.vertex2 >= vertexes) {
            // Without both ends the line cannot be shown, hence kind 0 and number -1. A line with
            // a bad vertex and a bad side gets this finding only.
            add(0, -1, "Line " + num(i) + " names a vertex that does not exist");
        } else if (l.side1 < -1 || l.side1 >= sides || l.side2 < -1 || l.side2 >= sides) {
            add(OBJ_LINE, i, "Line " + num(i) + " names a side that does not exist");
        } else {
            whole[static_cast<std::size_t>(i)] = 1;
        }
    }
    for (int i = 0; i < sides; ++i) {
        int s = m.sides[static_cast<std::size_t>(i)].sector;
        if (s < 0 || s >= sectors) {
            add(0, -1, "Side " + num(i) + " names a sector that does not exist");
        }
    }
    // A side or sector number out of range becomes -1, the same as no side, so later passes treat
    // it as void instead of indexing with it.
    auto sector_of = [&](int side) {
        if (side < 0 || side >= sides) {
            return -1;
        }
        int s = m.sides[static_cast<std::size_t>(side)].sector;
        return s >= 0 && s < sectors ? s : -1;
    };

    std::unordered_map<int64_t, int> joined;   // vertex pair -> first line on it
    for (int i = 0; i < lines; ++i) {
        if (whole[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        const LineDef& l = m.lines[static_cast<std::size_t>(i)];
        std::string line = "Line " + num(i);
        if (l.side1 < 0) {
            add(OBJ_LINE, i, line + " has no first side");
        }
        bool two = l.side1 >= 0 && l.side2 >= 0;
        bool flagged = (l.flags & 4) != 0;
        if (two != flagged) {
            add(OBJ_LINE, i, line + (two ? " has two sides but not the two-sided flag"
                                         : " has the two-sided flag but one side"));
        }
        Pos a = pos_of(l.vertex1), b = pos_of(l.vertex2);
        if (a.x == b.x && a.y == b.y) {
            add(OBJ_LINE, i, line + " has no length");
        }
        // The smaller number goes in the upper bits, so direction does not matter: 3 to 7 and 7 to
        // 3 both give 3 * 65536 + 7 = 196615. Vertex numbers must fit in 16 bits for keys to stay
        // distinct.
        int64_t key = static_cast<int64_t>(std::min(l.vertex1, l.vertex2)) << 16 |
                      static_cast<uint16_t>(std::max(l.vertex1, l.vertex2));
        // emplace keeps the entry already there, so a third line on the same pair also names the
        // first one.
        auto [it, fresh] = joined.emplace(key, i);
        if (!fresh) {
            add(OBJ_LINE, i, line + " joins the vertexes of Line " + num(it->second));
        }
    }

    // Closure, and each sector's own border for the side test.
    std::unordered_map<int64_t, int> balance;   // sector and vertex -> leaving minus entering
    std::vector<std::vector<int>> border(static_cast<std::size_t>(sectors));
    for (int i = 0; i < lines; ++i) {
        if (whole[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        const LineDef& l = m.lines[static_cast<std::size_t>(i)];
        int s1 = sector_of(l.side1);
        int s2 = sector_of(l.side2);
        // Such a line would cancel itself out in `balance`, but in `border` it would flip the
        // even-odd test where nothing is bounded.
        if (s1 == s2) {
            continue;   // both sides in one sector (or none): no border
        }
        auto count = [&](int s, int from, int to) {
            if (s >= 0) {
                ++balance[static_cast<int64_t>(s) << 16 | static_cast<uint16_t>(from)];
                --balance[static_cast<int64_t>(s) << 16 | static_cast<uint16_t>(to)];
                border[static_cast<std::size_t>(s)].push_back(i);
            }
        };
        // The first side has its sector on the right going from vertex1 to vertex2; for the second
        // side the line runs the other way. If a square's sides run 0-1, 1-2, 2-3 and the last is
        // missing, vertex 0 is left at +1 and vertex 3 at -1, and both are reported.
        count(s1, l.vertex1, l.vertex2);
        count(s2, l.vertex2, l.vertex1);
    }
    std::vector<std::pair<int, int>> open;
    for (const auto& [key, b] : balance) {
        if (b != 0) {
            open.emplace_back(static_cast<int>(key >> 16), static_cast<int>(key & 0xFFFF));
        }
    }
    // The hash map has no fixed order; sorting by sector, then vertex, keeps the findings in a
    // repeatable one.
    std::sort(open.begin(), open.end());
    for (const auto& [s, v] : open) {
        add(OBJ_VERTEX, v, "Sector " + num(s) + " not closed at Vertex " + num(v));
    }

    auto inside = [&](double px, double py, int s) {
        bool in = false;
        for (int i : border[static_cast<std::size_t>(s)]) {
            const LineDef& l = m.lines[static_cast<std::size_t>(i)];
            Pos a = pos_of(l.vertex1), b = pos_of(l.vertex2);
            double ay = static_cast<double>(a.y), by = static_cast<double>(b.y);
            // One end must be above the ray and the other not. A vertex level with the ray is thus
            // counted consistently for both its lines, and horizontal lines drop out before the
            // division by their height.
            if ((ay > py) != (by > py)) {
                double x = static_cast<double>(a.x) +
                           (py - ay) * static_cast<double>(b.x - a.x) / (by - ay);
                in = x > px ? !in : in;
            }
        }
        return in;
    };
    for (int i = 0; i < lines; ++i) {
        if (whole[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        const LineDef& l = m.lines[static_cast<std::size_t>(i)];
        Pos a = pos_of(l.vertex1), b = pos_of(l.vertex2);
        double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
        double length = std::sqrt(dx * dx + dy * dy);
        // Already reported as having no length, and it has no direction to divide by.
        if (length == 0) {
            continue;
        }
        // A little off the middle, so that the ray meets no vertex head on, and closer
        // beside the line than whole-unit vertexes can put another line.
        double mx = static_cast<double>(a.x) + dx * 0.4999;
        double my = static_cast<double>(a.y) + dy * 0.4999;
        // This points to the right of the line: from (0,0) to (0,64), dy is 64, so the offset is
        // 1/1024 towards growing x.
        double nx = dy / length / 1024, ny = -dx / length / 1024;
        int s1 = sector_of(l.side1);
        int s2 = sector_of(l.side2);
        // A line with one sector on both sides is not in `border` but is still tested here: both
        // of its points must lie inside that sector.
        if (s1 >= 0 && !inside(mx + nx, my + ny, s1)) {
            add(OBJ_LINE, i,
                "Line " + num(i) + ": its first side faces away from Sector " + num(s1));
        }
        if (s2 >= 0 && !inside(mx - nx, my - ny, s2)) {
            add(OBJ_LINE, i,
                "Line " + num(i) + ": its second side faces away from Sector " + num(s2));
        }
    }

    constexpr int CELL = 256;
    // The shift makes coordinates from -32768 up non-negative, since integer division rounds
    // towards zero. So -1 falls in cell 127 and 0 in cell 128; unshifted, both would be in cell 0.
    auto cell = [](int64_t c) { return static_cast<int>((c + 32768) / CELL); };
    std::unordered_map<int, std::vector<int>> cells;
    for (int i = 0; i < lines; ++i) {
        if (whole[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        const LineDef& l = m.lines[static_cast<std::size_t>(i)];
        Pos a = pos_of(l.vertex1), b = pos_of(l.vertex2);
        // A line is entered in every cell its box covers, not just those it passes through. Two
        // lines that meet have the meeting point in both boxes, so they share at least one cell.
        for (int cx = cell(std::min(a.x, b.x)); cx <= cell(std::max(a.x, b.x)); ++cx) {
            for (int cy = cell(std::min(a.y, b.y)); cy <= cell(std::max(a.y, b.y)); ++cy) {
                cells[cx * 1024 + cy].push_back(i);
            }
        }
    }
    std::vector<std::pair<int, int>> meeting;
    for (const auto& [where, in_cell] : cells) {
        for (std::size_t p = 0; p < in_cell.size(); ++p) {
            for (std::size_t q = p + 1; q < in_cell.size(); ++q) {
                const LineDef& l1 = m.lines[static_cast<std::size_t>(in_cell[p])];
                const LineDef& l2 = m.lines[static_cast<std::size_t>(in_cell[q])];
                Pos a = pos_of(l1.vertex1), b = pos_of(l1.vertex2);
                Pos c = pos_of(l2.vertex1), d = pos_of(l2.vertex2);
                // Each pair once: in the first cell both boxes share.
                int fx = std::max(cell(std::min(a.x, b.x)), cell(std::min(c.x, d.x)));
                int fy = std::max(cell(std::min(a.y, b.y)), cell(std::min(c.y, d.y)));
                // Lines on the same two vertexes were already reported through `joined`.
                bool same_pair = std::minmax(l1.vertex1, l1.vertex2) ==
                                 std::minmax(l2.vertex1, l2.vertex2);
                // If one box spans columns 2 to 5 and the other 4 to 9, they share 4 and 5, but
                // only column 4 equals the larger of the two starts. Without this the pair would
                // be reported once per shared cell.
                if (fx * 1024 + fy == where && !same_pair && lines_meet(l1, l2)) {
                    meeting.emplace_back(std::min(in_cell[p], in_cell[q]),
                                         std::max(in_cell[p], in_cell[q]));
                }
            }
        }
    }
    std::sort(meeting.begin(), meeting.end());
    for (const auto& [i, j] : meeting) {
        add(OBJ_LINE, i, "Line " + num(i) + " crosses Line " + num(j));
    }

    // Lines with broken references count here too, so a valid side on such a line is not also
    // reported as unused.
    std::vector<uint8_t> side_used(static_cast<std::size_t>(sides), 0);
    for (const LineDef& l : m.lines) {
        for (int side : {l.side1, l.side2}) {
            if (side >= 0 && side < sides) {
                side_used[static_cast<std::size_t>(side)] = 1;
            }
        }
    }
    std::vector<uint8_t> sector_used(static_cast<std::size_t>(sectors), 0);
    for (int i = 0; i < sides; ++i) {
        if (side_used[static_cast<std::size_t>(i)] == 0) {
            add(0, -1, "Side " + num(i) + " is used by no line");
        }
        int s = m.sides[static_cast<std::size_t>(i)].sector;
        if (s >= 0 && s < sectors) {
            // Any side naming the sector is enough, even one that no line uses.
            sector_used[static_cast<std::size_t>(s)] = 1;
        }
    }
    for (int s = 0; s < sectors; ++s) {
        if (sector_used[static_cast<std::size_t>(s)] == 0) {
            add(0, -1, "Sector " + num(s) + " is used by no side");
        }
    }
    return found;
}

SoundnessKinds check_soundness_kinds() {
    SoundnessKinds kinds;
    for (const CheckFinding& f : check_soundness()) {
        std::string k;
        for (char c : f.message) {
            if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
                k += c;
            }
        }
        ++kinds[k];
    }
    return kinds;
}

// Only counts are compared: a kind going from 2 to 3 is listed, one staying at 2 is not, even if
// other objects now cause it. The result follows the map's key order and holds the messages
// without numbers.
std::vector<std::string> check_soundness_added(const SoundnessKinds& before,
                                               const SoundnessKinds& after) {
    std::vector<std::string> added;
    for (const auto& [kind, count] : after) {
        auto b = before.find(kind);
        if (b == before.end() || b->second < count) {
            added.push_back(kind);
        }
    }
    return added;
}
