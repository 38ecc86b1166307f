// The clipboard's pieces: extraction, the file, the tags and the paste.
//
// [SECTION] Extraction
// [SECTION] The file
// [SECTION] Tags
// [SECTION] The paste
#include "edit/clipboard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "edit/drawing_geometry.h"
#include "map/map_lumps.h"
#include "platform/files.h"
#include "wad/codec.h"

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Extraction
// ---------------------------------------------------------------------------------------

// Numbers of one kind as they are taken into the piece: old number to new, -1 not taken.
struct Renumber {
    std::vector<int> to;   // per old number
    std::vector<int> from;   // per new number, the old one

    explicit Renumber(std::size_t count) : to(count, -1) {}
    int take(int old) {
        if (old < 0 || static_cast<std::size_t>(old) >= to.size()) {
            return -1;
        }
        if (to[static_cast<std::size_t>(old)] < 0) {
            to[static_cast<std::size_t>(old)] = static_cast<int>(from.size());
            from.push_back(old);
        }
        return to[static_cast<std::size_t>(old)];
    }
};

void piece_bounds(MapData& piece) {
    piece.min_x = piece.min_y = 32767;
    piece.max_x = piece.max_y = -32767;
    for (const Vertex& v : piece.vertexes) {
        piece.min_x = std::min(piece.min_x, v.x);
        piece.min_y = std::min(piece.min_y, v.y);
        piece.max_x = std::max(piece.max_x, v.x);
        piece.max_y = std::max(piece.max_y, v.y);
    }
    for (const Thing& t : piece.things) {
        piece.min_x = std::min(piece.min_x, t.x);
        piece.min_y = std::min(piece.min_y, t.y);
        piece.max_x = std::max(piece.max_x, t.x);
        piece.max_y = std::max(piece.max_y, t.y);
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] The paste
// ---------------------------------------------------------------------------------------

struct Pt {
    double x = 0;
    double y = 0;
};

int sector_of_side(const MapData& m, int side) {
    return side >= 0 && static_cast<std::size_t>(side) < m.sides.size()
               ? m.sides[static_cast<std::size_t>(side)].sector
               : -1;
}

bool dash(const char (&field)[8]) { return field[0] == '-' && field[1] == 0; }

void set_name(char (&field)[8], const char* name) {
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<std::size_t>(std::strlen(name), 8));
}

// The piece's sector borders: the lines with that sector on exactly one side.
struct Borders {
    std::vector<std::vector<int>> lines;   // per piece sector
    std::vector<uint8_t> closed;           // per piece sector: every border vertex balanced
    std::vector<Pt> lo, hi;                // per piece sector: the box of its borders
    std::vector<double> area;              // per piece sector: the area its borders enclose
};

Borders borders_of(const MapData& piece) {
    Borders b;
    std::size_t n = piece.sectors.size();
    b.lines.resize(n);
    b.closed.assign(n, 0);
    b.lo.assign(n, Pt{1e9, 1e9});
    b.hi.assign(n, Pt{-1e9, -1e9});
    b.area.assign(n, 0);
    for (std::size_t i = 0; i < piece.lines.size(); ++i) {
        const LineDef& l = piece.lines[i];
        int s1 = sector_of_side(piece, l.side1);
        int s2 = sector_of_side(piece, l.side2);
        if (s1 == s2) {
            continue;
        }
        for (int s : {s1, s2}) {
            if (s < 0) {
                continue;
            }
            auto at = static_cast<std::size_t>(s);
            b.lines[at].push_back(static_cast<int>(i));
            int sign = s == s1 ? 1 : -1;
            const Vertex& from = piece.vertexes[static_cast<std::size_t>(l.vertex1)];
            const Vertex& to = piece.vertexes[static_cast<std::size_t>(l.vertex2)];
            b.area[at] += sign * (static_cast<double>(from.x) * to.y -
                                  static_cast<double>(to.x) * from.y);
            for (int v : {l.vertex1, l.vertex2}) {
                const Vertex& p = piece.vertexes[static_cast<std::size_t>(v)];
                b.lo[at].x = std::min(b.lo[at].x, static_cast<double>(p.x));
                b.lo[at].y = std::min(b.lo[at].y, static_cast<double>(p.y));
                b.hi[at].x = std::max(b.hi[at].x, static_cast<double>(p.x));
                b.hi[at].y = std::max(b.hi[at].y, static_cast<double>(p.y));
            }
        }
    }
    // One count per vertex, taken up and put back to naught per sector: a table per
    // sector would be sectors times vertexes.
    std::vector<int> balance(piece.vertexes.size(), 0);
    for (std::size_t s = 0; s < n; ++s) {
        b.area[s] = std::abs(b.area[s]) / 2;
        auto add = [&](int scale) {
            for (int i : b.lines[s]) {
                const LineDef& l = piece.lines[static_cast<std::size_t>(i)];
                bool right = sector_of_side(piece, l.side1) == static_cast<int>(s);
                int sign = right ? scale : -scale;
                balance[static_cast<std::size_t>(l.vertex1)] += sign;
                balance[static_cast<std::size_t>(l.vertex2)] -= sign;
            }
        };
        add(1);
        bool balanced = true;
        for (int i : b.lines[s]) {
            const LineDef& l = piece.lines[static_cast<std::size_t>(i)];
            balanced = balanced && balance[static_cast<std::size_t>(l.vertex1)] == 0 &&
                       balance[static_cast<std::size_t>(l.vertex2)] == 0;
        }
        add(-1);
        b.closed[s] = !b.lines[s].empty() && balanced;
    }
    return b;
}

// A map line standing for a piece line, and which way it runs.
struct Along {
    int piece_line = -1;   // -1: along none
    bool same = true;      // runs the piece line's way
};

// Per map line, the piece lines it stands for, as the drawings traced them, fewest numbers
// first: the lines each piece line became, whether they lie on it exactly or were moved off
// it by a crossing rounded to whole units.
std::vector<std::vector<Along>> piece_images(const MapData& piece, int dx, int dy,
                                             const DrawingTrace& trace) {
    // A segment is drawn between a piece line's two ends, moved; lines on the same two
    // points stand for the same segments.
    std::map<std::array<int, 4>, std::vector<Along>> by_ends;
    for (std::size_t i = 0; i < piece.lines.size(); ++i) {
        const LineDef& l = piece.lines[i];
        const Vertex& a = piece.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = piece.vertexes[static_cast<std::size_t>(l.vertex2)];
        by_ends[{a.x + dx, a.y + dy, b.x + dx, b.y + dy}].push_back({static_cast<int>(i), true});
        by_ends[{b.x + dx, b.y + dy, a.x + dx, a.y + dy}].push_back({static_cast<int>(i), false});
    }
    std::vector<std::vector<Along>> images(map_data.lines.size());
    for (std::size_t n = 0; n < images.size() && n < trace.parts.size(); ++n) {
        for (const DrawingTrace::Part& part : trace.parts[n]) {
            const DrawingTrace::Segment& g = trace.segments[static_cast<std::size_t>(part.segment)];
            auto found = by_ends.find({g.x1, g.y1, g.x2, g.y2});
            if (found == by_ends.end()) {
                continue;
            }
            for (const Along& a : found->second) {
                images[n].push_back({a.piece_line, a.same == part.same});
            }
        }
        std::vector<Along>& list = images[n];
        std::sort(list.begin(), list.end(),
                  [](const Along& x, const Along& y) { return x.piece_line < y.piece_line; });
        list.erase(std::unique(list.begin(), list.end(),
                               [](const Along& x, const Along& y) {
                                   return x.piece_line == y.piece_line;
                               }),
                   list.end());
    }
    return images;
}

// The piece sectors' borders as the drawings stored them: a map line bounds a piece sector
// when it stands for an odd count of that sector's border lines. Judging the sides against
// these rather than the piece's exact lines keeps a side just beside a rounded piece of a
// line on the side of it where it is stored.
struct StoredBorders {
    std::vector<std::vector<int>> lines;   // per piece sector: the map lines bounding it
    std::vector<Pt> lo, hi;                // per piece sector: the box of those lines
};

// The borders of `b` as stored among the map lines `near`.
StoredBorders stored_borders(const MapData& piece, const Borders& b,
                             const std::vector<std::vector<Along>>& images,
                             const std::vector<int>& near) {
    StoredBorders sb;
    std::size_t count = b.lines.size();
    sb.lines.resize(count);
    sb.lo.assign(count, Pt{1e9, 1e9});
    sb.hi.assign(count, Pt{-1e9, -1e9});
    std::vector<uint8_t> odd(count, 0);
    std::vector<int> touched;
    for (int n : near) {
        for (const Along& a : images[static_cast<std::size_t>(n)]) {
            const LineDef& pl = piece.lines[static_cast<std::size_t>(a.piece_line)];
            int s1 = sector_of_side(piece, pl.side1);
            int s2 = sector_of_side(piece, pl.side2);
            if (s1 == s2) {
                continue;
            }
            for (int s : {s1, s2}) {
                if (s >= 0) {
                    odd[static_cast<std::size_t>(s)] ^= 1;
                    touched.push_back(s);
                }
            }
        }
        for (int s : touched) {
            auto at = static_cast<std::size_t>(s);
            if (odd[at] == 0) {
                continue;
            }
            odd[at] = 0;
            sb.lines[at].push_back(n);
            const LineDef& l = map_data.lines[static_cast<std::size_t>(n)];
            for (int v : {l.vertex1, l.vertex2}) {
                const Vertex& p = map_data.vertexes[static_cast<std::size_t>(v)];
                sb.lo[at].x = std::min(sb.lo[at].x, static_cast<double>(p.x));
                sb.lo[at].y = std::min(sb.lo[at].y, static_cast<double>(p.y));
                sb.hi[at].x = std::max(sb.hi[at].x, static_cast<double>(p.x));
                sb.hi[at].y = std::max(sb.hi[at].y, static_cast<double>(p.y));
            }
        }
        touched.clear();
    }
    return sb;
}

// Even-odd count of the sector's stored borders crossed by a ray from c towards growing x.
bool inside(const StoredBorders& b, int s, Pt c) {
    auto at = static_cast<std::size_t>(s);
    if (c.x < b.lo[at].x || c.x > b.hi[at].x || c.y < b.lo[at].y || c.y > b.hi[at].y) {
        return false;
    }
    bool in = false;
    for (int n : b.lines[at]) {
        const LineDef& l = map_data.lines[static_cast<std::size_t>(n)];
        const Vertex& p = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& q = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        double py = p.y, qy = q.y;
        if ((py > c.y) == (qy > c.y)) {
            continue;
        }
        double x = p.x + (c.y - py) * (q.x - p.x) / (qy - py);
        if (x > c.x) {
            in = !in;
        }
    }
    return in;
}

// Buckets of a square grid over the boxes of the closed piece sectors' stored borders, each
// listing, lowest number first, the sectors whose box meets it.
struct BoxGrid {
    double x0 = 0, y0 = 0, cell = 1;
    int columns = 0, rows = 0;
    std::vector<std::vector<int>> buckets;   // row by row
};

// The bucket column or row of `v` on the axis starting at `origin`, held inside the grid: a
// box's buckets span those of its two corners, and a point beyond the grid lies in no box.
int box_grid_step(double v, double origin, double cell, int count) {
    double k = std::floor((v - origin) / cell);
    return k < 0 ? 0 : k >= count ? count - 1 : static_cast<int>(k);
}

// The grid of the stored boxes of the sectors `closed` marks, about one bucket per box.
BoxGrid box_grid_of(const StoredBorders& b, const std::vector<uint8_t>& closed) {
    BoxGrid g;
    double x1 = 0, y1 = 0;
    std::size_t boxes = 0;
    for (std::size_t s = 0; s < closed.size(); ++s) {
        if (closed[s] == 0 || b.lo[s].x > b.hi[s].x) {
            continue;
        }
        g.x0 = boxes == 0 ? b.lo[s].x : std::min(g.x0, b.lo[s].x);
        g.y0 = boxes == 0 ? b.lo[s].y : std::min(g.y0, b.lo[s].y);
        x1 = boxes == 0 ? b.hi[s].x : std::max(x1, b.hi[s].x);
        y1 = boxes == 0 ? b.hi[s].y : std::max(y1, b.hi[s].y);
        ++boxes;
    }
    if (boxes == 0) {
        return g;
    }
    // Square buckets over the boxes' extent, a side at most 4096 of them.
    double wide = std::max(x1 - g.x0, 1.0), high = std::max(y1 - g.y0, 1.0);
    g.cell = std::max(std::sqrt(wide * high / static_cast<double>(boxes)), 1.0);
    g.columns = static_cast<int>(std::min(std::floor(wide / g.cell) + 1, 4096.0));
    g.rows = static_cast<int>(std::min(std::floor(high / g.cell) + 1, 4096.0));
    g.cell = std::max(g.cell, std::max(wide / g.columns, high / g.rows));
    g.buckets.resize(static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows));
    for (std::size_t s = 0; s < closed.size(); ++s) {
        if (closed[s] == 0 || b.lo[s].x > b.hi[s].x) {
            continue;
        }
        int c0 = box_grid_step(b.lo[s].x, g.x0, g.cell, g.columns);
        int c1 = box_grid_step(b.hi[s].x, g.x0, g.cell, g.columns);
        int r0 = box_grid_step(b.lo[s].y, g.y0, g.cell, g.rows);
        int r1 = box_grid_step(b.hi[s].y, g.y0, g.cell, g.rows);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                g.buckets[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.columns) +
                          static_cast<std::size_t>(c)]
                    .push_back(static_cast<int>(s));
            }
        }
    }
    return g;
}

// The sectors whose box may hold `c`, lowest number first.
const std::vector<int>& box_grid_at(const BoxGrid& g, Pt c) {
    static const std::vector<int> none;
    if (g.buckets.empty()) {
        return none;
    }
    int col = box_grid_step(c.x, g.x0, g.cell, g.columns);
    int row = box_grid_step(c.y, g.y0, g.cell, g.rows);
    return g.buckets[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) +
                     static_cast<std::size_t>(col)];
}

// A point a 1/1024 unit to the right (`right`) or left of the line near its middle: maps
// hold slivers thinner than half a unit, and a point just off the middle meets no vertex's
// level head on.
Pt beside(int line, bool right) {
    const LineDef& l = map_data.lines[static_cast<std::size_t>(line)];
    const Vertex& p = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
    const Vertex& q = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
    double ex = q.x - p.x, ey = q.y - p.y;
    double length = std::sqrt(ex * ex + ey * ey);
    double nx = ey / length / 1024, ny = -ex / length / 1024;
    if (!right) {
        nx = -nx;
        ny = -ny;
    }
    return Pt{p.x + ex * 0.4999 + nx, p.y + ey * 0.4999 + ny};
}

// A wall texture that moves to the upper and lower parts where they show, once a side
// faces another sector.
void wall_to_parts(SideDef& side, const Sector& mine, const Sector& theirs) {
    if (dash(side.middle_texture) || side.middle_texture[0] == 0) {
        return;
    }
    if (mine.ceil_height > theirs.ceil_height && dash(side.upper_texture)) {
        std::memcpy(side.upper_texture, side.middle_texture, 8);
    }
    if (mine.floor_height < theirs.floor_height && dash(side.lower_texture)) {
        std::memcpy(side.lower_texture, side.middle_texture, 8);
    }
    set_name(side.middle_texture, "-");
}

// A line with two sides is two-sided (nothing blocking unless the piece's line blocked),
// one with a single side is a wall; a line with only a second side is turned round.
void line_settle(int n, const LineDef* from_piece) {
    LineDef& l = map_data.lines[static_cast<std::size_t>(n)];
    if (l.side1 < 0 && l.side2 >= 0) {
        std::swap(l.vertex1, l.vertex2);
        std::swap(l.side1, l.side2);
    }
    bool two = l.side1 >= 0 && l.side2 >= 0;
    if (from_piece != nullptr) {
        l.type = from_piece->type;
        l.tag = from_piece->tag;
        l.flags = from_piece->flags;
    }
    if (two && (l.flags & 4) == 0) {
        l.flags = static_cast<uint16_t>((l.flags | 4) & ~1u);
        for (int i = 0; i < 2; ++i) {
            int own = i == 0 ? l.side1 : l.side2;
            int other = i == 0 ? l.side2 : l.side1;
            int s = sector_of_side(map_data, own);
            int t = sector_of_side(map_data, other);
            if (s >= 0 && t >= 0) {
                wall_to_parts(map_data.sides[static_cast<std::size_t>(own)],
                              map_data.sectors[static_cast<std::size_t>(s)],
                              map_data.sectors[static_cast<std::size_t>(t)]);
            }
        }
    } else if (!two && l.side1 >= 0 && (l.flags & 4) != 0) {
        l.flags = static_cast<uint16_t>((l.flags & ~4u) | 1u);
        SideDef& side = map_data.sides[static_cast<std::size_t>(l.side1)];
        if (dash(side.middle_texture)) {
            const char(&part)[8] = dash(side.lower_texture) ? side.upper_texture : side.lower_texture;
            std::memcpy(side.middle_texture, part, 8);
        }
    }
}

// Drops the sides from `sides0` on that no line names, the sectors from `sectors0` on that
// no side names, and the older sectors that `had_sides` marks whose every side the piece
// took over (a sector the paste covered whole); the other older records keep their numbers.
// The number of older sectors kept: the paste's own sectors follow them.
std::size_t drop_unused(std::size_t sides0, std::size_t sectors0,
                        const std::vector<uint8_t>& had_sides) {
    std::vector<uint8_t> used(map_data.sectors.size(), 0);
    std::vector<uint8_t> side_used(map_data.sides.size(), 0);
    for (const LineDef& l : map_data.lines) {
        for (int s : {l.side1, l.side2}) {
            if (s >= 0 && static_cast<std::size_t>(s) < side_used.size()) {
                side_used[static_cast<std::size_t>(s)] = 1;
            }
        }
    }
    std::vector<int> side_to(map_data.sides.size(), -1);
    std::size_t kept = sides0;
    for (std::size_t s = 0; s < map_data.sides.size(); ++s) {
        if (s < sides0) {
            side_to[s] = static_cast<int>(s);
        } else if (side_used[s] != 0) {
            side_to[s] = static_cast<int>(kept);
            map_data.sides[kept++] = map_data.sides[s];
        }
    }
    map_data.sides.resize(kept);
    for (LineDef& l : map_data.lines) {
        if (l.side1 >= 0) {
            l.side1 = side_to[static_cast<std::size_t>(l.side1)];
        }
        if (l.side2 >= 0) {
            l.side2 = side_to[static_cast<std::size_t>(l.side2)];
        }
    }
    for (const SideDef& s : map_data.sides) {
        if (s.sector >= 0 && static_cast<std::size_t>(s.sector) < used.size()) {
            used[static_cast<std::size_t>(s.sector)] = 1;
        }
    }
    std::vector<int> sector_to(map_data.sectors.size(), -1);
    kept = 0;
    std::size_t older_kept = 0;
    for (std::size_t s = 0; s < map_data.sectors.size(); ++s) {
        older_kept = s == sectors0 ? kept : older_kept;
        bool keep = used[s] != 0 || (s < sectors0 && had_sides[s] == 0);
        if (keep) {
            sector_to[s] = static_cast<int>(kept);
            map_data.sectors[kept++] = map_data.sectors[s];
        }
    }
    if (map_data.sectors.size() == sectors0) {
        older_kept = kept;
    }
    map_data.sectors.resize(kept);
    for (SideDef& s : map_data.sides) {
        if (s.sector >= 0) {
            s.sector = sector_to[static_cast<std::size_t>(s.sector)];
        }
    }
    return older_kept;
}

// The piece's lines as chains of vertexes, each line in one chain once: a drawing per
// chain rather than per line, since every drawing looks over the lines near it. Lines of
// no length are left out (the drawing drops them anyway).
std::vector<std::vector<int>> piece_paths(const MapData& piece) {
    std::vector<std::vector<int>> at_vertex(piece.vertexes.size());
    std::vector<uint8_t> used(piece.lines.size(), 0);
    for (std::size_t n = 0; n < piece.lines.size(); ++n) {
        const LineDef& l = piece.lines[n];
        const Vertex& a = piece.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = piece.vertexes[static_cast<std::size_t>(l.vertex2)];
        if (a.x == b.x && a.y == b.y) {
            used[n] = 1;
            continue;
        }
        at_vertex[static_cast<std::size_t>(l.vertex1)].push_back(static_cast<int>(n));
        at_vertex[static_cast<std::size_t>(l.vertex2)].push_back(static_cast<int>(n));
    }
    std::vector<std::size_t> next_at(piece.vertexes.size(), 0);
    std::vector<std::vector<int>> paths;
    for (std::size_t n = 0; n < piece.lines.size(); ++n) {
        if (used[n] != 0) {
            continue;
        }
        used[n] = 1;
        std::vector<int> path = {piece.lines[n].vertex1, piece.lines[n].vertex2};
        for (;;) {
            auto end = static_cast<std::size_t>(path.back());
            int step = -1;
            std::vector<int>& around = at_vertex[end];
            while (next_at[end] < around.size() && step < 0) {
                int m = around[next_at[end]++];
                if (used[static_cast<std::size_t>(m)] == 0) {
                    step = m;
                }
            }
            if (step < 0) {
                break;
            }
            used[static_cast<std::size_t>(step)] = 1;
            const LineDef& l = piece.lines[static_cast<std::size_t>(step)];
            path.push_back(l.vertex1 == static_cast<int>(end) ? l.vertex2 : l.vertex1);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Extraction
// ---------------------------------------------------------------------------------------

MapData clipboard_extract(int kind, const SelectionList& list) {
    MapData piece;
    if (kind == OBJ_THING) {
        for (int n : selection_walk(list)) {
            if (n >= 0 && n < map_thing_count()) {
                piece.things.push_back(map_data.things[static_cast<std::size_t>(n)]);
            }
        }
        piece_bounds(piece);
        return piece;
    }
    std::vector<uint8_t> take_line(map_data.lines.size(), 0);
    std::vector<uint8_t> sector_listed;
    if (kind == OBJ_LINE) {
        take_line = selection_marks(list, map_line_count());
    } else if (kind == OBJ_VERTEX) {
        std::vector<uint8_t> v = selection_marks(list, map_vertex_count());
        for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
            const LineDef& l = map_data.lines[n];
            take_line[n] = v[static_cast<std::size_t>(l.vertex1)] && v[static_cast<std::size_t>(l.vertex2)];
        }
    } else if (kind == OBJ_SECTOR) {
        sector_listed = selection_marks(list, map_sector_count());
        for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
            const LineDef& l = map_data.lines[n];
            for (int s : {l.side1, l.side2}) {
                int sector = sector_of_side(map_data, s);
                if (sector >= 0 && sector < map_sector_count() &&
                    sector_listed[static_cast<std::size_t>(sector)] != 0) {
                    take_line[n] = 1;
                }
            }
        }
    }
    Renumber vertexes(map_data.vertexes.size());
    Renumber sides(map_data.sides.size());
    Renumber sectors(map_data.sectors.size());
    auto side_kept = [&](int s) {
        int sector = sector_of_side(map_data, s);
        if (s < 0 || s >= map_side_count()) {
            return false;
        }
        return sector_listed.empty() ||
               (sector >= 0 && sector < map_sector_count() &&
                sector_listed[static_cast<std::size_t>(sector)] != 0);
    };
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        if (take_line[n] == 0) {
            continue;
        }
        LineDef l = map_data.lines[n];
        l.vertex1 = vertexes.take(l.vertex1);
        l.vertex2 = vertexes.take(l.vertex2);
        l.side1 = side_kept(l.side1) ? sides.take(l.side1) : -1;
        l.side2 = side_kept(l.side2) ? sides.take(l.side2) : -1;
        if (l.side1 < 0 && l.side2 >= 0) {
            std::swap(l.vertex1, l.vertex2);
            std::swap(l.side1, l.side2);
        }
        if (l.side2 < 0 && (l.flags & 4) != 0) {
            // Its other side stays behind: the copy is a wall.
            l.flags = static_cast<uint16_t>((l.flags & ~4u) | 1u);
        }
        piece.lines.push_back(l);
    }
    for (int old : vertexes.from) {
        piece.vertexes.push_back(map_data.vertexes[static_cast<std::size_t>(old)]);
    }
    for (int old : sides.from) {
        SideDef s = map_data.sides[static_cast<std::size_t>(old)];
        s.sector = sectors.take(s.sector);
        piece.sides.push_back(s);
    }
    for (int old : sectors.from) {
        piece.sectors.push_back(map_data.sectors[static_cast<std::size_t>(old)]);
    }
    // A wall whose other side stayed behind shows its upper or lower part as its wall.
    for (LineDef& l : piece.lines) {
        if (l.side1 >= 0 && l.side2 < 0) {
            SideDef& s = piece.sides[static_cast<std::size_t>(l.side1)];
            if (dash(s.middle_texture)) {
                const char(&part)[8] = dash(s.lower_texture) ? s.upper_texture : s.lower_texture;
                std::memcpy(s.middle_texture, part, 8);
            }
        }
    }
    piece_bounds(piece);
    return piece;
}

// ---------------------------------------------------------------------------------------
// [SECTION] The file
// ---------------------------------------------------------------------------------------

std::vector<uint8_t> clipboard_encode(const MapData& piece) {
    int32_t sizes[MAP_RECORD_LUMPS];
    map_lumps_sizes(piece, sizes);
    std::size_t data = 0;
    for (int32_t s : sizes) {
        data += static_cast<std::size_t>(s);
    }
    const int entries = 1 + MAP_RECORD_LUMPS;
    std::vector<uint8_t> out(WAD_HEADER_BYTES + data + entries * WAD_ENTRY_BYTES);
    map_lumps_encode(piece, out.data() + WAD_HEADER_BYTES);
    WadHeader header;
    std::memcpy(header.identification, "PWAD", 4);
    header.lump_count = entries;
    header.directory_offset = static_cast<int32_t>(WAD_HEADER_BYTES + data);
    wad_header_put(out.data(), header);
    uint8_t* at = out.data() + WAD_HEADER_BYTES + data;
    WadDirEntry marker;
    marker.file_position = static_cast<int32_t>(WAD_HEADER_BYTES);
    wad_name_set(marker.name, CLIPBOARD_MARKER);
    wad_entry_put(at, marker);
    int32_t position = static_cast<int32_t>(WAD_HEADER_BYTES);
    for (int i = 0; i < MAP_RECORD_LUMPS; ++i) {
        WadDirEntry e;
        e.file_position = position;
        e.size = sizes[i];
        wad_name_set(e.name, MAP_RECORD_LUMP_NAMES[i]);
        wad_entry_put(at + (i + 1) * WAD_ENTRY_BYTES, e);
        position += sizes[i];
    }
    return out;
}

Status clipboard_decode(const uint8_t* bytes, std::size_t size, MapData& piece) {
    WadHeader header;
    std::vector<WadDirEntry> entries;
    Status st = wad_directory_parse(bytes, size, header, entries);
    if (!st.ok) {
        return st;
    }
    auto named = [](const WadDirEntry& e, const char* name) {
        char field[8];
        wad_name_set(field, name);
        return std::memcmp(e.name, field, 8) == 0;
    };
    if (entries.size() != 1 + MAP_RECORD_LUMPS || !named(entries[0], CLIPBOARD_MARKER)) {
        return {false, "not a map piece of this program"};
    }
    MapLumpBytes lumps[MAP_RECORD_LUMPS];
    int64_t sizes[MAP_RECORD_LUMPS];
    for (int i = 0; i < MAP_RECORD_LUMPS; ++i) {
        const WadDirEntry& e = entries[static_cast<std::size_t>(i + 1)];
        if (!named(e, MAP_RECORD_LUMP_NAMES[i])) {
            return {false, std::string("no ") + MAP_RECORD_LUMP_NAMES[i] + " where it belongs"};
        }
        if (e.size % MAP_RECORD_BYTES[i] != 0) {
            return {false, std::string(MAP_RECORD_LUMP_NAMES[i]) + " ends in a broken record"};
        }
        lumps[i].data = e.size > 0 ? bytes + e.file_position : nullptr;
        lumps[i].size = static_cast<std::size_t>(e.size);
        sizes[i] = e.size;
    }
    std::string limit = map_lumps_refusal("the piece", sizes, MAP_FORMAT_RECORD_LIMIT);
    if (!limit.empty()) {
        return {false, limit};
    }
    MapData read;
    MapLumpsResult decoded = map_lumps_decode_exact(lumps, read);
    if (!decoded.status.ok) {
        return decoded.status;
    }
    piece = std::move(read);
    piece_bounds(piece);
    return {true, ""};
}

Status clipboard_write(const std::string& path, const MapData& piece) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        return {false, "cannot create the folder of " + path + ": " + ec.message()};
    }
    std::vector<uint8_t> bytes = clipboard_encode(piece);
    return file_replace_atomic(path, bytes.data(), bytes.size());
}

Status clipboard_read(const std::string& path, const std::string& what, MapData& piece) {
    FileView view;
    int error = 0;
    if (!file_view_open(path, view, &error)) {
        if (file_error_missing(error)) {
            return {false, what + " is empty"};
        }
        return {false, what + " cannot be read: " + file_error_text(error)};
    }
    Status st = clipboard_decode(view.data, view.size, piece);
    file_view_close(view);
    if (!st.ok) {
        st.message = what + " is damaged: " + st.message;
    }
    return st;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Tags
// ---------------------------------------------------------------------------------------

void clipboard_retag(MapData& piece) {
    std::set<int> used;
    for (const LineDef& l : map_data.lines) {
        used.insert(l.tag);
    }
    for (const Sector& s : map_data.sectors) {
        used.insert(s.tag);
    }
    std::vector<std::pair<int, int>> given;   // old tag, new tag
    int next = 1;
    auto renumber = [&](int16_t& tag) {
        if (tag == 0) {
            return;
        }
        for (auto [old, now] : given) {
            if (old == tag) {
                tag = static_cast<int16_t>(now);
                return;
            }
        }
        while (next <= 32767 && used.count(next) != 0) {
            ++next;
        }
        if (next > 32767) {
            return;   // every tag is taken: it keeps its own
        }
        given.emplace_back(tag, next);
        tag = static_cast<int16_t>(next++);
    };
    for (LineDef& l : piece.lines) {
        renumber(l.tag);
    }
    for (Sector& s : piece.sectors) {
        renumber(s.tag);
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] The paste
// ---------------------------------------------------------------------------------------

Status clipboard_paste(const MapData& piece, int dx, int dy, const NewLook& look,
                       int* first_new_sector, bool drag) {
    Status r;
    auto fits = [](int v) { return v >= -32768 && v <= 32767; };
    for (const Vertex& v : piece.vertexes) {
        if (!fits(v.x + dx) || !fits(v.y + dy)) {
            r.message = "Not pasted: it would lie outside the map's reach";
            return r;
        }
    }
    for (const Thing& t : piece.things) {
        if (!fits(t.x + dx) || !fits(t.y + dy)) {
            r.message = "Not pasted: it would lie outside the map's reach";
            return r;
        }
    }
    if (map_data.things.size() + piece.things.size() > static_cast<std::size_t>(map_record_limit())) {
        r.message = "Not pasted: the map would hold more than " +
                    std::to_string(map_record_limit()) + " things";
        return r;
    }
    MapData before = map_data;
    auto refuse = [&](const std::string& why) {
        map_data = std::move(before);
        r.message = "Not pasted: " + why;
        return r;
    };
    const std::size_t sides0 = map_data.sides.size();
    const std::size_t sectors0 = map_data.sectors.size();
    std::vector<uint8_t> had_sides(sectors0, 0);
    for (const SideDef& side : map_data.sides) {
        if (side.sector >= 0 && static_cast<std::size_t>(side.sector) < sectors0) {
            had_sides[static_cast<std::size_t>(side.sector)] = 1;
        }
    }

    // The area each older sector's sides enclose, for a drag's rooms standing inside.
    std::vector<double> older_area(sectors0, 0);
    const std::size_t lines0 = map_data.lines.size();
    for (std::size_t n = 0; drag && n < lines0; ++n) {
        const LineDef& l = map_data.lines[n];
        const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        int s1 = sector_of_side(map_data, l.side1);
        int s2 = sector_of_side(map_data, l.side2);
        if (s1 == s2) {
            continue;
        }
        if (s1 >= 0 && static_cast<std::size_t>(s1) < sectors0) {
            older_area[static_cast<std::size_t>(s1)] += cross;
        }
        if (s2 >= 0 && static_cast<std::size_t>(s2) < sectors0) {
            older_area[static_cast<std::size_t>(s2)] -= cross;
        }
    }
    for (double& a : older_area) {
        a = std::abs(a) / 2;
    }

    DrawingTrace trace;
    trace.lines_taken_out = drag;
    for (const std::vector<int>& path : piece_paths(piece)) {
        std::vector<DrawPoint> points;
        for (int v : path) {
            const Vertex& p = piece.vertexes[static_cast<std::size_t>(v)];
            points.push_back({p.x + dx, p.y + dy, -1});
        }
        Status drawn = drawing_apply(points, false, look, true, &trace);
        if (!drawn.ok) {
            std::string why = drawn.message;
            if (why.rfind("Not drawn: ", 0) == 0) {
                why = why.substr(11);
            }
            return refuse(why);
        }
    }

    // The piece's sectors, added after what the drawing made; each made when first used.
    Borders borders = borders_of(piece);
    std::vector<int> made(piece.sectors.size(), -1);
    auto sector_for = [&](int p) {
        auto at = static_cast<std::size_t>(p);
        if (made[at] < 0) {
            made[at] = static_cast<int>(map_data.sectors.size());
            map_data.sectors.push_back(piece.sectors[at]);
        }
        return made[at];
    };
    const std::size_t drawn_sectors = map_data.sectors.size();
    double x0 = piece.min_x + dx - 1, x1 = piece.max_x + dx + 1;
    double y0 = piece.min_y + dy - 1, y1 = piece.max_y + dy + 1;
    std::vector<uint8_t> changed(map_data.lines.size(), 0);
    std::vector<std::vector<Along>> images = piece_images(piece, dx, dy, trace);
    // The lines a side of the piece may lie beside: those in its box, those the piece's
    // lines became (rounding may move them out of it), and those bounding an area the
    // drawings closed, which may reach beyond it.
    auto drawn_sector = [&](int side) {
        int s = sector_of_side(map_data, side);
        return s >= static_cast<int>(sectors0) && s < static_cast<int>(drawn_sectors);
    };
    std::vector<int> near;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        const Vertex& p = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& q = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        if (p.x == q.x && p.y == q.y) {
            continue;
        }
        bool in_box = std::max(p.x, q.x) >= x0 && std::min(p.x, q.x) <= x1 &&
                      std::max(p.y, q.y) >= y0 && std::min(p.y, q.y) <= y1;
        if (in_box || !images[n].empty() || drawn_sector(l.side1) || drawn_sector(l.side2)) {
            near.push_back(static_cast<int>(n));
        }
    }
    StoredBorders stored = stored_borders(piece, borders, images, near);
    // A sector standing inside another one's area without a hole cut for it (its walls
    // facing only into it) is what a player stands in there: of the piece sectors around
    // the point, the smallest holds it.
    // Only the sectors whose stored box holds the point can: a grid of buckets of those
    // boxes keeps the look-up from walking every piece sector for every side.
    BoxGrid closed_boxes = box_grid_of(stored, borders.closed);
    auto piece_sector_at = [&](Pt c) {
        int in = -1;
        for (int s : box_grid_at(closed_boxes, c)) {
            auto at = static_cast<std::size_t>(s);
            if ((in < 0 || borders.area[at] < borders.area[static_cast<std::size_t>(in)]) &&
                inside(stored, s, c)) {
                in = s;
            }
        }
        return in;
    };
    // A drag's room of the map standing in a piece sector: an older sector whose every line
    // lies untouched by the drawings among those near, has sides of that sector alone, and
    // has those sides inside piece sectors larger than it. Its lines stay as they were.
    std::vector<int> room_sides(sectors0, 0);   // per older sector, -1: stands not
    if (drag) {
        for (std::size_t n = 0; n < lines0; ++n) {
            const LineDef& l = before.lines[n];
            int s1 = sector_of_side(before, l.side1);
            int s2 = sector_of_side(before, l.side2);
            for (int s : {s1, s2}) {
                if (s >= 0 && static_cast<std::size_t>(s) < sectors0) {
                    int other = s == s1 ? s2 : s1;
                    int& count = room_sides[static_cast<std::size_t>(s)];
                    count = count < 0 || (other >= 0 && other != s) ? -1 : count + 1;
                }
            }
        }
    }
    auto untouched = [&](std::size_t n) {
        const LineDef& now = map_data.lines[n];
        const LineDef& was = before.lines[n];
        auto at = [](const MapData& m, int v) {
            const Vertex& p = m.vertexes[static_cast<std::size_t>(v)];
            return std::array<int, 2>{p.x, p.y};
        };
        return n < lines0 && images[n].empty() && at(map_data, now.vertex1) == at(before, was.vertex1) &&
               at(map_data, now.vertex2) == at(before, was.vertex2);
    };
    std::vector<int> room_good(sectors0, 0);
    std::vector<uint8_t> stands(sectors0, 0);
    if (drag) {
        for (int at : near) {
            auto n = static_cast<std::size_t>(at);
            if (n >= lines0) {
                continue;
            }
            const LineDef& l = before.lines[n];
            for (bool right : {true, false}) {
                int s = sector_of_side(before, right ? l.side1 : l.side2);
                if (s < 0 || static_cast<std::size_t>(s) >= sectors0 ||
                    room_sides[static_cast<std::size_t>(s)] < 0) {
                    continue;
                }
                int in = piece_sector_at(beside(static_cast<int>(n), right));
                bool good = untouched(n) && in >= 0 &&
                            older_area[static_cast<std::size_t>(s)] <
                                borders.area[static_cast<std::size_t>(in)];
                room_good[static_cast<std::size_t>(s)] += good ? 1 : 0;
            }
        }
        for (std::size_t s = 0; s < sectors0; ++s) {
            stands[s] = room_sides[s] > 0 && room_good[s] == room_sides[s];
        }
    }
    auto standing_room = [&](std::size_t n) {
        if (n >= lines0) {
            return false;
        }
        const LineDef& l = before.lines[n];
        int s = sector_of_side(before, l.side1 >= 0 ? l.side1 : l.side2);
        return s >= 0 && static_cast<std::size_t>(s) < sectors0 &&
               stands[static_cast<std::size_t>(s)] != 0;
    };
    for (int at : near) {
        auto n = static_cast<std::size_t>(at);
        if (standing_room(n)) {
            // As it was: the drawings may have given the backs of its walls a side of the
            // area they closed around it.
            LineDef& l = map_data.lines[n];
            l = before.lines[n];
            for (int side : {l.side1, l.side2}) {
                if (side >= 0) {
                    map_data.sides[static_cast<std::size_t>(side)] =
                        before.sides[static_cast<std::size_t>(side)];
                }
            }
            continue;
        }
        for (bool right : {true, false}) {
            Pt c = beside(static_cast<int>(n), right);
            int in = piece_sector_at(c);
            int32_t& side = right ? map_data.lines[n].side1 : map_data.lines[n].side2;
            // The walls of such an inner sector have no side towards the sector around it,
            // and their copies get none either: a side there would open them into it. (A
            // smaller sector over a wall's back, a hole dragged out through its room's wall,
            // does get a side there.)
            bool inner_wall = !drag && in >= 0 && !images[n].empty();
            for (const Along& a : images[n]) {
                const LineDef& pl = piece.lines[static_cast<std::size_t>(a.piece_line)];
                int own = sector_of_side(piece, right == a.same ? pl.side2 : pl.side1);
                inner_wall = inner_wall && (right == a.same ? pl.side1 : pl.side2) < 0 &&
                             own >= 0 &&
                             borders.area[static_cast<std::size_t>(own)] <
                                 borders.area[static_cast<std::size_t>(in)];
            }
            if (inner_wall && (side < 0 || static_cast<std::size_t>(side) >= sides0)) {
                if (side >= 0) {
                    side = -1;
                    changed[n] = 1;
                }
                continue;
            }
            if (in >= 0) {
                int sector = sector_for(in);
                if (side < 0) {
                    SideDef fresh;
                    set_name(fresh.upper_texture, "-");
                    set_name(fresh.lower_texture, "-");
                    set_name(fresh.middle_texture, "-");
                    side = static_cast<int>(map_data.sides.size());
                    map_data.sides.push_back(fresh);
                }
                map_data.sides[static_cast<std::size_t>(side)].sector = sector;
                changed[n] = 1;
            } else if (side >= 0) {
                int s = map_data.sides[static_cast<std::size_t>(side)].sector;
                if (s >= static_cast<int>(sectors0) && s < static_cast<int>(drawn_sectors) &&
                    trace.split_from[static_cast<std::size_t>(s)] < 0) {
                    // An area the drawing closed that the piece leaves open (a courtyard
                    // not copied): back to the void.
                    side = -1;
                    changed[n] = 1;
                }
            }
        }
    }

    // A part of a sector of the map that the drawings split off and the piece left outside
    // it is that sector again: the part that kept the sector may be the one the piece took.
    for (SideDef& side : map_data.sides) {
        auto s = static_cast<std::size_t>(side.sector);
        if (side.sector >= 0 && s >= sectors0 && s < drawn_sectors && trace.split_from[s] >= 0) {
            side.sector = trace.split_from[s];
        }
    }

    // Sides and lines along the piece's lines take the piece's fields.
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        Along along = images[n].empty() ? Along{} : images[n][0];
        if (along.piece_line < 0) {
            if (changed[n] != 0) {
                line_settle(static_cast<int>(n), nullptr);
            }
            continue;
        }
        const LineDef& pl = piece.lines[static_cast<std::size_t>(along.piece_line)];
        for (bool right : {true, false}) {
            int ps = (right == along.same) ? pl.side1 : pl.side2;
            if (ps < 0) {
                continue;
            }
            const SideDef& from = piece.sides[static_cast<std::size_t>(ps)];
            int32_t& side = right ? map_data.lines[n].side1 : map_data.lines[n].side2;
            if (from.sector >= 0 && borders.closed[static_cast<std::size_t>(from.sector)] == 0) {
                // A sector the piece does not close: its sides go along its lines alone.
                if (side < 0) {
                    side = static_cast<int>(map_data.sides.size());
                    map_data.sides.push_back(from);
                }
                map_data.sides[static_cast<std::size_t>(side)].sector =
                    sector_for(from.sector);
            }
            if (side < 0) {
                continue;
            }
            SideDef& to = map_data.sides[static_cast<std::size_t>(side)];
            int sector = to.sector;
            to = from;
            to.sector = sector;
        }
        line_settle(static_cast<int>(n), &pl);
    }
    std::size_t older = drop_unused(sides0, sectors0, had_sides);
    if (first_new_sector != nullptr) {
        *first_new_sector = static_cast<int>(older);
    }

    for (const Thing& t : piece.things) {
        Thing moved = t;
        moved.x = static_cast<int16_t>(t.x + dx);
        moved.y = static_cast<int16_t>(t.y + dy);
        map_data.things.push_back(moved);
    }
    if (map_data.sides.size() > static_cast<std::size_t>(map_record_limit()) ||
        map_data.sectors.size() > static_cast<std::size_t>(map_record_limit())) {
        return refuse("the map would hold more than " + std::to_string(map_record_limit()) +
                      " sides or sectors");
    }
    map_bounds_recompute();
    map_data.changed = true;
    r.ok = true;
    return r;
}

std::vector<std::string> clipboard_missing_names(const MapData& piece,
                                                 const std::vector<std::string>& textures,
                                                 const std::vector<std::string>& flats) {
    auto upper = [](std::string name) {
        for (char& c : name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return name;
    };
    std::set<std::string> have_textures, have_flats;
    for (const std::string& t : textures) {
        have_textures.insert(upper(t));
    }
    for (const std::string& f : flats) {
        have_flats.insert(upper(f));
    }
    std::vector<std::string> missing;
    auto check = [&](const char (&field)[8], const std::set<std::string>& have) {
        std::string name = upper(std::string(field, strnlen(field, 8)));
        if (name.empty() || name == "-" || have.count(name) != 0) {
            return;
        }
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) {
            missing.push_back(name);
        }
    };
    for (const SideDef& s : piece.sides) {
        check(s.upper_texture, have_textures);
        check(s.middle_texture, have_textures);
        check(s.lower_texture, have_textures);
    }
    for (const Sector& s : piece.sectors) {
        check(s.floor_texture, have_flats);
        check(s.ceil_texture, have_flats);
    }
    return missing;
}
