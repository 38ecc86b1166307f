// Sector shapes: the builders of rectangles, regular polygons and stairs.
#include "edit/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "edit/drawing_geometry.h"
#include "edit/misc.h"
#include "edit/objects.h"
#include "map/map_data.h"
#include "map/object_kind.h"

namespace {

struct Point {
    int x = 0;   // map units, before the check against the format's range
    int y = 0;
};

bool in_range(long v) { return v >= -32768 && v <= 32767; }

// Ok when every point can be stored; otherwise the refusal.
Status points_fit(const std::vector<Point>& points) {
    for (const Point& p : points) {
        if (!in_range(p.x) || !in_range(p.y)) {
            return {false, "Not done: past the map's edge"};
        }
    }
    return {true, ""};
}

void texture_set(char (&field)[8], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field));
}

int vertex_add(int x, int y) {
    int n = map_vertex_count();
    edit_insert(OBJ_VERTEX, -1, x, y, LOOK_UNUSED);
    return n;
}

// A line from `from` to `to` with one side of the defaults (middle `look.midtex`, the last
// sector), put in `sector` when that is not -1.
void line_one_sided(int from, int to, int sector, const NewLook& look) {
    int n = map_line_count();
    edit_insert(OBJ_LINE, -1, 0, 0, LOOK_UNUSED);
    int side = map_side_count();
    map_data.lines[n].side1 = side;
    edit_insert(OBJ_SIDE, -1, 0, 0, look);
    if (sector >= 0) {
        map_data.sides[side].sector = sector;
    }
    map_data.lines[n].vertex1 = from;
    map_data.lines[n].vertex2 = to;
}

// What one side of a two-sided line faces and shows beside its "-" middle; an empty name
// keeps the side's default ("-").
struct SideLook {
    int sector = -1;     // the sector it faces
    std::string upper;   // upper texture, or empty
    std::string lower;   // lower texture, or empty
};

void side_add(const SideLook& look, const NewLook& defaults) {
    int n = map_side_count();
    edit_insert(OBJ_SIDE, -1, 0, 0, defaults);
    SideDef& side = map_data.sides[n];
    side.sector = look.sector;
    texture_set(side.middle_texture, "-");
    if (!look.upper.empty()) {
        texture_set(side.upper_texture, look.upper);
    }
    if (!look.lower.empty()) {
        texture_set(side.lower_texture, look.lower);
    }
}

// A two-sided line (flags 4) from `from` to `to`; both side numbers are set on the line
// before the sides are added, first side first.
void line_two_sided(int from, int to, const SideLook& first, const SideLook& second,
                    const NewLook& look) {
    int n = map_line_count();
    edit_insert(OBJ_LINE, -1, 0, 0, LOOK_UNUSED);
    int side = map_side_count();
    LineDef& line = map_data.lines[n];
    line.flags = 4;
    line.side1 = side;
    line.side2 = side + 1;
    line.vertex1 = from;
    line.vertex2 = to;
    side_add(first, look);
    side_add(second, look);
}

// The polygon's corners: the angle for x uses the factor 6.28 and the one for y 6.2832, as
// the shapes have always been built, so the corners sit a hair off the exact circle.
std::vector<Point> polygon_points(int cx, int cy, int n, int r) {
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        double x = r * std::cos(i * 6.28 / n);
        double y = r * std::sin(i * 6.2832 / n);
        points.push_back({cx + static_cast<int>(x), cy + static_cast<int>(y)});
    }
    return points;
}

// Builds the n one-sided lines of a closed ring of vertexes first...first + n - 1: inside
// an enclosing sector e counter-clockwise so that the sides face out into e, outside
// clockwise so that they face the new sector within.
void ring_lines(int first, int n, int e, const NewLook& look) {
    for (int k = 0; k < n; ++k) {
        int a = first + k;
        int b = first + (k + 1) % n;
        if (e >= 0) {
            line_one_sided(a, b, e, look);
        } else {
            line_one_sided(b, a, -1, look);
        }
    }
}

Status too_small() { return {false, "Not done: shape too small"}; }

// True when the closed outline through `points` is simple: no side of no length, no two
// sides that meet but at the corner they share, none running back along the one before.
// A small polygon fails it, its corners rounded onto the same few whole units.
bool outline_simple(const std::vector<Point>& points) {
    auto orient = [](Point a, Point b, Point c) {
        return static_cast<int64_t>(b.x - a.x) * (c.y - a.y) -
               static_cast<int64_t>(b.y - a.y) * (c.x - a.x);
    };
    auto on = [&](Point a, Point b, Point c) {
        return orient(a, b, c) == 0 && std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) &&
               std::min(a.y, b.y) <= c.y && c.y <= std::max(a.y, b.y);
    };
    auto sgn = [](int64_t v) { return (v > 0) - (v < 0); };
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        Point a = points[i], b = points[(i + 1) % n];
        if (a.x == b.x && a.y == b.y) {
            return false;
        }
        for (std::size_t j = i + 1; j < n; ++j) {
            Point c = points[j], d = points[(j + 1) % n];
            bool next = j == i + 1;
            bool last = i == 0 && j == n - 1;
            if (next || last) {
                // Sides that share a corner may only meet there: the far end of neither lies
                // on the other.
                Point far_ab = next ? a : b;
                Point far_cd = next ? d : c;
                Point o = next ? b : a;
                if (on(o, far_ab, far_cd) || on(o, far_cd, far_ab)) {
                    return false;
                }
                continue;
            }
            int o1 = sgn(orient(a, b, c)), o2 = sgn(orient(a, b, d));
            int o3 = sgn(orient(c, d, a)), o4 = sgn(orient(c, d, b));
            if ((o1 * o2 < 0 && o3 * o4 < 0) || on(a, b, c) || on(a, b, d) || on(c, d, a) ||
                on(c, d, b)) {
                return false;
            }
        }
    }
    return true;
}

// True when a vertex of one of the map's lines lies inside the closed outline (the even-odd
// rule, exact on whole numbers). With drawing_meets_lines false, that is a line wholly
// within the shape: a room the shape would be laid over without joining it.
bool outline_holds_lines(const std::vector<DrawPoint>& outline) {
    auto inside = [&](long px, long py) {
        bool in = false;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const DrawPoint& a = outline[i];
            const DrawPoint& b = outline[(i + 1) % outline.size()];
            if ((a.y > py) == (b.y > py)) {
                continue;
            }
            // Whether the edge crosses the row py east of px.
            long dy = static_cast<long>(b.y) - a.y;
            long lhs = (px - a.x) * dy;
            long rhs = (py - a.y) * (static_cast<long>(b.x) - a.x);
            if (dy > 0 ? lhs < rhs : lhs > rhs) {
                in = !in;
            }
        }
        return in;
    };
    int vertexes = map_vertex_count();
    for (const LineDef& l : map_data.lines) {
        if (l.vertex1 >= 0 && l.vertex1 < vertexes && l.vertex2 >= 0 && l.vertex2 < vertexes &&
            inside(map_data.vertexes[l.vertex1].x, map_data.vertexes[l.vertex1].y)) {
            return true;
        }
    }
    return false;
}

// True when the closed outline touches, crosses or holds the map's lines: then the shape is
// applied as a drawing, which joins them.
bool outline_meets_lines(const std::vector<DrawPoint>& outline) {
    return drawing_meets_lines(outline, true) || outline_holds_lines(outline);
}

// A shape whose outline touches, crosses or holds the map's lines is drawn as a drawing is,
// so that it joins them (split where it crosses, sharing what it runs along, taking in what
// lies within) instead of overlapping them. True when it met lines; `built` then tells
// whether the drawing was applied, or why not.
bool shape_joins_lines(const std::vector<Point>& outline, const NewLook& look, Status& built) {
    std::vector<DrawPoint> points;
    for (const Point& p : outline) {
        points.push_back(DrawPoint{p.x, p.y, -1});
    }
    if (!outline_meets_lines(points)) {
        return false;
    }
    built = drawing_apply(points, true, look);
    return true;
}

// The sector side `side` faces, -1 for no side or a number that names no sector.
int sector_of_side(int side) {
    if (side < 0 || side >= map_side_count()) {
        return -1;
    }
    int s = map_data.sides[side].sector;
    return s >= 0 && s < map_sector_count() ? s : -1;
}

bool line_ends_valid(const LineDef& l) {
    return l.vertex1 >= 0 && l.vertex1 < map_vertex_count() && l.vertex2 >= 0 &&
           l.vertex2 < map_vertex_count();
}

// The box of one step, its edges on whole map units.
struct StepBox {
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// True when the point just beside the middle of line l, on its first side or (`second`) its
// second, lies strictly inside the box. Doubled coordinates keep the middle whole; a middle
// on an edge counts as inside when the side faces into the box.
bool side_in_box(const LineDef& l, bool second, const StepBox& box) {
    if (!line_ends_valid(l)) {
        return false;
    }
    const Vertex& a = map_data.vertexes[l.vertex1];
    const Vertex& b = map_data.vertexes[l.vertex2];
    long mx = static_cast<long>(a.x) + b.x;
    long my = static_cast<long>(a.y) + b.y;
    // The first side lies right of vertex1 -> vertex2: along (dy, -dx).
    long nx = static_cast<long>(b.y) - a.y;
    long ny = static_cast<long>(a.x) - b.x;
    if (second) {
        nx = -nx;
        ny = -ny;
    }
    auto within = [](long m, long n, long lo, long hi) {
        return (m > 2 * lo || (m == 2 * lo && n > 0)) && (m < 2 * hi || (m == 2 * hi && n < 0));
    };
    return within(mx, nx, box.x0, box.x1) && within(my, ny, box.y0, box.y1);
}

// True when line l runs along an edge of the box.
bool line_on_box(const LineDef& l, const StepBox& box) {
    if (!line_ends_valid(l)) {
        return false;
    }
    const Vertex& a = map_data.vertexes[l.vertex1];
    const Vertex& b = map_data.vertexes[l.vertex2];
    bool along_x = a.y == b.y && (a.y == box.y0 || a.y == box.y1);
    bool along_y = a.x == b.x && (a.x == box.x0 || a.x == box.x1);
    return along_x || along_y;
}

// The sectors a step drawn as a drawing is made of: those its edges face inward. A sector that
// also lies outside the box (the rest of a room the step kept the number of, or a sector
// of several parts) gives the step a sector of its own for its part inside the box, so that
// the step's heights change nothing around it. The sectors of the step; `refused` not ok
// when the record limit is reached.
std::vector<int> step_sectors(const StepBox& box, Status& refused) {
    std::vector<int> found;
    for (const LineDef& l : map_data.lines) {
        if (!line_on_box(l, box)) {
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            int s = sector_of_side(k == 0 ? l.side1 : l.side2);
            if (s >= 0 && side_in_box(l, k == 1, box) &&
                std::find(found.begin(), found.end(), s) == found.end()) {
                found.push_back(s);
            }
        }
    }
    for (int& s : found) {
        bool outside = false;
        for (const LineDef& l : map_data.lines) {
            for (int k = 0; k < 2 && !outside; ++k) {
                int side = k == 0 ? l.side1 : l.side2;
                outside = sector_of_side(side) == s && !side_in_box(l, k == 1, box);
            }
            if (outside) {
                break;
            }
        }
        if (!outside) {
            continue;
        }
        if (map_sector_count() >= map_record_limit()) {
            refused = {false, "Not done: over " + std::to_string(map_record_limit()) + " sectors"};
            return found;
        }
        int own = map_sector_count();
        map_data.sectors.push_back(map_data.sectors[s]);
        for (LineDef& l : map_data.lines) {
            for (int k = 0; k < 2; ++k) {
                int side = k == 0 ? l.side1 : l.side2;
                if (sector_of_side(side) == s && side_in_box(l, k == 1, box)) {
                    map_data.sides[side].sector = own;
                }
            }
        }
        s = own;
    }
    return found;
}

bool name_is_unset(const char (&field)[8]) {
    return field[0] == 0 || (field[0] == '-' && field[1] == 0);
}

// Gives the two-sided lines with a side in one of the listed sectors the upper and lower
// textures that show now that the steps have their heights; textures already there stay.
void step_textures_fill(const std::vector<uint8_t>& listed, const NewLook& look) {
    auto is_listed = [&](int s) {
        return s >= 0 && static_cast<std::size_t>(s) < listed.size() && listed[s] != 0;
    };
    for (const LineDef& l : map_data.lines) {
        int s1 = sector_of_side(l.side1);
        int s2 = sector_of_side(l.side2);
        if (s1 < 0 || s2 < 0 || s1 >= map_sector_count() || s2 >= map_sector_count() ||
            (!is_listed(s1) && !is_listed(s2))) {
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            SideDef& side = map_data.sides[k == 0 ? l.side1 : l.side2];
            const Sector& mine = map_data.sectors[k == 0 ? s1 : s2];
            const Sector& theirs = map_data.sectors[k == 0 ? s2 : s1];
            if (mine.ceil_height > theirs.ceil_height && name_is_unset(side.upper_texture)) {
                texture_set(side.upper_texture, look.uptex);
            }
            if (mine.floor_height < theirs.floor_height && name_is_unset(side.lower_texture)) {
                texture_set(side.lower_texture, look.lowtex);
            }
        }
    }
}

// The map as it was before a shape built of several drawings, put back whole when one of
// them is refused.
struct MapKept {
    std::vector<LineDef> lines;      // the arrays a drawing changes
    std::vector<SideDef> sides;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    int16_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;   // the bounding box
    bool changed = false;            // map_data.changed
};

MapKept map_keep() {
    return MapKept{map_data.lines, map_data.sides, map_data.vertexes, map_data.sectors,
                   map_data.min_x, map_data.min_y, map_data.max_x, map_data.max_y,
                   map_data.changed};
}

void map_put_back(MapKept& kept) {
    map_data.lines = std::move(kept.lines);
    map_data.sides = std::move(kept.sides);
    map_data.vertexes = std::move(kept.vertexes);
    map_data.sectors = std::move(kept.sectors);
    map_data.min_x = kept.min_x;
    map_data.min_y = kept.min_y;
    map_data.max_x = kept.max_x;
    map_data.max_y = kept.max_y;
    map_data.changed = kept.changed;
}

// Stairs over the map's lines: each step's outline is drawn in turn, the front step first,
// so that it joins the lines it meets and splits the sectors it lies in as a drawing does;
// then every sector within a step is made a new sector of the step's heights, as the stairs
// have always made them, and the risers and walls that now show get textures. Refused whole,
// the map as it was, when any step cannot be drawn.
Status stairs_drawn(const std::vector<StepBox>& boxes, const std::vector<Sector>& looks,
                  const NewLook& look) {
    MapKept kept = map_keep();
    for (const StepBox& b : boxes) {
        std::vector<DrawPoint> outline{{static_cast<int>(b.x0), static_cast<int>(b.y0), -1},
                                       {static_cast<int>(b.x1), static_cast<int>(b.y0), -1},
                                       {static_cast<int>(b.x1), static_cast<int>(b.y1), -1},
                                       {static_cast<int>(b.x0), static_cast<int>(b.y1), -1}};
        Status drawn = drawing_apply(outline, true, look);
        if (!drawn.ok) {
            map_put_back(kept);
            return drawn;
        }
    }
    std::vector<uint8_t> listed;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Status refused{true, ""};
        std::vector<int> sectors = step_sectors(boxes[i], refused);
        if (!refused.ok) {
            map_put_back(kept);
            return refused;
        }
        listed.resize(map_data.sectors.size(), 0);
        for (int s : sectors) {
            map_data.sectors[s] = looks[i];
            listed[s] = 1;
        }
    }
    step_textures_fill(listed, look);
    map_data.changed = true;
    return {true, ""};
}

}  // namespace

Status shape_rectangle(int cx, int cy, int width, int height, int e, const NewLook& look) {
    if (width < 1 || height < 1) {
        return too_small();
    }
    int x0 = cx - width / 2;
    int y0 = cy - height / 2;
    std::vector<Point> corners = {
        {x0, y0}, {x0 + width, y0}, {x0 + width, y0 + height}, {x0, y0 + height}};
    Status room = points_fit(corners);
    if (room.ok) {
        room = edit_room_for(4, 4, 4, e < 0 ? 1 : 0);
    }
    if (!room.ok) {
        return room;
    }
    Status built{false, ""};
    if (shape_joins_lines(corners, look, built)) {
        return built;
    }
    int v0 = map_vertex_count();
    for (const Point& p : corners) {
        vertex_add(p.x, p.y);
    }
    if (e < 0) {
        edit_insert(OBJ_SECTOR, -1, 0, 0, look);
    }
    // V0 V1 V2 V3 run counter-clockwise from the south-west corner. Inside e the lines
    // follow them, sides facing out into e; outside they run clockwise from the north-east
    // corner (V3 to V2 first), sides facing in.
    if (e >= 0) {
        ring_lines(v0, 4, e, look);
    } else {
        for (int k = 0; k < 4; ++k) {
            line_one_sided(v0 + 3 - k,
                           v0 + (6 - k) % 4, -1, look);
        }
    }
    return room;
}

void shape_polygon_vertexes(int cx, int cy, int n, int r) {
    for (const Point& p : polygon_points(cx, cy, n, r)) {
        vertex_add(p.x, p.y);
    }
}

Status shape_polygon(int cx, int cy, int n, int r, int e, const NewLook& look) {
    if (n < 3 || r < 1 || !outline_simple(polygon_points(cx, cy, n, r))) {
        return too_small();
    }
    Status room = points_fit(polygon_points(cx, cy, n, r));
    if (room.ok) {
        room = edit_room_for(n, n, n, e < 0 ? 1 : 0);
    }
    if (!room.ok) {
        return room;
    }
    Status built{false, ""};
    if (shape_joins_lines(polygon_points(cx, cy, n, r), look, built)) {
        return built;
    }
    int p0 = map_vertex_count();
    shape_polygon_vertexes(cx, cy, n, r);
    if (e < 0) {
        edit_insert(OBJ_SECTOR, -1, 0, 0, look);
    }
    ring_lines(p0, n, e, look);
    return room;
}

Status shape_stairs(int cx, int cy, int steps, int step_height, int step_width, int step_depth,
                  int floor, int ceiling, int e, const NewLook& look) {
    if (steps < 1 || step_width < 1 || step_depth < 1) {
        return too_small();
    }
    bool inside = e >= 0 && e < map_sector_count();
    if (inside) {
        floor = map_data.sectors[e].floor_height;
        ceiling = map_data.sectors[e].ceil_height;
    } else {
        e = -1;
    }
    // Floors and ceilings of the first and the last step; heights between lie between.
    long lowest_floor = inside ? floor + static_cast<long>(step_height) : floor;
    long highest_floor = floor + static_cast<long>(inside ? steps : steps - 1) * step_height;
    long highest_ceiling = inside ? ceiling : ceiling + static_cast<long>(steps - 1) * step_height;
    if (!in_range(lowest_floor) || !in_range(highest_floor) || !in_range(ceiling) ||
        !in_range(highest_ceiling)) {
        return {false, "Not done: heights out of range"};
    }
    // Step widths and depths keep far within int here: at most 2 x 32767 per coordinate
    // would be needed to pass it, and the check below refuses anything past 32767.
    long x0 = cx - static_cast<long>(std::floor(step_width / 2.0));
    long y0 = cy - static_cast<long>(step_depth) * steps;
    if (!in_range(x0) || !in_range(x0 + step_width) || !in_range(y0) || !in_range(cy)) {
        return {false, "Not done: past the map's edge"};
    }
    // A flight laid over the map's lines joins them, one step after another.
    std::vector<DrawPoint> outline{{static_cast<int>(x0), static_cast<int>(y0), -1},
                                   {static_cast<int>(x0 + step_width), static_cast<int>(y0), -1},
                                   {static_cast<int>(x0 + step_width), cy, -1},
                                   {static_cast<int>(x0), cy, -1}};
    // A line within the flight, touching no edge of it, would still cross the risers.
    if (outline_meets_lines(outline)) {
        std::vector<StepBox> boxes;
        std::vector<Sector> looks;
        for (int i = 0; i < steps; ++i) {
            long back_y = y0 + static_cast<long>(i + 1) * step_depth;
            boxes.push_back({x0, back_y - step_depth, x0 + step_width, back_y});
            // The other fields as Ins gives a new sector, as every step has had.
            Sector step;
            texture_set(step.floor_texture, look.floortex);
            texture_set(step.ceil_texture, look.ceiltex);
            step.light = 255;
            step.floor_height = static_cast<int16_t>(floor + (inside ? i + 1 : i) * step_height);
            step.ceil_height = static_cast<int16_t>(inside ? ceiling : ceiling + i * step_height);
            looks.push_back(step);
        }
        return stairs_drawn(boxes, looks, look);
    }
    long lines = 3L * steps + 1;
    long sides = inside ? 6L * steps + 2 : 4L * steps;
    Status room = edit_room_for(2L * steps + 2, lines, sides, steps);
    if (!room.ok) {
        return room;
    }
    const std::string& lowtex = look.lowtex;
    const std::string& uptex = look.uptex;
    int left = static_cast<int>(x0);
    int right = static_cast<int>(x0 + step_width);
    int front_left = vertex_add(left, static_cast<int>(y0));
    int front_right = vertex_add(right, static_cast<int>(y0));
    for (int i = 0; i < steps; ++i) {
        int back_y = static_cast<int>(y0 + static_cast<long>(i + 1) * step_depth);
        int back_left = vertex_add(left, back_y);
        int back_right = vertex_add(right, back_y);
        int s = map_sector_count();
        edit_insert(OBJ_SECTOR, -1, 0, 0, look);
        Sector& sector = map_data.sectors[s];
        sector.floor_height = static_cast<int16_t>(floor + (inside ? i + 1 : i) * step_height);
        sector.ceil_height = static_cast<int16_t>(inside ? ceiling : ceiling + i * step_height);
        bool last = i == steps - 1;
        if (inside) {
            // The outer edges have their first side in the enclosing sector, which sees the
            // step's raised floor.
            SideLook outer{e, "", lowtex};
            SideLook step{s, "", ""};
            if (i == 0) {
                line_two_sided(front_left, front_right, outer, step, look);
            }
            line_two_sided(front_right, back_right, outer, step, look);
            line_two_sided(back_left, front_left, outer, step, look);
            if (last) {
                line_two_sided(back_left, back_right, step, SideLook{e, "", look.midtex}, look);
            } else {
                line_two_sided(back_left, back_right, SideLook{s, "", lowtex},
                               SideLook{s + 1, "", ""}, look);
            }
        } else {
            if (i == 0) {
                line_one_sided(front_right, front_left, -1, look);
            }
            line_one_sided(back_right, front_right, -1, look);
            line_one_sided(front_left, back_left, -1, look);
            if (last) {
                line_one_sided(back_left, back_right, -1, look);
            } else {
                // The next step's sector is the next one added: its number is s + 1.
                line_two_sided(back_left, back_right, SideLook{s, "", lowtex},
                               SideLook{s + 1, uptex, ""}, look);
            }
        }
        front_left = back_left;
        front_right = back_right;
    }
    return room;
}
