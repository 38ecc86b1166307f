// The drop's join: take the moved lines out, paste them back where they lie.
#include "edit/drag_join.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "edit/clipboard.h"
#include "map/map_data.h"
#include "map/object_kind.h"

namespace {

// The moved lines with their sides and vertexes out of the map. Sectors keep their numbers;
// vertexes are dropped only when the moved lines alone used them.
void lines_take_out(const std::vector<uint8_t>& out) {
    std::vector<uint8_t> side_used(map_data.sides.size(), 0);
    std::vector<uint8_t> side_moved(map_data.sides.size(), 0);
    std::vector<uint8_t> vertex_used(map_data.vertexes.size(), 0);
    std::vector<uint8_t> vertex_moved(map_data.vertexes.size(), 0);
    std::vector<LineDef> kept;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (out[n] != 0) {
            vertex_moved[static_cast<std::size_t>(l.vertex1)] = 1;
            vertex_moved[static_cast<std::size_t>(l.vertex2)] = 1;
            for (int s : {l.side1, l.side2}) {
                if (s >= 0 && static_cast<std::size_t>(s) < side_moved.size()) {
                    side_moved[static_cast<std::size_t>(s)] = 1;
                }
            }
            continue;
        }
        kept.push_back(l);
        vertex_used[static_cast<std::size_t>(l.vertex1)] = 1;
        vertex_used[static_cast<std::size_t>(l.vertex2)] = 1;
        for (int s : {l.side1, l.side2}) {
            if (s >= 0 && static_cast<std::size_t>(s) < side_used.size()) {
                side_used[static_cast<std::size_t>(s)] = 1;
            }
        }
    }
    std::vector<int> side_to(map_data.sides.size(), -1);
    std::vector<SideDef> sides;
    for (std::size_t s = 0; s < map_data.sides.size(); ++s) {
        // Sides that were already used by no line are the user's and stay.
        if (side_used[s] != 0 || side_moved[s] == 0) {
            side_to[s] = static_cast<int>(sides.size());
            sides.push_back(map_data.sides[s]);
        }
    }
    std::vector<int> vertex_to(map_data.vertexes.size(), -1);
    std::vector<Vertex> vertexes;
    for (std::size_t v = 0; v < map_data.vertexes.size(); ++v) {
        if (vertex_used[v] != 0 || vertex_moved[v] == 0) {
            vertex_to[v] = static_cast<int>(vertexes.size());
            vertexes.push_back(map_data.vertexes[v]);
        }
    }
    for (LineDef& l : kept) {
        l.vertex1 = vertex_to[static_cast<std::size_t>(l.vertex1)];
        l.vertex2 = vertex_to[static_cast<std::size_t>(l.vertex2)];
        for (int32_t* s : {&l.side1, &l.side2}) {
            if (*s >= 0 && static_cast<std::size_t>(*s) < side_to.size()) {
                *s = side_to[static_cast<std::size_t>(*s)];
            }
        }
    }
    map_data.lines = std::move(kept);
    map_data.sides = std::move(sides);
    map_data.vertexes = std::move(vertexes);
}

// For each of the piece's sectors, true when its lines with it on one side only close:
// walked with the sector on their right, they enter every vertex as often as they leave it.
// The entries and exits are kept as (sector, vertex) pairs and summed after a sort, so the
// cost follows the piece's lines, not its sectors times its vertexes.
std::vector<uint8_t> closed_sectors(const MapData& piece) {
    std::size_t n = piece.sectors.size();
    std::vector<std::pair<int64_t, int>> steps;   // sector * vertexes + vertex, +1 or -1
    std::vector<uint8_t> bordered(n, 0);
    auto sector_of = [&](int s) {
        return s >= 0 && static_cast<std::size_t>(s) < piece.sides.size()
                   ? piece.sides[static_cast<std::size_t>(s)].sector
                   : -1;
    };
    const auto vertexes = static_cast<int64_t>(piece.vertexes.size());
    for (const LineDef& l : piece.lines) {
        int s1 = sector_of(l.side1);
        int s2 = sector_of(l.side2);
        if (s1 == s2) {
            continue;
        }
        for (int s : {s1, s2}) {
            if (s < 0) {
                continue;
            }
            int sign = s == s1 ? 1 : -1;
            bordered[static_cast<std::size_t>(s)] = 1;
            steps.emplace_back(s * vertexes + l.vertex1, sign);
            steps.emplace_back(s * vertexes + l.vertex2, -sign);
        }
    }
    std::sort(steps.begin(), steps.end());
    std::vector<uint8_t> closed(bordered);
    for (std::size_t k = 0; k < steps.size();) {
        int balance = 0;
        std::size_t j = k;
        for (; j < steps.size() && steps[j].first == steps[k].first; ++j) {
            balance += steps[j].second;
        }
        if (balance != 0) {
            closed[static_cast<std::size_t>(steps[k].first / vertexes)] = 0;
        }
        k = j;
    }
    return closed;
}

// The map sector each of the piece's sectors came from, in the order the extraction takes
// them: the moved lines' sides in line order, first side first, then their sectors.
std::vector<int> piece_sector_origins(const std::vector<uint8_t>& take) {
    std::vector<uint8_t> side_seen(map_data.sides.size(), 0);
    std::vector<int> sides;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        if (take[n] == 0) {
            continue;
        }
        for (int s : {map_data.lines[n].side1, map_data.lines[n].side2}) {
            if (s >= 0 && s < map_side_count() && side_seen[static_cast<std::size_t>(s)] == 0) {
                side_seen[static_cast<std::size_t>(s)] = 1;
                sides.push_back(s);
            }
        }
    }
    std::vector<uint8_t> sector_seen(map_data.sectors.size(), 0);
    std::vector<int> origins;
    for (int s : sides) {
        int sector = map_data.sides[static_cast<std::size_t>(s)].sector;
        if (sector >= 0 && sector < map_sector_count() &&
            sector_seen[static_cast<std::size_t>(sector)] == 0) {
            sector_seen[static_cast<std::size_t>(sector)] = 1;
            origins.push_back(sector);
        }
    }
    return origins;
}

// Tag numbers that no line and no sector uses, from the top of the range down: they mark
// the paste's copies of the moved sectors so that each can be found and handed back to the
// sector it came from.
std::vector<int16_t> unused_tags(std::size_t count) {
    std::vector<uint8_t> used(32768, 0);
    for (const LineDef& l : map_data.lines) {
        if (l.tag >= 0) {
            used[static_cast<std::size_t>(l.tag)] = 1;
        }
    }
    for (const Sector& s : map_data.sectors) {
        if (s.tag >= 0) {
            used[static_cast<std::size_t>(s.tag)] = 1;
        }
    }
    std::vector<int16_t> tags;
    for (int t = 32767; t > 0 && tags.size() < count; --t) {
        if (used[static_cast<std::size_t>(t)] == 0) {
            tags.push_back(static_cast<int16_t>(t));
        }
    }
    return tags;
}

// Lines from `lines0` on with no side at all lie in the void on both sides (the paste sent
// an area the moved lines did not fill back to it): they go, and so do the vertexes from
// `vertexes0` on that no line uses then.
void drop_sideless(std::size_t lines0, std::size_t vertexes0) {
    std::vector<LineDef> lines(map_data.lines.begin(),
                               map_data.lines.begin() + static_cast<std::ptrdiff_t>(lines0));
    for (std::size_t n = lines0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (l.side1 >= 0 || l.side2 >= 0) {
            lines.push_back(l);
        }
    }
    std::vector<uint8_t> used(map_data.vertexes.size(), 0);
    for (const LineDef& l : lines) {
        used[static_cast<std::size_t>(l.vertex1)] = 1;
        used[static_cast<std::size_t>(l.vertex2)] = 1;
    }
    std::vector<int> to(map_data.vertexes.size(), -1);
    std::vector<Vertex> vertexes;
    for (std::size_t v = 0; v < map_data.vertexes.size(); ++v) {
        if (v < vertexes0 || used[v] != 0) {
            to[v] = static_cast<int>(vertexes.size());
            vertexes.push_back(map_data.vertexes[v]);
        }
    }
    for (LineDef& l : lines) {
        l.vertex1 = to[static_cast<std::size_t>(l.vertex1)];
        l.vertex2 = to[static_cast<std::size_t>(l.vertex2)];
    }
    map_data.lines = std::move(lines);
    map_data.vertexes = std::move(vertexes);
}

}  // namespace

Status edit_join_moved(const SelectionList& moved_vertexes, bool whole_sectors, const NewLook& look) {
    Status r;
    std::vector<uint8_t> moved = selection_marks(moved_vertexes, map_vertex_count());
    std::vector<uint8_t> take(map_data.lines.size(), 0);
    SelectionList lines;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        if (l.vertex1 >= 0 && l.vertex1 < map_vertex_count() && l.vertex2 >= 0 &&
            l.vertex2 < map_vertex_count() &&
            (moved[static_cast<std::size_t>(l.vertex1)] != 0 ||
             moved[static_cast<std::size_t>(l.vertex2)] != 0)) {
            take[n] = 1;
            selection_add(lines, static_cast<int>(n));
        }
    }
    if (whole_sectors) {
        std::vector<uint8_t> bordered(map_data.sectors.size(), 0);
        auto sector_of = [](int side) {
            return side >= 0 && side < map_side_count()
                       ? static_cast<int>(map_data.sides[static_cast<std::size_t>(side)].sector)
                       : -1;
        };
        for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
            for (int side : {map_data.lines[n].side1, map_data.lines[n].side2}) {
                int sector = sector_of(side);
                if (take[n] != 0 && sector >= 0 && sector < map_sector_count()) {
                    bordered[static_cast<std::size_t>(sector)] = 1;
                }
            }
        }
        for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
            for (int side : {map_data.lines[n].side1, map_data.lines[n].side2}) {
                int sector = sector_of(side);
                if (take[n] == 0 && sector >= 0 && sector < map_sector_count() &&
                    bordered[static_cast<std::size_t>(sector)] != 0) {
                    take[n] = 1;
                    selection_add(lines, static_cast<int>(n));
                }
            }
        }
    }
    if (selection_empty(lines)) {
        r.ok = true;
        return r;
    }
    MapData piece = clipboard_extract(OBJ_LINE, lines);
    std::vector<int> origins = piece_sector_origins(take);
    std::vector<uint8_t> closed = closed_sectors(piece);
    std::vector<int16_t> marks = unused_tags(piece.sectors.size());
    if (origins.size() != piece.sectors.size() || marks.size() < piece.sectors.size()) {
        r.message = "Not moved: the moved sectors cannot be told apart";
        return r;
    }
    // A sector the moved lines do not close takes what the areas they face are; its sides
    // keep their textures.
    for (SideDef& s : piece.sides) {
        if (s.sector >= 0 && closed[static_cast<std::size_t>(s.sector)] == 0) {
            s.sector = -1;
        }
    }
    for (std::size_t p = 0; p < piece.sectors.size(); ++p) {
        piece.sectors[p].tag = marks[p];
    }

    MapData before = map_data;
    const std::size_t sectors0 = map_data.sectors.size();
    lines_take_out(take);
    const std::size_t lines0 = map_data.lines.size();
    const std::size_t vertexes0 = map_data.vertexes.size();
    Status pasted = clipboard_paste(piece, 0, 0, look, nullptr, true);
    if (!pasted.ok) {
        map_data = std::move(before);
        r.message = pasted.message;
        if (r.message.rfind("Not pasted: ", 0) == 0) {
            r.message = "Not moved: " + r.message.substr(12);
        }
        return r;
    }
    // The paste's copies of a moved sector are that sector again.
    std::vector<int> mark_of(32768, -1);   // per tag: the piece's sector it marks
    for (std::size_t p = 0; p < marks.size(); ++p) {
        mark_of[static_cast<std::size_t>(marks[p])] = static_cast<int>(p);
    }
    std::vector<int> sector_to(map_data.sectors.size(), -1);
    std::vector<Sector> sectors(map_data.sectors.begin(),
                                map_data.sectors.begin() + static_cast<std::ptrdiff_t>(sectors0));
    for (std::size_t s = 0; s < map_data.sectors.size(); ++s) {
        if (s < sectors0) {
            sector_to[s] = static_cast<int>(s);
            continue;
        }
        int16_t tag = map_data.sectors[s].tag;
        int mark = tag > 0 ? mark_of[static_cast<std::size_t>(tag)] : -1;
        if (mark >= 0) {
            sector_to[s] = origins[static_cast<std::size_t>(mark)];
        } else {
            sector_to[s] = static_cast<int>(sectors.size());
            sectors.push_back(map_data.sectors[s]);
        }
    }
    for (SideDef& s : map_data.sides) {
        if (s.sector >= 0 && static_cast<std::size_t>(s.sector) < sector_to.size()) {
            s.sector = sector_to[static_cast<std::size_t>(s.sector)];
        }
    }
    map_data.sectors = std::move(sectors);
    drop_sideless(lines0, vertexes0);
    map_bounds_recompute();
    map_data.changed = true;
    r.ok = true;
    return r;
}
