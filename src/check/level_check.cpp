// The feature-level check over lines, sectors and things.
#include "check/level_check.h"

#include <cstdio>
#include <string>

#include "map/map_data.h"
#include "map/object_kind.h"
#include "vocab/generalized.h"
#include "vocab/levels.h"

namespace {

// Only the low 16 bits are printed, so a negative value cannot widen the text: -1 gives "0xFFFF".
// Two prefix characters, four digits and the NUL take 7 of the 8 bytes.
std::string hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value) & 0xFFFFu);
    return text;
}

// A kind other than OBJ_LINE and OBJ_SECTOR is worded "Thing", so reporting a further kind needs
// its own branch here.
void add(std::vector<CheckFinding>& out, int kind, int number, const std::string& what) {
    const char* word = kind == OBJ_LINE ? "Line" : kind == OBJ_SECTOR ? "Sector" : "Thing";
    out.push_back({kind, number, std::string(word) + " " + std::to_string(number) + ": " + what});
}

// The flag bits of `flags` among `table` that need a level above `level`.
template <int N>
int flags_above(int flags, const VocabFlag (&table)[N], FeatureLevel level, FeatureLevel* needs) {
    // `needs` is only ever raised, so the caller must set it to a starting level first; it keeps
    // that level when the result is 0.
    int bits = 0;
    for (const VocabFlag& f : table) {
        if ((flags & f.value) != 0 && f.level > level) {
            bits |= f.value;
            *needs = f.level > *needs ? f.level : *needs;
        }
    }
    return bits;
}

}  // namespace

// Findings come out as lines, then sectors, then things, by number within each kind. One object
// can give several, since its type, flags and other tests are judged separately.
std::vector<CheckFinding> check_level_features(FeatureLevel level) {
    std::vector<CheckFinding> out;
    for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
        const LineDef& l = map_data.lines[i];
        const int n = static_cast<int>(i);
        const FeatureLevel type_needs = vocab_line_type_level(l.type);
        if (type_needs > level) {
            add(out, OBJ_LINE, n,
                "type " + std::to_string(l.type) + " needs " + feature_level_name(type_needs));
        }
        FeatureLevel flag_needs = FeatureLevel::vanilla;
        // All the offending bits share one finding, which names the highest level among them.
        const int bits = flags_above(l.flags, LINE_LEVEL_FLAGS, level, &flag_needs);
        if (bits != 0) {
            add(out, OBJ_LINE, n, "flags " + hex(bits) + " need " + feature_level_name(flag_needs));
        }
        // Triggers 6 and 7 (D1, DR) act on the sector behind the line; every other one on
        // the tagged sectors, and tag 0 names none a port will move.
        if (gen_class_of(l.type) != nullptr && (l.type & 7) < 6 && l.tag == 0) {
            // This finding does not depend on `level`.
            add(out, OBJ_LINE, n, "type " + std::to_string(l.type) + " has tag 0");
        }
    }
    for (std::size_t i = 0; i < map_data.sectors.size(); ++i) {
        const Sector& s = map_data.sectors[i];
        const FeatureLevel needs = vocab_sector_type_level(s.type);
        if (needs > level) {
            add(out, OBJ_SECTOR, static_cast<int>(i),
                "type " + std::to_string(s.type) + " needs " + feature_level_name(needs));
        }
    }
    for (std::size_t i = 0; i < map_data.things.size(); ++i) {
        const Thing& t = map_data.things[i];
        const int n = static_cast<int>(i);
        const FeatureLevel needs = vocab_thing_type_level(t.type);
        if (needs > level) {
            add(out, OBJ_THING, n,
                "type " + std::to_string(t.type) + " needs " + feature_level_name(needs));
        }
        // Going through uint16_t keeps a set top bit from spreading into the upper half of the
        // int.
        const int flags = static_cast<uint16_t>(t.flags);
        FeatureLevel flag_needs = FeatureLevel::vanilla;
        const int bits = flags_above(flags, THING_LEVEL_FLAGS, level, &flag_needs);
        if (bits != 0) {
            add(out, OBJ_THING, n,
                "flags " + hex(bits) + " need " + feature_level_name(flag_needs));
        }
        // Bit 8 alone is not reported, only together with bits 5 to 7: flags 0x0127 pass both
        // tests and the message shows 0x0020.
        if ((flags & 0x0100) != 0 && (flags & 0x00E0) != 0) {
            add(out, OBJ_THING, n,
                "bit 8 is set: MBF ports ignore its flags " + hex(flags & 0x00E0));
        }
    }
    return out;
}
