// Every check over every map of freedoom1.wad and freedoom2.wad, each report list set
// against one worked out here the slow, literal way: the closure marks sector by sector
// over all lines and vertexes, the texture rules line by line, the names against sets of
// upper-cased names. After the cross-reference repair the map must still be sound.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check/checks.h"
#include "map/catalogue.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/map_builder.h"
#include "support/map_invariant.h"
#include "support/printed.h"
#include "support/wad_reader.h"
#include "wad/directory.h"

namespace {

using Log = std::vector<std::string>;

// Keeps only the message texts, in the order found, so a check's findings compare directly with a
// literal log: a different order fails just as a missing report does.
Log messages(const std::vector<CheckFinding>& found) {
    Log log;
    for (const CheckFinding& f : found) {
        log.push_back(f.message);
    }
    return log;
}

// A name that fills all 8 bytes of its field has no terminating zero, so the length is bounded at
// 8 and not left to strlen.
std::string name_of(const char* field) {
    return std::string(field, strnlen(field, 8));
}

// The cast to unsigned char matters: toupper on a negative char is undefined behaviour.
std::string upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// A pattern with a single %d simply leaves `b` unused, as printf ignores surplus arguments. Text
// beyond 95 characters would be cut.
std::string format(const char* pattern, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// The closure, heights and first-side reports as the rules read, one sector at a time.
Log literal_sector_reports(const MapData& m) {
    Log log;
    std::size_t vertexes = m.vertexes.size();
    for (std::size_t s = 0; s < m.sectors.size(); ++s) {
        std::vector<int> mark(vertexes, 0);
        auto in_s = [&](int side) {
            return side >= 0 &&
                   m.sides[static_cast<std::size_t>(side)].sector == static_cast<int>(s);
        };
        for (const LineDef& l : m.lines) {
            if (in_s(l.side1)) {
                mark[static_cast<std::size_t>(l.vertex1)] |= 1;
                mark[static_cast<std::size_t>(l.vertex2)] |= 2;
            }
            // The second side runs the line backwards, so the bits swap ends. A line with both
            // sides in the sector puts 3 on both its vertexes and so leaves neither open.
            if (in_s(l.side2)) {
                mark[static_cast<std::size_t>(l.vertex2)] |= 1;
                mark[static_cast<std::size_t>(l.vertex1)] |= 2;
            }
        }
        for (std::size_t v = 0; v < vertexes; ++v) {
            // 0 is a vertex the sector does not touch and 3 one where it both arrives and leaves;
            // just 1 and 2 are gaps.
            if (mark[v] != 1 && mark[v] != 2) {
                continue;
            }
            // The line named is the first in the whole map, of whatever sector, that has the
            // missing direction at this vertex: one ending here when the sector only starts here
            // (mark 1), one starting here for mark 2.
            int named = -1;
            for (std::size_t j = 0; j < m.lines.size() && named < 0; ++j) {
                int end = mark[v] == 1 ? m.lines[j].vertex2 : m.lines[j].vertex1;
                if (end == static_cast<int>(v)) {
                    named = static_cast<int>(j);
                }
            }
            // Reached when no line has that direction. It cannot come up empty: the mark is not
            // zero, so some line with a side in this sector touches the vertex.
            for (std::size_t j = 0; j < m.lines.size() && named < 0; ++j) {
                const LineDef& l = m.lines[j];
                bool touches = l.vertex1 == static_cast<int>(v) || l.vertex2 == static_cast<int>(v);
                if (touches && (in_s(l.side1) || in_s(l.side2))) {
                    named = static_cast<int>(j);
                }
            }
            log.push_back(format("Sector %d not closed, see Line %d", static_cast<int>(s), named));
        }
    }
    // Heights get a loop of their own so that their reports follow the closure reports of all
    // sectors; the comparison with check_sectors depends on that order. Equal heights are not
    // reported.
    for (std::size_t s = 0; s < m.sectors.size(); ++s) {
        if (m.sectors[s].ceil_height < m.sectors[s].floor_height) {
            log.push_back(format("Sector %d has Ceil Lower than floor", static_cast<int>(s)));
        }
    }
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        if (m.lines[i].side1 < 0) {
            log.push_back(format("Line %d has no 1st Side", static_cast<int>(i)));
        }
    }
    return log;
}

// The texture gaps with the name each is filled with, filled as a user answering every
// report with Enter would: "gap | Use texture NAME?", the name read back from the map.
Log filled_texture_gaps() {
    Log log;
    // The search resumes at the line after the gap, so a line gives at most one report even when
    // it lacks several textures. A negative line ends the loop.
    for (TextureGap gap = check_texture_gap(0); gap.line >= 0;
         gap = check_texture_gap(gap.line + 1)) {
        const std::string& setting = gap.wall == CHECK_UPPER   ? settings.uptex
                                     : gap.wall == CHECK_LOWER ? settings.lowtex
                                                               : settings.midtex;
        // The fill has to come before the next search: a side shared with a later line then no
        // longer counts as a gap there, just as in literal_texture_reports.
        check_texture_fill(gap, setting);
        const SideDef& side = map_data.sides[static_cast<std::size_t>(gap.side)];
        const char* filled = gap.wall == CHECK_UPPER   ? side.upper_texture
                             : gap.wall == CHECK_LOWER ? side.lower_texture
                                                       : side.middle_texture;
        log.push_back(check_texture_gap_text(gap) + " | Use texture " + name_of(filled) + "?");
    }
    return log;
}

// The texture reports, filling as a user answering every report with Enter would.
Log literal_texture_reports(MapData m) {
    // `m` is the function's own copy, so the fills below can change what later lines see without
    // touching the caller's map.
    Log log;
    // Only a lone "-" means no texture; an empty field or a name that merely begins with a dash
    // does not.
    auto dash = [](const char* field) { return field[0] == '-' && field[1] == '\0'; };
    auto fill = [](char* field, const std::string& name) {
        // Clearing all 8 bytes first keeps the tail of a longer old name from showing behind a
        // shorter new one.
        std::memset(field, 0, 8);
        std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 8));
    };
    auto report = [&](int line, int side, const char* what, const std::string& setting) {
        log.push_back(format("Line %d, Side %d has no ", line, side) + what +
                      " texture | Use texture " + setting + "?");
    };
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        int line = static_cast<int>(i);
        const LineDef& l = m.lines[i];
        // -1 stands for a missing side, so the tests below can tell one-sided lines from two-sided
        // ones without indexing `sides` by a negative number.
        int s1 = l.side1 >= 0 ? m.sides[static_cast<std::size_t>(l.side1)].sector : -1;
        int s2 = l.side2 >= 0 ? m.sides[static_cast<std::size_t>(l.side2)].sector : -1;
        if (s1 >= 0 && s2 == -1 &&
            dash(m.sides[static_cast<std::size_t>(l.side1)].middle_texture)) {
            report(line, l.side1, "Mid", settings.midtex);
            fill(m.sides[static_cast<std::size_t>(l.side1)].middle_texture, settings.midtex);
        }
        // Upper and lower gaps come from comparing two sectors, so a line lacking either one is
        // finished here.
        if (s1 == -1 || s2 == -1) {
            continue;
        }
        const Sector& a = m.sectors[static_cast<std::size_t>(s1)];
        const Sector& b = m.sectors[static_cast<std::size_t>(s2)];
        SideDef& first = m.sides[static_cast<std::size_t>(l.side1)];
        SideDef& second = m.sides[static_cast<std::size_t>(l.side2)];
        // Two sky ceilings excuse a missing upper texture only; the floor tests below still apply.
        bool skies = std::strncmp(a.ceil_texture, "F_SKY1", 8) == 0 &&
                     std::strncmp(b.ceil_texture, "F_SKY1", 8) == 0;
        // The side facing the higher ceiling or the lower floor shows the wall. The else-if chain
        // stops at the first gap: with ceilings 128 and 96, floors 0 and 16 and every texture "-",
        // only the first side's upper is reported. Had that upper been set, its lower would be.
        if (!skies && a.ceil_height > b.ceil_height && dash(first.upper_texture)) {
            report(line, l.side1, "Up", settings.uptex);
            fill(first.upper_texture, settings.uptex);
        } else if (!skies && b.ceil_height > a.ceil_height && dash(second.upper_texture)) {
            report(line, l.side2, "Up", settings.uptex);
            fill(second.upper_texture, settings.uptex);
        } else if (a.floor_height < b.floor_height && dash(first.lower_texture)) {
            report(line, l.side1, "Low", settings.lowtex);
            fill(first.lower_texture, settings.lowtex);
        } else if (b.floor_height < a.floor_height && dash(second.lower_texture)) {
            report(line, l.side2, "Low", settings.lowtex);
            fill(second.lower_texture, settings.lowtex);
        }
    }
    return log;
}

// The wall-texture names the WAD file defines, read straight from it: "-", and every
// record name of its TEXTURE1 and TEXTURE2, upper-cased.
std::set<std::string> wad_texture_names(const std::string& path) {
    WadRead wad = wad_read_file(path);
    EXPECT_TRUE(wad.valid) << path;
    std::set<std::string> names{"-"};
    for (const char* lump : {"TEXTURE1", "TEXTURE2"}) {
        std::vector<uint8_t> b = wad.lump(lump);
        // The lump starts with a 32-bit count, followed by one 32-bit record offset per texture,
        // so the offset of record 2 is read at byte 12. The size test keeps an empty lump from
        // being read at all.
        for (int32_t i = 0; b.size() >= 4 && i < get32(b, 0); ++i) {
            auto record = static_cast<std::size_t>(get32(b, 4 + 4 * static_cast<std::size_t>(i)));
            std::string name;
            // Each record begins with its name, up to 8 bytes and zero-ended only when shorter.
            // at() throws on an offset outside the lump instead of reading past it.
            for (std::size_t k = 0; k < 8 && b.at(record + k) != 0; ++k) {
                name += static_cast<char>(b.at(record + k));
            }
            names.insert(upper(name));
        }
    }
    return names;
}

Log literal_name_reports(const MapData& m, const std::set<std::string>& textures) {
    std::set<std::string> flats;
    for (const std::string& n : texture_catalogue.flats) {
        // Cut to 8 characters because a sector's field can hold no more, and upper-cased because
        // the lookup ignores case.
        flats.insert(upper(n.substr(0, 8)));
    }
    auto in = [](const std::set<std::string>& list, const char* field) {
        return list.count(upper(name_of(field))) > 0;
    };
    Log log;
    for (std::size_t i = 0; i < m.sectors.size(); ++i) {
        const Sector& s = m.sectors[i];
        // One report per sector at most: the ceiling is named when it is unknown, the floor only
        // when the ceiling is known.
        if (!in(flats, s.ceil_texture) || !in(flats, s.floor_texture)) {
            std::string name =
                name_of(in(flats, s.ceil_texture) ? s.floor_texture : s.ceil_texture);
            log.push_back("Sector " + std::to_string(i) + ", Name " + name + " not flat texture");
        }
    }
    for (std::size_t i = 0; i < m.sides.size(); ++i) {
        const SideDef& s = m.sides[i];
        // The order upper, lower, middle decides which name is reported, since the break leaves
        // after the first unknown one.
        for (const char* field : {s.upper_texture, s.lower_texture, s.middle_texture}) {
            if (!in(textures, field)) {
                log.push_back("Side " + std::to_string(i) + ", Name " + name_of(field) +
                              " not wall texture");
                break;
            }
        }
    }
    return log;
}

// The lines the cross-reference repair keeps, by their end points.
std::vector<std::pair<Vertex, Vertex>> literal_kept_lines(const MapData& m) {
    std::set<std::pair<int, int>> joined;
    std::vector<std::pair<Vertex, Vertex>> kept;
    for (const LineDef& l : m.lines) {
        Vertex a = m.vertexes[static_cast<std::size_t>(l.vertex1)];
        Vertex b = m.vertexes[static_cast<std::size_t>(l.vertex2)];
        std::pair<int, int> key{std::min(l.vertex1, l.vertex2), std::max(l.vertex1, l.vertex2)};
        bool repeat = !joined.insert(key).second;
        // Repeats are judged by vertex numbers but zero length by coordinates, so a line between
        // two different vertexes at the same spot goes too.
        if (!repeat && !(a.x == b.x && a.y == b.y)) {
            kept.emplace_back(a, b);
        }
    }
    return kept;
}

struct Totals {
    int maps = 0;
    std::map<std::string, std::size_t> reports;  // per check, over every map
};

// Loads one WAD and runs every check on each of its maps, adding to `totals`. It works on the
// global directory, catalogue, map id and map data, and leaves them filled for the caller to
// release.
void check_every_map(const char* wad, bool episodes, Totals& totals) {
    std::string path = std::string("/usr/share/games/doom/") + wad;
    wad_reset();
    wad_merge_printed(path);
    catalogue_build();
    // Against the names the file itself defines, not against the catalogue under test.
    const std::set<std::string> textures = wad_texture_names(path);
    std::vector<std::string> names;
    // Candidates are E1M1 to E4M9, or MAP00 to MAP39; those without a marker in the directory are
    // skipped below.
    for (int a = episodes ? 1 : 0; a <= (episodes ? 4 : 3); ++a) {
        for (int b = episodes ? 1 : 0; b <= 9; ++b) {
            names.push_back(format(episodes ? "E%dM%d" : "MAP%d%d", a, b));
        }
    }
    for (const std::string& name : names) {
        if (lump_find(wad_directory.head, name.c_str()) == nullptr) {
            continue;
        }
        map_free();
        map_id.scheme = episodes ? 1 : 0;
        // Under scheme 0 the episode field carries the tens digit: MAP12 gives episode 1, map 2,
        // while E2M7 gives 2 and 7.
        map_id.episode = static_cast<int16_t>(name[episodes ? 1 : 3] - '0');
        map_id.map = static_cast<int16_t>(name[episodes ? 3 : 4] - '0');
        map_load_printed();
        // The untouched copy is what the literal versions work from, and what the map is put back
        // to after the texture fills.
        const MapData loaded = map_data;
        ++totals.maps;
        SCOPED_TRACE(name);

        Log log = messages(check_sectors());
        EXPECT_EQ(log, literal_sector_reports(loaded));
        totals.reports["sectors"] += log.size();

        log = filled_texture_gaps();
        EXPECT_EQ(log, literal_texture_reports(loaded));
        totals.reports["textures"] += log.size();
        // Undoes the fills; otherwise the name check would see the default textures in place of
        // the "-" the map was loaded with.
        map_data = loaded;

        log = messages(check_texture_names());
        EXPECT_EQ(log, literal_name_reports(loaded, textures));
        totals.reports["names"] += log.size();

        check_xrefs();
        EXPECT_EQ(map_invariant_fault(), "");
        std::vector<std::pair<Vertex, Vertex>> kept = literal_kept_lines(loaded);
        // Fatal because the loop below indexes both lists by the same number. It ends only this
        // function, so the test's own clean-up still runs.
        ASSERT_EQ(map_data.lines.size(), kept.size()) << loaded.lines.size();
        std::vector<int> uses(map_data.vertexes.size(), 0);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const LineDef& l = map_data.lines[i];
            // End points are compared by position, not by number, as the repair may renumber
            // vertexes.
            Vertex a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
            Vertex b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
            EXPECT_TRUE(a.x == kept[i].first.x && a.y == kept[i].first.y &&
                        b.x == kept[i].second.x && b.y == kept[i].second.y)
                << "line " << i;
            // Flag 4 marks a line as two-sided, so it has to agree with the presence of a second
            // side.
            EXPECT_EQ((l.flags & 4) != 0, l.side2 >= 0) << "line " << i;
            ++uses[static_cast<std::size_t>(l.vertex1)];
            ++uses[static_cast<std::size_t>(l.vertex2)];
        }
        // No vertex may be left without a line after the repair.
        EXPECT_EQ(std::count(uses.begin(), uses.end(), 0), 0);
        totals.reports["xrefs removed lines"] += loaded.lines.size() - map_data.lines.size();
        // Nothing left to repair: a second run changes nothing.
        MapData repaired = map_data;
        // Cleared first so that the flag tells of the second run alone.
        map_data.changed = false;
        check_xrefs();
        EXPECT_FALSE(map_data.changed);
        EXPECT_EQ(map_data.lines.size(), repaired.lines.size());
        // Checks sectors again on the repaired map, where stale references to removed lines or
        // vertexes would show as different reports.
        EXPECT_EQ(messages(check_sectors()), literal_sector_reports(repaired));
    }
}

TEST(ChecksFreedoom, EveryCheckOnEveryMap) {
    for (const char* wad : {"freedoom1.wad", "freedoom2.wad"}) {
        // Both files are probed before any global state is touched, so a skipped test leaves
        // nothing to clean up.
        std::FILE* probe = std::fopen((std::string("/usr/share/games/doom/") + wad).c_str(), "rb");
        if (probe == nullptr) {
            GTEST_SKIP() << wad << " not installed";
        }
        std::fclose(probe);
    }
    // The fill names come from the settings, so values left by an earlier test must not leak in.
    settings = {};
    Totals one;
    check_every_map("freedoom1.wad", true, one);
    EXPECT_EQ(one.maps, 36);
    Totals two;
    check_every_map("freedoom2.wad", false, two);
    EXPECT_EQ(two.maps, 32);
    for (const Totals* t : {&one, &two}) {
        for (const auto& [check, count] : t->reports) {
            std::printf("%s: %s %zu\n", t == &one ? "freedoom1" : "freedoom2", check.c_str(),
                        count);
        }
    }
    // Real maps are not free of these: the comparison above saw reports of each kind.
    EXPECT_GT(one.reports["sectors"] + two.reports["sectors"], 0u);
    EXPECT_GT(one.reports["textures"] + two.reports["textures"], 0u);
    // Releases the global state the last map and WAD left behind, for the tests that run after
    // this one.
    map_free();
    map_builder_reset();
    catalogue_free();
    wad_reset();
}

}  // namespace
