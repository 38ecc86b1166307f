// Find and replace: one pass over the array of the field's kind, each record tested
// against the query, and the same pass again to set the new value.
#include "edit/find_replace.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "map/map_data.h"
#include "map/object_kind.h"

namespace {

// The field's text as it lies in the record: at most 8 characters.
std::size_t name_length(const char* name) {
    std::size_t n = 0;
    while (n < 8 && name[n] != '\0') {
        ++n;
    }
    return n;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The answers of one find for the names it met: a map holds a few hundred distinct names
// among tens of thousands of fields, so each is matched against the pattern once and the
// rest is a lookup of its 8 bytes.
class NameAnswers {
   public:
    explicit NameAnswers(const std::string& pattern) : pattern_(pattern), slots_(SLOTS) {}

    bool matches(const char (&name)[8]) {
        uint64_t key = 0;
        std::memcpy(&key, name, 8);
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 52);
        for (std::size_t probe = 0; probe < 16; ++probe) {
            Slot& slot = slots_[(at + probe) & (SLOTS - 1)];
            if (slot.used && slot.key == key) {
                return slot.answer;
            }
            if (!slot.used) {
                slot = Slot{key, find_name_matches(name, pattern_), true};
                return slot.answer;
            }
        }
        // A crowded neighbourhood: answered without keeping it.
        return find_name_matches(name, pattern_);
    }

   private:
    static constexpr std::size_t SLOTS = 4096;   // a power of two
    struct Slot {
        uint64_t key = 0;
        bool answer = false;
        bool used = false;
    };
    const std::string& pattern_;
    std::vector<Slot> slots_;
};

bool side_matches(int side, NameAnswers& names) {
    if (side < 0 || side >= map_side_count()) {
        return false;
    }
    const SideDef& s = map_data.sides[static_cast<std::size_t>(side)];
    return names.matches(s.upper_texture) || names.matches(s.middle_texture) ||
           names.matches(s.lower_texture);
}

bool record_matches(const FindQuery& q, int n, NameAnswers& names) {
    auto at = static_cast<std::size_t>(n);
    switch (q.field) {
        case FIND_WALL_TEXTURE: {
            const LineDef& l = map_data.lines[at];
            return side_matches(l.side1, names) || side_matches(l.side2, names);
        }
        case FIND_FLAT:
            return names.matches(map_data.sectors[at].floor_texture) ||
                   names.matches(map_data.sectors[at].ceil_texture);
        case FIND_LINE_TYPE:
            return map_data.lines[at].type == q.number;
        case FIND_SECTOR_TYPE:
            return map_data.sectors[at].type == q.number;
        case FIND_THING_TYPE:
            return map_data.things[at].type == q.number;
        case FIND_LINE_TAG:
            return map_data.lines[at].tag == q.number;
        case FIND_SECTOR_TAG:
            return map_data.sectors[at].tag == q.number;
    }
    return false;
}

// One mark per object of the field's kind: where a find within the selection may look.
std::vector<uint8_t> scope_marks(const FindQuery& q, int kind, int count) {
    if (q.selection_kind == kind) {
        return selection_marks(q.selection, count);
    }
    std::vector<uint8_t> marks(static_cast<std::size_t>(count), 0);
    if (kind == OBJ_LINE && q.selection_kind == OBJ_SECTOR) {
        std::vector<uint8_t> sectors = selection_marks(q.selection, map_sector_count());
        auto in_selected = [&](int side) {
            if (side < 0 || side >= map_side_count()) {
                return false;
            }
            int s = map_data.sides[static_cast<std::size_t>(side)].sector;
            return s >= 0 && s < map_sector_count() && sectors[static_cast<std::size_t>(s)] != 0;
        };
        for (int n = 0; n < count; ++n) {
            const LineDef& l = map_data.lines[static_cast<std::size_t>(n)];
            marks[static_cast<std::size_t>(n)] = in_selected(l.side1) || in_selected(l.side2);
        }
    }
    return marks;
}

// Sets the 8-character field to `name` when it matches; true when it changed.
bool replace_name(char (&field)[8], const std::string& pattern, const char (&name)[8]) {
    if (!find_name_matches(field, pattern) || std::memcmp(field, name, 8) == 0) {
        return false;
    }
    std::memcpy(field, name, 8);
    return true;
}

bool replace_side(int side, const std::string& pattern, const char (&name)[8],
                  std::vector<uint8_t>& done) {
    if (side < 0 || side >= map_side_count() || done[static_cast<std::size_t>(side)] != 0) {
        return false;
    }
    // A side two lines share is changed once.
    done[static_cast<std::size_t>(side)] = 1;
    SideDef& s = map_data.sides[static_cast<std::size_t>(side)];
    bool changed = replace_name(s.upper_texture, pattern, name);
    changed = replace_name(s.middle_texture, pattern, name) || changed;
    return replace_name(s.lower_texture, pattern, name) || changed;
}

bool replace_number(int16_t& field, int number) {
    if (field == number) {
        return false;
    }
    field = static_cast<int16_t>(number);
    return true;
}

}  // namespace

int find_kind(FindField field) {
    switch (field) {
        case FIND_FLAT:
        case FIND_SECTOR_TYPE:
        case FIND_SECTOR_TAG:
            return OBJ_SECTOR;
        case FIND_THING_TYPE:
            return OBJ_THING;
        default:
            return OBJ_LINE;
    }
}

bool find_by_name(FindField field) {
    return field == FIND_WALL_TEXTURE || field == FIND_FLAT;
}

bool find_name_matches(const char* name, const std::string& pattern) {
    std::size_t length = name_length(name);
    std::size_t n = 0;
    std::size_t p = 0;
    // Where the last "*" stood and how much of the name it had taken: a mismatch after it
    // lets it take one character more. Linear enough for names of 8 characters.
    std::size_t star = std::string::npos;
    std::size_t star_n = 0;
    while (n < length) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

SelectionList find_run(const FindQuery& query) {
    int kind = find_kind(query.field);
    int count = map_object_count(kind);
    std::vector<uint8_t> marks;
    if (query.in_selection) {
        marks = scope_marks(query, kind, count);
    }
    SelectionList found;
    found.numbers.reserve(64);
    NameAnswers names(query.pattern);
    // Walked from the highest number down, so that the head is the lowest: the first
    // match the view goes to.
    for (int n = count - 1; n >= 0; --n) {
        if (query.in_selection && marks[static_cast<std::size_t>(n)] == 0) {
            continue;
        }
        if (record_matches(query, n, names)) {
            selection_add(found, n);
        }
    }
    return found;
}

ReplaceResult find_replace(const FindQuery& query, const SelectionList& matches,
                           const std::string& name, int number) {
    ReplaceResult r;
    char field[8] = {};
    if (find_by_name(query.field)) {
        if (name.empty() || name.size() > 8 || name.find_first_of("*?") != std::string::npos) {
            r.status.message = "A name of 1 to 8 characters without * or ?";
            return r;
        }
        for (std::size_t i = 0; i < name.size(); ++i) {
            field[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        }
    } else if (number < -32768 || number > 32767) {
        r.status.message = "A number from -32768 to 32767";
        return r;
    }
    int kind = find_kind(query.field);
    int count = map_object_count(kind);
    std::vector<uint8_t> done;
    if (query.field == FIND_WALL_TEXTURE) {
        done.assign(map_data.sides.size(), 0);
    }
    for (int n : selection_walk(matches)) {
        if (n < 0 || n >= count) {
            continue;
        }
        auto at = static_cast<std::size_t>(n);
        bool changed = false;
        switch (query.field) {
            case FIND_WALL_TEXTURE: {
                const LineDef& l = map_data.lines[at];
                changed = replace_side(l.side1, query.pattern, field, done);
                changed = replace_side(l.side2, query.pattern, field, done) || changed;
                break;
            }
            case FIND_FLAT: {
                Sector& s = map_data.sectors[at];
                changed = replace_name(s.floor_texture, query.pattern, field);
                changed = replace_name(s.ceil_texture, query.pattern, field) || changed;
                break;
            }
            case FIND_LINE_TYPE:
                changed = replace_number(map_data.lines[at].type, number);
                break;
            case FIND_SECTOR_TYPE:
                changed = replace_number(map_data.sectors[at].type, number);
                break;
            case FIND_THING_TYPE:
                changed = replace_number(map_data.things[at].type, number);
                break;
            case FIND_LINE_TAG:
                changed = replace_number(map_data.lines[at].tag, number);
                break;
            case FIND_SECTOR_TAG:
                changed = replace_number(map_data.sectors[at].tag, number);
                break;
        }
        r.count += changed ? 1 : 0;
    }
    if (r.count > 0) {
        map_data.changed = true;
    }
    r.status.ok = true;
    return r;
}
