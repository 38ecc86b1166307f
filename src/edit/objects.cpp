// Insert, delete, copy and move: every change to the number of objects in the map.
//
// Deletions and copies work on whole sets at once: a deletion marks the doomed records,
// compacts each array in one pass and renumbers every reference through one table, which
// gives the same arrays, numbering and record order as deleting the objects one by one and
// shifting the references after each, at a cost that grows linearly with the map.
//
// [SECTION] Limits and small helpers
// [SECTION] Insert
// [SECTION] Delete
// [SECTION] Copy
// [SECTION] Move
// [SECTION] Sector from lines
#include "edit/objects.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "map/map_data.h"
#include "map/object_kind.h"

EditState edit_state;

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Limits and small helpers
// ---------------------------------------------------------------------------------------

// One mark per record of an array.
using Marks = std::vector<uint8_t>;

const char* kind_plural(int kind) {
    switch (kind) {
        case OBJ_THING:
            return "things";
        case OBJ_LINE:
            return "lines";
        case OBJ_SIDE:
            return "sides";
        case OBJ_VERTEX:
            return "vertexes";
        default:
            return "sectors";
    }
}

// The map's level bounds every count: ok when `adding` more records of `kind` still fit,
// otherwise the refusal with its message.
Status limit_allows(int kind, long adding) {
    if (map_object_count(kind) + adding <= map_record_limit()) {
        return {true, ""};
    }
    char message[120];
    std::snprintf(message, sizeof message, "Not done: the map would hold more than %d %s",
                  map_record_limit(), kind_plural(kind));
    return {false, message};
}

// The first refusal among the checks, or ok when every one allows.
Status first_refusal(std::initializer_list<Status> checks) {
    for (const Status& check : checks) {
        if (!check.ok) {
            return check;
        }
    }
    return {true, ""};
}

bool valid_number(int kind, int number) { return number >= 0 && number < map_object_count(kind); }

bool valid_vertex(int number) { return number >= 0 && number < map_vertex_count(); }
bool valid_side(int number) { return number >= 0 && number < map_side_count(); }
bool valid_sector(int number) { return number >= 0 && number < map_sector_count(); }

// Copies a name into an 8-character field: at most 8 characters, the rest zero bytes.
void name_set(char (&field)[8], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field));
}

int16_t coordinate(int value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// The list's numbers that name an object of `kind`; the others are dropped from it.
void list_drop_invalid(int kind, SelectionList& list) {
    std::erase_if(list.numbers, [kind](int n) { return !valid_number(kind, n); });
}

// Removes the marked records of `array`, keeping the order of the others, and returns for
// every old number its new one (-1 for a removed record).
template <typename Record>
std::vector<int> array_compact(std::vector<Record>& array, const Marks& doomed) {
    std::vector<int> renumber(array.size(), -1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (doomed[i] == 0) {
            renumber[i] = static_cast<int>(kept);
            if (kept != i) {
                array[kept] = array[i];
            }
            ++kept;
        }
    }
    array.resize(kept);
    if (kept == 0) {
        array.shrink_to_fit();   // an empty kind holds no block
    }
    return renumber;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Insert
// ---------------------------------------------------------------------------------------

// Appends one record; the caller has checked the record limit.
void insert_record(int kind, int template_number, int x, int y, const NewLook& look) {
    bool templated = valid_number(kind, template_number);
    switch (kind) {
        case OBJ_THING: {
            Thing thing;
            if (templated) {
                thing = map_data.things[template_number];
            } else {
                thing.type = 1;   // player 1 start
                thing.angle = 90;
                thing.flags = 7;   // all three skill levels
            }
            thing.x = coordinate(x);
            thing.y = coordinate(y);
            map_data.things.push_back(thing);
            break;
        }
        case OBJ_LINE: {
            LineDef line;
            if (templated) {
                line = map_data.lines[template_number];   // shares the template's sides
            } else {
                // The last vertex, so that a caller that adds a vertex and then a line gets
                // them joined; -1 in a map without vertexes, for the caller to set.
                line.vertex1 = 0;
                line.vertex2 = map_vertex_count() - 1;
            }
            map_data.lines.push_back(line);
            break;
        }
        case OBJ_SIDE: {
            SideDef side;
            if (templated) {
                side = map_data.sides[template_number];
            } else {
                name_set(side.upper_texture, "-");
                name_set(side.lower_texture, "-");
                name_set(side.middle_texture, look.midtex);
                side.sector = map_sector_count() - 1;
            }
            map_data.sides.push_back(side);
            break;
        }
        case OBJ_VERTEX: {
            Vertex vertex{coordinate(x), coordinate(y)};
            map_data.vertexes.push_back(vertex);
            map_data.min_x = std::min(map_data.min_x, vertex.x);
            map_data.max_x = std::max(map_data.max_x, vertex.x);
            map_data.min_y = std::min(map_data.min_y, vertex.y);
            map_data.max_y = std::max(map_data.max_y, vertex.y);
            break;
        }
        case OBJ_SECTOR: {
            Sector sector;
            if (templated) {
                sector = map_data.sectors[template_number];
            } else {
                sector.floor_height = look.floorheight;
                sector.ceil_height = look.ceilheight;
                name_set(sector.floor_texture, look.floortex);
                name_set(sector.ceil_texture, look.ceiltex);
                sector.light = 255;
            }
            map_data.sectors.push_back(sector);
            break;
        }
        default:
            return;
    }
    map_data.changed = true;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Delete
// ---------------------------------------------------------------------------------------

void lines_delete(const Marks& doomed) { array_compact(map_data.lines, doomed); }

void sectors_delete(const Marks& doomed, const NewLook& look, bool lone_pass);
void sides_delete(const Marks& doomed);

int side_sector(int side) {
    return valid_side(side) && valid_sector(map_data.sides[side].sector)
               ? map_data.sides[side].sector
               : -1;
}

// Per sector, 1 where one of the marked sectors does not close: its sides, walked with the
// sector on their right, do not enter and leave every vertex equally often, or it has no
// border at all (every line it has lies in it on both sides: nothing bounds it). Sectors not
// marked are not looked at.
Marks sectors_open(const Marks& which) {
    Marks bordered(which.size(), 0);
    std::unordered_map<int64_t, int> balance;
    balance.reserve(4 * map_data.lines.size());
    auto count = [&](int sector, int vertex, int by) {
        if (sector >= 0 && which[sector] != 0) {
            balance[static_cast<int64_t>(sector) << 16 | static_cast<uint16_t>(vertex)] += by;
        }
    };
    for (const LineDef& line : map_data.lines) {
        int s1 = side_sector(line.side1);
        int s2 = side_sector(line.side2);
        count(s1, line.vertex1, 1);
        count(s1, line.vertex2, -1);
        count(s2, line.vertex2, 1);
        count(s2, line.vertex1, -1);
        if (s1 != s2) {
            for (int s : {s1, s2}) {
                if (s >= 0) {
                    bordered[s] = 1;
                }
            }
        }
    }
    Marks open(which.size(), 0);
    for (std::size_t s = 0; s < which.size(); ++s) {
        open[s] = which[s] != 0 && bordered[s] == 0 ? 1 : 0;
    }
    for (const auto& [key, b] : balance) {
        if (b != 0) {
            open[static_cast<std::size_t>(key >> 16)] = 1;
        }
    }
    return open;
}

// Removes the marked sectors, which no side names any more; renumbers the sides' sectors.
void sectors_compact(const Marks& doomed) {
    int old_count = map_sector_count();
    std::vector<int> renumber = array_compact(map_data.sectors, doomed);
    for (SideDef& side : map_data.sides) {
        if (side.sector >= 0 && side.sector < old_count) {
            side.sector = renumber[side.sector];
        }
    }
}

// Deletes the marked lines and heals the sectors they bounded, so that every sector the
// delete touched closes as it did before: a line between two sectors joins them into one
// (the one with more sides, else the lower number, keeps its number and fields); the
// deleted lines' sides that no other line uses go, and so does a touched sector left
// without sides; a touched sector that closed before and is open now (a wall of it went)
// is deleted as a sector is. A line of no length or one doubled by a kept line parts
// nothing: its going joins and deletes no sector. No lone-vertex pass: the caller runs it,
// or not.
void lines_delete_healing(const Marks& doomed_lines, const NewLook& look) {
    const int sectors = map_sector_count();
    const int sides = map_side_count();
    std::vector<int> sides_in(static_cast<std::size_t>(sectors), 0);
    for (const SideDef& side : map_data.sides) {
        if (valid_sector(side.sector)) {
            ++sides_in[side.sector];
        }
    }
    std::vector<int> root(static_cast<std::size_t>(sectors));
    for (int i = 0; i < sectors; ++i) {
        root[i] = i;
    }
    auto find = [&](int s) {
        while (root[s] != s) {
            root[s] = root[root[s]];
            s = root[s];
        }
        return s;
    };
    // A line that parts nothing joins nothing when it goes: one of no length, or one whose
    // two vertexes a kept line joins as well (a doubled line the cross-reference repair
    // removes), which goes on parting the two sectors.
    auto pair_key = [](const LineDef& line) {
        return static_cast<int64_t>(std::min(line.vertex1, line.vertex2)) << 16 |
               static_cast<uint16_t>(std::max(line.vertex1, line.vertex2));
    };
    std::unordered_map<int64_t, uint8_t> kept_pairs;   // doomed lines' pairs -> a kept line has it
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        if (doomed_lines[i] != 0) {
            kept_pairs.emplace(pair_key(map_data.lines[i]), 0);
        }
    }
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        if (doomed_lines[i] == 0) {
            auto it = kept_pairs.find(pair_key(map_data.lines[i]));
            if (it != kept_pairs.end()) {
                it->second = 1;
            }
        }
    }
    auto parts = [&](const LineDef& line) {
        if (!valid_vertex(line.vertex1) || !valid_vertex(line.vertex2)) {
            return false;
        }
        const Vertex& a = map_data.vertexes[line.vertex1];
        const Vertex& b = map_data.vertexes[line.vertex2];
        return (a.x != b.x || a.y != b.y) && kept_pairs[pair_key(line)] == 0;
    };
    Marks touched_side(static_cast<std::size_t>(sides), 0);
    Marks touched(static_cast<std::size_t>(sectors), 0);
    Marks bounded(static_cast<std::size_t>(sectors), 0);   // lost a line that parted it
    bool merged = false;
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        if (doomed_lines[i] == 0) {
            continue;
        }
        const LineDef& line = map_data.lines[i];
        for (int side : {line.side1, line.side2}) {
            if (valid_side(side)) {
                touched_side[side] = 1;
            }
        }
        int s1 = side_sector(line.side1);
        int s2 = side_sector(line.side2);
        bool parting = parts(line);
        for (int s : {s1, s2}) {
            if (s >= 0) {
                touched[s] = 1;
                bounded[s] = parting ? 1 : bounded[s];
            }
        }
        if (s1 >= 0 && s2 >= 0 && parting) {
            int a = find(s1);
            int b = find(s2);
            if (a != b) {
                if (sides_in[b] > sides_in[a] || (sides_in[b] == sides_in[a] && b < a)) {
                    std::swap(a, b);
                }
                root[b] = a;
                merged = true;
            }
        }
    }
    // What was closed before: a joined sector was closed when all its parts were.
    Marks was_open = sectors_open(touched);
    for (int s = 0; s < sectors; ++s) {
        if (was_open[s] != 0) {
            was_open[find(s)] = 1;
        }
    }
    lines_delete(doomed_lines);
    Marks used(static_cast<std::size_t>(sides), 0);
    for (const LineDef& line : map_data.lines) {
        for (int side : {line.side1, line.side2}) {
            if (valid_side(side)) {
                used[side] = 1;
            }
        }
    }
    Marks doomed_sides(static_cast<std::size_t>(sides), 0);
    bool any_side = false;
    for (int i = 0; i < sides; ++i) {
        if (touched_side[i] != 0 && used[i] == 0) {
            doomed_sides[i] = 1;
            any_side = true;
        }
    }
    if (any_side) {
        sides_delete(doomed_sides);
    }
    Marks has_side(static_cast<std::size_t>(sectors), 0);
    for (SideDef& side : map_data.sides) {
        if (valid_sector(side.sector)) {
            if (merged) {
                side.sector = find(side.sector);
            }
            has_side[side.sector] = 1;
        }
    }
    Marks doomed_sectors(static_cast<std::size_t>(sectors), 0);
    Marks kept_touched(static_cast<std::size_t>(sectors), 0);
    bool any_sector = false;
    for (int s = 0; s < sectors; ++s) {
        if (root[s] != s || (touched[s] != 0 && has_side[s] == 0)) {
            doomed_sectors[s] = 1;
            any_sector = true;
        } else if (touched[s] != 0 && bounded[s] != 0) {
            // A sector that lost only lines that parted nothing is left as it is, open or
            // not: the cross-reference repair mends a fault with such a delete, and must
            // not take a sector with it.
            kept_touched[s] = 1;
        }
    }
    // The survivors of the touched sectors that closed before and are open now.
    Marks open_now = sectors_open(kept_touched);
    Marks opened(static_cast<std::size_t>(sectors), 0);
    bool any_opened = false;
    for (int s = 0; s < sectors; ++s) {
        if (open_now[s] != 0 && was_open[s] == 0) {
            opened[s] = 1;
            any_opened = true;
        }
    }
    if (any_sector) {
        sectors_compact(doomed_sectors);
        std::erase_if(opened, [&, i = std::size_t{0}](uint8_t) mutable {
            return doomed_sectors[i++] != 0;
        });
    }
    if (any_opened) {
        sectors_delete(opened, look, false);
    }
}

// Removes the marked sides; lines naming one of them get -1, the others are renumbered.
void sides_delete(const Marks& doomed) {
    std::vector<int> renumber = array_compact(map_data.sides, doomed);
    int old_count = static_cast<int>(renumber.size());
    for (LineDef& line : map_data.lines) {
        if (line.side1 >= 0 && line.side1 < old_count) {
            line.side1 = renumber[line.side1];
        }
        if (line.side2 >= 0 && line.side2 < old_count) {
            line.side2 = renumber[line.side2];
        }
    }
}

// Removes the marked vertexes and every line that uses one; renumbers the other lines.
void vertexes_delete(const Marks& doomed, const NewLook& look) {
    int old_count = map_vertex_count();
    auto uses_doomed = [&](int v) { return v >= 0 && v < old_count && doomed[v] != 0; };
    Marks doomed_lines(map_data.lines.size(), 0);
    bool any_line = false;
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        const LineDef& line = map_data.lines[i];
        if (uses_doomed(line.vertex1) || uses_doomed(line.vertex2)) {
            doomed_lines[i] = 1;
            any_line = true;
        }
    }
    // On behalf of a vertex, deleting lines does not look for lone vertexes.
    if (any_line) {
        lines_delete_healing(doomed_lines, look);
    }
    std::vector<int> renumber = array_compact(map_data.vertexes, doomed);
    for (LineDef& line : map_data.lines) {
        if (line.vertex1 >= 0 && line.vertex1 < old_count) {
            line.vertex1 = renumber[line.vertex1];
        }
        if (line.vertex2 >= 0 && line.vertex2 < old_count) {
            line.vertex2 = renumber[line.vertex2];
        }
    }
}

// Deletes every vertex that no line uses; true if there was one.
bool lone_vertexes_delete() {
    int count = map_vertex_count();
    Marks doomed(static_cast<std::size_t>(count), 1);
    for (const LineDef& line : map_data.lines) {
        if (valid_vertex(line.vertex1)) {
            doomed[line.vertex1] = 0;
        }
        if (valid_vertex(line.vertex2)) {
            doomed[line.vertex2] = 0;
        }
    }
    if (std::find(doomed.begin(), doomed.end(), 1) == doomed.end()) {
        return false;
    }
    vertexes_delete(doomed, LOOK_UNUSED);   // these vertexes have no lines to heal
    return true;
}

// The texture a wall shows where a two-sided line showed an upper or lower part: that
// part's texture, else the look's middle texture; a look without one keeps the side's.
void line_make_wall(LineDef& line, SideDef& side, const NewLook& look) {
    line.flags = static_cast<uint16_t>((line.flags | 1) & ~4);   // impassable, not two-sided
    auto named = [](const char (&field)[8]) {
        return field[0] != 0 && !(field[0] == '-' && field[1] == 0);
    };
    if (named(side.middle_texture)) {
        return;
    }
    if (named(side.upper_texture)) {
        std::memcpy(side.middle_texture, side.upper_texture, 8);
    } else if (named(side.lower_texture)) {
        std::memcpy(side.middle_texture, side.lower_texture, 8);
    } else if (!look.midtex.empty()) {
        name_set(side.middle_texture, look.midtex);
    }
}

// Removes the marked sectors with their sides; then every line left without sides goes
// (and the vertexes it leaves alone), and every line left with only its second side is
// reversed so that side becomes its first.
void sectors_delete(const Marks& doomed, const NewLook& look, bool lone_pass) {
    int old_count = map_sector_count();
    Marks doomed_sides(map_data.sides.size(), 0);
    for (std::size_t i = 0; i < map_data.sides.size(); ++i) {
        int sector = map_data.sides[i].sector;
        if (sector >= 0 && sector < old_count && doomed[sector] != 0) {
            doomed_sides[i] = 1;
        }
    }
    // A line that keeps one of its two sides becomes a wall: the game lets nothing through
    // a one-sided line and needs a texture to draw there, and vanilla engines crash on the
    // two-sided flag without a second side.
    for (LineDef& line : map_data.lines) {
        bool lost1 = valid_side(line.side1) && doomed_sides[line.side1] != 0;
        bool lost2 = valid_side(line.side2) && doomed_sides[line.side2] != 0;
        int kept = lost1 && !lost2 ? line.side2 : (lost2 && !lost1 ? line.side1 : -1);
        if (valid_side(kept)) {
            line_make_wall(line, map_data.sides[kept], look);
        }
    }
    sides_delete(doomed_sides);
    std::vector<int> renumber = array_compact(map_data.sectors, doomed);
    for (SideDef& side : map_data.sides) {
        if (side.sector >= 0 && side.sector < old_count) {
            side.sector = renumber[side.sector];
        }
    }
    Marks doomed_lines(map_data.lines.size(), 0);
    bool any_line = false;
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        LineDef& line = map_data.lines[i];
        if (line.side1 < 0 && line.side2 < 0) {
            doomed_lines[i] = 1;
            any_line = true;
        } else if (line.side1 < 0) {
            std::swap(line.vertex1, line.vertex2);
            std::swap(line.side1, line.side2);
        }
    }
    // Each of these lines goes with the lone-vertex pass; done once after the last one,
    // it leaves the same vertexes, since deleting lines never gives a vertex a user.
    if (any_line) {
        lines_delete(doomed_lines);
        if (lone_pass) {
            lone_vertexes_delete();
        }
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Copy
// ---------------------------------------------------------------------------------------

// The distinct start and end vertexes of the listed lines, in the order they are first
// met walking the list from its head (start before end).
std::vector<int> lines_vertexes(const SelectionList& lines) {
    std::vector<int> met;
    Marks seen(map_data.vertexes.size(), 0);
    for (int n : selection_walk(lines)) {
        const LineDef& line = map_data.lines[n];
        for (int v : {line.vertex1, line.vertex2}) {
            if (valid_vertex(v) && seen[v] == 0) {
                seen[v] = 1;
                met.push_back(v);
            }
        }
    }
    return met;
}

// Copies the listed (valid) lines and their vertexes, each vertex once; each number in the
// list becomes its copy's. The caller has checked the record limit.
void lines_copy(SelectionList& lines) {
    std::vector<int> met = lines_vertexes(lines);
    int first_new_line = map_line_count();
    for (std::size_t i = lines.numbers.size(); i-- > 0;) {
        int copy = map_line_count();
        insert_record(OBJ_LINE, lines.numbers[i], 0, 0, LOOK_UNUSED);
        lines.numbers[i] = copy;
    }
    // The vertexes are gathered at the head of a list as they are met and copied from its
    // head, so the last one met is copied first.
    std::vector<int> renumber(map_data.vertexes.size(), -1);
    for (std::size_t i = met.size(); i-- > 0;) {
        int copy = map_vertex_count();
        const Vertex& vertex = map_data.vertexes[met[i]];
        insert_record(OBJ_VERTEX, met[i], vertex.x, vertex.y, LOOK_UNUSED);
        renumber[met[i]] = copy;
    }
    int old_vertexes = static_cast<int>(renumber.size());
    for (int i = first_new_line; i < map_line_count(); ++i) {
        LineDef& line = map_data.lines[i];
        if (line.vertex1 >= 0 && line.vertex1 < old_vertexes && renumber[line.vertex1] >= 0) {
            line.vertex1 = renumber[line.vertex1];
        }
        if (line.vertex2 >= 0 && line.vertex2 < old_vertexes && renumber[line.vertex2] >= 0) {
            line.vertex2 = renumber[line.vertex2];
        }
    }
}

// The sides the listed lines name.
long lines_sides_count(const SelectionList& lines) {
    long sides = 0;
    for (int n : lines.numbers) {
        sides += valid_side(map_data.lines[n].side1) ? 1 : 0;
        sides += valid_side(map_data.lines[n].side2) ? 1 : 0;
    }
    return sides;
}

// Gives each listed line copies of its sides, from the head of the list, first side before
// second: copied lines that shared their originals' sides would be retextured and moved to
// another sector along with them. The caller has checked the record limit.
void lines_own_sides(const SelectionList& lines) {
    for (std::size_t i = lines.numbers.size(); i-- > 0;) {
        int n = lines.numbers[i];
        for (int32_t LineDef::*field : {&LineDef::side1, &LineDef::side2}) {
            int side = map_data.lines[n].*field;
            if (valid_side(side)) {
                int copy = map_side_count();
                insert_record(OBJ_SIDE, side, 0, 0, LOOK_UNUSED);
                map_data.lines[n].*field = copy;
            }
        }
    }
}

// The lines with a side in one of the listed sectors, each once, in the order a walk of
// the sectors from the head, scanning all lines in number order for each, first meets them.
std::vector<int> sectors_lines(const SelectionList& sectors) {
    int sector_count = map_sector_count();
    // Each listed sector's place from the head; a line is met under the earliest place
    // among its two sides' sectors, and within one place in number order.
    std::vector<int> place(static_cast<std::size_t>(sector_count), -1);
    int places = selection_count(sectors);
    for (int p = 0; p < places; ++p) {
        place[selection_at(sectors, p)] = p;
    }
    auto side_place = [&](int side) {
        if (!valid_side(side)) {
            return -1;
        }
        int sector = map_data.sides[side].sector;
        return sector >= 0 && sector < sector_count ? place[sector] : -1;
    };
    std::vector<int> line_place(map_data.lines.size(), -1);
    std::vector<int> per_place(static_cast<std::size_t>(places) + 1, 0);
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        int p1 = side_place(map_data.lines[i].side1);
        int p2 = side_place(map_data.lines[i].side2);
        int p = p1 < 0 ? p2 : (p2 < 0 ? p1 : std::min(p1, p2));
        line_place[i] = p;
        if (p >= 0) {
            ++per_place[static_cast<std::size_t>(p) + 1];
        }
    }
    for (int p = 0; p < places; ++p) {
        per_place[static_cast<std::size_t>(p) + 1] += per_place[static_cast<std::size_t>(p)];
    }
    std::vector<int> met(static_cast<std::size_t>(per_place[static_cast<std::size_t>(places)]));
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        if (line_place[i] >= 0) {
            met[static_cast<std::size_t>(per_place[static_cast<std::size_t>(line_place[i])]++)] =
                static_cast<int>(i);
        }
    }
    return met;
}

Status things_or_vertexes_copy(int kind, SelectionList& list) {
    Status room = limit_allows(kind, selection_count(list));
    if (!room.ok) {
        return room;
    }
    for (std::size_t i = list.numbers.size(); i-- > 0;) {
        int n = list.numbers[i];
        int copy = map_object_count(kind);
        int x = kind == OBJ_THING ? map_data.things[n].x : map_data.vertexes[n].x;
        int y = kind == OBJ_THING ? map_data.things[n].y : map_data.vertexes[n].y;
        insert_record(kind, n, x, y, LOOK_UNUSED);
        list.numbers[i] = copy;
    }
    return {true, ""};
}

Status sectors_copy(SelectionList& sectors) {
    // A holds the old lines, gathered at the head as they are met; B the same numbers, to
    // become the copies.
    std::vector<int> met = sectors_lines(sectors);
    SelectionList lines_b;
    lines_b.numbers = met;
    long new_sides = 0;
    for (int n : met) {
        new_sides += valid_side(map_data.lines[n].side1) ? 1 : 0;
        new_sides += valid_side(map_data.lines[n].side2) ? 1 : 0;
    }
    Status room = first_refusal({limit_allows(OBJ_LINE, static_cast<long>(met.size())),
                                 limit_allows(OBJ_VERTEX,
                                              static_cast<long>(lines_vertexes(lines_b).size())),
                                 limit_allows(OBJ_SIDE, new_sides),
                                 limit_allows(OBJ_SECTOR, selection_count(sectors))});
    if (!room.ok) {
        return room;
    }
    lines_copy(lines_b);
    int first_new_side = map_side_count();
    for (std::size_t i = met.size(); i-- > 0;) {
        const LineDef old_line = map_data.lines[met[i]];
        LineDef& copy = map_data.lines[lines_b.numbers[i]];
        if (valid_side(old_line.side1)) {
            copy.side1 = map_side_count();
            insert_record(OBJ_SIDE, old_line.side1, 0, 0, LOOK_UNUSED);
        }
        if (valid_side(old_line.side2)) {
            copy.side2 = map_side_count();
            insert_record(OBJ_SIDE, old_line.side2, 0, 0, LOOK_UNUSED);
        }
    }
    int old_sectors = map_sector_count();
    std::vector<int> renumber(static_cast<std::size_t>(old_sectors), -1);
    for (std::size_t i = sectors.numbers.size(); i-- > 0;) {
        int n = sectors.numbers[i];
        int copy = map_sector_count();
        insert_record(OBJ_SECTOR, n, 0, 0, LOOK_UNUSED);
        renumber[n] = copy;
        sectors.numbers[i] = copy;
    }
    // Sides facing a sector outside the list keep it: the copy is an island that still
    // faces its old surroundings on its outer edge.
    for (int i = first_new_side; i < map_side_count(); ++i) {
        SideDef& side = map_data.sides[i];
        if (side.sector >= 0 && side.sector < old_sectors && renumber[side.sector] >= 0) {
            side.sector = renumber[side.sector];
        }
    }
    return {true, ""};
}

// ---------------------------------------------------------------------------------------
// [SECTION] Move
// ---------------------------------------------------------------------------------------

// The distinct vertexes of the lines that have a side in one of the listed sectors.
Marks sectors_vertex_marks(const SelectionList& sectors) {
    Marks listed(map_data.sectors.size(), 0);
    for (int n : sectors.numbers) {
        if (valid_sector(n)) {
            listed[n] = 1;
        }
    }
    auto in_listed = [&](int side) {
        return valid_side(side) && valid_sector(map_data.sides[side].sector) &&
               listed[map_data.sides[side].sector] != 0;
    };
    Marks moved(map_data.vertexes.size(), 0);
    for (const LineDef& line : map_data.lines) {
        if (in_listed(line.side1) || in_listed(line.side2)) {
            if (valid_vertex(line.vertex1)) {
                moved[line.vertex1] = 1;
            }
            if (valid_vertex(line.vertex2)) {
                moved[line.vertex2] = 1;
            }
        }
    }
    return moved;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Public operations
// ---------------------------------------------------------------------------------------

Status edit_insert(int kind, int template_number, int x, int y, const NewLook& look) {
    if (kind < OBJ_THING || kind > OBJ_SECTOR) {
        return {false, ""};
    }
    Status room = limit_allows(kind, 1);
    if (room.ok) {
        insert_record(kind, template_number, x, y, look);
    }
    return room;
}

void edit_delete(int kind, SelectionList& list, const NewLook& look) {
    int count = map_object_count(kind);
    Marks doomed(static_cast<std::size_t>(count), 0);
    bool any = false;
    for (int n : list.numbers) {
        if (n >= 0 && n < count) {
            doomed[n] = 1;
            any = true;
        }
    }
    selection_free(list);
    if (!any) {
        return;
    }
    switch (kind) {
        case OBJ_THING:
            array_compact(map_data.things, doomed);
            break;
        case OBJ_LINE:
            lines_delete_healing(doomed, look);
            lone_vertexes_delete();
            break;
        case OBJ_SIDE:
            sides_delete(doomed);
            break;
        case OBJ_VERTEX:
            vertexes_delete(doomed, look);
            break;
        case OBJ_SECTOR:
            sectors_delete(doomed, look, true);
            break;
        default:
            return;
    }
    map_data.changed = true;
}

void edit_delete_one(int kind, int number, const NewLook& look) {
    SelectionList list;
    selection_add(list, number);
    edit_delete(kind, list, look);
}

void edit_delete_lone_vertexes() {
    if (lone_vertexes_delete()) {
        map_data.changed = true;
    }
}

Status edit_level_fits(FeatureLevel level) {
    const int limit = feature_level_record_limit(level);
    for (int kind : {OBJ_THING, OBJ_LINE, OBJ_SIDE, OBJ_VERTEX, OBJ_SECTOR}) {
        if (map_object_count(kind) > limit) {
            char message[120];
            std::snprintf(message, sizeof message, "Not done: the map holds %d %s, more than %d for %s",
                          map_object_count(kind), kind_plural(kind), limit,
                          feature_level_name(level));
            return {false, message};
        }
    }
    return {true, ""};
}

Status edit_copy(int kind, SelectionList& list) {
    list_drop_invalid(kind, list);
    if (selection_empty(list)) {
        return {true, ""};
    }
    switch (kind) {
        case OBJ_THING:
        case OBJ_VERTEX:
            return things_or_vertexes_copy(kind, list);
        case OBJ_LINE:
        {
            Status room = first_refusal(
                {limit_allows(OBJ_LINE, selection_count(list)),
                 limit_allows(OBJ_VERTEX, static_cast<long>(lines_vertexes(list).size())),
                 limit_allows(OBJ_SIDE, lines_sides_count(list))});
            if (!room.ok) {
                return room;
            }
            lines_copy(list);
            lines_own_sides(list);
            return room;
        }
        case OBJ_SECTOR:
            return sectors_copy(list);
        default:
            return {true, ""};
    }
}

SelectionList edit_moved_vertexes(int kind, const SelectionList& list) {
    Marks moved(map_data.vertexes.size(), 0);
    if (kind == OBJ_SECTOR) {
        moved = sectors_vertex_marks(list);
    } else if (kind == OBJ_LINE || kind == OBJ_VERTEX) {
        for (int n : list.numbers) {
            if (kind == OBJ_VERTEX) {
                if (valid_vertex(n)) {
                    moved[n] = 1;
                }
                continue;
            }
            if (valid_number(OBJ_LINE, n)) {
                for (int v : {map_data.lines[n].vertex1, map_data.lines[n].vertex2}) {
                    if (valid_vertex(v)) {
                        moved[v] = 1;
                    }
                }
            }
        }
    }
    SelectionList vertexes;
    for (std::size_t v = 0; v < moved.size(); ++v) {
        if (moved[v] != 0) {
            selection_add(vertexes, static_cast<int>(v));
        }
    }
    return vertexes;
}

int edit_move(int kind, const SelectionList& list, int x, int y, int step) {
    // Far beyond any map coordinate, so that the rounding below cannot overflow.
    x = std::clamp(x, -(1 << 20), 1 << 20);
    y = std::clamp(y, -(1 << 20), 1 << 20);
    if (step > 0) {
        // Nearest multiple of the (power of two) step, halves going up, also below zero.
        x = (x + step / 2) & ~(step - 1);
        y = (y + step / 2) & ~(step - 1);
    }
    if (selection_empty(list)) {
        edit_state.move_x = x;
        edit_state.move_y = y;
        return 1;
    }
    int dx = x - edit_state.move_x;
    int dy = y - edit_state.move_y;
    if (dx == 0 && dy == 0) {
        return 0;
    }
    // The positions to move: things, or else vertexes, marked once each.
    Marks moved;
    std::vector<Thing>* things = nullptr;
    switch (kind) {
        case OBJ_THING:
            things = &map_data.things;
            moved.assign(map_data.things.size(), 0);
            for (int n : list.numbers) {
                if (valid_number(OBJ_THING, n)) {
                    moved[n] = 1;
                }
            }
            break;
        case OBJ_VERTEX:
            moved.assign(map_data.vertexes.size(), 0);
            for (int n : list.numbers) {
                if (valid_vertex(n)) {
                    moved[n] = 1;
                }
            }
            break;
        case OBJ_LINE:
            moved.assign(map_data.vertexes.size(), 0);
            for (int n : list.numbers) {
                if (valid_number(OBJ_LINE, n)) {
                    const LineDef& line = map_data.lines[n];
                    if (valid_vertex(line.vertex1)) {
                        moved[line.vertex1] = 1;
                    }
                    if (valid_vertex(line.vertex2)) {
                        moved[line.vertex2] = 1;
                    }
                }
            }
            break;
        case OBJ_SECTOR:
            moved = sectors_vertex_marks(list);
            break;
        default:
            return 0;
    }
    auto position_at = [&](std::size_t i, int16_t*& px, int16_t*& py) {
        if (things != nullptr) {
            px = &(*things)[i].x;
            py = &(*things)[i].y;
        } else {
            px = &map_data.vertexes[i].x;
            py = &map_data.vertexes[i].y;
        }
    };
    // A coordinate carried past the format's signed 16 bits would wrap to the far side of
    // the map; such a move is not made, and the objects stay where the last one left them.
    bool any = false;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (moved[i] == 0) {
            continue;
        }
        int16_t* px;
        int16_t* py;
        position_at(i, px, py);
        int nx = *px + dx;
        int ny = *py + dy;
        if (nx < -32768 || nx > 32767 || ny < -32768 || ny > 32767) {
            return 0;
        }
        any = true;
    }
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (moved[i] != 0) {
            int16_t* px;
            int16_t* py;
            position_at(i, px, py);
            *px = static_cast<int16_t>(*px + dx);
            *py = static_cast<int16_t>(*py + dy);
        }
    }
    if (any) {
        map_data.changed = true;
    }
    edit_state.move_x = x;
    edit_state.move_y = y;
    return 1;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Sector from lines
// ---------------------------------------------------------------------------------------

SectorMade edit_sector_from_lines(const SelectionList& list, const NewLook& look) {
    long lines = 0;
    for (int n : list.numbers) {
        lines += valid_number(OBJ_LINE, n) ? 1 : 0;
    }
    Status room = first_refusal({limit_allows(OBJ_SECTOR, 1), limit_allows(OBJ_SIDE, lines)});
    if (!room.ok) {
        return {-1, room};
    }
    insert_record(OBJ_SECTOR, -1, 0, 0, look);
    int s = map_sector_count() - 1;
    for (int n : selection_walk(list)) {
        if (!valid_number(OBJ_LINE, n)) {
            continue;
        }
        int side = map_side_count();
        insert_record(OBJ_SIDE, -1, 0, 0, look);
        map_data.sides[side].sector = s;
        LineDef& line = map_data.lines[n];
        if (line.side1 >= 0) {
            if (valid_side(line.side1)) {
                SideDef& first = map_data.sides[line.side1];
                if (valid_sector(first.sector)) {
                    // The new sector takes its looks from what the line faces already; with
                    // several such lines the last one decides.
                    const Sector& facing = map_data.sectors[first.sector];
                    Sector& made = map_data.sectors[s];
                    made.floor_height = facing.floor_height;
                    made.ceil_height = facing.ceil_height;
                    std::memcpy(made.floor_texture, facing.floor_texture, 8);
                    std::memcpy(made.ceil_texture, facing.ceil_texture, 8);
                    made.light = facing.light;
                }
                name_set(first.middle_texture, "-");
            }
            // A side the line had as its second stays in the map, unreferenced.
            line.side2 = side;
            line.flags = 4;   // two-sided, and nothing else
            name_set(map_data.sides[side].middle_texture, "-");
        } else {
            line.side1 = side;
        }
    }
    return {s, room};
}
