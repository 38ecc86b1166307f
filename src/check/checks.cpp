// The map checks.
//
// Every check is one or two passes over the arrays: the closure test groups the lines by
// the sectors of their sides first instead of walking every line and vertex for every
// sector, and the name test looks names up in hash sets of the catalogue's lists.
//
// [SECTION] References
// [SECTION] Names
// [SECTION] Closure
// [SECTION] Cross-references
// [SECTION] Missing textures
// [SECTION] The checks
#include "check/checks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "edit/objects.h"
#include "edit/selection.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"

namespace {

// Room for the longest report: a 5-digit number and an 8-character name at most.
constexpr int MESSAGE_SIZE = 96;

// ---------------------------------------------------------------------------------------
// [SECTION] References: a number outside its array names nothing
// ---------------------------------------------------------------------------------------

const SideDef* side_at(int number) {
    if (number < 0 || number >= map_side_count()) {
        return nullptr;
    }
    return &map_data.sides[static_cast<std::size_t>(number)];
}

// The sector of a side, -1 when the side or its sector does not exist.
int side_sector(int side) {
    const SideDef* s = side_at(side);
    if (s == nullptr || s->sector < 0 || s->sector >= map_sector_count()) {
        return -1;
    }
    return s->sector;
}

bool vertex_exists(int number) {
    return number >= 0 && number < map_vertex_count();
}

// The lowest-numbered line using each side, -1 for a side no line uses.
std::vector<int> lines_of_sides() {
    std::vector<int> line_of(static_cast<std::size_t>(map_side_count()), -1);
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        for (int side : {map_data.lines[i].side1, map_data.lines[i].side2}) {
            if (side_at(side) != nullptr && line_of[static_cast<std::size_t>(side)] < 0) {
                line_of[static_cast<std::size_t>(side)] = static_cast<int>(i);
            }
        }
    }
    return line_of;
}

// A finding worded by a printf pattern.
CheckFinding finding(int kind, int number, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

CheckFinding finding(int kind, int number, const char* format, ...) {
    char text[MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return {kind, number, text};
}

// ---------------------------------------------------------------------------------------
// [SECTION] Names: 8-character fields, NUL-filled and unterminated when 8 long
// ---------------------------------------------------------------------------------------

// "-" names no texture: a dash ending the name. An empty field is not "-".
bool name_is_dash(const char (&field)[8]) {
    return field[0] == '-' && field[1] == '\0';
}

void name_copy(char (&out)[9], const char (&field)[8]) {
    std::memcpy(out, field, 8);
    out[8] = '\0';
}

// Writes a name as a field: at most 8 characters, NUL bytes after.
void name_store(char (&field)[8], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 8));
}

// The first 8 characters of a name packed into one word, cut at its first NUL, ASCII
// letters in upper case: two names are the same name exactly when their words are equal.
uint64_t name_key_bytes(const char* bytes8) {
    uint64_t x = 0;
    std::memcpy(&x, bytes8, 8);
    constexpr uint64_t ONES = 0x0101010101010101ULL;
    constexpr uint64_t HIGHS = 0x8080808080808080ULL;
    // The lowest zero byte (exact for the lowest one) and everything above it go.
    uint64_t zero = (x - ONES) & ~x & HIGHS;
    if (zero != 0) {
        x &= (zero & (~zero + 1)) - 1;
    }
    // Bytes from 'a' to 'z' lose 0x20; bytes of 0x80 and above stay as they are.
    uint64_t low7 = x & ~HIGHS;
    uint64_t from_a = low7 + ONES * (0x80 - 'a');
    uint64_t past_z = low7 + ONES * (0x80 - 'z' - 1);
    uint64_t lower = from_a & ~past_z & ~x & HIGHS;
    return x - (lower >> 2);
}

uint64_t name_key(const char (&field)[8]) {
    return name_key_bytes(field);
}

uint64_t name_key(const std::string& name) {
    char bytes[8] = {};
    std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), 8));
    return name_key_bytes(bytes);
}

// An open-addressing set of name keys; key 0 (the empty name) is kept apart, since it
// marks free slots.
struct NameSet {
    std::vector<uint64_t> slots;   // power-of-two size, at most half full
    int shift = 64;                // 64 - log2(slot count)
    bool has_empty = false;        // the list holds an empty name
};

std::size_t name_slot(const NameSet& set, uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> set.shift);
}

NameSet name_set_build(const std::vector<std::string>& names) {
    NameSet set;
    int bits = 4;
    while ((std::size_t{1} << bits) < names.size() * 2) {
        ++bits;
    }
    set.slots.assign(std::size_t{1} << bits, 0);
    set.shift = 64 - bits;
    std::size_t mask = set.slots.size() - 1;
    for (const std::string& name : names) {
        uint64_t key = name_key(name);
        if (key == 0) {
            set.has_empty = true;
            continue;
        }
        std::size_t i = name_slot(set, key);
        while (set.slots[i] != 0 && set.slots[i] != key) {
            i = (i + 1) & mask;
        }
        set.slots[i] = key;
    }
    return set;
}

bool name_set_has(const NameSet& set, uint64_t key) {
    if (key == 0) {
        return set.has_empty;
    }
    std::size_t mask = set.slots.size() - 1;
    for (std::size_t i = name_slot(set, key);; i = (i + 1) & mask) {
        if (set.slots[i] == key) {
            return true;
        }
        if (set.slots[i] == 0) {
            return false;
        }
    }
}

bool name_listed(const NameSet& set, const char (&field)[8]) {
    return name_set_has(set, name_key(field));
}

// ---------------------------------------------------------------------------------------
// [SECTION] Closure
// ---------------------------------------------------------------------------------------

// Each line once for every side it has in a sector, grouped by that sector and in line
// order within a group: entry = line * 2, plus 1 when it is the line's second side.
struct SectorLines {
    std::vector<int32_t> first;     // first entry of sector s at first[s], end at first[s + 1]
    std::vector<int32_t> entries;
};

SectorLines sector_lines_group() {
    int sectors = map_sector_count();
    SectorLines group;
    group.first.assign(static_cast<std::size_t>(sectors) + 1, 0);
    const std::vector<LineDef>& lines = map_data.lines;
    for (const LineDef& l : lines) {
        int s1 = side_sector(l.side1);
        int s2 = side_sector(l.side2);
        if (s1 >= 0) {
            ++group.first[static_cast<std::size_t>(s1) + 1];
        }
        if (s2 >= 0) {
            ++group.first[static_cast<std::size_t>(s2) + 1];
        }
    }
    for (int s = 0; s < sectors; ++s) {
        group.first[static_cast<std::size_t>(s) + 1] += group.first[static_cast<std::size_t>(s)];
    }
    group.entries.resize(static_cast<std::size_t>(group.first.back()));
    std::vector<int32_t> next(group.first.begin(), group.first.end() - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int s1 = side_sector(lines[i].side1);
        int s2 = side_sector(lines[i].side2);
        int32_t entry = static_cast<int32_t>(i) * 2;
        if (s1 >= 0) {
            group.entries[static_cast<std::size_t>(next[static_cast<std::size_t>(s1)]++)] = entry;
        }
        if (s2 >= 0) {
            group.entries[static_cast<std::size_t>(next[static_cast<std::size_t>(s2)]++)] =
                entry + 1;
        }
    }
    return group;
}

// The open ends of every sector's border, sector by sector and by vertex number within one.
void closure_findings(std::vector<CheckFinding>& out) {
    int vertexes = map_vertex_count();
    const std::vector<LineDef>& lines = map_data.lines;
    // The lowest-numbered line of the whole map ending, and starting, at each vertex.
    std::vector<int> lowest_ending(static_cast<std::size_t>(vertexes), -1);
    std::vector<int> lowest_starting(static_cast<std::size_t>(vertexes), -1);
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (vertex_exists(lines[i].vertex2)) {
            lowest_ending[static_cast<std::size_t>(lines[i].vertex2)] = static_cast<int>(i);
        }
        if (vertex_exists(lines[i].vertex1)) {
            lowest_starting[static_cast<std::size_t>(lines[i].vertex1)] = static_cast<int>(i);
        }
    }

    SectorLines group = sector_lines_group();
    // Walking a sector's border with the sector on the right: bit 1 says a border line
    // leaves the vertex, bit 2 that one arrives. A closed border gives every vertex both.
    std::vector<uint8_t> marks(static_cast<std::size_t>(vertexes), 0);
    // The lowest-numbered line of the sector touching a marked vertex: a line to name when
    // no line of the map ends (or starts) there.
    std::vector<int> touching(static_cast<std::size_t>(vertexes), -1);
    std::vector<int> touched;
    std::vector<int> open;
    auto mark = [&](int v, uint8_t bit, int line) {
        if (!vertex_exists(v)) {
            return;
        }
        std::size_t at = static_cast<std::size_t>(v);
        if (marks[at] == 0) {
            touched.push_back(v);
            touching[at] = line;
        }
        marks[at] = static_cast<uint8_t>(marks[at] | bit);
    };

    int sectors = map_sector_count();
    for (int s = 0; s < sectors; ++s) {
        touched.clear();
        open.clear();
        int32_t end = group.first[static_cast<std::size_t>(s) + 1];
        for (int32_t e = group.first[static_cast<std::size_t>(s)]; e < end; ++e) {
            int32_t entry = group.entries[static_cast<std::size_t>(e)];
            int line = entry >> 1;
            const LineDef& l = lines[static_cast<std::size_t>(line)];
            // On its second side the sector lies to the left, so the walk runs backwards.
            bool second = (entry & 1) != 0;
            mark(second ? l.vertex2 : l.vertex1, 1, line);
            mark(second ? l.vertex1 : l.vertex2, 2, line);
        }
        for (int v : touched) {
            uint8_t m = marks[static_cast<std::size_t>(v)];
            if (m == 1 || m == 2) {
                open.push_back(v);
            }
        }
        std::sort(open.begin(), open.end());
        for (int v : open) {
            std::size_t at = static_cast<std::size_t>(v);
            int j = marks[at] == 1 ? lowest_ending[at] : lowest_starting[at];
            if (j < 0) {
                j = touching[at];
            }
            out.push_back(finding(OBJ_LINE, j, "Sector %d not closed, see Line %d", s, j));
        }
        for (int v : touched) {
            marks[static_cast<std::size_t>(v)] = 0;
        }
    }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Cross-references
// ---------------------------------------------------------------------------------------

// One mark per line: it joins the same two vertexes as a lower-numbered line, in either
// direction, or its two ends lie at the same place.
std::vector<uint8_t> redundant_lines() {
    const std::vector<LineDef>& lines = map_data.lines;
    int vertexes = map_vertex_count();
    std::vector<uint8_t> doomed(lines.size(), 0);
    // Lines grouped by the lower of their two vertex numbers, in line order within a group;
    // a duplicate shares its group and its higher vertex number with an earlier line.
    std::vector<int32_t> first(static_cast<std::size_t>(vertexes) + 1, 0);
    for (const LineDef& l : lines) {
        if (vertex_exists(l.vertex1) && vertex_exists(l.vertex2)) {
            ++first[static_cast<std::size_t>(std::min(l.vertex1, l.vertex2)) + 1];
        }
    }
    for (int v = 0; v < vertexes; ++v) {
        first[static_cast<std::size_t>(v) + 1] += first[static_cast<std::size_t>(v)];
    }
    std::vector<int32_t> grouped(static_cast<std::size_t>(first.back()));
    std::vector<int32_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineDef& l = lines[i];
        if (!vertex_exists(l.vertex1) || !vertex_exists(l.vertex2)) {
            continue;
        }
        const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
        if (a.x == b.x && a.y == b.y) {
            doomed[i] = 1;
        }
        std::size_t low = static_cast<std::size_t>(std::min(l.vertex1, l.vertex2));
        grouped[static_cast<std::size_t>(next[low]++)] = static_cast<int32_t>(i);
    }
    // (higher vertex, line) pairs of one group; sorted, a repeated vertex marks every line
    // after the first of its run.
    std::vector<std::pair<int32_t, int32_t>> run;
    for (int v = 0; v < vertexes; ++v) {
        int32_t begin = first[static_cast<std::size_t>(v)];
        int32_t end = first[static_cast<std::size_t>(v) + 1];
        if (end - begin < 2) {
            continue;
        }
        run.clear();
        for (int32_t g = begin; g < end; ++g) {
            int32_t i = grouped[static_cast<std::size_t>(g)];
            const LineDef& l = lines[static_cast<std::size_t>(i)];
            run.emplace_back(std::max(l.vertex1, l.vertex2), i);
        }
        std::sort(run.begin(), run.end());
        for (std::size_t k = 1; k < run.size(); ++k) {
            if (run[k].first == run[k - 1].first) {
                doomed[static_cast<std::size_t>(run[k].second)] = 1;
            }
        }
    }
    return doomed;
}

// ---------------------------------------------------------------------------------------
// [SECTION] Missing textures
// ---------------------------------------------------------------------------------------

bool ceiling_is_sky(const Sector& s) {
    return std::strncmp(s.ceil_texture, "F_SKY1", 8) == 0;
}

// The gap of line i, if it has one (line -1 otherwise).
TextureGap line_gap(int i) {
    const LineDef& l = map_data.lines[static_cast<std::size_t>(i)];
    int side1 = l.side1;
    int side2 = l.side2;
    int s1 = side_sector(side1);
    int s2 = side_sector(side2);
    if (s1 >= 0 && s2 < 0) {
        const SideDef& first = map_data.sides[static_cast<std::size_t>(side1)];
        if (name_is_dash(first.middle_texture)) {
            return {i, side1, CHECK_MIDDLE};
        }
    }
    if (s1 < 0 || s2 < 0) {
        return {};
    }
    const Sector& a = map_data.sectors[static_cast<std::size_t>(s1)];
    const Sector& b = map_data.sectors[static_cast<std::size_t>(s2)];
    const SideDef& first = map_data.sides[static_cast<std::size_t>(side1)];
    const SideDef& second = map_data.sides[static_cast<std::size_t>(side2)];
    // Between two sky ceilings the game draws sky, not a wall.
    bool both_sky = ceiling_is_sky(a) && ceiling_is_sky(b);
    if (!both_sky) {
        if (a.ceil_height > b.ceil_height && name_is_dash(first.upper_texture)) {
            return {i, side1, CHECK_UPPER};
        }
        if (b.ceil_height > a.ceil_height && name_is_dash(second.upper_texture)) {
            return {i, side2, CHECK_UPPER};
        }
    }
    if (a.floor_height < b.floor_height && name_is_dash(first.lower_texture)) {
        return {i, side1, CHECK_LOWER};
    }
    if (b.floor_height < a.floor_height && name_is_dash(second.lower_texture)) {
        return {i, side2, CHECK_LOWER};
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] The checks
// ---------------------------------------------------------------------------------------

CheckCounts check_counts() {
    return {map_thing_count(), map_vertex_count(), map_line_count(), map_side_count(),
            map_sector_count()};
}

std::vector<CheckFinding> check_sectors() {
    std::vector<CheckFinding> found;
    closure_findings(found);
    for (int s = 0; s < map_sector_count(); ++s) {
        const Sector& sector = map_data.sectors[static_cast<std::size_t>(s)];
        if (sector.ceil_height < sector.floor_height) {
            found.push_back(finding(OBJ_SECTOR, s, "Sector %d has Ceil Lower than floor", s));
        }
    }
    for (int i = 0; i < map_line_count(); ++i) {
        if (side_at(map_data.lines[static_cast<std::size_t>(i)].side1) == nullptr) {
            found.push_back(finding(OBJ_LINE, i, "Line %d has no 1st Side", i));
        }
    }
    return found;
}

void check_xrefs() {
    std::vector<uint8_t> doomed = redundant_lines();
    SelectionList list;
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        if (doomed[i] != 0) {
            selection_add(list, static_cast<int>(i));
        }
    }
    if (!selection_empty(list)) {
        edit_delete(OBJ_LINE, list);
    }
    // The game draws both sides and lets things pass only where this flag says the line
    // has two; the flag must agree with the sides the line really has.
    for (LineDef& l : map_data.lines) {
        uint16_t flags = side_at(l.side2) != nullptr ? static_cast<uint16_t>(l.flags | 4)
                                                     : static_cast<uint16_t>(l.flags & ~4);
        if (flags != l.flags) {
            l.flags = flags;
            map_data.changed = true;
        }
    }
    edit_delete_lone_vertexes();
}

TextureGap check_texture_gap(int from_line) {
    for (int i = std::max(from_line, 0); i < map_line_count(); ++i) {
        TextureGap gap = line_gap(i);
        if (gap.line >= 0) {
            return gap;
        }
    }
    return {};
}

std::string check_texture_gap_text(const TextureGap& gap) {
    static const char* const WALLS[] = {"Mid", "Up", "Low"};
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text, "Line %d, Side %d has no %s texture", gap.line, gap.side,
                  WALLS[gap.wall]);
    return text;
}

void check_texture_fill(const TextureGap& gap, const std::string& name) {
    SideDef* side = gap.side >= 0 && gap.side < map_side_count()
                        ? &map_data.sides[static_cast<std::size_t>(gap.side)]
                        : nullptr;
    if (side == nullptr) {
        return;
    }
    char (&field)[8] = gap.wall == CHECK_UPPER   ? side->upper_texture
                       : gap.wall == CHECK_LOWER ? side->lower_texture
                                                 : side->middle_texture;
    name_store(field, name);
    // A filled texture is a change like any other: the map must be saved to keep it.
    map_data.changed = true;
}

std::vector<CheckFinding> check_texture_names() {
    NameSet flats = name_set_build(texture_catalogue.flats);
    NameSet textures = name_set_build(texture_catalogue.textures);
    std::vector<CheckFinding> found;
    char name[9];
    for (int i = 0; i < map_sector_count(); ++i) {
        const Sector& s = map_data.sectors[static_cast<std::size_t>(i)];
        bool ceiling_known = name_listed(flats, s.ceil_texture);
        if (ceiling_known && name_listed(flats, s.floor_texture)) {
            continue;
        }
        name_copy(name, ceiling_known ? s.floor_texture : s.ceil_texture);
        found.push_back(finding(OBJ_SECTOR, i, "Sector %d, Name %s not flat texture", i, name));
    }
    // Built at the first unknown side name only: sound maps need no pass over the lines.
    std::vector<int> line_of;
    for (int i = 0; i < map_side_count(); ++i) {
        const SideDef& s = map_data.sides[static_cast<std::size_t>(i)];
        const char(*unknown)[8] = nullptr;
        if (!name_listed(textures, s.upper_texture)) {
            unknown = &s.upper_texture;
        } else if (!name_listed(textures, s.lower_texture)) {
            unknown = &s.lower_texture;
        } else if (!name_listed(textures, s.middle_texture)) {
            unknown = &s.middle_texture;
        }
        if (unknown == nullptr) {
            continue;
        }
        if (line_of.empty()) {
            line_of = lines_of_sides();
        }
        // A side has no place of its own: the line that carries it stands for it.
        int line = line_of[static_cast<std::size_t>(i)];
        name_copy(name, *unknown);
        found.push_back(finding(line >= 0 ? OBJ_LINE : 0, line,
                                "Side %d, Name %s not wall texture", i, name));
    }
    return found;
}

bool check_has_player_start() {
    for (const Thing& t : map_data.things) {
        if (t.type == 1) {
            return true;
        }
    }
    return false;
}

int check_sides_without_sector() {
    int missing = 0;
    for (const SideDef& s : map_data.sides) {
        missing += s.sector < 0 ? 1 : 0;
    }
    return missing;
}
