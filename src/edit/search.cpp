// The geometric queries: first object in a box, all objects in a box, the ray cast that
// finds the sector around a point, and the line-against-box test.
#include "edit/search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "map/map_data.h"
#include "map/object_kind.h"

namespace {

struct Box {
    int xmin;
    int ymin;
    int xmax;
    int ymax;
};

Box box_ordered(int x0, int y0, int x1, int y1) {
    return Box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

bool box_holds(const Box& box, int x, int y) {
    return box.xmin <= x && x <= box.xmax && box.ymin <= y && y <= box.ymax;
}

// The lowest number of a record of `points` (with fields x and y) inside the box, or -1.
// Tested sixteen at a time without branches, so the compiler can do a block at once; the
// first block holding a hit is then searched in order.
template <typename Record>
int first_point_in_box(const std::vector<Record>& points, const Box& box) {
    constexpr std::size_t BLOCK = 16;
    std::size_t count = points.size();
    std::size_t i = 0;
    for (; i + BLOCK <= count; i += BLOCK) {
        unsigned hits = 0;
        for (std::size_t k = 0; k < BLOCK; ++k) {
            const Record& p = points[i + k];
            hits |= static_cast<unsigned>((box.xmin <= p.x) & (p.x <= box.xmax) &
                                          (box.ymin <= p.y) & (p.y <= box.ymax));
        }
        if (hits != 0) {
            break;
        }
    }
    for (; i < count; ++i) {
        if (box_holds(box, points[i].x, points[i].y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Adds every thing or vertex of `points` that lies in the box to `found`, in number order.
template <typename Record>
void add_points_in_box(SelectionList& found, const std::vector<Record>& points, const Box& box) {
    int count = static_cast<int>(points.size());
    for (int i = 0; i < count; ++i) {
        if (box_holds(box, points[i].x, points[i].y)) {
            selection_add(found, i);
        }
    }
}

// The vertexes of the map, with their count, for loops over the lines.
struct VertexTable {
    const Vertex* at = map_data.vertexes.data();
    unsigned count = static_cast<unsigned>(map_data.vertexes.size());

    // A line's two end points, or false when either vertex number names no vertex (a line
    // just inserted into a map without vertexes has end vertex -1 until its caller sets
    // it). A negative number becomes a large one as unsigned, so one test covers both.
    bool ends(const LineDef& line, Vertex& start, Vertex& end) const {
        unsigned v1 = static_cast<unsigned>(line.vertex1);
        unsigned v2 = static_cast<unsigned>(line.vertex2);
        if ((v1 >= count) | (v2 >= count)) {
            return false;
        }
        start = at[v1];
        end = at[v2];
        return true;
    }
};

bool line_ends(const LineDef& line, Vertex& start, Vertex& end) {
    return VertexTable{}.ends(line, start, end);
}

// The sector of side `side`, or -1 when the side is absent or names no side.
int side_sector(int side) {
    if (side < 0 || side >= map_side_count()) {
        return -1;
    }
    return map_data.sides[side].sector;
}

bool line_touches(const Vertex& a, const Vertex& b, const Box& box) {
    // Both ends beyond one edge of the box: every crossing below lies between the ends,
    // so none can fall inside. Most lines of a map end here.
    if ((a.x < box.xmin && b.x < box.xmin) || (a.x > box.xmax && b.x > box.xmax) ||
        (a.y < box.ymin && b.y < box.ymin) || (a.y > box.ymax && b.y > box.ymax)) {
        return false;
    }
    if (box_holds(box, a.x, a.y) || box_holds(box, b.x, b.y)) {
        return true;
    }
    // Crossings with the box's edges. The products can pass 32 bits when the map spans the
    // whole coordinate range, so they are formed in 64; division truncates toward zero.
    int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    for (int64_t edge_y : {static_cast<int64_t>(box.ymin), static_cast<int64_t>(box.ymax)}) {
        if ((y1 > edge_y) != (y2 > edge_y)) {
            int64_t x = x1 + (x2 - x1) * (edge_y - y1) / (y2 - y1);
            if (box.xmin <= x && x <= box.xmax) {
                return true;
            }
        }
    }
    for (int64_t edge_x : {static_cast<int64_t>(box.xmin), static_cast<int64_t>(box.xmax)}) {
        if ((x1 > edge_x) != (x2 > edge_x)) {
            int64_t y = y1 + (y2 - y1) * (edge_x - x1) / (x2 - x1);
            if (box.ymin <= y && y <= box.ymax) {
                return true;
            }
        }
    }
    return false;
}

// A line met by the ray: its crossing lies at x = num / dy, and it leans dx along x for
// every dy it rises (dy > 0: lower end to upper end).
struct RayHit {
    int64_t num;
    int64_t dx;
    int64_t dy;
};

// True when `a` lies nearer the ray's start than `b`. The ray runs a hair above cy, so of
// two lines crossing cy at the same x the one leaning less east is met first there: at a
// corner level with the point, the lines out of it are told apart as a point just above
// the corner sees them. Every product stays below 2^50: numerators below 2^33, rises below
// 2^17.
bool ray_hit_nearer(const RayHit& a, const RayHit& b) {
    int64_t at = a.num * b.dy;
    int64_t bt = b.num * a.dy;
    if (at != bt) {
        return at < bt;
    }
    return a.dx * b.dy < b.dx * a.dy;
}

// The sector around (cx, cy): cast a ray towards growing x, take the nearest crossed line
// (the lower number when lines lie over each other) and the sector of its side that faces
// the point. The point is read as lying a hair west of (cx, cy) and a far smaller hair north
// of it, so every answer is that of a point off every line: on a line it is the area just
// west of it (or north of it, for a line running east-west), and level with a vertex the
// vertex is passed above. Crossings are compared exactly: a rounded one moves a line past a
// point beside it.
int sector_at(int cx, int cy) {
    // A crossing lies between its line's end points, so with a true bounding box no
    // crossing passes its right edge; but a move does not widen the box, so the search
    // is not bounded by it and a sector dragged east of the old box is still found.
    RayHit best{};
    int best_line = -1;
    int count = map_line_count();
    const LineDef* lines = map_data.lines.data();
    VertexTable table;
    for (int i = 0; i < count; ++i) {
        Vertex a, b;
        if (!table.ends(lines[i], a, b)) {
            continue;
        }
        // One end strictly above cy, the other on or below it: the lines a ray just above
        // cy crosses. A line lying along cy is passed above.
        if ((a.y > cy) == (b.y > cy)) {
            continue;
        }
        const Vertex& low = a.y < b.y ? a : b;
        const Vertex& high = a.y < b.y ? b : a;
        RayHit hit{0, int64_t{high.x} - low.x, int64_t{high.y} - low.y};
        hit.num = int64_t{low.x} * hit.dy + (int64_t{cy} - low.y) * hit.dx;
        // At or east of the point (on the line counts), and nearer than the best so far.
        if (hit.num >= int64_t{cx} * hit.dy && (best_line < 0 || ray_hit_nearer(hit, best))) {
            best = hit;
            best_line = i;
        }
    }
    if (best_line < 0) {
        return -1;
    }
    const LineDef& line = map_data.lines[best_line];
    const Vertex& a = map_data.vertexes[line.vertex1];
    const Vertex& b = map_data.vertexes[line.vertex2];
    // A line running toward decreasing y has its first (right) side facing west, toward
    // the point; otherwise its second side does.
    int sector = side_sector(a.y > b.y ? line.side1 : line.side2);
    return sector < map_sector_count() ? sector : -1;
}

}  // namespace

bool search_line_touches_box(int line, int xmin, int ymin, int xmax, int ymax) {
    if (line < 0 || line >= map_line_count()) {
        return false;
    }
    Vertex a, b;
    if (!line_ends(map_data.lines[line], a, b)) {
        return false;
    }
    return line_touches(a, b, Box{xmin, ymin, xmax, ymax});
}

int search_first_in_box(int kind, int x0, int y0, int x1, int y1) {
    Box box = box_ordered(x0, y0, x1, y1);
    switch (kind) {
        case OBJ_THING:
            return first_point_in_box(map_data.things, box);
        case OBJ_VERTEX:
            return first_point_in_box(map_data.vertexes, box);
        case OBJ_LINE: {
            int count = map_line_count();
            const LineDef* lines = map_data.lines.data();
            VertexTable table;
            for (int i = 0; i < count; ++i) {
                Vertex a, b;
                if (table.ends(lines[i], a, b) && line_touches(a, b, box)) {
                    return i;
                }
            }
            return -1;
        }
        case OBJ_SECTOR:
            // The centre truncates toward zero, as C's division does.
            return sector_at(static_cast<int>((int64_t{box.xmin} + box.xmax) / 2),
                             static_cast<int>((int64_t{box.ymin} + box.ymax) / 2));
        default:
            return -1;
    }
}

SelectionList search_all_in_box(int kind, int x0, int y0, int x1, int y1) {
    Box box = box_ordered(x0, y0, x1, y1);
    SelectionList found;
    switch (kind) {
        case OBJ_THING:
            add_points_in_box(found, map_data.things, box);
            break;
        case OBJ_VERTEX:
            add_points_in_box(found, map_data.vertexes, box);
            break;
        case OBJ_LINE: {
            int count = map_line_count();
            for (int i = 0; i < count; ++i) {
                Vertex a, b;
                if (line_ends(map_data.lines[i], a, b) && box_holds(box, a.x, a.y) &&
                    box_holds(box, b.x, b.y)) {
                    selection_add(found, i);
                }
            }
            break;
        }
        case OBJ_SECTOR: {
            // Every sector, less those bordered by a line that leaves the box; a sector
            // that no line borders stays.
            int count = map_sector_count();
            std::vector<bool> kept(static_cast<std::size_t>(count), true);
            for (const LineDef& line : map_data.lines) {
                Vertex a, b;
                // A line whose vertexes are not set has no place, so it does not lie in
                // the box either.
                bool inside = line_ends(line, a, b) && box_holds(box, a.x, a.y) &&
                              box_holds(box, b.x, b.y);
                if (inside) {
                    continue;
                }
                for (int side : {static_cast<int>(line.side1), static_cast<int>(line.side2)}) {
                    int sector = side_sector(side);
                    if (sector >= 0 && sector < count) {
                        kept[static_cast<std::size_t>(sector)] = false;
                    }
                }
            }
            for (int i = 0; i < count; ++i) {
                if (kept[static_cast<std::size_t>(i)]) {
                    selection_add(found, i);
                }
            }
            break;
        }
        default:
            break;
    }
    return found;
}

int search_last_number(int kind) {
    switch (kind) {
        case OBJ_THING:
            return map_thing_count() - 1;
        case OBJ_LINE:
            return map_line_count() - 1;
        case OBJ_VERTEX:
            return map_vertex_count() - 1;
        case OBJ_SECTOR:
            return map_sector_count() - 1;
        default:
            return -1;
    }
}
