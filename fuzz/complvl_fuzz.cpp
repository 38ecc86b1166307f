// An arbitrary COMPLVL text in a WAD (and arbitrary bytes as the WAD a save splices into)
// through reading the level at open and planning the lump a save writes: no read outside
// the file, the level read is the one the text names, and the planned file always carries
// a first COMPLVL that names the level saved.
#include <strings.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/wad_fixture.h"
#include "map/complvl.h"
#include "map/feature_level.h"
#include "support/fuzz_wad_file.h"
#include "wad/codec.h"
#include "wad/directory.h"
#include "wad/splice.h"

namespace {

std::string input_path;

constexpr FeatureLevel LEVELS[] = {FeatureLevel::vanilla, FeatureLevel::boom, FeatureLevel::mbf,
                                   FeatureLevel::mbf21};

// The level the text names, read by hand: up to its first NUL (a lump padded with zeros),
// one level's name in any case with blanks around it.
bool level_in(std::string_view text, FeatureLevel* level) {
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    for (FeatureLevel l : LEVELS) {
        const char* name = feature_level_name(l);
        if (text.size() == std::strlen(name) && ::strncasecmp(text.data(), name, text.size()) == 0) {
            *level = l;
            return true;
        }
    }
    return false;
}

// The file the plan describes, put together from its pieces.
Bytes planned_file(const SplicePlan& plan, const Bytes& old, const std::vector<uint8_t>& map) {
    Bytes out(plan.header);
    for (const SplicePiece& piece : plan.data) {
        const uint8_t* from = (piece.from_old ? old.data() : map.data()) + piece.offset;
        if (piece.offset < 0 || piece.size < 0 ||
            piece.offset + piece.size >
                static_cast<int64_t>(piece.from_old ? old.size() : map.size())) {
            __builtin_trap();   // a piece outside its source
        }
        out.insert(out.end(), from, from + piece.size);
    }
    out.insert(out.end(), plan.directory.begin(), plan.directory.end());
    if (static_cast<int64_t>(out.size()) != plan.size) {
        __builtin_trap();
    }
    return out;
}

// The level the first COMPLVL of `file` names; false when there is none or it names none.
bool first_complvl(const Bytes& file, FeatureLevel* level) {
    WadHeader header;
    std::vector<WadDirEntry> entries;
    if (!wad_directory_parse(file.data(), file.size(), header, entries).ok) {
        __builtin_trap();   // the planned file is no WAD
    }
    for (const WadDirEntry& e : entries) {
        if (std::strncmp(e.name, "COMPLVL", 8) == 0) {
            return level_in(
                std::string_view(reinterpret_cast<const char*>(file.data()) + e.file_position,
                                 static_cast<std::size_t>(e.size)),
                level);
        }
    }
    return false;
}

void check_plan(const Bytes& old, FeatureLevel level) {
    WadFixture map_wad("PWAD");
    map_wad.marker("MAP01").lump("THINGS", Bytes(10, 1)).lump("LINEDEFS", Bytes(14, 2));
    std::vector<uint8_t> map = map_wad.bytes();
    SplicePlan plan;
    const bool spliced =
        wad_splice_plan(old.data(), old.size(), map, plan) == SpliceResult::SPLICED;
    if (!spliced) {
        wad_plan_map_file(map, plan);
    }
    const std::vector<uint8_t> before = map;
    if (!complvl_plan(plan, spliced ? old.data() : nullptr, spliced ? old.size() : 0, map, level)) {
        __builtin_trap();   // a few bytes cannot pass 2 GB
    }
    if (level == FeatureLevel::vanilla && map != before) {
        __builtin_trap();
    }
    const Bytes file = planned_file(plan, old, map);
    FeatureLevel found = FeatureLevel::vanilla;
    if (level != FeatureLevel::vanilla && (!first_complvl(file, &found) || found != level)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz_quiet_start()) {
        return 1;
    }
    input_path = fuzz_temp_path("complvl-fuzz", ".wad");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A mode byte: bits 0-1 the level saved, bit 2 a second COMPLVL ("mbf21") after the
    // first, bit 3 the input itself as the WAD saved into; the rest is the first COMPLVL.
    if (size < 1) {
        return 0;
    }
    const int mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    FeatureLevel named_level = FeatureLevel::vanilla;
    const bool named = level_in(text, &named_level);
    // The parse itself: the text up to its first NUL parses exactly when it names a level,
    // and the whole text never parses as another.
    FeatureLevel parsed = FeatureLevel::vanilla;
    const std::string_view cut = text.substr(0, text.find('\0'));
    if (feature_level_parse(cut, &parsed) != named || (named && parsed != named_level)) {
        __builtin_trap();
    }
    if (feature_level_parse(text, &parsed) && (!named || parsed != named_level)) {
        __builtin_trap();
    }

    WadFixture wad("PWAD");
    wad.marker("MAP01").lump("THINGS", Bytes(10, 0)).lump("COMPLVL", Bytes(text.begin(), text.end()));
    if ((mode & 4) != 0) {
        wad.lump("COMPLVL", Bytes{'m', 'b', 'f', '2', '1'});
    }
    const Bytes bytes = wad.bytes();
    if (!fuzz_write_file(input_path, bytes.data(), bytes.size())) {
        return 0;
    }
    wad_reset();
    try {
        wad_merge(input_path);
        // The game setting is empty here, so the lumps decide; one over 64 bytes is no
        // port's COMPLVL.
        const bool read = named && text.size() <= 64;
        const FeatureLevel expected = read             ? named_level
                                      : (mode & 4) != 0 ? FeatureLevel::mbf21
                                                        : FeatureLevel::vanilla;
        if (complvl_level_at_open(lump_find(wad_directory.head, "MAP01")) != expected ||
            complvl_level_at_open(nullptr) != FeatureLevel::vanilla) {
            __builtin_trap();
        }
    } catch (const FatalReached&) {
    }
    wad_reset();

    const FeatureLevel saved = LEVELS[mode & 3];
    check_plan(bytes, saved);
    if ((mode & 8) != 0) {
        check_plan(Bytes(data, data + size), saved);
    }
    return 0;
}
