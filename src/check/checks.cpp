// The map checks and their report boxes.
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
// [SECTION] Menu and boxes
// [SECTION] The checks
#include "check/checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "edit/objects.h"
#include "edit/selection.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/view.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "shell/settings.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/primitives.h"

CheckState check_state;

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

void show_object(int kind, int number) {
    check_state.shown_kind = kind;
    check_state.shown_number = number;
    view_centre_on_object(kind, number);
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

// Writes a name from the settings as a field: at most 8 characters, NUL bytes after.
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

// Reports the open ends of every sector's border; false when the user chose to see one.
bool closure_reports() {
    int vertexes = map_vertex_count();
    const std::vector<LineDef>& lines = map_data.lines;
    // The lowest-numbered line of the whole map ending, and starting, at each vertex.
    std::vector<int16_t> lowest_ending(static_cast<std::size_t>(vertexes), -1);
    std::vector<int16_t> lowest_starting(static_cast<std::size_t>(vertexes), -1);
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (vertex_exists(lines[i].vertex2)) {
            lowest_ending[static_cast<std::size_t>(lines[i].vertex2)] = static_cast<int16_t>(i);
        }
        if (vertex_exists(lines[i].vertex1)) {
            lowest_starting[static_cast<std::size_t>(lines[i].vertex1)] = static_cast<int16_t>(i);
        }
    }

    SectorLines group = sector_lines_group();
    // Walking a sector's border with the sector on the right: bit 1 says a border line
    // leaves the vertex, bit 2 that one arrives. A closed border gives every vertex both.
    std::vector<uint8_t> marks(static_cast<std::size_t>(vertexes), 0);
    // The lowest-numbered line of the sector touching a marked vertex: a line to name when
    // no line of the map ends (or starts) there.
    std::vector<int16_t> touching(static_cast<std::size_t>(vertexes), -1);
    std::vector<int16_t> touched;
    std::vector<int16_t> open;
    auto mark = [&](int v, uint8_t bit, int line) {
        if (!vertex_exists(v)) {
            return;
        }
        std::size_t at = static_cast<std::size_t>(v);
        if (marks[at] == 0) {
            touched.push_back(static_cast<int16_t>(v));
            touching[at] = static_cast<int16_t>(line);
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
        for (int16_t v : touched) {
            uint8_t m = marks[static_cast<std::size_t>(v)];
            if (m == 1 || m == 2) {
                open.push_back(v);
            }
        }
        std::sort(open.begin(), open.end());
        bool seen = false;
        for (int16_t v : open) {
            std::size_t at = static_cast<std::size_t>(v);
            int j = marks[at] == 1 ? lowest_ending[at] : lowest_starting[at];
            if (j < 0) {
                j = touching[at];
            }
            char m1[MESSAGE_SIZE];
            std::snprintf(m1, sizeof m1, "Sector %d not closed, see Line %d", s, j);
            if (check_report(m1, nullptr)) {
                show_object(OBJ_LINE, j);
                seen = true;
                break;
            }
        }
        for (int16_t v : touched) {
            marks[static_cast<std::size_t>(v)] = 0;
        }
        if (seen) {
            return false;
        }
    }
    return true;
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
    std::vector<std::pair<int16_t, int32_t>> run;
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

enum WhichTexture { TEX_NONE, TEX_UPPER, TEX_LOWER };

// Offers `setting` for the side's texture; false when the user chose to see the line.
bool texture_offer(int line, int side, const char* what, const std::string& setting,
                   char (&field)[8]) {
    char m1[MESSAGE_SIZE];
    char m2[MESSAGE_SIZE];
    std::snprintf(m1, sizeof m1, "Line %d, Side %d has no %s texture", line, side, what);
    std::snprintf(m2, sizeof m2, "Use texture %.8s?", setting.c_str());
    if (check_report(m1, m2)) {
        show_object(OBJ_LINE, line);
        return false;
    }
    name_store(field, setting);
    // A filled texture is a change like any other: the map must be saved to keep it. Each
    // fill was answered on its own, so each can be undone on its own.
    map_data.map_modified = true;
    history_record_change("texture fill");
    return true;
}

bool ceiling_is_sky(const Sector& s) {
    return std::strncmp(s.ceil_texture, "F_SKY1", 8) == 0;
}

// The lowest-numbered line using the side, or -1.
int line_using_side(int side) {
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        if (map_data.lines[i].side1 == side || map_data.lines[i].side2 == side) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Menu and boxes
// ---------------------------------------------------------------------------------------

void check_menu(int x, int y) {
    const char* title = x < 0 || y < 0 ? "Check map" : nullptr;
    switch (menu_pick(x, y, title, "Number of objs", "Sectors", "Xreferences",
                      "missing textures", "texture names")) {
        case 1:
            check_counts();
            break;
        case 2:
            check_sectors();
            break;
        case 3:
            check_xrefs();
            break;
        case 4:
            check_textures();
            break;
        case 5:
            check_texture_names();
            break;
        default:
            break;
    }
}

void check_wait_box() {
    if (check_state.counting) {
        return;
    }
    ui_raised_box(234, 225, 434, 243);
    ui_printf(244, 230, "Checking objs, wait");
}

bool check_report(const char* m1, const char* m2) {
    ++check_state.reports;
    if (check_state.keep_log) {
        check_state.log.push_back(m2 != nullptr ? std::string(m1) + " | " + m2 : std::string(m1));
    }
    if (check_state.counting) {
        return false;
    }
    int w = std::max(40, static_cast<int>(std::strlen(m1)));
    if (m2 != nullptr) {
        w = std::max(w, static_cast<int>(std::strlen(m2)));
    }
    int left = 309 - 4 * w;
    int top = m2 != nullptr ? 240 - 36 : 240 - 31;
    ui_raised_box(left, top, left + 8 * w + 22, top + (m2 != nullptr ? 73 : 63));
    setcolor(15);
    ui_printf(left + 10, top + 18, "%s", m1);
    if (m2 != nullptr) {
        ui_printf(left + 10, top + 28, "%s", m2);
    }
    setcolor(14);
    ui_printf(left + 10, top + 48, "Esc see object, other key continue");
    if ((key_read() & 0xFF) == 27) {
        return true;
    }
    check_wait_box();
    return false;
}

void check_counts() {
    if (check_state.counting) {
        return;
    }
    ui_raised_box(195, 195, 430, 280);
    ui_printf(215, 215, "Things:  %15d", map_thing_count());
    ui_printf(-1, -1, "Vertices:%15d", map_vertex_count());
    ui_printf(-1, -1, "Lines:%18d", map_line_count());
    ui_printf(-1, -1, "Sides:%18d", map_side_count());
    ui_printf(-1, -1, "Sectors: %15d", map_sector_count());
    key_read();
}

// ---------------------------------------------------------------------------------------
// [SECTION] The checks
// ---------------------------------------------------------------------------------------

void check_sectors() {
    check_wait_box();
    if (!closure_reports()) {
        return;
    }
    char m1[MESSAGE_SIZE];
    for (int s = 0; s < map_sector_count(); ++s) {
        const Sector& sector = map_data.sectors[static_cast<std::size_t>(s)];
        if (sector.ceil_height < sector.floor_height) {
            std::snprintf(m1, sizeof m1, "Sector %d has Ceil Lower than floor", s);
            if (check_report(m1, nullptr)) {
                show_object(OBJ_SECTOR, s);
                return;
            }
        }
    }
    for (int i = 0; i < map_line_count(); ++i) {
        if (side_at(map_data.lines[static_cast<std::size_t>(i)].side1) == nullptr) {
            std::snprintf(m1, sizeof m1, "Line %d has no 1st Side", i);
            if (check_report(m1, nullptr)) {
                show_object(OBJ_LINE, i);
                return;
            }
        }
    }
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
            map_data.map_modified = true;
        }
    }
    edit_delete_lone_vertexes();
    editor_forget_numbers();
}

void check_textures() {
    check_wait_box();
    for (int i = 0; i < map_line_count(); ++i) {
        const LineDef& l = map_data.lines[static_cast<std::size_t>(i)];
        int side1 = l.side1;
        int side2 = l.side2;
        int s1 = side_sector(side1);
        int s2 = side_sector(side2);
        if (s1 >= 0 && s2 < 0) {
            SideDef& first = map_data.sides[static_cast<std::size_t>(side1)];
            if (name_is_dash(first.middle_texture) &&
                !texture_offer(i, side1, "Mid", settings.midtex, first.middle_texture)) {
                return;
            }
        }
        if (s1 < 0 || s2 < 0) {
            continue;
        }
        const Sector& a = map_data.sectors[static_cast<std::size_t>(s1)];
        const Sector& b = map_data.sectors[static_cast<std::size_t>(s2)];
        SideDef& first = map_data.sides[static_cast<std::size_t>(side1)];
        SideDef& second = map_data.sides[static_cast<std::size_t>(side2)];
        // Between two sky ceilings the game draws sky, not a wall.
        bool both_sky = ceiling_is_sky(a) && ceiling_is_sky(b);
        int upper_side = -1;
        if (!both_sky) {
            if (a.ceil_height > b.ceil_height && name_is_dash(first.upper_texture)) {
                upper_side = side1;
            } else if (b.ceil_height > a.ceil_height && name_is_dash(second.upper_texture)) {
                upper_side = side2;
            }
        }
        int lower_side = -1;
        if (a.floor_height < b.floor_height && name_is_dash(first.lower_texture)) {
            lower_side = side1;
        } else if (b.floor_height < a.floor_height && name_is_dash(second.lower_texture)) {
            lower_side = side2;
        }
        if (upper_side >= 0) {
            SideDef& s = upper_side == side1 ? first : second;
            if (!texture_offer(i, upper_side, "Up", settings.uptex, s.upper_texture)) {
                return;
            }
        } else if (lower_side >= 0) {
            SideDef& s = lower_side == side1 ? first : second;
            if (!texture_offer(i, lower_side, "Low", settings.lowtex, s.lower_texture)) {
                return;
            }
        }
    }
}

void check_texture_names() {
    NameSet flats = name_set_build(texture_catalogue.flats);
    NameSet textures = name_set_build(texture_catalogue.textures);
    char m1[MESSAGE_SIZE];
    char name[9];
    for (int i = 0; i < map_sector_count(); ++i) {
        const Sector& s = map_data.sectors[static_cast<std::size_t>(i)];
        bool ceiling_known = name_listed(flats, s.ceil_texture);
        if (ceiling_known && name_listed(flats, s.floor_texture)) {
            continue;
        }
        name_copy(name, ceiling_known ? s.floor_texture : s.ceil_texture);
        std::snprintf(m1, sizeof m1, "Sector %d, Name %s not flat texture", i, name);
        if (check_report(m1, nullptr)) {
            show_object(OBJ_SECTOR, i);
            return;
        }
    }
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
        name_copy(name, *unknown);
        std::snprintf(m1, sizeof m1, "Side %d, Name %s not wall texture", i, name);
        if (check_report(m1, nullptr)) {
            // A side has no place of its own: the line that carries it stands for it.
            int line = line_using_side(i);
            if (line >= 0) {
                show_object(OBJ_LINE, line);
            }
            return;
        }
    }
}

bool check_player_start() {
    for (const Thing& t : map_data.things) {
        if (t.type == 1) {
            return true;
        }
    }
    return dialog_confirm(true, "Warning: no player 1, Save?");
}

bool check_side_sectors() {
    int missing = 0;
    for (const SideDef& s : map_data.sides) {
        missing += s.sector < 0 ? 1 : 0;
    }
    if (missing == 0) {
        return true;
    }
    // No game can play a side without a sector: the user decides knowingly.
    const std::string question = "Warning: " + std::to_string(missing) +
                                 (missing == 1 ? " side has" : " sides have") +
                                 " no sector, Save?";
    return dialog_confirm(true, question.c_str());
}
