// The merge's name index against the merge it replaced, which looked every name up with a
// walk from the directory's head: random WADs of markers, map lumps in any order, loose
// lumps and repeated names merge into the same directory with the same Add and Update lines.
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/printed.h"
#include "support/wad_fixture.h"
#include "wad/directory.h"

namespace {

const std::array<std::string, 10> MAP_LUMPS = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                               "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                               "REJECT", "BLOCKMAP"};

int map_lump_index(const std::string& name) {
    for (std::size_t i = 0; i < MAP_LUMPS.size(); ++i) {
        if (MAP_LUMPS[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool is_marker(const std::string& n) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return (n.size() == 4 && n[0] == 'E' && digit(n[1]) && n[2] == 'M' && digit(n[3])) ||
           (n.size() == 5 && n.compare(0, 3, "MAP") == 0 && digit(n[3]) && digit(n[4]));
}

// ---- The old merge, literally, over a list of (name, WAD, place in that WAD). ----

struct Entry {
    std::string name;
    int wad;
    int place;
};
using Model = std::list<Entry>;
using It = Model::iterator;

struct Run {
    bool active = false;
    It marker;
    It last;
    bool indexed = false;
    std::array<std::vector<It>, 10> block;
    std::array<std::size_t, 10> taken = {};
    std::set<const Entry*> claimed;
};

void ref_run_place(Model& model, Run& run, const Entry& e, int index) {
    It next = std::next(run.last);
    It target = model.end();
    if (next != model.end() && next->name == e.name && run.claimed.count(&*next) == 0) {
        target = next;
    } else {
        if (!run.indexed) {
            for (It l = std::next(run.marker); l != model.end(); ++l) {
                int k = map_lump_index(l->name);
                if (k < 0) {
                    break;
                }
                run.block[static_cast<std::size_t>(k)].push_back(l);
            }
            run.indexed = true;
        }
        auto& candidates = run.block[static_cast<std::size_t>(index)];
        std::size_t& at = run.taken[static_cast<std::size_t>(index)];
        while (at < candidates.size() && run.claimed.count(&*candidates[at]) != 0) {
            ++at;
        }
        if (at < candidates.size()) {
            target = candidates[at++];
        }
    }
    if (target != model.end()) {
        *target = e;
    } else {
        target = model.insert(next, e);
    }
    run.claimed.insert(&*target);
    run.last = target;
}

std::string ref_merge(Model& model, bool base, int wad, const std::vector<std::string>& names) {
    std::string printed;
    Run run;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        Entry e{names[static_cast<std::size_t>(i)], wad, i};
        if (base) {
            model.push_back(e);
            continue;
        }
        int index = map_lump_index(e.name);
        if (run.active && index >= 0) {
            ref_run_place(model, run, e, index);
            continue;
        }
        run = Run{};
        It found = model.begin();
        while (found != model.end() && found->name != e.name) {
            ++found;
        }
        if (found != model.end()) {
            printed += "   Update " + e.name + "\n";
            *found = e;
        } else {
            printed += "   Add " + e.name + "\n";
            found = model.insert(model.end(), e);
        }
        if (is_marker(e.name)) {
            run.active = true;
            run.marker = found;
            run.last = found;
        }
    }
    return printed;
}

// ---- Random WADs: maps with lumps missing, doubled or out of order, and loose lumps. ----

std::vector<std::string> random_names(std::mt19937& rng, int pieces) {
    static const char* const markers[] = {"MAP01", "MAP02", "MAP03", "E1M1", "E3M1"};
    static const char* const loose[] = {"PLAYPAL", "DEMO1", "FOO", "BAR"};
    std::vector<std::string> names;
    for (int p = 0; p < pieces; ++p) {
        switch (rng() % 3) {
        case 0: {   // a map
            names.push_back(markers[rng() % 5]);
            int lumps = static_cast<int>(rng() % 14);
            bool in_order = rng() % 2 == 0;
            for (int i = 0; i < lumps; ++i) {
                names.push_back(in_order ? MAP_LUMPS[static_cast<std::size_t>(i) % 10]
                                         : MAP_LUMPS[rng() % 10]);
            }
            break;
        }
        case 1:   // a loose map lump
            names.push_back(MAP_LUMPS[rng() % 10]);
            break;
        default:
            names.push_back(loose[rng() % 4]);
            break;
        }
    }
    return names;
}

class DirectoryIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        wad_reset();
        dir = fixture_temp_dir();
    }
    void TearDown() override { wad_reset(); }

    // Writes a WAD of the names (one byte each, so every lump has its own place), merges it
    // into both directories and expects the same lines printed.
    void merge_both(const std::vector<std::string>& names, const std::string& file) {
        WadFixture wad(wads.empty() ? "IWAD" : "PWAD");
        for (const std::string& n : names) {
            wad.lump(n, Bytes{7});
        }
        std::string path = wad.write(dir + "/" + file);
        std::string expected =
            "Open " + path + "\n" +
            ref_merge(model, wads.empty(), static_cast<int>(wads.size()), names);
        wads.push_back(path);
        ::testing::internal::CaptureStdout();
        wad_merge_printed(path);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected) << file;
    }

    // The merged directory in the model's terms.
    Model actual() const {
        Model out;
        for (const LumpRef* l = wad_directory.head; l != nullptr; l = l->next) {
            int wad = -1;
            for (std::size_t w = 0; w < wads.size(); ++w) {
                if (l->owner != nullptr && l->owner->name == wads[w]) {
                    wad = static_cast<int>(w);
                }
            }
            int place = -1;
            const auto& d = l->owner->directory;
            for (std::size_t i = 0; i < d.size(); ++i) {
                if (d[i].file_position == l->file_position) {
                    place = static_cast<int>(i);
                }
            }
            out.push_back({lump_name(l), wad, place});
        }
        return out;
    }

    // The same entries in the same order, and order numbers that grow along the list.
    void expect_same_directory(const std::string& what) {
        for (const LumpRef* l = wad_directory.head; l != nullptr && l->next != nullptr;
             l = l->next) {
            ASSERT_LT(l->order, l->next->order) << what;
        }
        Model got = actual();
        ASSERT_EQ(got.size(), model.size()) << what;
        auto g = got.begin();
        int i = 0;
        for (const Entry& e : model) {
            EXPECT_EQ(g->name, e.name) << what << " entry " << i;
            EXPECT_EQ(g->wad, e.wad) << what << " entry " << i;
            EXPECT_EQ(g->place, e.place) << what << " entry " << i;
            ++g;
            ++i;
        }
    }

    std::string dir;
    Model model;
    std::vector<std::string> wads;
};

}  // namespace

TEST_F(DirectoryIndexTest, RandomMergesGiveTheDirectoryAndLinesOfTheWalkFromTheHead) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 120; ++round) {
        wad_reset();
        model.clear();
        wads.clear();
        int files = 1 + static_cast<int>(rng() % 5);
        for (int f = 0; f <= files; ++f) {
            merge_both(random_names(rng, 4 + static_cast<int>(rng() % 12)),
                       "r" + std::to_string(round) + "_" + std::to_string(f) + ".wad");
        }
        expect_same_directory("round " + std::to_string(round));
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(DirectoryIndexTest, LongRunInsideAMapBlockComesBeforeTheNextMapsLumps) {
    // Thousands of lumps put one after another into MAP01's block, ahead of MAP02's THINGS,
    // use up the room between two entries' order numbers more than once; the loose THINGS
    // after them must still find the first THINGS, which now lies in MAP01's block.
    merge_both({"PLAYPAL", "MAP01", "LINEDEFS", "MAP02", "THINGS"}, "base.wad");
    std::vector<std::string> names = {"MAP01", "LINEDEFS"};
    names.insert(names.end(), 9000, "THINGS");
    names.insert(names.end(), {"FOO", "THINGS", "MAP01", "SEGS", "LINEDEFS", "BAR", "SEGS"});
    merge_both(names, "long.wad");
    expect_same_directory("long run");
    EXPECT_EQ(lump_find(wad_directory.head, "THINGS")->owner->name, wads[1]);
}
