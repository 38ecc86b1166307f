// Find and replace through the model: the wildcard rule on names, every field on freedoom2
// MAP12 against a reference count made another way (a regular expression over the decoded
// names), the selection as the scope, and replaces that touch the matching fields alone.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "edit/find_replace.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "support/freedoom_map.h"
#include "support/map_builder.h"

namespace {

// Each row must match the name as a whole, in either case. For "*AN?", the star takes START, AN
// matches itself and ? takes the 3. "*AN" fails because the 3 is left over. A star may take
// nothing, so "STARTAN3*" matches and "*" matches the empty name, while ? needs one character and
// fails there.
TEST(FindNames, WildcardsAndCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"STARTAN3", "startan3", true},   {"STARTAN3", "START*", true},
        {"STARTAN3", "*AN?", true},       {"STARTAN3", "*AN", false},
        {"STARTAN3", "s*3", true},        {"STARTAN3", "STARTAN", false},
        {"STARTAN3", "STARTAN3*", true},  {"STARTAN3", "?TARTAN3?", false},
        {"STARTAN3", "*A*A*", true},      {"STARTAN3", "*A*A*A*", false},
        {"-", "-", true},                 {"-", "?", true},
        {"", "*", true},                  {"", "?", false},
        {"", "", true},                   {"BROWN1", "", false},
        {"BIGDOOR6", "*6", true},         {"BIGDOOR6", "big??or6", true},
    };
    for (const Case& c : cases) {
        // The field starts as eight NULs and memcpy brings no terminator, so a shorter name is
        // padded with NULs and an eight-character one such as BIGDOOR6 fills the field completely.
        // No name in the table may be longer than 8.
        char field[8] = {};
        std::memcpy(field, c.name, std::strlen(c.name));
        EXPECT_EQ(find_name_matches(field, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
    // A name of all 8 characters has no NUL after it: the ninth byte is never read.
    struct {
        // Both members are char arrays, so `after` begins at the byte following `field`, and a
        // read past the eighth byte would meet an X.
        char field[8];
        char after[8];
    } full;
    std::memcpy(full.field, "ABCDEFGH", 8);
    std::memcpy(full.after, "XYZXYZXY", 8);
    // "*H" matches only if the name is taken to end at the eighth byte, and "*X*" would match only
    // if the bytes of `after` were taken as part of it.
    EXPECT_TRUE(find_name_matches(full.field, "*H"));
    EXPECT_FALSE(find_name_matches(full.field, "*X*"));
}

// The parameter is a reference to an array of exactly 8, so a plain pointer of unknown length does
// not compile. strnlen stops at the first NUL or at 8, which covers names that fill the field.
std::string name_of(const char (&field)[8]) {
    return std::string(field, strnlen(field, 8));
}

// The pattern as an ECMAScript expression, matched without regard to case.
std::regex pattern_regex(const std::string& pattern) {
    std::string re;
    for (char c : pattern) {
        if (c == '*') {
            re += ".*";
        } else if (c == '?') {
            // The dot takes exactly one character, as ? must, so "STONE?" becomes "STONE." and
            // does not match a bare STONE.
            re += ".";
        } else if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            // Letters and digits go in bare because a backslash before one can give it another
            // meaning in ECMAScript, such as \d for any digit. The cast above is needed because
            // isalnum is undefined for negative char values.
            re += c;
        } else {
            // Other characters are escaped so that they stand for themselves: "FLOOR*_1" becomes
            // "FLOOR.*\_1".
            re += '\\';
            re += c;
        }
    }
    // An empty pattern gives an empty expression, which under regex_match fits the empty name
    // alone.
    return std::regex(re, std::regex::icase);
}

// The numbers a find should give, worked out on the decoded records without the model.
std::set<int> reference(const FindQuery& q) {
    std::set<int> want;
    std::regex re = pattern_regex(q.pattern);
    // regex_match must consume the whole name, unlike regex_search, which would let "BROWN" match
    // inside BROWN96.
    auto named = [&](const char (&f)[8]) { return std::regex_match(name_of(f), re); };
    auto side_named = [&](int s) {
        // A negative side number means the line has no side there. It has to be ruled out before
        // the cast to size_t, which would turn -1 into a huge index.
        if (s < 0) {
            return false;
        }
        const SideDef& d = map_data.sides[static_cast<std::size_t>(s)];
        return named(d.upper_texture) || named(d.middle_texture) || named(d.lower_texture);
    };
    // The kind of object depends on the field, and n then indexes that kind's vector in the switch
    // below. Wall textures are stored on sides but the numbers returned are those of lines.
    for (int n = 0; n < map_object_count(find_kind(q.field)); ++n) {
        auto at = static_cast<std::size_t>(n);
        bool hit = false;
        switch (q.field) {
            case FIND_WALL_TEXTURE:
                // One matching part on either side is enough, and the line goes into the set once
                // however many parts match.
                hit = side_named(map_data.lines[at].side1) || side_named(map_data.lines[at].side2);
                break;
            case FIND_FLAT:
                hit = named(map_data.sectors[at].floor_texture) ||
                      named(map_data.sectors[at].ceil_texture);
                break;
            case FIND_LINE_TYPE:
                hit = map_data.lines[at].type == q.number;
                break;
            case FIND_SECTOR_TYPE:
                hit = map_data.sectors[at].type == q.number;
                break;
            case FIND_THING_TYPE:
                hit = map_data.things[at].type == q.number;
                break;
            case FIND_LINE_TAG:
                hit = map_data.lines[at].tag == q.number;
                break;
            case FIND_SECTOR_TAG:
                hit = map_data.sectors[at].tag == q.number;
                break;
        }
        if (hit) {
            want.insert(n);
        }
    }
    return want;
}

class FindMap12 : public ::testing::Test {
   protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests can rely on a loaded map.
        // GoogleTest still calls TearDown afterwards.
        if (!freedoom2_load(12)) {
            GTEST_SKIP() << "freedoom2.wad not installed";
        }
    }
    void TearDown() override { map_free(); }
};

// The reference reads `pattern` for wall textures and flats and `number` for types and tags, so
// each row leaves the other one empty or zero.
struct FieldCase {
    FindField field;
    const char* pattern;
    int number;
};

TEST_F(FindMap12, EveryFieldFindsWhatTheReferenceFinds) {
    const FieldCase cases[] = {
        {FIND_WALL_TEXTURE, "support3", 0},  {FIND_WALL_TEXTURE, "BROWN*", 0},
        {FIND_WALL_TEXTURE, "STONE?", 0},    {FIND_WALL_TEXTURE, "*DOOR*", 0},
        {FIND_WALL_TEXTURE, "-", 0},         {FIND_WALL_TEXTURE, "NOSUCHTX", 0},
        {FIND_FLAT, "ceil5_?", 0},           {FIND_FLAT, "F_SKY1", 0},
        {FIND_FLAT, "*", 0},                 {FIND_FLAT, "FLOOR*_1", 0},
        {FIND_LINE_TYPE, "", 1},             {FIND_LINE_TYPE, "", 130},
        {FIND_LINE_TYPE, "", 0},             {FIND_SECTOR_TYPE, "", 7},
        {FIND_SECTOR_TYPE, "", 9},           {FIND_THING_TYPE, "", 3001},
        {FIND_THING_TYPE, "", 2012},         {FIND_THING_TYPE, "", 12345},
        {FIND_LINE_TAG, "", 51},             {FIND_SECTOR_TAG, "", 65},
        {FIND_SECTOR_TAG, "", 0},
    };
    int found_some = 0;
    for (const FieldCase& c : cases) {
        FindQuery q;
        q.field = c.field;
        q.pattern = c.pattern;
        q.number = c.number;
        SelectionList got = find_run(q);
        std::set<int> want = reference(q);
        // The set drops order and repeats so that it can be compared with the reference. The size
        // check below is what catches an object listed twice, and the head check catches a wrong
        // leader.
        std::set<int> got_set(got.numbers.begin(), got.numbers.end());
        EXPECT_EQ(got_set, want) << "field " << c.field << " " << c.pattern << c.number;
        EXPECT_EQ(got.numbers.size(), got_set.size()) << "each object once";
        if (!want.empty()) {
            ++found_some;
            EXPECT_EQ(selection_head(got), *want.begin()) << "the lowest number leads";
        }
    }
    // At least 17 of the 21 rows must have matches. Without this, a map lacking these names would
    // pass with both sides empty.
    EXPECT_GE(found_some, 17) << "the table's names and numbers are MAP12's";
}

TEST_F(FindMap12, WithinTheSelectionOnlyItsObjectsOrTheLinesOfItsSectors) {
    FindQuery all;
    all.field = FIND_WALL_TEXTURE;
    all.pattern = "BROWN96";
    SelectionList everywhere = find_run(all);
    // With at least five matches, taking every other one picks indexes 0, 2 and 4 and leaves 1 and
    // 3 out, so a find that ignored the selection would return too much.
    ASSERT_GT(selection_count(everywhere), 4);

    // Lines: every other match selected, plus lines that do not match.
    FindQuery some = all;
    some.in_selection = true;
    some.selection_kind = OBJ_LINE;
    std::set<int> chosen;
    for (int i = 0; i < selection_count(everywhere); i += 2) {
        selection_add(some.selection, selection_at(everywhere, i));
        chosen.insert(selection_at(everywhere, i));
    }
    for (int n = 0; n < 50; ++n) {
        // Matches among the first 50 lines are passed over, since adding one would put it in the
        // result but not in `chosen`.
        if (!selection_contains(everywhere, n)) {
            selection_add(some.selection, n);
        }
    }
    SelectionList got = find_run(some);
    EXPECT_EQ(std::set<int>(got.numbers.begin(), got.numbers.end()), chosen);

    // Sectors stand for the lines that border them.
    FindQuery by_sector = all;
    by_sector.in_selection = true;
    by_sector.selection_kind = OBJ_SECTOR;
    // The sector is the one on the first side of the first match, so at least that line borders it
    // and `want` cannot come out empty.
    int sector = map_data.sides[static_cast<std::size_t>(
                                    map_data.lines[static_cast<std::size_t>(
                                                       selection_head(everywhere))]
                                        .side1)]
                     .sector;
    selection_add(by_sector.selection, sector);
    std::set<int> want;
    for (int n : selection_walk(everywhere)) {
        const LineDef& l = map_data.lines[static_cast<std::size_t>(n)];
        // A line counts as bordering the sector through either side. The test for s >= 0 comes
        // first because a one-sided line has no second record to look up.
        for (int s : {l.side1, l.side2}) {
            if (s >= 0 && map_data.sides[static_cast<std::size_t>(s)].sector == sector) {
                want.insert(n);
            }
        }
    }
    got = find_run(by_sector);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(std::set<int>(got.numbers.begin(), got.numbers.end()), want);

    // Things selected hold no lines to look at.
    FindQuery things = all;
    things.in_selection = true;
    things.selection_kind = OBJ_THING;
    selection_add(things.selection, 0);
    EXPECT_TRUE(selection_empty(find_run(things)));
}

// Every byte of `before` and the map as it stands alike, except the fields `allow` lets
// differ; `allow` gets the side or sector number and the field's name.
template <typename Allow>
void expect_only_changed(const MapData& before, Allow allow) {
    // The loop indexes both vectors with one counter, so unequal sizes have to end the check here.
    // ASSERT returns from this helper only, not from the test that called it.
    ASSERT_EQ(before.sides.size(), map_data.sides.size());
    for (std::size_t s = 0; s < before.sides.size(); ++s) {
        const SideDef& a = before.sides[s];
        const SideDef& b = map_data.sides[s];
        EXPECT_EQ(a.x_offset, b.x_offset);
        EXPECT_EQ(a.y_offset, b.y_offset);
        EXPECT_EQ(a.sector, b.sector);
        // Tuple deduction turns the arrays into pointers, so f, g and the arguments of `allow`
        // point at 8 bytes that may have no NUL. Comparing all eight also catches a change in the
        // padding after a short name.
        for (auto [f, g, what] : {std::tuple{a.upper_texture, b.upper_texture, "upper"},
                                  std::tuple{a.middle_texture, b.middle_texture, "middle"},
                                  std::tuple{a.lower_texture, b.lower_texture, "lower"}}) {
            if (std::memcmp(f, g, 8) != 0) {
                EXPECT_TRUE(allow(s, f, g)) << "side " << s << " " << what;
            }
        }
    }
    // Lines, things and sectors get no exceptions: a wall texture replace writes to sides alone,
    // so these records must stay the same byte for byte.
    EXPECT_EQ(std::memcmp(before.lines.data(), map_data.lines.data(),
                          before.lines.size() * sizeof(LineDef)),
              0);
    EXPECT_EQ(std::memcmp(before.things.data(), map_data.things.data(),
                          before.things.size() * sizeof(Thing)),
              0);
    EXPECT_EQ(std::memcmp(before.sectors.data(), map_data.sectors.data(),
                          before.sectors.size() * sizeof(Sector)),
              0);
}

TEST_F(FindMap12, WallTextureReplaceSetsTheMatchingPartsAlone) {
    FindQuery q;
    q.field = FIND_WALL_TEXTURE;
    q.pattern = "brown*";
    SelectionList matches = find_run(q);
    ASSERT_FALSE(selection_empty(matches));
    MapData before = map_data;
    // Cleared after the copy is taken, so that a true value later can only come from the replace.
    map_data.changed = false;
    ReplaceResult r = find_replace(q, matches, "stone2", 0);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_TRUE(map_data.changed) << "the history's word that the map changed";
    // The count is of lines, not of texture parts: a line with brown names on several parts adds
    // one.
    EXPECT_EQ(r.count, selection_count(matches));
    std::regex brown = pattern_regex("brown*");
    // A changed part must have held a brown name and must now hold STONE2 in upper case, though
    // the replace was given "stone2", with NULs up to the eighth byte.
    expect_only_changed(before, [&](std::size_t, const char* was, const char* now) {
        return std::regex_match(std::string(was, strnlen(was, 8)), brown) &&
               std::memcmp(now, "STONE2\0\0", 8) == 0;
    });
    EXPECT_TRUE(selection_empty(find_run(q))) << "no part kept a brown name";

    // Again: everything holds the value already.
    FindQuery stone;
    stone.field = FIND_WALL_TEXTURE;
    stone.pattern = "STONE2";
    SelectionList now = find_run(stone);
    // A replace that alters nothing must report 0 and leave the flag down, so the flag has to be
    // lowered again after the first replace raised it.
    map_data.changed = false;
    EXPECT_EQ(find_replace(stone, now, "STONE2", 0).count, 0);
    EXPECT_FALSE(map_data.changed);
}

TEST_F(FindMap12, NumberReplacesCountTheObjectsChanged) {
    const FieldCase cases[] = {
        {FIND_THING_TYPE, "", 3001}, {FIND_LINE_TYPE, "", 1},     {FIND_SECTOR_TYPE, "", 7},
        {FIND_LINE_TAG, "", 51},     {FIND_SECTOR_TAG, "", 65},
    };
    for (const FieldCase& c : cases) {
        // Each round starts from a fresh map, so the 999s written by one round are not there in
        // the next.
        ASSERT_TRUE(freedoom2_load(12));
        FindQuery q;
        q.field = c.field;
        q.number = c.number;
        SelectionList matches = find_run(q);
        ASSERT_FALSE(selection_empty(matches)) << c.field;
        // Objects that hold 999 before the replace are noted first. The final set must be these
        // plus the matches; if 4 had it already and 7 and 9 matched, the result is 4, 7 and 9.
        std::set<int> others = reference(FindQuery{c.field, "", 999, false, 0, {}});
        ReplaceResult r = find_replace(q, matches, "", 999);
        ASSERT_TRUE(r.status.ok);
        EXPECT_EQ(r.count, selection_count(matches)) << c.field;
        EXPECT_TRUE(selection_empty(find_run(q))) << c.field;
        std::set<int> now = reference(FindQuery{c.field, "", 999, false, 0, {}});
        std::set<int> want = others;
        want.insert(matches.numbers.begin(), matches.numbers.end());
        EXPECT_EQ(now, want) << "the matches, and nothing else, took the value";
    }
}

TEST_F(FindMap12, AValueTheFieldCannotHoldChangesNothing) {
    struct Bad {
        FindField field;
        const char* name;
        int number;
    };
    // The names fail for a wildcard, for 11 characters where 8 fit, and for being empty. The
    // numbers lie one step outside the signed 16-bit range of -32768 to 32767.
    const Bad bad[] = {
        {FIND_WALL_TEXTURE, "STONE*", 0}, {FIND_WALL_TEXTURE, "TOOLONGNAME", 0},
        {FIND_FLAT, "", 0},               {FIND_FLAT, "F?SKY", 0},
        {FIND_THING_TYPE, "", 32768},     {FIND_LINE_TAG, "", -32769},
    };
    for (const Bad& b : bad) {
        FindQuery q;
        q.field = b.field;
        q.pattern = "*";
        q.number = 0;
        SelectionList matches = find_run(q);
        MapData before = map_data;
        // A refusal must carry a message and a count of 0, and it must come before any write,
        // which the byte comparisons below check for the names in sides and sectors.
        ReplaceResult r = find_replace(q, matches, b.name, b.number);
        EXPECT_FALSE(r.status.ok) << b.name << b.number;
        EXPECT_FALSE(r.status.message.empty());
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(std::memcmp(before.sides.data(), map_data.sides.data(),
                              before.sides.size() * sizeof(SideDef)),
                  0);
        EXPECT_EQ(std::memcmp(before.sectors.data(), map_data.sectors.data(),
                              before.sectors.size() * sizeof(Sector)),
                  0);
    }
}

TEST(FindReplace, ASideTwoLinesShareIsChangedOnceAndFlatsEachMatchingOne) {
    map_builder_reset();
    int room = build_square(0, 0, 128);
    // Line 1 names line 0's first side too.
    map_data.lines[1].side1 = map_data.lines[0].side1;
    build_name(map_data.sides[static_cast<std::size_t>(map_data.lines[0].side1)].upper_texture,
               "brick1");
    build_name(map_data.sectors[static_cast<std::size_t>(room)].floor_texture, "BRICKF");
    FindQuery q;
    q.field = FIND_WALL_TEXTURE;
    q.pattern = "BRICK?";
    SelectionList matches = find_run(q);
    EXPECT_EQ(selection_count(matches), 2);
    ReplaceResult r = find_replace(q, matches, "metal", 0);
    EXPECT_EQ(r.count, 1) << "the second line's side was done already";
    EXPECT_EQ(name_of(map_data.sides[static_cast<std::size_t>(map_data.lines[0].side1)]
                          .upper_texture),
              "METAL");

    FindQuery flat;
    flat.field = FIND_FLAT;
    flat.pattern = "brick*";
    matches = find_run(flat);
    ASSERT_EQ(selection_count(matches), 1);
    EXPECT_EQ(find_replace(flat, matches, "FLAT1", 0).count, 1);
    EXPECT_EQ(name_of(map_data.sectors[0].floor_texture), "FLAT1");
    EXPECT_EQ(name_of(map_data.sectors[0].ceil_texture), "CEIL3_5") << "it did not match";
}

}  // namespace
