// Drawing lines and sectors into the map.
//
// A drawing is applied in four steps, each on exact integer arithmetic (64-bit, 128-bit where
// two products meet):
//   1. every segment is added as lines: it is cut where it crosses or touches a line, the
//      lines it crosses are split there (their pieces keep copies of their sides), and where
//      it runs along a line that line is used instead of a new one;
//   2. the new lines and the lines they cut are checked: nothing of zero length, no two
//      lines on the same two vertexes, no line crossing or overlapping another. Rounding a
//      crossing to whole map units can break that between lines a unit apart; such a
//      drawing is refused;
//   3. the areas on both sides of every new line are traced around the map's lines, and
//      the sector each was part of before is read off an old line along it (or, for an area
//      of new lines alone, found by casting a ray to the nearest line with a side);
//   4. each area gets its sector: closed areas in the void a new one, areas split off a
//      sector a copy of it (the largest part, or the part outside an inner drawing, keeps
//      it), and every side around the area is set, made or retargeted to match; lines that
//      lie inside an area whose sector changed follow it (a pillar in a split-off part, the
//      walls of rooms in a courtyard drawn around them).
// Changes to existing records are logged as they are made, so a refusal found late puts
// the map back exactly as it was.
//
// [SECTION] Arithmetic
// [SECTION] The change log
// [SECTION] Vertexes and lines
// [SECTION] Adding a segment
// [SECTION] Soundness of the new lines
// [SECTION] Areas
// [SECTION] Sectors and sides
// [SECTION] Public operations
#include "edit/drawing_geometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "edit/objects.h"
#include "map/map_data.h"

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Arithmetic
// ---------------------------------------------------------------------------------------

__extension__ typedef __int128 Wide;

struct Point {
    int64_t x = 0;
    int64_t y = 0;
};

Point point_of(int vertex) {
    const Vertex& v = map_data.vertexes[vertex];
    return Point{v.x, v.y};
}

// Twice the signed area of (a, b, c): positive when c lies left of a -> b.
int64_t orient(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int64_t dot(Point a, Point b, Point c) { return (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y); }

int sign(int64_t v) { return (v > 0) - (v < 0); }

// num / den rounded to the nearest whole number, halves away from zero; den != 0.
int64_t divide_rounded(Wide num, Wide den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide twice = 2 * num;
    Wide q = twice >= 0 ? (twice + den) / (2 * den) : -((-twice + den) / (2 * den));
    return static_cast<int64_t>(q);
}

// A place along a segment, as the fraction num / den (den > 0).
struct Place {
    Wide num = 0;
    Wide den = 1;
};

bool place_before(const Place& a, const Place& b) { return a.num * b.den < b.num * a.den; }

// ---------------------------------------------------------------------------------------
// [SECTION] The change log
// ---------------------------------------------------------------------------------------

struct DrawLog {
    std::size_t lines = 0;                            // the counts before the drawing
    std::size_t sides = 0;
    std::size_t vertexes = 0;
    std::size_t sectors = 0;
    int16_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;   // the bounding box before
    bool changed = false;                             // map_data.changed before
    std::vector<std::pair<int, LineDef>> old_lines;   // existing lines as they were, in order
    std::vector<std::pair<int, SideDef>> old_sides;   // existing sides as they were
    std::vector<uint8_t> drawn;                       // per line: made by this drawing
    std::vector<int> near;                            // lines whose box meets the drawing's
    int64_t box_x0 = 0, box_y0 = 0, box_x1 = 0, box_y1 = 0;   // the drawing's box, widened
    std::size_t sides_before_areas = 0;               // sides from here on were made for areas
    bool void_sectors = true;                         // areas closed in the void become new
                                                      //   sectors (else they stay void)
    std::string refusal;                              // why the drawing is refused, "" while not
    const NewLook* look = nullptr;                    // new sides' and sectors' look: the
                                                      //   caller's, during one apply
    DrawingTrace* trace = nullptr;                    // the caller's, during one apply
    int segment = 0;                                  // the segment being added, in `trace`
};

DrawLog draw_log;

// A hash table from 64-bit keys to ints, open addressing with linear probing: the drawing's
// look-ups by place and by pair of vertexes, a probe or two for each crossing where a scan of
// the near lines would cost the whole map's lines.
struct KeyTable {
    static constexpr int EMPTY = INT32_MIN;   // a value no entry holds
    std::vector<uint64_t> keys;
    std::vector<int> values;                  // EMPTY in free slots
    std::size_t count = 0;                    // slots in use
    int shift = 64;                           // 64 - log2 of the slots: the hash's top bits

    static uint64_t key_of(int64_t a, int64_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) |
               static_cast<uint32_t>(b);
    }
    std::size_t slot(uint64_t key) const {
        const std::size_t mask = keys.size() - 1;
        std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
        while (values[i] != EMPTY && keys[i] != key) {
            i = (i + 1) & mask;
        }
        return i;
    }
    // The entry's value, EMPTY when there is none.
    int get(uint64_t key) const { return keys.empty() ? EMPTY : values[slot(key)]; }
    // The entry's value, made with `fresh` when there was none.
    int& at(uint64_t key, int fresh) {
        if (2 * (count + 1) > keys.size()) {
            grow();
        }
        std::size_t i = slot(key);
        if (values[i] == EMPTY) {
            keys[i] = key;
            values[i] = fresh;
            ++count;
        }
        return values[i];
    }
    // Room for `entries` entries before the table grows.
    void reserve(std::size_t entries) {
        if (keys.size() < 2 * entries) {
            grow(std::bit_ceil(2 * entries));
        }
    }
    void grow(std::size_t size = 0) {
        std::vector<uint64_t> old_keys = std::move(keys);
        std::vector<int> old_values = std::move(values);
        size = std::max<std::size_t>({size, 64, 2 * old_keys.size()});
        keys.assign(size, 0);
        values.assign(size, EMPTY);
        shift = 64 - std::countr_zero(size);
        for (std::size_t i = 0; i < old_keys.size(); ++i) {
            if (old_values[i] != EMPTY) {
                std::size_t j = slot(old_keys[i]);
                keys[j] = old_keys[i];
                values[j] = old_values[i];
            }
        }
    }
};

// The vertexes a drawing can join, by place: built for each drawing from its near lines and
// kept up as it makes vertexes and lines. The ends of near lines only ever grow (a split
// line's old end goes on with its new piece), so the table holds exactly what a scan would
// meet.
struct DrawIndex {
    KeyTable vertex_at;          // (x, y) -> the one vertex there among the new vertexes and
                                 //   the ends of near lines, or SEVERAL
    std::vector<uint8_t> mark;   // per vertex, scratch: cleared again after each use
};

constexpr int SEVERAL = -2;   // more than one vertex at a place: found by a scan, in order

DrawIndex draw_index;

// Enters vertex v at its place; a place that holds another already is marked SEVERAL.
void index_vertex(int v) {
    const Vertex& p = map_data.vertexes[v];
    int& held = draw_index.vertex_at.at(KeyTable::key_of(p.x, p.y), v);
    if (held != v) {
        held = SEVERAL;
    }
}

// Indexes the ends of the near lines found before the drawing, each vertex once.
void index_near_lines() {
    std::vector<uint8_t>& mark = draw_index.mark;
    mark.assign(map_data.vertexes.size(), 0);
    std::vector<int> ends;
    for (int n : draw_log.near) {
        for (int v : {map_data.lines[n].vertex1, map_data.lines[n].vertex2}) {
            if (mark[static_cast<std::size_t>(v)] == 0) {
                mark[static_cast<std::size_t>(v)] = 1;
                ends.push_back(v);
            }
        }
    }
    draw_index.vertex_at.reserve(ends.size() + 64);
    for (int v : ends) {
        index_vertex(v);
        mark[static_cast<std::size_t>(v)] = 0;
    }
}

uint64_t pair_key(int a, int b) { return KeyTable::key_of(std::min(a, b), std::max(a, b)); }

void log_start() {
    draw_log = DrawLog{};
    draw_log.lines = map_data.lines.size();
    draw_log.sides = map_data.sides.size();
    draw_log.vertexes = map_data.vertexes.size();
    draw_log.sectors = map_data.sectors.size();
    draw_log.min_x = map_data.min_x;
    draw_log.min_y = map_data.min_y;
    draw_log.max_x = map_data.max_x;
    draw_log.max_y = map_data.max_y;
    draw_log.changed = map_data.changed;
    draw_log.drawn.assign(map_data.lines.size(), 0);
    draw_index = DrawIndex{};
}

LineDef& line_for_change(int n) {
    if (static_cast<std::size_t>(n) < draw_log.lines) {
        draw_log.old_lines.emplace_back(n, map_data.lines[n]);
    }
    return map_data.lines[n];
}

SideDef& side_for_change(int n) {
    if (static_cast<std::size_t>(n) < draw_log.sides) {
        draw_log.old_sides.emplace_back(n, map_data.sides[n]);
    }
    return map_data.sides[n];
}

void log_undo() {
    for (std::size_t i = draw_log.old_sides.size(); i-- > 0;) {
        map_data.sides[draw_log.old_sides[i].first] = draw_log.old_sides[i].second;
    }
    for (std::size_t i = draw_log.old_lines.size(); i-- > 0;) {
        map_data.lines[draw_log.old_lines[i].first] = draw_log.old_lines[i].second;
    }
    map_data.lines.resize(draw_log.lines);
    map_data.sides.resize(draw_log.sides);
    map_data.vertexes.resize(draw_log.vertexes);
    map_data.sectors.resize(draw_log.sectors);
    map_data.min_x = draw_log.min_x;
    map_data.min_y = draw_log.min_y;
    map_data.max_x = draw_log.max_x;
    map_data.max_y = draw_log.max_y;
    map_data.changed = draw_log.changed;
}

void refuse(const char* message) {
    if (draw_log.refusal.empty()) {
        draw_log.refusal = message;
    }
}

bool refused() { return !draw_log.refusal.empty(); }

// True while one more record of this array stays numberable; refuses the drawing otherwise,
// naming the kind (`plural`).
template <typename Record>
bool room_for(const std::vector<Record>& array, const char* plural) {
    if (array.size() < static_cast<std::size_t>(map_record_limit())) {
        return true;
    }
    char message[100];
    std::snprintf(message, sizeof message, "Not drawn: the map would hold more than %d %s",
                  map_record_limit(), plural);
    refuse(message);
    return false;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Vertexes and lines
// ---------------------------------------------------------------------------------------

bool valid_vertex(int v) { return v >= 0 && v < map_vertex_count(); }
bool valid_side(int s) { return s >= 0 && s < map_side_count(); }

bool line_usable(const LineDef& l) {
    return valid_vertex(l.vertex1) && valid_vertex(l.vertex2) && l.vertex1 != l.vertex2;
}

// The vertex at (x, y) among those a drawing can meet: the ends of the lines near it and
// the vertexes it made itself (a vertex no line uses is not joined; a new one is made).
int vertex_find(int64_t x, int64_t y) {
    const int indexed = draw_index.vertex_at.get(KeyTable::key_of(x, y));
    if (indexed != SEVERAL) {
        return indexed == KeyTable::EMPTY ? -1 : indexed;
    }
    // Vertexes on one place (a map that never merged them): the first in the order below.
    auto at = [&](int v) { return map_data.vertexes[v].x == x && map_data.vertexes[v].y == y; };
    for (std::size_t i = draw_log.vertexes; i < map_data.vertexes.size(); ++i) {
        if (at(static_cast<int>(i))) {
            return static_cast<int>(i);
        }
    }
    for (int n : draw_log.near) {
        const LineDef& l = map_data.lines[n];
        if (at(l.vertex1)) {
            return l.vertex1;
        }
        if (at(l.vertex2)) {
            return l.vertex2;
        }
    }
    return -1;
}

// The vertex at (x, y), made when there is none; -1 when refused.
int vertex_get(int64_t x, int64_t y) {
    int v = vertex_find(x, y);
    if (v >= 0) {
        return v;
    }
    if (!room_for(map_data.vertexes, "vertexes")) {
        return -1;
    }
    Vertex made{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    map_data.vertexes.push_back(made);
    index_vertex(static_cast<int>(map_data.vertexes.size()) - 1);
    map_data.min_x = std::min(map_data.min_x, made.x);
    map_data.max_x = std::max(map_data.max_x, made.x);
    map_data.min_y = std::min(map_data.min_y, made.y);
    map_data.max_y = std::max(map_data.max_y, made.y);
    return static_cast<int>(map_data.vertexes.size()) - 1;
}

bool box_near(const LineDef& l) {
    Point p = point_of(l.vertex1);
    Point q = point_of(l.vertex2);
    return std::max(p.x, q.x) >= draw_log.box_x0 && std::min(p.x, q.x) <= draw_log.box_x1 &&
           std::max(p.y, q.y) >= draw_log.box_y0 && std::min(p.y, q.y) <= draw_log.box_y1;
}

// True when the line lies within the drawing's widened box.
bool box_within(const LineDef& l) {
    Point p = point_of(l.vertex1);
    Point q = point_of(l.vertex2);
    return std::min(p.x, q.x) >= draw_log.box_x0 && std::max(p.x, q.x) <= draw_log.box_x1 &&
           std::min(p.y, q.y) >= draw_log.box_y0 && std::max(p.y, q.y) <= draw_log.box_y1;
}

// Appends a line (a new one, or a piece of a split one) and keeps the bookkeeping.
int line_push(const LineDef& line, bool drawn) {
    map_data.lines.push_back(line);
    draw_log.drawn.push_back(drawn ? 1 : 0);
    int n = static_cast<int>(map_data.lines.size()) - 1;
    draw_log.near.push_back(n);
    index_vertex(line.vertex1);
    index_vertex(line.vertex2);
    if (draw_log.trace != nullptr) {
        draw_log.trace->parts.resize(map_data.lines.size());
    }
    return n;
}

// A copy of side `s` as a new side; -1 for none (or when refused).
int side_copy(int s) {
    if (!valid_side(s) || !room_for(map_data.sides, "sides")) {
        return -1;
    }
    SideDef copy = map_data.sides[s];
    map_data.sides.push_back(copy);
    return static_cast<int>(map_data.sides.size()) - 1;
}

// Splits line n at vertex v: n keeps its start and runs to v, a new line runs on from v to
// the old end with the same flags, special and tag and copies of n's sides, so that a later
// change to one piece's sides leaves the other alone. The new line's number, -1 if refused.
int line_split(int n, int v) {
    if (!room_for(map_data.lines, "lines")) {
        return -1;
    }
    LineDef piece = map_data.lines[n];
    piece.vertex1 = v;
    piece.side1 = side_copy(map_data.lines[n].side1);
    piece.side2 = side_copy(map_data.lines[n].side2);
    if (refused()) {
        return -1;
    }
    line_for_change(n).vertex2 = v;
    int made = line_push(piece, draw_log.drawn[n] != 0);
    if (draw_log.trace != nullptr) {
        // Both pieces run n's way: they stand for what n stood for.
        std::vector<std::vector<DrawingTrace::Part>>& parts = draw_log.trace->parts;
        parts[static_cast<std::size_t>(made)] = parts[static_cast<std::size_t>(n)];
    }
    return made;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Adding a segment
// ---------------------------------------------------------------------------------------

struct Cut {
    Place at;     // along the segment
    int vertex;   // the vertex there
};

// The pairs of `cuts` vertexes that a near line joins, in either direction: pair_key to the
// first such line in the order of the near lines. One pass over the near lines for a
// segment, not one for each stretch.
KeyTable lines_between(const std::vector<Cut>& cuts) {
    std::vector<uint8_t>& mark = draw_index.mark;
    mark.resize(map_data.vertexes.size(), 0);
    for (const Cut& cut : cuts) {
        mark[static_cast<std::size_t>(cut.vertex)] = 1;
    }
    KeyTable joined;
    for (int n : draw_log.near) {
        const LineDef& l = map_data.lines[n];
        if (mark[static_cast<std::size_t>(l.vertex1)] != 0 &&
            mark[static_cast<std::size_t>(l.vertex2)] != 0) {
            joined.at(pair_key(l.vertex1, l.vertex2), n);
        }
    }
    for (const Cut& cut : cuts) {
        mark[static_cast<std::size_t>(cut.vertex)] = 0;
    }
    return joined;
}

// True when c lies strictly between the ends of a -> b (c on the line through them).
bool strictly_inside(Point a, Point b, Point c) {
    int64_t t = dot(a, b, c);
    return t > 0 && t < dot(a, b, b);
}

// Splits the line `n` (or, after an earlier split, whichever of its pieces holds the point)
// at vertex v lying on it.
void split_where(std::vector<int>& pieces, int v) {
    Point c = point_of(v);
    for (int n : pieces) {
        const LineDef& l = map_data.lines[n];
        Point p = point_of(l.vertex1);
        Point q = point_of(l.vertex2);
        if (l.vertex1 != v && l.vertex2 != v && orient(p, q, c) == 0 && strictly_inside(p, q, c)) {
            int piece = line_split(n, v);
            if (piece >= 0) {
                pieces.push_back(piece);
            }
            return;
        }
    }
}

// True when direction c comes before direction d turning counter-clockwise from `back`
// (a direction equal to `back` comes last).
bool turns_first(Point back, Point c, Point d);

// The vertex a line leaving vertex v's place toward `dir` joins. Where a map never merged
// the vertexes on one place (two rooms' corners), that is the vertex of the old line running
// that way, else the vertex whose lines lie on both sides of `dir` there, as when the place
// is one vertex: the areas on both sides then close around it. -1 when lines of different
// vertexes lie on its two sides, since no choice closes both areas.
int vertex_toward(int v, Point dir) {
    const Vertex& at = map_data.vertexes[v];
    if (draw_index.vertex_at.get(KeyTable::key_of(at.x, at.y)) != SEVERAL) {
        return v;
    }
    int next = -1;   // the vertex of the first line counter-clockwise from `dir`
    int last = -1;   // and of the last, the first clockwise
    Point next_dir, last_dir;
    for (int n : draw_log.near) {
        const LineDef& l = map_data.lines[n];
        if (draw_log.drawn[static_cast<std::size_t>(n)] != 0 || !line_usable(l)) {
            continue;   // this drawing's own lines joined a vertex chosen here already
        }
        for (int end = 0; end < 2; ++end) {
            const int u = end == 0 ? l.vertex1 : l.vertex2;
            const Vertex& p = map_data.vertexes[u];
            if (p.x != at.x || p.y != at.y) {
                continue;
            }
            const Point w = point_of(end == 0 ? l.vertex2 : l.vertex1);
            const Point d{w.x - at.x, w.y - at.y};
            if (orient(Point{0, 0}, dir, d) == 0 && dir.x * d.x + dir.y * d.y > 0) {
                return u;   // along this line
            }
            if (next < 0 || turns_first(dir, d, next_dir)) {
                next = u;
                next_dir = d;
            }
            if (last < 0 || turns_first(dir, last_dir, d)) {
                last = u;
                last_dir = d;
            }
        }
    }
    if (next < 0) {
        return v;
    }
    return next == last ? next : -1;
}

// Adds the segment from vertex va to vertex vb as lines.
void segment_add(int va, int vb) {
    Point a = point_of(va);
    Point b = point_of(vb);
    int64_t length2 = dot(a, b, b);
    std::vector<Cut> cuts{{Place{0, 1}, va}, {Place{1, 1}, vb}};
    auto cut_at_vertex = [&](int v) {
        cuts.push_back(Cut{Place{dot(a, b, point_of(v)), length2}, v});
    };
    std::size_t existing = draw_log.near.size();
    std::vector<int> pieces;   // the line met and its pieces split off so far
    for (std::size_t k = 0; k < existing && !refused(); ++k) {
        int n = draw_log.near[k];
        const LineDef l = map_data.lines[n];
        if (!line_usable(l)) {
            continue;
        }
        Point p = point_of(l.vertex1);
        Point q = point_of(l.vertex2);
        if (std::max(p.x, q.x) < std::min(a.x, b.x) || std::min(p.x, q.x) > std::max(a.x, b.x) ||
            std::max(p.y, q.y) < std::min(a.y, b.y) || std::min(p.y, q.y) > std::max(a.y, b.y)) {
            continue;
        }
        int64_t o1 = orient(a, b, p);
        int64_t o2 = orient(a, b, q);
        int64_t o3 = orient(p, q, a);
        int64_t o4 = orient(p, q, b);
        pieces.assign(1, n);
        if (o1 == 0 && o2 == 0) {
            // Along the segment: its vertexes inside the segment cut it, the segment's ends
            // inside the line split the line; the shared stretch is then one line.
            if (l.vertex1 != va && l.vertex1 != vb && strictly_inside(a, b, p)) {
                cut_at_vertex(l.vertex1);
            }
            if (l.vertex2 != va && l.vertex2 != vb && strictly_inside(a, b, q)) {
                cut_at_vertex(l.vertex2);
            }
            split_where(pieces, va);
            split_where(pieces, vb);
            continue;
        }
        if (sign(o1) * sign(o2) < 0 && sign(o3) * sign(o4) < 0) {
            // A true crossing: the point where both meet, to the nearest map unit.
            Wide den = static_cast<Wide>(o3) - o4;
            int64_t x = a.x + divide_rounded(static_cast<Wide>(b.x - a.x) * o3, den);
            int64_t y = a.y + divide_rounded(static_cast<Wide>(b.y - a.y) * o3, den);
            int v = vertex_get(x, y);
            if (v < 0) {
                return;
            }
            Place at{o3, den};
            if (at.den < 0) {
                at.num = -at.num;
                at.den = -at.den;
            }
            if (v != va && v != vb) {
                cuts.push_back(Cut{at, v});
            }
            if (v != l.vertex1 && v != l.vertex2) {
                line_split(n, v);
            }
            continue;
        }
        // Touching: an end of one lies on the other.
        if (o1 == 0 && l.vertex1 != va && l.vertex1 != vb && strictly_inside(a, b, p)) {
            cut_at_vertex(l.vertex1);
        }
        if (o2 == 0 && l.vertex2 != va && l.vertex2 != vb && strictly_inside(a, b, q)) {
            cut_at_vertex(l.vertex2);
        }
        if (o3 == 0 && l.vertex1 != va && l.vertex2 != va && strictly_inside(p, q, a)) {
            split_where(pieces, va);
        } else if (o4 == 0 && l.vertex1 != vb && l.vertex2 != vb && strictly_inside(p, q, b)) {
            split_where(pieces, vb);
        }
    }
    if (refused()) {
        return;
    }
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](const Cut& x, const Cut& y) { return place_before(x.at, y.at); });
    // Each stretch between two places, at each end the vertex there that faces its way.
    std::vector<Cut> ends;   // per stretch: its start, then its end
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Point p = point_of(cuts[i].vertex);
        const Point q = point_of(cuts[i + 1].vertex);
        if (p.x == q.x && p.y == q.y) {
            continue;   // a repeated cut, or vertexes on one place
        }
        const int from = vertex_toward(cuts[i].vertex, Point{q.x - p.x, q.y - p.y});
        const int to = vertex_toward(cuts[i + 1].vertex, Point{p.x - q.x, p.y - q.y});
        if (from < 0 || to < 0) {
            refuse("Not drawn: it runs between the lines of vertexes that lie on one place; "
                   "merge them first");
            return;
        }
        ends.push_back(Cut{cuts[i].at, from});
        ends.push_back(Cut{cuts[i + 1].at, to});
    }
    KeyTable joined = lines_between(ends);
    for (std::size_t i = 0; i + 1 < ends.size() && !refused(); i += 2) {
        int from = ends[i].vertex;
        int to = ends[i + 1].vertex;
        int n = joined.get(pair_key(from, to));   // a stretch along an existing line uses it
        if (n == KeyTable::EMPTY) {
            if (!room_for(map_data.lines, "lines")) {
                return;
            }
            LineDef line;
            line.vertex1 = from;
            line.vertex2 = to;
            n = line_push(line, true);
            joined.at(pair_key(from, to), n);
        }
        if (draw_log.trace != nullptr) {
            draw_log.trace->parts[static_cast<std::size_t>(n)].push_back(
                DrawingTrace::Part{draw_log.segment, map_data.lines[n].vertex1 == from});
        }
    }
}

// Splits the line a point was snapped onto at the point's vertex. Rounding may leave the
// point a hair off the line; the piece it is nearest to (of the line and the pieces earlier
// points split off it) is split.
void snapped_split(int original, int v, std::unordered_map<int, std::vector<int>>& families) {
    std::vector<int>& pieces = families[original];
    if (pieces.empty()) {
        pieces.push_back(original);
    }
    Point c = point_of(v);
    int best = -1;
    Wide best_distance = 0;
    Wide best_length = 1;
    for (int n : pieces) {
        const LineDef& l = map_data.lines[n];
        if (l.vertex1 == v || l.vertex2 == v) {
            return;   // already there
        }
        Point p = point_of(l.vertex1);
        Point q = point_of(l.vertex2);
        if (!strictly_inside(p, q, c)) {
            continue;
        }
        // Squared distance to the line is orient^2 / length^2.
        Wide o = orient(p, q, c);
        Wide length2 = dot(p, q, q);
        if (best < 0 || o * o * best_length < best_distance * length2) {
            best = n;
            best_distance = o * o;
            best_length = length2;
        }
    }
    if (best >= 0) {
        int piece = line_split(best, v);
        if (piece >= 0) {
            pieces.push_back(piece);
        }
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Soundness of the new lines
// ---------------------------------------------------------------------------------------

// True when lines m and n cross, overlap, touch at a point inside either, or join the same
// two vertexes.
bool lines_clash(int m, int n) {
    const LineDef& l = map_data.lines[m];
    const LineDef& k = map_data.lines[n];
    if ((l.vertex1 == k.vertex1 && l.vertex2 == k.vertex2) ||
        (l.vertex1 == k.vertex2 && l.vertex2 == k.vertex1)) {
        return true;
    }
    Point a = point_of(l.vertex1);
    Point b = point_of(l.vertex2);
    Point p = point_of(k.vertex1);
    Point q = point_of(k.vertex2);
    if (std::max(p.x, q.x) < std::min(a.x, b.x) || std::min(p.x, q.x) > std::max(a.x, b.x) ||
        std::max(p.y, q.y) < std::min(a.y, b.y) || std::min(p.y, q.y) > std::max(a.y, b.y)) {
        return false;
    }
    int64_t o1 = orient(a, b, p);
    int64_t o2 = orient(a, b, q);
    int64_t o3 = orient(p, q, a);
    int64_t o4 = orient(p, q, b);
    if (sign(o1) * sign(o2) < 0 && sign(o3) * sign(o4) < 0) {
        return true;
    }
    return (o1 == 0 && strictly_inside(a, b, p)) || (o2 == 0 && strictly_inside(a, b, q)) ||
           (o3 == 0 && strictly_inside(p, q, a)) || (o4 == 0 && strictly_inside(p, q, b));
}

// The lines near a drawing in buckets of a square grid over their boxes, each line in every
// cell its box covers: a line then meets, box to box, only lines that share a cell with it,
// and a drawing across the whole map tests each line it made against the lines around it
// instead of every line of its box.
struct NearGrid {
    int64_t x0 = 0;                       // the south-west corner of cell 0
    int64_t y0 = 0;
    int64_t cell = 1;                     // the side of a cell, in map units
    int64_t columns = 1;
    int64_t rows = 1;
    std::vector<int> start;               // per cell, row by row, and one past the last: where
                                          //   its lines begin in `lines`
    std::vector<int> lines;               // per cell in turn: the lines whose box meets it

    // The lines whose box meets cell i, in the order of the near lines.
    std::span<const int> cell_lines(int64_t i) const {
        const std::size_t c = static_cast<std::size_t>(i);
        return {lines.data() + start[c], lines.data() + start[c + 1]};
    }

    // The cells a box covers, as column and row ranges (inclusive).
    void cover(int64_t bx0, int64_t by0, int64_t bx1, int64_t by1, int64_t& c0, int64_t& r0,
               int64_t& c1, int64_t& r1) const {
        c0 = std::clamp<int64_t>((bx0 - x0) / cell, 0, columns - 1);
        c1 = std::clamp<int64_t>((bx1 - x0) / cell, 0, columns - 1);
        r0 = std::clamp<int64_t>((by0 - y0) / cell, 0, rows - 1);
        r1 = std::clamp<int64_t>((by1 - y0) / cell, 0, rows - 1);
    }
};

// The grid of this drawing's near lines as they stand once its segments are added: built by
// the soundness test, read by the areas after it.
NearGrid near_grid;

NearGrid near_grid_build(const std::vector<int>& near) {
    NearGrid g;
    if (near.empty()) {
        g.start.assign(2, 0);
        return g;
    }
    int64_t x1 = 0;
    int64_t y1 = 0;
    bool first = true;
    for (int k : near) {
        const LineDef& l = map_data.lines[k];
        const Point p = point_of(l.vertex1);
        const Point q = point_of(l.vertex2);
        if (first) {
            g.x0 = x1 = p.x;
            g.y0 = y1 = p.y;
            first = false;
        }
        g.x0 = std::min({g.x0, p.x, q.x});
        g.y0 = std::min({g.y0, p.y, q.y});
        x1 = std::max({x1, p.x, q.x});
        y1 = std::max({y1, p.y, q.y});
    }
    // About one line a cell.
    const double area = static_cast<double>(x1 - g.x0 + 1) * static_cast<double>(y1 - g.y0 + 1);
    g.cell = std::max<int64_t>(16, static_cast<int64_t>(std::sqrt(area / static_cast<double>(near.size()))) + 1);
    g.columns = (x1 - g.x0) / g.cell + 1;
    g.rows = (y1 - g.y0) / g.cell + 1;
    // Two passes over the lines' cells, counting and then filling, keep each cell's lines in
    // the order of `near`.
    const std::size_t cells = static_cast<std::size_t>(g.columns * g.rows);
    g.start.assign(cells + 1, 0);
    auto each_cell = [&g](int k, auto&& visit) {
        const LineDef& l = map_data.lines[k];
        const Point p = point_of(l.vertex1);
        const Point q = point_of(l.vertex2);
        int64_t c0, r0, c1, r1;
        g.cover(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y),
                c0, r0, c1, r1);
        for (int64_t r = r0; r <= r1; ++r) {
            for (int64_t c = c0; c <= c1; ++c) {
                visit(static_cast<std::size_t>(r * g.columns + c));
            }
        }
    };
    for (int k : near) {
        each_cell(k, [&g](std::size_t cell) { ++g.start[cell + 1]; });
    }
    for (std::size_t cell = 0; cell < cells; ++cell) {
        g.start[cell + 1] += g.start[cell];
    }
    g.lines.resize(static_cast<std::size_t>(g.start[cells]));
    std::vector<int> fill(g.start.begin(), g.start.end() - 1);
    for (int k : near) {
        each_cell(k, [&](std::size_t cell) {
            g.lines[static_cast<std::size_t>(fill[cell]++)] = k;
        });
    }
    return g;
}

// Refuses the drawing unless every line it made or cut is sound against every line near it.
void lines_check() {
    std::vector<uint8_t> touched(map_data.lines.size(), 0);
    for (std::size_t n = draw_log.lines; n < map_data.lines.size(); ++n) {
        touched[n] = 1;
    }
    for (const auto& [n, old] : draw_log.old_lines) {
        touched[n] = 1;
    }
    // A split line's pieces meet at a crossing rounded to whole units, so they lie a hair
    // off the line it was along their whole length: where a split line reaches out of the
    // drawing's box, the lines near its far parts are near the drawing too.
    std::vector<std::array<int64_t, 4>> reaching;   // boxes of touched lines out of the box
    for (std::size_t n = 0; n < touched.size(); ++n) {
        if (touched[n] == 0 || !line_usable(map_data.lines[n]) || box_within(map_data.lines[n])) {
            continue;
        }
        Point p = point_of(map_data.lines[n].vertex1);
        Point q = point_of(map_data.lines[n].vertex2);
        reaching.push_back({std::min(p.x, q.x) - 1, std::min(p.y, q.y) - 1, std::max(p.x, q.x) + 1,
                            std::max(p.y, q.y) + 1});
    }
    if (!reaching.empty()) {
        std::vector<uint8_t> in_near(map_data.lines.size(), 0);
        for (int k : draw_log.near) {
            in_near[static_cast<std::size_t>(k)] = 1;
        }
        for (std::size_t k = 0; k < map_data.lines.size(); ++k) {
            const LineDef& l = map_data.lines[k];
            if (in_near[k] != 0 || !line_usable(l)) {
                continue;
            }
            Point p = point_of(l.vertex1);
            Point q = point_of(l.vertex2);
            for (const std::array<int64_t, 4>& box : reaching) {
                if (std::max(p.x, q.x) >= box[0] && std::min(p.x, q.x) <= box[2] &&
                    std::max(p.y, q.y) >= box[1] && std::min(p.y, q.y) <= box[3]) {
                    draw_log.near.push_back(static_cast<int>(k));
                    break;
                }
            }
        }
    }
    std::vector<int> usable_near;
    usable_near.reserve(draw_log.near.size());
    for (int k : draw_log.near) {
        if (line_usable(map_data.lines[k])) {
            usable_near.push_back(k);
        }
    }
    near_grid = near_grid_build(usable_near);
    const NearGrid& grid = near_grid;
    std::vector<int> tested(map_data.lines.size(), -1);   // the touched line k was last met for
    for (std::size_t n = 0; n < touched.size(); ++n) {
        if (touched[n] == 0) {
            continue;
        }
        const LineDef& l = map_data.lines[n];
        Point a = point_of(l.vertex1);
        Point b = point_of(l.vertex2);
        if (a.x == b.x && a.y == b.y) {
            refuse("Not drawn: a line would have no length");
            return;
        }
        // Lines whose boxes miss this one's cannot clash with it (lines_clash says so first).
        int64_t c0, r0, c1, r1;
        grid.cover(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                   c0, r0, c1, r1);
        for (int64_t r = r0; r <= r1; ++r) {
            for (int64_t c = c0; c <= c1; ++c) {
                for (int k : grid.cell_lines(r * grid.columns + c)) {
                    if (static_cast<std::size_t>(k) == n ||
                        (touched[k] != 0 && static_cast<std::size_t>(k) < n) ||
                        tested[static_cast<std::size_t>(k)] == static_cast<int>(n)) {
                        continue;
                    }
                    tested[static_cast<std::size_t>(k)] = static_cast<int>(n);
                    if (lines_clash(static_cast<int>(n), k)) {
                        refuse("Not drawn: it would meet lines too close together to join "
                               "soundly; zoom in or draw on the grid");
                        return;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Areas
// ---------------------------------------------------------------------------------------

// A half-line: line h / 2 walked from its start (h even, its first side on the right) or from
// its end (h odd, its second side on the right).
int half_from(int h) {
    const LineDef& l = map_data.lines[h / 2];
    return h % 2 == 0 ? l.vertex1 : l.vertex2;
}
int half_to(int h) {
    const LineDef& l = map_data.lines[h / 2];
    return h % 2 == 0 ? l.vertex2 : l.vertex1;
}

// The half-lines leaving each vertex, as one array with a start per vertex.
struct Fans {
    std::vector<int> start;   // per vertex, and one past the last
    std::vector<int> half;    // half-lines grouped by their start vertex
};

Fans fans_build() {
    Fans fans;
    std::size_t vertexes = map_data.vertexes.size();
    fans.start.assign(vertexes + 1, 0);
    for (const LineDef& l : map_data.lines) {
        if (line_usable(l)) {
            ++fans.start[static_cast<std::size_t>(l.vertex1) + 1];
            ++fans.start[static_cast<std::size_t>(l.vertex2) + 1];
        }
    }
    for (std::size_t v = 0; v < vertexes; ++v) {
        fans.start[v + 1] += fans.start[v];
    }
    fans.half.assign(static_cast<std::size_t>(fans.start[vertexes]), 0);
    std::vector<int> fill(fans.start.begin(), fans.start.end() - 1);
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (line_usable(l)) {
            fans.half[static_cast<std::size_t>(fill[l.vertex1]++)] = static_cast<int>(2 * n);
            fans.half[static_cast<std::size_t>(fill[l.vertex2]++)] = static_cast<int>(2 * n + 1);
        }
    }
    return fans;
}

// True when direction c comes before direction d turning counter-clockwise from `back`
// (a direction equal to `back` comes last).
bool turns_first(Point back, Point c, Point d) {
    Point o{0, 0};
    auto half_of = [&](Point v) {
        int64_t cr = orient(o, back, v);
        int64_t dt = back.x * v.x + back.y * v.y;
        if (cr > 0 || (cr == 0 && dt < 0)) {
            return 0;   // within half a turn
        }
        if (cr == 0 && dt > 0) {
            return 2;   // back where it came from
        }
        return 1;
    };
    int hc = half_of(c);
    int hd = half_of(d);
    if (hc != hd) {
        return hc < hd;
    }
    return orient(o, c, d) > 0;
}

// The half-line after h around the area on h's right: at h's end, the first line turning
// counter-clockwise from the way back.
int half_next(const Fans& fans, int h) {
    int w = half_to(h);
    Point pw = point_of(w);
    Point pu = point_of(half_from(h));
    Point back{pu.x - pw.x, pu.y - pw.y};
    int best = h ^ 1;
    Point best_dir = back;
    for (int i = fans.start[w]; i < fans.start[static_cast<std::size_t>(w) + 1]; ++i) {
        int c = fans.half[static_cast<std::size_t>(i)];
        if (c == (h ^ 1)) {
            continue;
        }
        Point pc = point_of(half_to(c));
        Point dir{pc.x - pw.x, pc.y - pw.y};
        if (turns_first(back, dir, best_dir)) {
            best = c;
            best_dir = dir;
        }
    }
    return best;
}

struct Area {
    std::vector<int> halves;   // the half-lines around it, the area on their right
    int64_t area2 = 0;         // twice the signed area they enclose: negative when they run
                               //   clockwise around a bounded area
    int old_sector = -1;       // the sector it was part of before the drawing, -1 the void
    int sector = -1;           // the sector it is part of afterwards
};

// The half-line first met by a ray from the midpoint of half-line h into the area on its
// right: of the line it hits, the half-line facing back at the ray's start. With
// `old_sided_only` only lines from before the drawing that have a side count. Rays that meet
// a line end or run along a line are tried again in another direction. -1 when the ray meets
// nothing, -2 when no direction gave a clear answer.
int half_seen_from(int h, bool old_sided_only) {
    Point from = point_of(half_from(h));
    Point to = point_of(half_to(h));
    Point origin{from.x + to.x, from.y + to.y};   // in doubled units, as the midpoint
    Point along{to.x - from.x, to.y - from.y};
    Point normal{along.y, -along.x};              // to the right
    static const int tilts[][2] = {{1, 0}, {4, 1}, {4, -1}, {2, 1}, {2, -1}, {8, 3}, {8, -3}, {1, 1}, {1, -1}};
    for (const auto& tilt : tilts) {
        Point ray{normal.x * tilt[0] + along.x * tilt[1], normal.y * tilt[0] + along.y * tilt[1]};
        bool clear = true;
        bool found = false;
        Wide best_num = 0, best_den = 1;
        int best_half = -1;
        bool best_at_end = false;
        for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
            if (static_cast<int>(n) == h / 2) {
                continue;
            }
            const LineDef& l = map_data.lines[n];
            if (!line_usable(l) ||
                (old_sided_only && (draw_log.drawn[n] != 0 || (l.side1 < 0 && l.side2 < 0)))) {
                continue;
            }
            Point p0 = point_of(l.vertex1);
            Point q0 = point_of(l.vertex2);
            Point p{2 * p0.x, 2 * p0.y};
            Point q{2 * q0.x, 2 * q0.y};
            Point pq{q.x - p.x, q.y - p.y};
            Point op{p.x - origin.x, p.y - origin.y};
            Point oq{q.x - origin.x, q.y - origin.y};
            // Most lines lie wholly to one side of the ray's line or behind its start: told in
            // 64 bits (doubled coordinates and tilted rays stay below 2^40 in these products).
            int64_t side_p = op.x * ray.y - op.y * ray.x;
            int64_t side_q = oq.x * ray.y - oq.y * ray.x;
            if ((side_p > 0 && side_q > 0) || (side_p < 0 && side_q < 0) ||
                (op.x * ray.x + op.y * ray.y <= 0 && oq.x * ray.x + oq.y * ray.y <= 0)) {
                continue;
            }
            Wide den = static_cast<Wide>(ray.x) * pq.y - static_cast<Wide>(ray.y) * pq.x;
            Wide s_num = static_cast<Wide>(op.x) * pq.y - static_cast<Wide>(op.y) * pq.x;
            Wide u_num = static_cast<Wide>(op.x) * ray.y - static_cast<Wide>(op.y) * ray.x;
            if (den == 0) {
                if (u_num == 0) {
                    // Along the ray's line: ambiguous when any of it lies ahead.
                    Wide tp = static_cast<Wide>(op.x) * ray.x + static_cast<Wide>(op.y) * ray.y;
                    Wide tq = static_cast<Wide>(oq.x) * ray.x + static_cast<Wide>(oq.y) * ray.y;
                    if (tp > 0 || tq > 0) {
                        clear = false;
                    }
                }
                continue;
            }
            if (den < 0) {
                den = -den;
                s_num = -s_num;
                u_num = -u_num;
            }
            if (s_num <= 0 || u_num < 0 || u_num > den) {
                continue;
            }
            bool at_end = u_num == 0 || u_num == den;
            if (found && s_num * best_den == best_num * den) {
                best_at_end = true;   // two lines at the same distance: a shared end
                continue;
            }
            if (!found || s_num * best_den < best_num * den) {
                found = true;
                best_num = s_num;
                best_den = den;
                best_at_end = at_end;
                // The ray's start right of the line's direction faces its first side.
                best_half = static_cast<int>(2 * n) + (orient(p, q, origin) < 0 ? 0 : 1);
            }
        }
        if (!clear || (found && best_at_end)) {
            continue;
        }
        return found ? best_half : -1;
    }
    return -2;
}

// The sector of the side a half-line stands for, -1 for none.
int half_sector(int h) {
    const LineDef& l = map_data.lines[h / 2];
    int side = h % 2 == 0 ? l.side1 : l.side2;
    if (!valid_side(side)) {
        return -1;
    }
    int sector = map_data.sides[side].sector;
    return sector >= 0 && sector < map_sector_count() ? sector : -1;
}

// The sector on the right of half-line h as the map was before the drawing: the side facing
// back of the nearest old line with a side. -1 for the void, -2 when unclear.
int sector_right_of(int h) {
    int seen = half_seen_from(h, true);
    return seen < 0 ? seen : half_sector(seen);
}

// The sector the area was part of: what an old line along it has on that side (a line
// without sides bounds nothing and is passed over); for an area of new lines alone, what a
// ray from the first of them finds. The back of a wall is the void unless another old line
// along the area has a side towards it: a room standing in a sector with no hole cut for it
// turns the backs of its walls to the sector around it. (Not in a drag's join, whose gaps
// can join an area to the void around.)
int area_old_sector(const Area& area) {
    bool backs = false;
    for (int h : area.halves) {
        const LineDef& l = map_data.lines[h / 2];
        if (draw_log.drawn[static_cast<std::size_t>(h / 2)] != 0 || (l.side1 < 0 && l.side2 < 0)) {
            continue;
        }
        int side = h % 2 == 0 ? l.side1 : l.side2;
        if (!valid_side(side)) {
            if (draw_log.trace != nullptr && draw_log.trace->lines_taken_out) {
                return -1;   // the area may run out through the gap a moved line left
            }
            backs = true;
            continue;
        }
        int sector = map_data.sides[side].sector;
        return sector >= 0 && sector < map_sector_count() ? sector : -1;
    }
    return backs ? -1 : sector_right_of(area.halves.front());
}

// Traces the area on the right of h, marking its half-lines with `id`.
Area area_trace(const Fans& fans, int h, int id, std::vector<int>& area_of) {
    Area area;
    std::size_t limit = 2 * map_data.lines.size() + 2;
    int at = h;
    do {
        area_of[static_cast<std::size_t>(at)] = id;
        area.halves.push_back(at);
        Point a = point_of(half_from(at));
        Point b = point_of(half_to(at));
        area.area2 += a.x * b.y - b.x * a.y;
        at = half_next(fans, at);
        if (area.halves.size() > limit) {
            refuse("Not drawn: the lines around it do not form areas");
            return area;
        }
    } while (at != h);
    return area;
}

// Even-odd test of point c (doubled units) against the area's outline.
bool area_holds(const Area& area, Point c) {
    bool inside = false;
    for (int h : area.halves) {
        Point a0 = point_of(half_from(h));
        Point b0 = point_of(half_to(h));
        Point a{2 * a0.x, 2 * a0.y};
        Point b{2 * b0.x, 2 * b0.y};
        if ((a.y > c.y) != (b.y > c.y)) {
            // x of the outline at c.y, compared without division.
            Wide lhs = static_cast<Wide>(c.x - a.x) * (b.y - a.y);
            Wide rhs = static_cast<Wide>(b.x - a.x) * (c.y - a.y);
            bool left = (b.y > a.y) ? lhs < rhs : lhs > rhs;
            if (left) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Sectors and sides
// ---------------------------------------------------------------------------------------

void name_set(char (&field)[8], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field));
}

bool name_is_dash(const char (&field)[8]) { return field[0] == '-' && field[1] == 0; }

int sector_new(int like) {
    if (!room_for(map_data.sectors, "sectors")) {
        return -1;
    }
    Sector made;
    if (like >= 0) {
        made = map_data.sectors[like];   // a part split off keeps every field
    } else {
        made.floor_height = draw_log.look->floorheight;
        made.ceil_height = draw_log.look->ceilheight;
        name_set(made.floor_texture, draw_log.look->floortex);
        name_set(made.ceil_texture, draw_log.look->ceiltex);
        made.light = 255;
    }
    map_data.sectors.push_back(made);
    if (draw_log.trace != nullptr) {
        DrawingTrace& trace = *draw_log.trace;
        trace.split_from.resize(map_data.sectors.size(), -1);
        // A part of a sector an earlier drawing made is a part of what that one was part of.
        bool made_earlier = like >= trace.first_sector;
        trace.split_from.back() =
            made_earlier ? trace.split_from[static_cast<std::size_t>(like)] : like;
    }
    return static_cast<int>(map_data.sectors.size()) - 1;
}

int side_new(int sector) {
    if (!room_for(map_data.sides, "sides")) {
        return -1;
    }
    SideDef side;
    name_set(side.upper_texture, "-");
    name_set(side.lower_texture, "-");
    name_set(side.middle_texture, draw_log.look->midtex);
    side.sector = sector;
    map_data.sides.push_back(side);
    return static_cast<int>(map_data.sides.size()) - 1;
}

// Gives the area's half-lines its sector: missing sides are made, sides that faced the old
// sector are moved to the new one; sides facing some other sector are left as they are.
void area_sides_set(const Area& area, std::vector<uint8_t>& line_touched) {
    if (area.sector < 0) {
        return;
    }
    for (int h : area.halves) {
        int n = h / 2;
        line_touched[static_cast<std::size_t>(n)] = 1;
        int side = h % 2 == 0 ? map_data.lines[n].side1 : map_data.lines[n].side2;
        if (valid_side(side)) {
            if (map_data.sides[side].sector == area.old_sector && area.sector != area.old_sector) {
                side_for_change(side).sector = area.sector;
            }
            continue;
        }
        int made = side_new(area.sector);
        if (made < 0) {
            return;
        }
        LineDef& l = line_for_change(n);
        (h % 2 == 0 ? l.side1 : l.side2) = made;
    }
}

// Outlines of the map's lines inside a new sector drawn in the void (rooms in a courtyard),
// each to be joined to that sector or left in the void. Two outlines whose walls see each
// other across open space lie in one region, and the outline a ray reaches the drawn
// boundary from is in the new sector; a ray from every wall links every region to what
// surrounds it, since the outermost wall of any group looks out of it.
struct Enclosed {
    std::vector<std::vector<int>> halves;   // per outline, its half-lines (area on the right)
    std::vector<int> parent;                // union-find over the outlines
    std::vector<int> tag;                   // per root: 0 unknown, 1 the new sector, 2 other
};

int enclosed_root(Enclosed& e, int i) {
    while (e.parent[static_cast<std::size_t>(i)] != i) {
        i = e.parent[static_cast<std::size_t>(i)] = e.parent[static_cast<std::size_t>(e.parent[static_cast<std::size_t>(i)])];
    }
    return i;
}

// Gives outline i the tag (1 or 2); false when it already had the other one.
bool enclosed_tag(Enclosed& e, int i, int tag) {
    int& t = e.tag[static_cast<std::size_t>(enclosed_root(e, i))];
    if (t != 0 && t != tag) {
        return false;
    }
    t = tag;
    return true;
}

// A new outline. One running clockwise closes a pocket of its own (the void inside a
// pillar): it is no part of the open space around it.
void enclosed_add(Enclosed& e, Area outline) {
    e.parent.push_back(static_cast<int>(e.parent.size()));
    e.tag.push_back(outline.area2 < 0 ? 2 : 0);
    e.halves.push_back(std::move(outline.halves));
}

bool enclosed_join(Enclosed& e, int i, int j) {
    int a = enclosed_root(e, i);
    int b = enclosed_root(e, j);
    if (a == b) {
        return true;
    }
    int ta = e.tag[static_cast<std::size_t>(a)];
    int tb = e.tag[static_cast<std::size_t>(b)];
    if (ta != 0 && tb != 0 && ta != tb) {
        return false;
    }
    e.parent[static_cast<std::size_t>(b)] = a;
    e.tag[static_cast<std::size_t>(a)] = ta != 0 ? ta : tb;
    return true;
}

// The lines that do not belong to an area but lie inside its outline. In a part split off a
// sector, their sides facing the old sector move to the new one (a pillar or an inner room
// within it). In a new sector drawn in the void, the walls facing void that lie in the new
// sector's open space get sides in it. Ids from `next_id` on mark the outlines traced here.
// Every usable line of the map in the order of the west end of its box, for the areas that
// reach past the drawing's box: the lines wholly inside such an area's box are among those
// whose west end lies between its west and east edges, found by two binary searches rather
// than a pass over the whole map for each area (a paste of many pieces makes many such
// areas). Sorting costs a few passes, so the first areas pass over the map and the index is
// built when more ask; the area pass adds no line and moves none.
struct LinesByWest {
    int asked = 0;                                // areas past the drawing's box so far
    bool built = false;
    std::vector<std::pair<int64_t, int>> lines;   // (west end, line), ascending
};

constexpr int LINES_BY_WEST_FROM = 8;   // areas that pass over the map before the index

void lines_by_west_build(LinesByWest& w) {
    w.built = true;
    std::vector<std::pair<int64_t, int>> listed;   // in number order
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (line_usable(l)) {
            int64_t west = std::min(point_of(l.vertex1).x, point_of(l.vertex2).x);
            listed.emplace_back(west, static_cast<int>(n));
            lo = std::min(lo, west);
            hi = std::max(hi, west);
        }
    }
    // Each drawing builds this over the whole map (a paste draws one per path): counted by
    // west end, each count in number order, rather than sorted when the width allows it.
    if (listed.empty() || hi - lo > 4 * static_cast<int64_t>(listed.size()) + 65536) {
        std::sort(listed.begin(), listed.end());
        w.lines = std::move(listed);
        return;
    }
    std::vector<int> start(static_cast<std::size_t>(hi - lo + 2), 0);
    for (const auto& [west, n] : listed) {
        ++start[static_cast<std::size_t>(west - lo + 1)];
    }
    for (std::size_t k = 1; k < start.size(); ++k) {
        start[k] += start[k - 1];
    }
    w.lines.resize(listed.size());
    for (const auto& entry : listed) {
        w.lines[static_cast<std::size_t>(start[static_cast<std::size_t>(entry.first - lo)]++)] =
            entry;
    }
}

void area_inner_lines(const Area& area, std::vector<int>& area_of, int id, const Fans& fans,
                      int& next_id, std::vector<uint8_t>& line_touched,
                      LinesByWest& by_west) {
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (int h : area.halves) {
        Point a = point_of(half_from(h));
        x0 = std::min(x0, a.x);
        y0 = std::min(y0, a.y);
        x1 = std::max(x1, a.x);
        y1 = std::max(y1, a.y);
    }
    // An area within the drawing's box can only hold lines near the drawing.
    bool local = x0 >= draw_log.box_x0 && x1 <= draw_log.box_x1 && y0 >= draw_log.box_y0 &&
                 y1 <= draw_log.box_y1;
    // Near lines wholly inside the area's box lie in the grid's cells over that box; taken in
    // number order (the order of the near lines) and once each.
    std::vector<int> inside;
    if (local) {
        int64_t c0, r0, c1, r1;
        near_grid.cover(x0, y0, x1, y1, c0, r0, c1, r1);
        for (int64_t r = r0; r <= r1; ++r) {
            for (int64_t c = c0; c <= c1; ++c) {
                const std::span<const int> cell = near_grid.cell_lines(r * near_grid.columns + c);
                inside.insert(inside.end(), cell.begin(), cell.end());
            }
        }
        std::sort(inside.begin(), inside.end());
        inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    } else if (by_west.built || ++by_west.asked > LINES_BY_WEST_FROM) {
        if (!by_west.built) {
            lines_by_west_build(by_west);
        }
        auto first = std::lower_bound(by_west.lines.begin(), by_west.lines.end(),
                                      std::pair<int64_t, int>{x0, INT_MIN});
        auto last = std::upper_bound(by_west.lines.begin(), by_west.lines.end(),
                                     std::pair<int64_t, int>{x1, INT_MAX});
        for (auto it = first; it != last; ++it) {
            inside.push_back(it->second);
        }
        std::sort(inside.begin(), inside.end());   // number order, as a pass over the map
    }
    // Else every line of the map, in number order.
    bool listed = local || by_west.built;
    std::size_t count = listed ? inside.size() : map_data.lines.size();
    Enclosed e;
    int base = next_id;
    for (std::size_t k = 0; k < count && !refused(); ++k) {
        std::size_t n = listed ? static_cast<std::size_t>(inside[k]) : k;
        const LineDef& l = map_data.lines[n];
        if (!line_usable(l) || area_of[2 * n] == id || area_of[2 * n + 1] == id) {
            continue;
        }
        Point p = point_of(l.vertex1);
        Point q = point_of(l.vertex2);
        if (std::min(p.x, q.x) < x0 || std::max(p.x, q.x) > x1 || std::min(p.y, q.y) < y0 ||
            std::max(p.y, q.y) > y1) {
            continue;
        }
        if (!area_holds(area, Point{p.x + q.x, p.y + q.y})) {
            continue;
        }
        if (area.old_sector >= 0) {
            for (int side : {l.side1, l.side2}) {
                if (valid_side(side) && map_data.sides[side].sector == area.old_sector) {
                    side_for_change(side).sector = area.sector;
                }
            }
            continue;
        }
        for (int h : {static_cast<int>(2 * n), static_cast<int>(2 * n + 1)}) {
            if (area_of[static_cast<std::size_t>(h)] < 0 && !valid_side(h % 2 == 0 ? l.side1 : l.side2)) {
                enclosed_add(e, area_trace(fans, h, next_id++, area_of));
            }
        }
    }
    if (area.old_sector >= 0 || e.halves.empty() || refused()) {
        return;
    }
    for (std::size_t i = 0; i < e.halves.size(); ++i) {
        if (e.tag[static_cast<std::size_t>(enclosed_root(e, static_cast<int>(i)))] == 2) {
            continue;   // settled: a pocket, or space that meets a sector
        }
        const std::vector<int> walls = e.halves[i];   // outlines may be added meanwhile
        for (int h : walls) {
            const LineDef& l = map_data.lines[h / 2];
            if (valid_side(h % 2 == 0 ? l.side1 : l.side2)) {
                // Facing a sector: this outline is that sector's business, not open space.
                if (!enclosed_tag(e, static_cast<int>(i), 2)) {
                    refuse("Not drawn: the lines it would enclose do not form clear areas");
                    return;
                }
                continue;
            }
            int seen = half_seen_from(h, false);
            if (seen == -2) {
                continue;   // unclear from here; the outline's other walls decide
            }
            int seen_id = seen >= 0 ? area_of[static_cast<std::size_t>(seen)] : -1;
            bool ok = true;
            if (seen < 0 || half_sector(seen) >= 0 || (seen_id >= 0 && seen_id < base && seen_id != id)) {
                ok = enclosed_tag(e, static_cast<int>(i), 2);   // a sector or another area
            } else if (seen_id == id) {
                ok = enclosed_tag(e, static_cast<int>(i), 1);   // the drawn boundary itself
            } else if (seen_id >= base) {
                ok = enclosed_join(e, static_cast<int>(i), seen_id - base);
            } else {
                // A wall facing void not traced yet: its outline lies in this same space.
                enclosed_add(e, area_trace(fans, seen, next_id++, area_of));
                ok = enclosed_join(e, static_cast<int>(i), static_cast<int>(e.halves.size()) - 1);
            }
            if (!ok || refused()) {
                refuse("Not drawn: the lines it would enclose do not form clear areas");
                return;
            }
        }
    }
    for (std::size_t i = 0; i < e.halves.size(); ++i) {
        int tag = e.tag[static_cast<std::size_t>(enclosed_root(e, static_cast<int>(i)))];
        if (tag == 0) {
            refuse("Not drawn: the lines it would enclose do not form clear areas");
            return;
        }
        if (tag != 1) {
            continue;
        }
        for (int h : e.halves[i]) {
            int n = h / 2;
            if (valid_side(h % 2 == 0 ? map_data.lines[n].side1 : map_data.lines[n].side2)) {
                continue;
            }
            int made = side_new(area.sector);
            if (made < 0) {
                return;
            }
            LineDef& l = line_for_change(n);
            (h % 2 == 0 ? l.side1 : l.side2) = made;
            line_touched[static_cast<std::size_t>(n)] = 1;
        }
    }
}

// A line that comes to lie between two sectors is two-sided: the flag set, nothing blocking,
// middles "-" (one that was two-sided already is left alone). A wall texture it had moves to
// the upper or lower part where that shows and is unset; the look's textures fill the rest
// that shows. A line with only a second side is turned round so that side becomes its first.
void line_finish(int n) {
    LineDef& l = line_for_change(n);
    if (l.side1 < 0 && l.side2 >= 0) {
        std::swap(l.vertex1, l.vertex2);
        std::swap(l.side1, l.side2);
        if (draw_log.trace != nullptr) {
            for (DrawingTrace::Part& part : draw_log.trace->parts[static_cast<std::size_t>(n)]) {
                part.same = !part.same;
            }
        }
    }
    bool drawn = draw_log.drawn[static_cast<std::size_t>(n)] != 0;
    auto before_areas = [](int side) {
        return side >= 0 && static_cast<std::size_t>(side) < draw_log.sides_before_areas;
    };
    if (before_areas(l.side1) && before_areas(l.side2)) {
        return;   // two-sided already: its flags and textures (a grate, say) are the user's
    }
    if (l.side1 < 0 || l.side2 < 0) {
        if (drawn && l.side1 >= 0) {
            l.flags = 1;   // a wall: blocks everything
        }
        return;
    }
    if (drawn) {
        l.flags = 4;
    } else if ((l.flags & 4) == 0) {
        l.flags = static_cast<uint16_t>((l.flags | 4) & ~1u);
    }
    int side_numbers[2] = {l.side1, l.side2};
    for (int i = 0; i < 2; ++i) {
        int own = side_numbers[i];
        int other = side_numbers[1 - i];
        int s = map_data.sides[own].sector;
        int t = map_data.sides[other].sector;
        if (s < 0 || t < 0 || s >= map_sector_count() || t >= map_sector_count()) {
            continue;
        }
        SideDef& side = side_for_change(own);
        std::string wall;
        if (!name_is_dash(side.middle_texture) && side.middle_texture[0] != 0) {
            wall.assign(side.middle_texture, strnlen(side.middle_texture, 8));
        }
        if (static_cast<std::size_t>(own) >= draw_log.sides) {
            wall.clear();   // a new side has no wall of its own yet
        }
        const Sector& mine = map_data.sectors[s];
        const Sector& theirs = map_data.sectors[t];
        if (mine.ceil_height > theirs.ceil_height && name_is_dash(side.upper_texture)) {
            name_set(side.upper_texture, wall.empty() ? draw_log.look->uptex : wall);
        }
        if (mine.floor_height < theirs.floor_height && name_is_dash(side.lower_texture)) {
            name_set(side.lower_texture, wall.empty() ? draw_log.look->lowtex : wall);
        }
        name_set(side.middle_texture, "-");
    }
}

// Steps 3 and 4: the areas along the new lines and their sectors.
void sectors_assign() {
    draw_log.sides_before_areas = map_data.sides.size();
    Fans fans = fans_build();
    std::vector<int> area_of(2 * map_data.lines.size(), -1);
    std::vector<Area> areas;
    for (std::size_t n = draw_log.lines; n < map_data.lines.size() && !refused(); ++n) {
        if (draw_log.drawn[n] == 0) {
            continue;
        }
        for (int h : {static_cast<int>(2 * n), static_cast<int>(2 * n + 1)}) {
            if (area_of[static_cast<std::size_t>(h)] >= 0) {
                continue;
            }
            int id = static_cast<int>(areas.size());
            Area area = area_trace(fans, h, id, area_of);
            area.old_sector = area_old_sector(area);
            if (area.old_sector == -2) {
                refuse("Not drawn: the sector it lies in could not be told apart from its "
                       "neighbours");
            }
            areas.push_back(std::move(area));
        }
    }
    if (refused()) {
        return;
    }
    // Which area keeps each old sector: the one outside an inner drawing if there is one,
    // else the largest part.
    std::vector<int> keeper(map_data.sectors.size(), -1);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        if (a.old_sector < 0) {
            continue;
        }
        int& k = keeper[static_cast<std::size_t>(a.old_sector)];
        bool outer = a.area2 >= 0;
        if (k < 0) {
            k = static_cast<int>(i);
            continue;
        }
        const Area& held = areas[static_cast<std::size_t>(k)];
        bool held_outer = held.area2 >= 0;
        if ((outer && !held_outer) || (outer == held_outer && !outer && a.area2 < held.area2)) {
            k = static_cast<int>(i);
        }
    }
    // Areas that meet across an old line with their old sector on both sides are one part
    // of that sector; a part that meets so an area the drawing did not reach was not closed
    // by the drawing, and keeps its sector as every such part does: a sector that spans
    // several areas stays one.
    std::vector<int> group(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        group[i] = static_cast<int>(i);
    }
    auto root = [&](int i) {
        while (group[static_cast<std::size_t>(i)] != i) {
            group[static_cast<std::size_t>(i)] =
                group[static_cast<std::size_t>(group[static_cast<std::size_t>(i)])];
            i = group[static_cast<std::size_t>(i)];
        }
        return i;
    };
    std::vector<uint8_t> reaches_out(areas.size(), 0);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        int s = areas[i].old_sector;
        if (s < 0) {
            continue;
        }
        for (int h : areas[i].halves) {
            if (draw_log.drawn[static_cast<std::size_t>(h / 2)] != 0 || half_sector(h) != s ||
                half_sector(h ^ 1) != s) {
                continue;
            }
            int other = area_of[static_cast<std::size_t>(h ^ 1)];
            if (other < 0) {
                reaches_out[i] = 1;
            } else if (areas[static_cast<std::size_t>(other)].old_sector == s) {
                group[static_cast<std::size_t>(root(other))] = root(static_cast<int>(i));
            }
        }
    }
    std::vector<uint8_t> keeps(areas.size(), 0);        // per group root
    std::vector<uint8_t> sector_out(map_data.sectors.size(), 0);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (reaches_out[i] != 0) {
            keeps[static_cast<std::size_t>(root(static_cast<int>(i)))] = 1;
            sector_out[static_cast<std::size_t>(areas[i].old_sector)] = 1;
        }
    }
    for (std::size_t s = 0; s < keeper.size(); ++s) {
        if (keeper[s] >= 0 && sector_out[s] == 0) {
            keeps[static_cast<std::size_t>(root(keeper[s]))] = 1;
        }
    }
    std::vector<int> group_sector(areas.size(), -1);   // per group root: its new sector
    for (std::size_t i = 0; i < areas.size() && !refused(); ++i) {
        Area& a = areas[i];
        bool bounded = a.area2 < 0;
        int r = root(static_cast<int>(i));
        if (a.old_sector < 0) {
            a.sector = bounded && draw_log.void_sectors ? sector_new(-1) : -1;
        } else if (keeps[static_cast<std::size_t>(r)] != 0) {
            a.sector = a.old_sector;
        } else {
            if (group_sector[static_cast<std::size_t>(r)] < 0) {
                group_sector[static_cast<std::size_t>(r)] = sector_new(a.old_sector);
            }
            a.sector = group_sector[static_cast<std::size_t>(r)];
        }
    }
    std::vector<uint8_t> line_touched(map_data.lines.size(), 0);
    LinesByWest by_west;
    int next_id = static_cast<int>(areas.size());
    for (std::size_t i = 0; i < areas.size() && !refused(); ++i) {
        const Area& a = areas[i];
        if (a.sector >= 0 && a.sector != a.old_sector) {
            area_inner_lines(a, area_of, static_cast<int>(i), fans, next_id, line_touched,
                             by_west);
        }
    }
    for (std::size_t i = 0; i < areas.size() && !refused(); ++i) {
        area_sides_set(areas[i], line_touched);
    }
    for (std::size_t n = 0; n < line_touched.size() && !refused(); ++n) {
        if (line_touched[n] != 0 || draw_log.drawn[n] != 0) {
            line_finish(static_cast<int>(n));
        }
    }
}

// Lines of the drawing left without a side lie in the void on both sides and close
// nothing: a game cannot draw them, so they are dropped, with the vertexes only they used.
// The pieces of lines they split stay as they are. The count of lines dropped.
int void_lines_drop() {
    std::size_t kept = draw_log.lines;
    int dropped = 0;
    for (std::size_t n = draw_log.lines; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (draw_log.drawn[n] != 0 && l.side1 < 0 && l.side2 < 0) {
            ++dropped;
            continue;
        }
        if (draw_log.trace != nullptr) {
            draw_log.trace->parts[kept] = std::move(draw_log.trace->parts[n]);
        }
        map_data.lines[kept++] = l;
    }
    if (dropped == 0) {
        return 0;
    }
    map_data.lines.resize(kept);
    if (draw_log.trace != nullptr) {
        draw_log.trace->parts.resize(kept);
    }
    const std::size_t base = draw_log.vertexes;
    std::vector<uint8_t> used(map_data.vertexes.size() - base, 0);
    for (const LineDef& l : map_data.lines) {
        for (int v : {l.vertex1, l.vertex2}) {
            if (v >= 0 && static_cast<std::size_t>(v) >= base) {
                used[static_cast<std::size_t>(v) - base] = 1;
            }
        }
    }
    std::vector<int> renumber(used.size(), -1);
    std::size_t next = base;
    map_data.min_x = draw_log.min_x;
    map_data.min_y = draw_log.min_y;
    map_data.max_x = draw_log.max_x;
    map_data.max_y = draw_log.max_y;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i] != 0) {
            const Vertex v = map_data.vertexes[base + i];
            renumber[i] = static_cast<int>(next);
            map_data.vertexes[next++] = v;
            map_data.min_x = std::min(map_data.min_x, v.x);
            map_data.max_x = std::max(map_data.max_x, v.x);
            map_data.min_y = std::min(map_data.min_y, v.y);
            map_data.max_y = std::max(map_data.max_y, v.y);
        }
    }
    map_data.vertexes.resize(next);
    for (LineDef& l : map_data.lines) {
        for (int32_t* v : {&l.vertex1, &l.vertex2}) {
            if (*v >= 0 && static_cast<std::size_t>(*v) >= base) {
                *v = renumber[static_cast<std::size_t>(*v) - base];
            }
        }
    }
    return dropped;
}

int last_dropped = 0;   // lines the last applied drawing dropped in the void

// True when v fits the format's signed 16-bit coordinates.
bool in_range(int v) { return v >= -32768 && v <= 32767; }

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Public operations
// ---------------------------------------------------------------------------------------

DrawPoint drawing_snap(int x, int y, int pick, int grid) {
    DrawPoint point{x, y, -1};
    // A negative reach snaps to the grid alone: no distance passes it.
    int64_t pick2 = pick < 0 ? -1 : static_cast<int64_t>(pick) * pick;
    int best = -1;
    int64_t best_d2 = 0;
    for (std::size_t i = 0; i < map_data.vertexes.size(); ++i) {
        int64_t dx = map_data.vertexes[i].x - x;
        int64_t dy = map_data.vertexes[i].y - y;
        int64_t d2 = dx * dx + dy * dy;
        if (d2 <= pick2 && (best < 0 || d2 < best_d2)) {
            best = static_cast<int>(i);
            best_d2 = d2;
        }
    }
    if (best >= 0) {
        point.x = map_data.vertexes[best].x;
        point.y = map_data.vertexes[best].y;
        return point;
    }
    // The nearest point of a line within reach, as a fraction along it.
    Point c{x, y};
    double best_distance = 0;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (!line_usable(l)) {
            continue;
        }
        Point p = point_of(l.vertex1);
        Point q = point_of(l.vertex2);
        int64_t length2 = dot(p, q, q);
        int64_t t = dot(p, q, c);
        if (length2 == 0 || t <= 0 || t >= length2) {
            continue;
        }
        double o = static_cast<double>(orient(p, q, c));
        double distance2 = o * o / static_cast<double>(length2);
        if (pick2 >= 0 && distance2 <= static_cast<double>(pick2) && (best < 0 || distance2 < best_distance)) {
            best = static_cast<int>(n);
            best_distance = distance2;
            double f = static_cast<double>(t) / static_cast<double>(length2);
            point.x = static_cast<int>(std::lround(static_cast<double>(p.x) + f * static_cast<double>(q.x - p.x)));
            point.y = static_cast<int>(std::lround(static_cast<double>(p.y) + f * static_cast<double>(q.y - p.y)));
        }
    }
    if (best >= 0) {
        point.line = best;
        return point;
    }
    if (grid > 0) {
        auto round_to = [grid](int v) {
            int64_t g = grid;
            int64_t shifted = static_cast<int64_t>(v) + g / 2;
            int64_t q = shifted >= 0 ? shifted / g : -((-shifted + g - 1) / g);
            return static_cast<int>(std::clamp<int64_t>(q * g, -32768, 32767));
        };
        point.x = round_to(x);
        point.y = round_to(y);
    }
    return point;
}

bool drawing_meets_lines(const std::vector<DrawPoint>& points, bool closed) {
    std::size_t segments = closed ? points.size() : points.size() - (points.empty() ? 0 : 1);
    for (std::size_t i = 0; i < segments; ++i) {
        Point a{points[i].x, points[i].y};
        Point b{points[(i + 1) % points.size()].x, points[(i + 1) % points.size()].y};
        for (const LineDef& l : map_data.lines) {
            if (!line_usable(l)) {
                continue;
            }
            Point p = point_of(l.vertex1);
            Point q = point_of(l.vertex2);
            if (std::max(p.x, q.x) < std::min(a.x, b.x) || std::min(p.x, q.x) > std::max(a.x, b.x) ||
                std::max(p.y, q.y) < std::min(a.y, b.y) || std::min(p.y, q.y) > std::max(a.y, b.y)) {
                continue;
            }
            int64_t o1 = orient(a, b, p);
            int64_t o2 = orient(a, b, q);
            int64_t o3 = orient(p, q, a);
            int64_t o4 = orient(p, q, b);
            // Anything but a clean miss: both ends of one strictly to one side of the other.
            if (!((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0) || (o3 > 0 && o4 > 0) ||
                  (o3 < 0 && o4 < 0))) {
                if (o1 == 0 && o2 == 0 && o3 == 0 && o4 == 0) {
                    // On one straight line: they meet only where their stretches do.
                    int64_t t1 = dot(a, b, p);
                    int64_t t2 = dot(a, b, q);
                    int64_t length2 = dot(a, b, b);
                    if (std::max(t1, t2) < 0 || std::min(t1, t2) > length2) {
                        continue;
                    }
                }
                return true;
            }
        }
    }
    return false;
}

int drawing_dropped_lines() { return last_dropped; }

Status drawing_apply(const std::vector<DrawPoint>& points, bool closed, const NewLook& look,
                     bool keep_void, DrawingTrace* trace, bool open_void_sectors) {
    last_dropped = 0;
    std::vector<DrawPoint> path;
    for (const DrawPoint& p : points) {
        if (!in_range(p.x) || !in_range(p.y)) {
            return {false, "Not drawn: a point lies outside the map's reach (-32768 to 32767)"};
        }
        if (path.empty() || path.back().x != p.x || path.back().y != p.y) {
            path.push_back(p);
        }
    }
    while (path.size() > 1 && path.back().x == path.front().x && path.back().y == path.front().y) {
        path.pop_back();
        closed = true;
    }
    if (path.size() < 2) {
        return {false, "Nothing drawn: a drawing needs two points"};
    }
    if (path.size() == 2) {
        closed = false;   // there and back is one line
    }
    log_start();
    draw_log.look = &look;
    draw_log.void_sectors = closed || open_void_sectors;
    draw_log.trace = trace;
    if (trace != nullptr) {
        trace->parts.resize(map_data.lines.size());
        trace->split_from.resize(map_data.sectors.size(), -1);
        if (trace->first_sector < 0) {
            trace->first_sector = static_cast<int>(map_data.sectors.size());
        }
    }
    draw_log.box_x0 = draw_log.box_x1 = path[0].x;
    draw_log.box_y0 = draw_log.box_y1 = path[0].y;
    for (const DrawPoint& p : path) {
        draw_log.box_x0 = std::min<int64_t>(draw_log.box_x0, p.x);
        draw_log.box_x1 = std::max<int64_t>(draw_log.box_x1, p.x);
        draw_log.box_y0 = std::min<int64_t>(draw_log.box_y0, p.y);
        draw_log.box_y1 = std::max<int64_t>(draw_log.box_y1, p.y);
    }
    // Snapped points may lie a unit off their line: widen the box to catch it.
    draw_log.box_x0 -= 2;
    draw_log.box_y0 -= 2;
    draw_log.box_x1 += 2;
    draw_log.box_y1 += 2;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        if (line_usable(map_data.lines[n]) && box_near(map_data.lines[n])) {
            draw_log.near.push_back(static_cast<int>(n));
        }
    }
    index_near_lines();

    std::vector<int> vertexes;
    std::unordered_map<int, std::vector<int>> families;   // per line snapped onto: its pieces
    for (const DrawPoint& p : path) {
        int v = vertex_get(p.x, p.y);
        if (v < 0) {
            break;
        }
        if (p.line >= 0 && static_cast<std::size_t>(p.line) < draw_log.lines &&
            line_usable(map_data.lines[p.line])) {
            snapped_split(p.line, v, families);
        }
        vertexes.push_back(v);
    }
    std::size_t segments = closed ? vertexes.size() : vertexes.size() - 1;
    for (std::size_t i = 0; i < segments && !refused(); ++i) {
        int a = vertexes[i];
        int b = vertexes[(i + 1) % vertexes.size()];
        if (trace != nullptr) {
            const Vertex& p = map_data.vertexes[a];
            const Vertex& q = map_data.vertexes[b];
            draw_log.segment = static_cast<int>(trace->segments.size());
            trace->segments.push_back(DrawingTrace::Segment{p.x, p.y, q.x, q.y});
        }
        if (a != b) {
            segment_add(a, b);
        }
    }
    if (!refused()) {
        lines_check();
    }
    if (!refused()) {
        sectors_assign();
    }
    if (refused()) {
        log_undo();
        if (trace != nullptr) {
            *trace = DrawingTrace{};   // it named lines that are gone
        }
        draw_log.trace = nullptr;
        return {false, draw_log.refusal};
    }
    if (!keep_void) {
        last_dropped = void_lines_drop();
    }
    draw_log.trace = nullptr;
    if (map_data.lines.size() != draw_log.lines || map_data.vertexes.size() != draw_log.vertexes ||
        !draw_log.old_lines.empty() || !draw_log.old_sides.empty()) {
        map_data.changed = true;
    }
    return {true, ""};
}
