// Misc operations: the compound edits of the Misc Operations menu, and the split of lines at
// dropped vertexes.
//
// [SECTION] Limits
// [SECTION] Free tag
// [SECTION] Rotate and scale
// [SECTION] Merge and split
#include "edit/misc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "edit/objects.h"
#include "edit/search.h"
#include "map/map_data.h"
#include "map/object_kind.h"

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Limits
// ---------------------------------------------------------------------------------------

bool valid_line(int n) { return n >= 0 && n < map_line_count(); }
bool valid_side(int n) { return n >= 0 && n < map_side_count(); }
bool valid_vertex(int n) { return n >= 0 && n < map_vertex_count(); }
bool valid_sector(int n) { return n >= 0 && n < map_sector_count(); }

bool line_has_vertexes(const LineDef& line) {
    return valid_vertex(line.vertex1) && valid_vertex(line.vertex2);
}

bool in_coordinate_range(long v) { return v >= -32768 && v <= 32767; }

// ---------------------------------------------------------------------------------------
// [SECTION] Rotate and scale
// ---------------------------------------------------------------------------------------

// The distinct vertexes of the listed lines, or of every line with a side in a listed
// sector, in number order (the order does not matter: they share one centre).
std::vector<int> collected_vertexes(int kind, const SelectionList& list) {
    std::vector<uint8_t> take(map_data.vertexes.size(), 0);
    auto take_line = [&](const LineDef& line) {
        if (valid_vertex(line.vertex1)) {
            take[line.vertex1] = 1;
        }
        if (valid_vertex(line.vertex2)) {
            take[line.vertex2] = 1;
        }
    };
    if (kind == OBJ_LINE) {
        for (int n : list.numbers) {
            if (valid_line(n)) {
                take_line(map_data.lines[n]);
            }
        }
    } else {
        std::vector<uint8_t> listed = selection_marks(list, map_sector_count());
        auto faces_listed = [&](int side) {
            return valid_side(side) && valid_sector(map_data.sides[side].sector) &&
                   listed[map_data.sides[side].sector] != 0;
        };
        for (const LineDef& line : map_data.lines) {
            if (faces_listed(line.side1) || faces_listed(line.side2)) {
                take_line(line);
            }
        }
    }
    std::vector<int> numbers;
    for (std::size_t i = 0; i < take.size(); ++i) {
        if (take[i] != 0) {
            numbers.push_back(static_cast<int>(i));
        }
    }
    return numbers;
}

// Rotates and scales the positions (things or vertexes) named by `numbers`; vertexes snap
// to multiples of 8. Nothing moves when one would leave the coordinate range.
template <typename Record>
Status positions_rotate(std::vector<Record>& records, const std::vector<int>& numbers,
                        double angle, double scale, bool snap) {
    long n = static_cast<long>(numbers.size());
    if (n == 0) {
        return {true, ""};
    }
    long sum_x = 0;
    long sum_y = 0;
    for (int i : numbers) {
        sum_x += records[i].x;
        sum_y += records[i].y;
    }
    // The rounded mean; the division truncates toward zero.
    long cx = (sum_x + n / 2) / n;
    long cy = (sum_y + n / 2) / n;
    std::vector<long> moved;
    moved.reserve(2 * numbers.size());
    for (int i : numbers) {
        int dx = static_cast<int>(records[i].x - cx);
        int dy = static_cast<int>(records[i].y - cy);
        geom_rotate_offset(dx, dy, angle, scale);
        long x = cx + dx;
        long y = cy + dy;
        if (snap) {
            x = (x + 4) & ~7L;   // the nearest multiple of 8, halves going up
            y = (y + 4) & ~7L;
        }
        // A position past the format's 16 bits would wrap to the far side of the map.
        if (!in_coordinate_range(x) || !in_coordinate_range(y)) {
            return {false, "Not done: past the map's edge"};
        }
        moved.push_back(x);
        moved.push_back(y);
    }
    std::size_t k = 0;
    for (int i : numbers) {
        int16_t x = static_cast<int16_t>(moved[k++]);
        int16_t y = static_cast<int16_t>(moved[k++]);
        if (records[i].x != x || records[i].y != y) {
            records[i].x = x;
            records[i].y = y;
            map_data.changed = true;
        }
    }
    return {true, ""};
}

// The listed numbers that name an object of the kind, from the head.
std::vector<int> listed_valid(const SelectionList& list, int count) {
    std::vector<int> numbers;
    for (int n : selection_walk(list)) {
        if (n >= 0 && n < count) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Merge and split
// ---------------------------------------------------------------------------------------

// Splits line `i` at vertex `v`: a copy of the line takes the part from v to the old end
// and copies of its sides. The caller has made room.
void line_split_at(int i, int v) {
    int added = map_line_count();
    edit_insert(OBJ_LINE, i, 0, 0, LOOK_UNUSED);
    LineDef& line = map_data.lines[i];
    LineDef& half = map_data.lines[added];
    line.vertex2 = v;
    half.vertex1 = v;
    if (valid_side(line.side1)) {
        half.side1 = map_side_count();
        edit_insert(OBJ_SIDE, line.side1, 0, 0, LOOK_UNUSED);
    }
    if (valid_side(line.side2)) {
        half.side2 = map_side_count();
        edit_insert(OBJ_SIDE, line.side2, 0, 0, LOOK_UNUSED);
    }
}

// The sides a split of the line copies.
long line_side_count(const LineDef& line) {
    return (valid_side(line.side1) ? 1 : 0) + (valid_side(line.side2) ? 1 : 0);
}

// Lines by the square cells of the map their bounding boxes cover, so that a dropped vertex
// looks at the few lines near it instead of every line of the map.
struct LineGrid {
    int x0 = 0;                                // map point of the first cell's corner
    int y0 = 0;
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<int>> cells;       // line numbers per cell, row by row
};

constexpr int GRID_CELL = 128;          // map units a side
constexpr int GRID_FROM_VERTEXES = 8;   // more dropped vertexes than this use the grid

int grid_column(const LineGrid& grid, int x) {
    return std::clamp((x - grid.x0) / GRID_CELL, 0, grid.columns - 1);
}

int grid_row(const LineGrid& grid, int y) {
    return std::clamp((y - grid.y0) / GRID_CELL, 0, grid.rows - 1);
}

// Lists line n in every cell its bounding box covers.
void grid_add(LineGrid& grid, int n) {
    const LineDef& line = map_data.lines[n];
    if (!line_has_vertexes(line)) {
        return;
    }
    const Vertex& a = map_data.vertexes[line.vertex1];
    const Vertex& b = map_data.vertexes[line.vertex2];
    int c0 = grid_column(grid, std::min(a.x, b.x));
    int c1 = grid_column(grid, std::max(a.x, b.x));
    int r0 = grid_row(grid, std::min(a.y, b.y));
    int r1 = grid_row(grid, std::max(a.y, b.y));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            grid.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) +
                       static_cast<std::size_t>(c)]
                .push_back(n);
        }
    }
}

// A grid over every vertex (the positions as they stand: the bounding box is not kept up
// to date by moves) holding every line.
void grid_build(LineGrid& grid) {
    int min_x = 32767, min_y = 32767, max_x = -32768, max_y = -32768;
    for (const Vertex& v : map_data.vertexes) {
        min_x = std::min<int>(min_x, v.x);
        min_y = std::min<int>(min_y, v.y);
        max_x = std::max<int>(max_x, v.x);
        max_y = std::max<int>(max_y, v.y);
    }
    grid.x0 = min_x;
    grid.y0 = min_y;
    grid.columns = (max_x - min_x) / GRID_CELL + 1;
    grid.rows = (max_y - min_y) / GRID_CELL + 1;
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows),
                      {});
    for (int n = 0; n < map_line_count(); ++n) {
        grid_add(grid, n);
    }
}

// The lines below `count` listed in the cells the box covers, in number order, each once.
void grid_candidates(const LineGrid& grid, int xmin, int ymin, int xmax, int ymax, int count,
                     std::vector<int>& out) {
    out.clear();
    for (int r = grid_row(grid, ymin); r <= grid_row(grid, ymax); ++r) {
        for (int c = grid_column(grid, xmin); c <= grid_column(grid, xmax); ++c) {
            for (int n : grid.cells[static_cast<std::size_t>(r) *
                                        static_cast<std::size_t>(grid.columns) +
                                    static_cast<std::size_t>(c)]) {
                if (n < count) {
                    out.push_back(n);
                }
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Limits shared with the sector shapes
// ---------------------------------------------------------------------------------------

Status edit_room_for(long vertexes, long lines, long sides, long sectors) {
    struct Need {
        long count;
        long adding;
        const char* name;
    };
    const Need needs[] = {{map_vertex_count(), vertexes, "vertexes"},
                          {map_line_count(), lines, "lines"},
                          {map_side_count(), sides, "sides"},
                          {map_sector_count(), sectors, "sectors"}};
    for (const Need& need : needs) {
        if (need.count + need.adding > map_record_limit()) {
            char message[64];
            std::snprintf(message, sizeof message, "Not done: over %d %s", map_record_limit(),
                          need.name);
            return {false, message};
        }
    }
    return {true, ""};
}

// ---------------------------------------------------------------------------------------
// [SECTION] Free tag
// ---------------------------------------------------------------------------------------

int edit_free_tag() {
    // One mark per positive tag the format can hold; a mark per use instead of a scan of
    // the whole map for every candidate.
    std::vector<uint8_t> used(32769, 0);
    for (const LineDef& line : map_data.lines) {
        if (line.tag > 0) {
            used[static_cast<std::size_t>(line.tag)] = 1;
        }
    }
    for (const Sector& sector : map_data.sectors) {
        if (sector.tag > 0) {
            used[static_cast<std::size_t>(sector.tag)] = 1;
        }
    }
    int t = 1;
    while (used[static_cast<std::size_t>(t)] != 0) {
        ++t;
    }
    return t;
}

// ---------------------------------------------------------------------------------------
// Rotate and scale
// ---------------------------------------------------------------------------------------

void geom_rotate_offset(int& dx, int& dy, double angle, double scale) {
    double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + angle;
    // Held far beyond any map distance, so that a wild scale cannot overflow the result.
    auto rounded = [](double v) {
        return static_cast<int>(std::clamp(std::floor(v + 0.5), -1e9, 1e9));
    };
    dx = rounded(r * scale * std::cos(theta));
    dy = rounded(r * scale * std::sin(theta));
}

Status edit_rotate_scale(int kind, const SelectionList& list, double angle, double scale) {
    switch (kind) {
        case OBJ_THING:
            return positions_rotate(map_data.things, listed_valid(list, map_thing_count()),
                                    angle, scale, false);
        case OBJ_VERTEX:
            return positions_rotate(map_data.vertexes,
                                    listed_valid(list, map_vertex_count()), angle, scale,
                                    true);
        case OBJ_LINE:
        case OBJ_SECTOR:
            return positions_rotate(map_data.vertexes, collected_vertexes(kind, list), angle,
                                    scale, true);
        default:
            return {true, ""};
    }
}

// ---------------------------------------------------------------------------------------
// Merge and split
// ---------------------------------------------------------------------------------------

void edit_merge_vertexes(SelectionList& list) {
    std::erase_if(list.numbers, [](int n) { return !valid_vertex(n); });
    if (selection_empty(list)) {
        return;
    }
    int keeper = list.numbers.back();
    list.numbers.pop_back();
    std::vector<uint8_t> merged = selection_marks(list, map_vertex_count());
    auto is_merged = [&](int v) { return valid_vertex(v) && merged[v] != 0; };
    for (LineDef& line : map_data.lines) {
        bool start = is_merged(line.vertex1);
        bool end = is_merged(line.vertex2);
        // A line from a merged vertex to the keeper itself would shrink to no length: it is
        // left on the merged vertex and goes with it.
        if (start && !end && line.vertex2 != keeper) {
            line.vertex1 = keeper;
            map_data.changed = true;
        } else if (end && !start && line.vertex1 != keeper) {
            line.vertex2 = keeper;
            map_data.changed = true;
        }
    }
    edit_delete(OBJ_VERTEX, list);
}

Status edit_split_lines(const SelectionList& list) {
    std::vector<int> lines;
    long sides = 0;
    for (int n : selection_walk(list)) {
        if (!valid_line(n) || !line_has_vertexes(map_data.lines[n])) {
            continue;
        }
        const Vertex& a = map_data.vertexes[map_data.lines[n].vertex1];
        const Vertex& b = map_data.vertexes[map_data.lines[n].vertex2];
        int x = (a.x + b.x) / 2;
        int y = (a.y + b.y) / 2;
        // A middle on an end would leave a half of no length: such a line stays whole.
        if ((x == a.x && y == a.y) || (x == b.x && y == b.y)) {
            continue;
        }
        lines.push_back(n);
        sides += line_side_count(map_data.lines[n]);
    }
    long count = static_cast<long>(lines.size());
    Status room = edit_room_for(count, count, sides, 0);
    if (!room.ok) {
        return room;
    }
    for (int n : lines) {
        const LineDef& line = map_data.lines[n];
        const Vertex& a = map_data.vertexes[line.vertex1];
        const Vertex& b = map_data.vertexes[line.vertex2];
        // The sums are exact; the divisions truncate toward zero.
        int x = (a.x + b.x) / 2;
        int y = (a.y + b.y) / 2;
        int middle = map_vertex_count();
        edit_insert(OBJ_VERTEX, -1, x, y, LOOK_UNUSED);
        line_split_at(n, middle);
    }
    return room;
}

void edit_merge_sectors(SelectionList& list) {
    std::erase_if(list.numbers, [](int n) { return !valid_sector(n); });
    if (selection_empty(list)) {
        return;
    }
    int keeper = list.numbers.back();
    list.numbers.pop_back();
    std::vector<uint8_t> merged = selection_marks(list, map_sector_count());
    for (SideDef& side : map_data.sides) {
        if (valid_sector(side.sector) && merged[side.sector] != 0) {
            side.sector = keeper;
            map_data.changed = true;
        }
    }
    int below = 0;
    for (int n : list.numbers) {
        below += n < keeper ? 1 : 0;
    }
    edit_delete(OBJ_SECTOR, list);
    selection_add(list, keeper - below);
}

void edit_flip_lines(const SelectionList& list, bool swap_vertexes) {
    for (int n : list.numbers) {
        if (!valid_line(n)) {
            continue;
        }
        LineDef& line = map_data.lines[n];
        if (swap_vertexes) {
            std::swap(line.vertex1, line.vertex2);
        }
        std::swap(line.side1, line.side2);
        map_data.changed = true;
    }
}

Status edit_split_lines_at_vertexes(const SelectionList& list) {
    // How many records the splits add shows only as they are made (a split line is looked
    // at again for the next vertex), so the lines and sides are kept until all are done.
    std::vector<LineDef> lines_before;
    std::size_t sides_before = map_data.sides.size();
    bool changed_before = map_data.changed;
    bool kept = false;
    // A few dropped vertexes look at every line; many use a grid of the lines, which costs
    // a few passes over the map to build.
    bool gridded = selection_count(list) > GRID_FROM_VERTEXES;
    LineGrid grid;
    std::vector<int> candidates;
    for (int v : selection_walk(list)) {
        if (!valid_vertex(v)) {
            continue;
        }
        if (gridded && grid.cells.empty()) {
            grid_build(grid);
        }
        const Vertex at = map_data.vertexes[v];
        // Lines added while handling this vertex are not looked at for it.
        int count = map_line_count();
        if (gridded) {
            grid_candidates(grid, at.x - 3, at.y - 3, at.x + 3, at.y + 3, count, candidates);
        } else {
            candidates.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                candidates[static_cast<std::size_t>(i)] = i;
            }
        }
        for (int i : candidates) {
            const LineDef& line = map_data.lines[i];
            if (line.vertex1 == v || line.vertex2 == v || !line_has_vertexes(line) ||
                !search_line_touches_box(i, at.x - 3, at.y - 3, at.x + 3, at.y + 3)) {
                continue;
            }
            const Vertex& a = map_data.vertexes[line.vertex1];
            const Vertex& b = map_data.vertexes[line.vertex2];
            if ((a.x == at.x && a.y == at.y) || (b.x == at.x && b.y == at.y)) {
                continue;   // one half would have no length
            }
            if (!kept) {
                lines_before = map_data.lines;
                kept = true;
            }
            Status room = edit_room_for(0, 1, line_side_count(line), 0);
            if (!room.ok) {
                map_data.lines = std::move(lines_before);
                map_data.sides.resize(sides_before);
                map_data.changed = changed_before;
                return room;
            }
            line_split_at(i, v);
            // Both halves lie where the grid may not have them yet (the dropped vertex can
            // lie beside the old line); a line listed twice is looked at once.
            if (gridded) {
                grid_add(grid, i);
                grid_add(grid, map_line_count() - 1);
            }
        }
    }
    return {true, ""};
}
