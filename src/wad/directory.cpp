// The open-WAD list and the merged lump directory: opening and checking WAD files, merging
// their lumps by name, finding and reading lumps.
#include "wad/directory.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "shell/terminal_text.h"
#include "wad/map_layout.h"

MergedDirectory wad_directory;

namespace {

// The entries of the merged directory, in blocks that never grow past the room they were
// made with: entries never move, so they can be linked in any order and referred to for
// the whole run. A merge makes room for all of its WAD's entries at once.
std::deque<std::vector<LumpRef>> lump_blocks;

LumpRef& lump_new(std::size_t room_hint) {
    if (lump_blocks.empty() || lump_blocks.back().size() == lump_blocks.back().capacity()) {
        lump_blocks.emplace_back().reserve(std::max<std::size_t>(room_hint, 64));
    }
    return lump_blocks.back().emplace_back();
}

// The lumps that follow a map's marker in the game's WADs, in their usual order, then those
// of the maps in other formats: Hexen's BEHAVIOR (and its script source), UDMF's TEXTMAP to
// ENDMAP. They stay in their map's run when a file WAD is merged; appended at the end
// instead, a second map's BEHAVIOR or TEXTMAP would replace the first one's, and the
// group write would lose it.
constexpr std::array<const char*, 16> MAP_LUMP_NAMES = {
    "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",    "SSECTORS",
    "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR", "SCRIPTS",
    "TEXTMAP",  "ZNODES",   "DIALOGUE", "ENDMAP",
};

// Names compare as strncmp over 8 characters does: equal up to the first NUL or all 8.
// Written out, since lookups run over thousands of entries and nearly all differ at once.
inline bool name_equal(const char* entry, const char* name) {
    for (int i = 0; i < 8; ++i) {
        if (entry[i] != name[i]) {
            return false;
        }
        if (entry[i] == '\0') {
            return true;
        }
    }
    return true;
}

// Index of a map lump name, or -1 for any other name.
int map_lump_index(const char* name) {
    for (std::size_t i = 0; i < MAP_LUMP_NAMES.size(); ++i) {
        if (name_equal(name, MAP_LUMP_NAMES[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool wad_is_map_lump(const char* name) {
    return map_lump_index(name) >= 0;
}

namespace {

// A map's marker: "ExMy" or "MAPxy". Both forms count whatever the current scheme is, so a
// map file of the other game still keeps its lumps with its own marker.
bool is_map_marker(const char* name) {
    char n[9] = {};
    std::memcpy(n, name, 8);
    if (std::strlen(n) == 4 && n[0] == 'E' && is_digit(n[1]) && n[2] == 'M' && is_digit(n[3])) {
        return true;
    }
    return std::strlen(n) == 5 && std::strncmp(n, "MAP", 3) == 0 && is_digit(n[3]) &&
           is_digit(n[4]);
}

// The line for standard error naming the WAD and what is wrong with it.
std::string open_failure(const std::string& name, const char* fault) {
    return terminal_text(name) + ": " + fault;
}

// ---- The name index ----
// The merge looks every name of a file WAD up in the merged directory; a walk from the head
// for each would make a large WAD's merge grow with the square of its size. The index holds,
// for each name, the first entry of that name in directory order. Entries never go and never
// change their names (a replacement has the same name), so only new entries change it: an
// addition at the end is the first of its name only when the name is new, and an entry put
// inside a map's block comes first when it precedes the indexed one, which the entries'
// order numbers tell.
std::unordered_map<uint64_t, LumpRef*> first_of_name;

// Names compare over at most 8 characters and up to the first NUL: the key keeps those.
uint64_t name_key(const char* name) {
    char bytes[8] = {};
    for (int i = 0; i < 8 && name[i] != '\0'; ++i) {
        bytes[i] = name[i];
    }
    uint64_t key = 0;
    std::memcpy(&key, bytes, sizeof key);
    return key;
}

LumpRef* index_find(const char* name) {
    auto found = first_of_name.find(name_key(name));
    return found == first_of_name.end() ? nullptr : found->second;
}

void index_note(LumpRef* lump) {
    auto [at, added] = first_of_name.try_emplace(name_key(lump->name), lump);
    if (!added && lump->order < at->second->order) {
        at->second = lump;
    }
}

// Order numbers: appended entries step far apart, so that entries put between two others
// find room; when a gap is used up, the whole directory is numbered afresh.
constexpr uint64_t ORDER_STEP = uint64_t{1} << 32;
constexpr uint64_t ORDER_INSERT_STEP = uint64_t{1} << 20;

void order_renumber() {
    uint64_t order = 0;
    for (LumpRef* l = wad_directory.head; l != nullptr; l = l->next) {
        order += ORDER_STEP;
        l->order = order;
    }
}

uint64_t order_after_tail() {
    return wad_directory.tail == nullptr ? ORDER_STEP : wad_directory.tail->order + ORDER_STEP;
}

// An order number between `before` and the entry after it; a run of entries each put after
// the last one takes small steps, so that it rarely uses a gap up.
uint64_t order_after(const LumpRef* before) {
    if (before->next == nullptr) {
        return before->order + ORDER_STEP;
    }
    if (before->next->order - before->order < 2) {
        order_renumber();
    }
    uint64_t gap = before->next->order - before->order;
    return before->order + std::min(gap / 2, ORDER_INSERT_STEP);
}

// A new lump of `owner` for its directory entry, not yet linked into the directory.
LumpRef& lump_from_entry(WadFile* owner, const WadDirEntry& entry) {
    LumpRef& lump = lump_new(owner->directory.size());
    lump.owner = owner;
    lump.file_position = entry.file_position;
    lump.size = entry.size;
    std::memcpy(lump.name, entry.name, 8);
    return lump;
}

LumpRef* lump_append(WadFile* owner, const WadDirEntry& entry) {
    LumpRef& lump = lump_from_entry(owner, entry);
    lump.order = order_after_tail();
    if (wad_directory.tail == nullptr) {
        wad_directory.head = &lump;
    } else {
        wad_directory.tail->next = &lump;
    }
    wad_directory.tail = &lump;
    index_note(&lump);
    return &lump;
}

LumpRef* lump_insert_after(LumpRef* before, WadFile* owner, const WadDirEntry& entry) {
    LumpRef& lump = lump_from_entry(owner, entry);
    lump.order = order_after(before);
    lump.next = before->next;
    before->next = &lump;
    if (wad_directory.tail == before) {
        wad_directory.tail = &lump;
    }
    index_note(&lump);
    return &lump;
}

void lump_overwrite(LumpRef* lump, WadFile* owner, const WadDirEntry& entry) {
    lump->owner = owner;
    lump->file_position = entry.file_position;
    lump->size = entry.size;
    std::memcpy(lump->name, entry.name, 8);
}

// The map a file WAD is replacing or adding while its map lumps follow its marker. The
// block is the run of map lumps after the marker in the merged directory.
struct MapRun {
    LumpRef* marker = nullptr;   // the map's marker in the merged directory; none: no run
    LumpRef* last = nullptr;     // the entry the previous lump of the file went to
    bool indexed = false;        // `block` has been filled
    std::array<std::vector<LumpRef*>, MAP_LUMP_NAMES.size()> block;  // the block, by name
    std::array<std::size_t, MAP_LUMP_NAMES.size()> taken = {};       // leading ones claimed
    std::unordered_set<const LumpRef*> claimed;                      // taken in this run
};

bool run_claimed(const MapRun& run, const LumpRef* lump) {
    return run.claimed.count(lump) != 0;
}

// The entry of the map's block that a file's map lump goes to: the one right after the
// last entry handled when the names agree (the common case of the game's lump order),
// else the first unclaimed entry of that name in the block, else a new entry in the block.
LumpRef* run_place(MapRun& run, WadFile* owner, const WadDirEntry& entry, int index) {
    LumpRef* next = run.last->next;
    LumpRef* target = nullptr;
    if (next != nullptr && std::strncmp(next->name, entry.name, 8) == 0 &&
        !run_claimed(run, next)) {
        target = next;
    } else {
        if (!run.indexed) {
            for (LumpRef* l = run.marker->next; l != nullptr; l = l->next) {
                int k = map_lump_index(l->name);
                if (k < 0) {
                    break;
                }
                run.block[static_cast<std::size_t>(k)].push_back(l);
            }
            run.indexed = true;
        }
        const auto& candidates = run.block[static_cast<std::size_t>(index)];
        std::size_t& at = run.taken[static_cast<std::size_t>(index)];
        while (at < candidates.size() && run_claimed(run, candidates[at])) {
            ++at;
        }
        if (at < candidates.size()) {
            target = candidates[at++];
        }
    }
    if (target != nullptr) {
        lump_overwrite(target, owner, entry);
    } else {
        target = lump_insert_after(run.last, owner, entry);
    }
    run.claimed.insert(target);
    run.last = target;
    return target;
}

}  // namespace

// wad_open with the stream already open when `opened` is given (the merge's trial open),
// which it then owns. The header and directory are read before any record changes, so that
// a file that is no sound WAD leaves every open WAD as it was.
static WadFile* wad_open_stream(const std::string& name, const std::string& path,
                                std::FILE* opened, std::string& fault_line) {
    const std::string where = path.empty() ? name : path;
    std::FILE* stream = opened;
    auto refuse = [&](const char* fault) -> WadFile* {
        if (stream != nullptr) {
            std::fclose(stream);
        }
        fault_line = open_failure(name, fault);
        return nullptr;
    };
    // A pipe or a device would block the open or the reads; a folder reads nothing.
    if (stream == nullptr && file_kind(where) == FileKind::SPECIAL) {
        return refuse("is not a regular file");
    }
    if (stream == nullptr) {
        stream = file_open_read(where);
    }
    if (stream == nullptr) {
        return refuse("cannot be opened for reading");
    }
    // Every read is a whole header, directory or lump: a stream buffer would only copy.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    WadHeader header;
    std::vector<WadDirEntry> directory;
    const WadDirectoryStatus read = wad_directory_read(stream, header, directory);
    if (!read.ok) {
        return refuse(read.message.c_str());
    }

    WadFile* wad = nullptr;
    // The base record's name is never compared: a file WAD named like it gets its own.
    if (wad_directory.wads != nullptr) {
        for (WadFile* w = wad_directory.wads->next; w != nullptr; w = w->next) {
            if (w->name == name) {
                wad = w;
                break;
            }
        }
    }
    if (wad == nullptr) {
        wad = new WadFile;
        wad->name = name;
        WadFile** link = &wad_directory.wads;
        while (*link != nullptr) {
            link = &(*link)->next;
        }
        *link = wad;
    }
    if (wad->stream != nullptr) {
        std::fclose(wad->stream);
    }
    wad->stream = stream;
    wad->path = where;
    wad->directory = std::move(directory);
    std::memcpy(wad->identification, header.identification, 4);
    wad->lump_count = header.lump_count;
    wad->directory_offset = header.directory_offset;
    return wad;
}

WadFile* wad_open(const std::string& name, const std::string& path, Status* fault) {
    std::string line;
    WadFile* wad = wad_open_stream(name, path, nullptr, line);
    if (fault != nullptr) {
        *fault = Status{wad != nullptr, line};
    }
    return wad;
}

namespace {

WadMergeResult merge_refused(WadMergeResult result, WadMergeOutcome outcome, std::string line,
                             bool fault) {
    result.outcome = outcome;
    result.status = Status{false, line};
    result.report.push_back(ReportLine{fault, std::move(line)});
    return result;
}

}  // namespace

WadMergeResult wad_merge(const std::string& name, const std::string& path) {
    const std::string& where = path.empty() ? name : path;
    // Checked before the open: opening a named pipe waits for a writer that never comes.
    if (file_kind(where) == FileKind::SPECIAL) {
        return merge_refused({}, WadMergeOutcome::NOT_REGULAR,
                             terminal_text(name) + " is not a regular file", false);
    }
    int error = 0;
    std::FILE* trial = file_open_read(where, &error);
    if (trial == nullptr) {
        // Only a file that is not there is missing: one that fails to read is the user's
        // file all the same, and a save must not take its name for a free one.
        if (file_error_missing(error)) {
            return merge_refused({}, WadMergeOutcome::MISSING, terminal_text(name) + " no exist",
                                 false);
        }
        return merge_refused({}, WadMergeOutcome::UNREADABLE,
                             terminal_text(name) + " cannot be read: " + file_error_text(error),
                             false);
    }
    return wad_merge_opened(name, where, trial);
}

WadMergeResult wad_merge_opened(const std::string& name, const std::string& where,
                                std::FILE* trial) {
    WadMergeResult result;
    report_say(result.report, "Open " + terminal_text(name));
    std::string fault;
    WadFile* wad = wad_open_stream(name, where, trial, fault);
    if (wad == nullptr) {
        return merge_refused(std::move(result), WadMergeOutcome::DAMAGED, fault, true);
    }

    if (!wad_directory.base_merged) {
        // The base: every entry in directory order, duplicates and all, in one block.
        const std::size_t count = wad->directory.size();
        if (count > 0) {
            std::vector<LumpRef>& block = lump_blocks.emplace_back();
            block.reserve(count);
            first_of_name.reserve(count);
            const uint64_t first_order = order_after_tail();
            for (std::size_t i = 0; i < count; ++i) {
                const WadDirEntry& entry = wad->directory[i];
                LumpRef& lump = block.emplace_back();
                // The room was made above, so the next entry's place is known already.
                lump.next = i + 1 < count ? block.data() + i + 1 : nullptr;
                lump.owner = wad;
                lump.file_position = entry.file_position;
                lump.size = entry.size;
                std::memcpy(lump.name, entry.name, 8);
                lump.order = first_order + i * ORDER_STEP;
                // In directory order, so the first of each name is the one kept.
                first_of_name.try_emplace(name_key(lump.name), &lump);
            }
            if (wad_directory.tail == nullptr) {
                wad_directory.head = block.data();
            } else {
                wad_directory.tail->next = block.data();
            }
            wad_directory.tail = &block.back();
        }
    } else {
        MapRun run;
        first_of_name.reserve(first_of_name.size() + wad->directory.size());
        for (const WadDirEntry& entry : wad->directory) {
            char name9[9] = {};
            std::memcpy(name9, entry.name, 8);
            int index = map_lump_index(name9);
            // A map lump after a marker belongs to that marker's map and never replaces
            // another map's lump found from the head.
            if (run.marker != nullptr && index >= 0) {
                run_place(run, wad, entry, index);
                continue;
            }
            run = MapRun{};
            LumpRef* lump = index_find(name9);   // lump_find from the head, at once
            if (lump != nullptr) {
                report_say(result.report, "   Update " + terminal_text(name9));
                lump_overwrite(lump, wad, entry);
            } else {
                report_say(result.report, "   Add " + terminal_text(name9));
                lump = lump_append(wad, entry);
            }
            if (is_map_marker(name9)) {
                run.marker = lump;
                run.last = lump;
            }
        }
    }
    // Entries are never removed and never change their names, so "E3M1" is in the merged
    // directory exactly when some merged WAD's directory holds it: only the new one needs
    // a look, and its directory is one array rather than a list. A Hexen or UDMF E3M1 is
    // no map this program edits and says nothing about how its maps are named.
    bool& e3m1 = wad_directory.e3m1_merged;
    for (std::size_t i = 0; i < wad->directory.size() && !e3m1; ++i) {
        e3m1 = name_equal(wad->directory[i].name, "E3M1") &&
               map_format_in_directory(*wad, i) == MapFormat::DOOM;
    }
    wad_directory.base_merged = true;
    result.outcome = WadMergeOutcome::MERGED;
    result.status.ok = true;
    return result;
}

void wad_release_orphans() {
    WadFile** link = &wad_directory.wads;
    while (*link != nullptr) {
        WadFile* wad = *link;
        bool referred = false;
        for (const LumpRef* l = wad_directory.head; l != nullptr && !referred; l = l->next) {
            referred = l->owner == wad;
        }
        if (referred) {
            link = &wad->next;
            continue;
        }
        *link = wad->next;
        if (wad->stream != nullptr) {
            std::fclose(wad->stream);
        }
        delete wad;
    }
}

LumpRef* lump_find(LumpRef* start, const char* name) {
    for (LumpRef* l = start; l != nullptr; l = l->next) {
        if (name_equal(l->name, name)) {
            return l;
        }
    }
    return nullptr;
}

void wad_seek(WadFile* wad, int32_t position) {
    if (wad != nullptr && wad->stream != nullptr) {
        std::fseek(wad->stream, position, SEEK_SET);
    }
}

std::size_t wad_read(WadFile* wad, void* destination, std::size_t count) {
    if (wad == nullptr || wad->stream == nullptr || count == 0) {
        return 0;
    }
    return std::fread(destination, 1, count, wad->stream);
}

std::vector<uint8_t> lump_read(const LumpRef* lump) {
    std::vector<uint8_t> data;
    if (lump == nullptr || lump->size <= 0 || lump->owner == nullptr) {
        return data;
    }
    data.resize(static_cast<std::size_t>(lump->size));
    wad_seek(lump->owner, lump->file_position);
    // A file changed on disk since it was opened may hold less; keep what was there.
    data.resize(wad_read(lump->owner, data.data(), data.size()));
    return data;
}

std::string lump_name(const LumpRef* lump) {
    if (lump == nullptr) {
        return {};
    }
    return std::string(lump->name, strnlen(lump->name, 8));
}

namespace {

// The folders of $DOOMWADDIR and $DOOMWADPATH in that order, then, for the main WAD, the
// folders Debian's Doom packages install their WADs into.
std::vector<std::string> wad_search_folders(bool system_folders) {
    std::vector<std::string> dirs;
    if (const char* d = std::getenv("DOOMWADDIR"); d != nullptr && *d != '\0') {
        dirs.emplace_back(d);
    }
    if (const char* p = std::getenv("DOOMWADPATH"); p != nullptr) {
        std::string list = p;
        std::size_t pos = 0;
        while (pos <= list.size()) {
            std::size_t colon = list.find(':', pos);
            std::size_t end = colon == std::string::npos ? list.size() : colon;
            if (end > pos) {
                dirs.push_back(list.substr(pos, end - pos));
            }
            if (colon == std::string::npos) {
                break;
            }
            pos = colon + 1;
        }
    }
    if (system_folders) {
        dirs.emplace_back("/usr/share/games/doom");
        dirs.emplace_back("/usr/local/share/games/doom");
    }
    return dirs;
}

// The first folder's path to `name` that opens, or that holds a file which fails to read
// (the merge then says why, rather than that it is nowhere); empty when none does.
std::string wad_search(const std::string& name, bool system_folders) {
    for (const std::string& dir : wad_search_folders(system_folders)) {
        std::string candidate = dir + "/" + name;
        int error = 0;
        FILE* f = file_open_read(candidate, &error);
        if (f != nullptr) {
            std::fclose(f);
            return candidate;
        }
        if (!file_error_missing(error) && error != EISDIR) {
            return candidate;
        }
    }
    return {};
}

}  // namespace

std::string wad_find_main(const std::string& name) {
    if (name.find('/') != std::string::npos || file_exists(name)) {
        return name;
    }
    std::string found = wad_search(name, true);
    return found.empty() ? name : found;
}

std::string wad_find_file(const std::string& name) {
    if (name.empty() || name[0] == '/' || file_exists(name)) {
        return name;
    }
    std::string found = wad_search(name, false);
    return found.empty() ? name : found;
}

void wad_reset() {
    for (WadFile* w = wad_directory.wads; w != nullptr;) {
        WadFile* next = w->next;
        if (w->stream != nullptr) {
            std::fclose(w->stream);
        }
        delete w;
        w = next;
    }
    wad_directory = {};
    lump_blocks.clear();
    first_of_name.clear();
}
