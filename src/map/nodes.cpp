// The node builder step: which builder the setting names and how it is called, the copy it
// works on, the read-back check of its output and the replacement of the saved file.
#include "map/nodes.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "map/map_data.h"
#include "map/map_id.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/process.h"
#include "shell/settings.h"
#include "wad/codec.h"
#include "wad/directory.h"

namespace {

constexpr int DEFAULT_NODE_SECONDS = 60;

// The lumps of a map, in the game's order after its marker.
constexpr const char* MAP_LUMPS[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                       "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

struct Entry {
    std::string name;
    int32_t position = 0;
    int32_t size = 0;
};

// The directory of a WAD held in memory; false when it is no sound WAD.
bool wad_entries(const std::vector<uint8_t>& bytes, std::vector<Entry>& entries) {
    WadHeader header;
    std::vector<WadDirEntry> read;
    if (!wad_directory_parse(bytes.data(), bytes.size(), header, read).ok) {
        return false;
    }
    entries.clear();
    entries.reserve(read.size());
    for (const WadDirEntry& e : read) {
        entries.push_back({std::string(e.name, strnlen(e.name, 8)), e.file_position, e.size});
    }
    return true;
}

int map_lump(const std::string& name) {
    for (int i = 0; i < 10; ++i) {
        if (name == MAP_LUMPS[i]) {
            return i;
        }
    }
    return -1;
}

// A lump, or a map: a marker and the map lumps that follow it.
struct Unit {
    const Entry* head = nullptr;  // the lump, or the marker
    const Entry* lumps[10] = {};  // a map's lumps by MAP_LUMPS index (first of each)
    bool map = false;             // a marker with at least one map lump after it
};

std::vector<Unit> wad_units(const std::vector<Entry>& entries) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < entries.size();) {
        Unit u;
        u.head = &entries[i++];
        while (i < entries.size() && map_lump(entries[i].name) >= 0) {
            const int k = map_lump(entries[i].name);
            if (u.lumps[k] == nullptr) {
                u.lumps[k] = &entries[i];
            }
            u.map = true;
            ++i;
        }
        units.push_back(u);
    }
    return units;
}

struct Bytes {
    const uint8_t* data = nullptr;
    int32_t size = 0;
};

Bytes lump_of(const std::vector<uint8_t>& file, const Entry* e) {
    if (e == nullptr || e->size == 0) {
        return {};
    }
    return {file.data() + e->position, e->size};
}

bool same_bytes(Bytes a, Bytes b) {
    return a.size == b.size &&
           (a.size == 0 || std::memcmp(a.data, b.data, static_cast<std::size_t>(a.size)) == 0);
}

// A line's end at vertex `v` (as stored: unsigned) of a VERTEXES lump; false when the lump
// has no such vertex.
bool vertex_at(Bytes vertexes, uint16_t v, int32_t& xy) {
    if ((int32_t{v} + 1) * 4 > vertexes.size) {
        return false;
    }
    std::memcpy(&xy, vertexes.data + 4 * v, 4);
    return true;
}

// The same map: things, sides and sectors byte for byte, and line for line the same
// flags, type, tag, sides and end points. The builder may renumber the vertexes (zdbsp puts
// them in the order the lines use them) and adds those of its segs; its node lumps are its
// own.
std::string map_kept(const std::vector<uint8_t>& before, const Unit& b,
                     const std::vector<uint8_t>& after, const Unit& a) {
    const std::string& map = b.head->name;
    for (int k : {0, 2, 7}) {
        if (!same_bytes(lump_of(before, b.lumps[k]), lump_of(after, a.lumps[k]))) {
            return "the builder changed " + map + "'s " + MAP_LUMPS[k];
        }
    }
    const Bytes lines_b = lump_of(before, b.lumps[1]);
    const Bytes lines_a = lump_of(after, a.lumps[1]);
    const Bytes vertexes_b = lump_of(before, b.lumps[3]);
    const Bytes vertexes_a = lump_of(after, a.lumps[3]);
    if (lines_b.size / 14 != lines_a.size / 14) {
        return "the builder changed " + map + "'s LINEDEFS";
    }
    for (int32_t i = 0; i < lines_b.size / 14; ++i) {
        const uint8_t* lb = lines_b.data + 14 * i;
        const uint8_t* la = lines_a.data + 14 * i;
        int32_t b1 = 0;
        int32_t b2 = 0;
        int32_t a1 = 0;
        int32_t a2 = 0;
        const bool known_b = vertex_at(vertexes_b, bytes_u16(lb), b1) &&
                             vertex_at(vertexes_b, bytes_u16(lb + 2), b2);
        const bool known_a = vertex_at(vertexes_a, bytes_u16(la), a1) &&
                             vertex_at(vertexes_a, bytes_u16(la + 2), a2);
        if (std::memcmp(lb + 4, la + 4, 10) != 0 || known_b != known_a ||
            (known_b && (b1 != a1 || b2 != a2))) {
            return "the builder changed " + map + "'s line " + std::to_string(i);
        }
    }
    return "";
}

// The ending of the node step's temporaries: "NAME.PID.N.$$$" beside the saved file, a name
// of this process alone, so that neither a stale file nor another program's node step ever
// stands in its way.
constexpr const char* TEMP_KIND = ".$$$";

// Removes a temporary this step made. When it stays, a line of `report` says so and `left`
// names it for the step's message.
void temp_drop(const std::string& temp, std::string& left, Report& report) {
    if (file_remove(temp)) {
        return;
    }
    report_fault(report, "nodes: cannot remove " + temp);
    left += (left.empty() ? "; cannot remove " : ", ") + temp;
}

// The builder's output reaches the disk before it takes the saved file's name.
bool file_sync(const std::string& path) {
    std::FILE* f = file_open_read(path);
    if (f == nullptr) {
        return false;
    }
    const bool ok = ::fsync(::fileno(f)) == 0;
    std::fclose(f);
    return ok;
}

bool is_glbsp(const std::string& builder) {
    const std::size_t slash = builder.rfind('/');
    const std::string base = slash == std::string::npos ? builder : builder.substr(slash + 1);
    return ::strcasestr(base.c_str(), "glbsp") != nullptr;
}

std::vector<std::string> builder_arguments(const std::string& builder, const std::string& map,
                                           const std::string& in, const std::string& out) {
    if (is_glbsp(builder)) {
        // -xu: the editor's map keeps every line and side it has; -xp: no progress bar
        // in the output shown on failure.
        return {builder, "-xu", "-xp", in, "-o", out};
    }
    // -m: the other maps of a multi-map file are copied as they are; -q: unused sides and
    // sectors stay, so the file still reads back as the map that was saved; -R: a reject
    // table of the full size, all zeroes, which the game reads without guessing.
    return {builder, "-m", map, "-q", "-R", "-o", out, in};
}

NodesResult failure(NodesResult r, std::string message, std::string output = "") {
    r.outcome = NodesOutcome::FAILED;
    r.status = Status{false, std::move(message)};
    r.output = std::move(output);
    report_fault(r.report, "nodes: " + r.status.message);
    return r;
}

}  // namespace

std::string nodes_check(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                        const std::string& map) {
    std::vector<Entry> entries_b;
    std::vector<Entry> entries_a;
    if (!wad_entries(before, entries_b)) {
        return "the saved file is no WAD";
    }
    if (!wad_entries(after, entries_a)) {
        return "the result is no WAD";
    }
    const std::vector<Unit> b = wad_units(entries_b);
    const std::vector<Unit> a = wad_units(entries_a);
    bool map_found = false;
    // Every lump and map of the file, in order; the builder may add lumps of its own
    // (glbsp's GL_ lumps) between them.
    std::size_t at = 0;
    for (const Unit& ub : b) {
        while (at < a.size() && (a[at].head->name != ub.head->name || a[at].map != ub.map)) {
            ++at;
        }
        if (at == a.size()) {
            return "the result lost " + ub.head->name;
        }
        const Unit& ua = a[at++];
        if (!ub.map) {
            if (!same_bytes(lump_of(before, ub.head), lump_of(after, ua.head))) {
                return "the builder changed " + ub.head->name;
            }
            continue;
        }
        const std::string fault = map_kept(before, ub, after, ua);
        if (!fault.empty()) {
            return fault;
        }
        if (::strcasecmp(ub.head->name.c_str(), map.c_str()) == 0 && !map_found) {
            map_found = true;
            for (int k = 0; k < 10; ++k) {
                if (ua.lumps[k] == nullptr) {
                    return "the result's " + map + " has no " + MAP_LUMPS[k];
                }
            }
        }
    }
    return map_found ? "" : "the result does not hold " + map;
}

namespace {

// The builder run on a copy of `before` (the file `path`, as `copied` stamps it), its
// output checked and put in place of `path` while `path` is still that file; `built` as
// build_nodes gives it.
NodesResult build_on_copy(const std::string& path, const std::string& map,
                          const std::string& builder, const std::vector<uint8_t>& before,
                          const FileStamp& copied, const NodesWatch& watch, std::FILE** built) {
    NodesResult r;
    const std::string name = settings.nodebuilder;
    std::string left;   // the temporaries that could not be removed, for the message
    // The builder reads a copy and writes a file of its own: the saved file is not open to
    // it, whatever it does.
    std::string in;
    std::FILE* copy = file_create_temp(path, TEMP_KIND, in);
    if (copy == nullptr) {
        return failure(r, "cannot copy " + path + " for the node builder");
    }
    const bool copied_whole = file_write(copy, before.data(), before.size());
    if (std::fclose(copy) != 0 || !copied_whole) {
        temp_drop(in, left, r.report);
        return failure(r, "cannot copy " + path + " for the node builder" + left);
    }
    // The output's name is taken now, empty, so that no other file can have it when the
    // builder writes there.
    std::string out;
    std::FILE* reserved = file_create_temp(path, TEMP_KIND, out);
    if (reserved == nullptr) {
        temp_drop(in, left, r.report);
        return failure(r, "cannot make a file for the node builder beside " + path + left);
    }
    std::fclose(reserved);

    if (watch.start != nullptr) {
        watch.start(watch.context);
    }
    const int seconds = settings.nodetime > 0 ? settings.nodetime : DEFAULT_NODE_SECONDS;
    const ProcessResult run = process_run(builder_arguments(builder, map, in, out),
                                          seconds * 1000, watch.poll, watch.context);
    temp_drop(in, left, r.report);

    if (run.cancelled || run.interrupted) {
        temp_drop(out, left, r.report);
        r.outcome = NodesOutcome::CANCELLED;
        r.status = Status{false, name +
                                     (run.interrupted ? " stopped by a signal"
                                                      : " stopped by the close button") +
                                     left};
        report_fault(r.report, "nodes: " + r.status.message);
        return r;
    }
    if (!run.status.ok) {
        temp_drop(out, left, r.report);
        return failure(r, run.status.message + left, run.output);
    }
    if (run.timed_out) {
        temp_drop(out, left, r.report);
        return failure(r, name + " took more than " + std::to_string(seconds) + " s" + left,
                       run.output);
    }
    if (run.exit_code != 0) {
        temp_drop(out, left, r.report);
        const std::string how = run.signal != 0
                                    ? "was killed by signal " + std::to_string(run.signal)
                                    : "failed (exit " + std::to_string(run.exit_code) + ")";
        return failure(r, name + " " + how + left, run.output);
    }
    // The output is read through a stream that stays open for the merge after the rename:
    // whatever comes to `path` later (the next program's save), the merge reads this file.
    std::FILE* result = file_open_read(out);
    const std::string output = result != nullptr ? file_read_rest(result) : std::string();
    const bool read = result != nullptr && std::ferror(result) == 0;
    const auto give_up = [&](const std::string& message, std::string shown = "") {
        if (result != nullptr) {
            std::fclose(result);
        }
        temp_drop(out, left, r.report);
        return failure(r, message + left, std::move(shown));
    };
    const std::string fault =
        read ? nodes_check(before, std::vector<uint8_t>(output.begin(), output.end()), map)
             : "no output file";
    if (!fault.empty()) {
        return give_up(name + ": " + fault, run.output);
    }
    if (!file_sync(out)) {
        return give_up("cannot put the nodes into " + path);
    }
    // Another save may have landed while the builder ran: its file is the newer map, and
    // the output (the older map with nodes) must not replace it. The look and the rename are
    // one step under the lock that saves take.
    FileLock lock;
    const std::string locked = file_lock(path, lock);
    if (!locked.empty()) {
        return give_up(locked == "busy" ? path + " is being saved by another program"
                                        : "cannot lock " + path + ": " + locked);
    }
    FileStamp now;
    if (!file_stamp(path, now) || !(now == copied)) {
        file_unlock(lock);
        return give_up("another program saved " + path + " while the nodes were built");
    }
    if (!file_rename(out, path)) {
        file_unlock(lock);
        return give_up("cannot put the nodes into " + path);
    }
    file_unlock(lock);
    file_flush_folder(path);
    r.outcome = NodesOutcome::BUILT;
    if (built != nullptr && std::fseek(result, 0, SEEK_SET) == 0) {
        *built = result;
    } else {
        std::fclose(result);
    }
    return r;
}

// nodes_build, on the file a save wrote when `saved` is given: a `path` that is another file
// by then (another program's save came in between) gets no nodes of this map. On success
// `built`, when given, receives the new file open for reading at its start.
NodesResult build_nodes(const std::string& path, const std::string& map, const FileStamp* saved,
                        const NodesWatch& watch, std::FILE** built) {
    // A node step that was killed (the program with it) left its temporaries; they are no
    // one's once their process is gone.
    NodesResult r;
    for (const std::string& stale : file_clear_stale(path, TEMP_KIND)) {
        report_fault(r.report, "nodes: cannot remove " + stale);
    }
    const std::string& setting = settings.nodebuilder;
    if (setting.empty() || ::strcasecmp(setting.c_str(), "none") == 0) {
        return r;
    }
    const std::string builder = process_find(setting);
    if (builder.empty()) {
        r.outcome = NodesOutcome::MISSING;
        r.status = Status{false, setting + " not found"};
        report_fault(r.report, "nodes: " + r.status.message);
        return r;
    }

    // The saved file stays open while the builder runs: its stamp then names that file alone
    // (no new file can take over its inode).
    std::FILE* source = file_open_read(path);
    FileStamp copied;
    if (source == nullptr || !file_stamp_of(source, copied)) {
        if (source != nullptr) {
            std::fclose(source);
        }
        return failure(r, "cannot read " + path + " for the node builder");
    }
    if (saved != nullptr && (copied.device != saved->device || copied.inode != saved->inode)) {
        std::fclose(source);
        return failure(r, "another program saved " + path + " after this save");
    }
    const std::string text = file_read_rest(source);
    if (std::ferror(source) != 0) {
        std::fclose(source);
        return failure(r, "cannot read " + path + " for the node builder");
    }
    // The lines so far (stale temporaries) come before the run's own.
    Report before = std::move(r.report);
    r = build_on_copy(path, map, builder, std::vector<uint8_t>(text.begin(), text.end()), copied,
                      watch, built);
    r.report.insert(r.report.begin(), before.begin(), before.end());
    std::fclose(source);
    return r;
}

}  // namespace

NodesResult nodes_build(const std::string& path, const std::string& map,
                        const NodesWatch& watch) {
    return build_nodes(path, map, nullptr, watch, nullptr);
}

NodesResult nodes_build_saved(const std::string& name, const NodesWatch& watch) {
    // Through a link the file it points to gets the nodes; the link stays a link.
    const std::string path = file_real_path(name);
    // The file the save wrote is the one the map's marker reads now (the save merged it).
    // Another program's save may have taken the name since; nodes built on that file and
    // merged here would make its map this editor's.
    const LumpRef* marker = lump_find(wad_directory.head, mapid_name().c_str());
    FileStamp saved;
    const bool known = marker != nullptr && marker->owner != nullptr &&
                       file_stamp_of(marker->owner->stream, saved);
    std::FILE* built = nullptr;
    NodesResult r = build_nodes(path, mapid_name(), known ? &saved : nullptr, watch, &built);
    if (r.outcome == NodesOutcome::BUILT) {
        // The directory still reads the file as written; the reload must see the nodes.
        const WadMergeResult merged =
            built != nullptr ? wad_merge_opened(name, path, built) : wad_merge(name);
        report_append(r.report, merged.report);
        mapid_follow_directory();
        wad_release_orphans();
    }
    return r;
}
