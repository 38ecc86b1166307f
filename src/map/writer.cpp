// The map writer: map_data as a six-lump WAD or spliced into an existing one, written through
// a temporary file, the ".BAK" backup of an open WAD of the same name, and the read-back.
#include "map/writer.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "map/complvl.h"
#include "map/map_data.h"
#include "map/map_format.h"
#include "map/map_lumps.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "shell/terminal_text.h"
#include "wad/builder.h"
#include "wad/codec.h"
#include "wad/directory.h"
#include "wad/splice.h"

namespace {

void bounding_box_recompute() {
    map_data.min_x = 32767;
    map_data.min_y = 32767;
    map_data.max_x = -32767;
    map_data.max_y = -32767;
    for (const Vertex& v : map_data.vertexes) {
        map_data.min_x = std::min(map_data.min_x, v.x);
        map_data.max_x = std::max(map_data.max_x, v.x);
        map_data.min_y = std::min(map_data.min_y, v.y);
        map_data.max_y = std::max(map_data.max_y, v.y);
    }
}

// The name with the part from its last "." (within the last path component) replaced by
// ".BAK", or ".BAK" appended when it has none.
std::string backup_name(const std::string& name) {
    std::size_t slash = name.rfind('/');
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name + ".BAK";
    }
    return name.substr(0, dot) + ".BAK";
}

// Where the main WAD lies: the base record's file when the base is the main WAD, else
// where the main WAD would be looked for.
std::string main_wad_path() {
    const WadFile* base = wad_directory.wads;
    if (base != nullptr && base->name == settings.main) {
        return base->path;
    }
    return wad_find_main(settings.main);
}

// The main WAD is never written over: by its name in any case, or by any name that
// reaches its file (another path, a link, other case).
bool names_main_wad(const std::string& name) {
    return ::strcasecmp(name.c_str(), settings.main.c_str()) == 0 ||
           file_same(name, main_wad_path());
}

// The open WAD whose stream reads the file `name` reaches (after case-insensitive
// resolution), or the record that a merge of `name` would open again (same name). The main
// WAD never gets here; a base that is a file WAD (the main WAD missing) is backed up like
// any other.
WadFile* open_wad_for(const std::string& name) {
    struct stat target {};
    const bool exists = ::stat(file_resolve(name).c_str(), &target) == 0;
    for (WadFile* w = wad_directory.wads; w != nullptr; w = w->next) {
        if (w->name == name) {
            return w;
        }
        struct stat reads {};
        if (exists && w->stream != nullptr && ::fstat(::fileno(w->stream), &reads) == 0 &&
            reads.st_dev == target.st_dev && reads.st_ino == target.st_ino) {
            return w;
        }
    }
    return nullptr;
}

// Removes the temporary file and reports: `message` short enough for the message box,
// with `detail` (the files involved) a line for standard error in `report`.
WriteStatus write_failure(Report& report, const std::string& temp, std::string message,
                          const std::string& detail = "") {
    if (!temp.empty()) {
        file_remove(temp);
    }
    report_fault(report, "save: " + terminal_text(message) + (detail.empty() ? "" : ": ") +
                             terminal_text(detail));
    return WriteStatus{false, std::move(message)};
}

// The bytes [offset, offset + size) of the open stream equal `expected`.
bool stream_holds(std::FILE* stream, int64_t offset, const uint8_t* expected, std::size_t size) {
    if (size == 0) {
        // A new map's empty lumps: nothing to compare, and no buffer to compare it in.
        return true;
    }
    std::vector<uint8_t> read(size);
    return std::fseek(stream, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(read.data(), 1, size, stream) == size &&
           std::memcmp(read.data(), expected, size) == 0;
}

// The open WAD whose file is `path` (by name without regard to case, or by identity),
// nullptr when none reads it.
const WadFile* open_wad_reading(const std::string& path) {
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    for (const WadFile* w = wad_directory.wads; w != nullptr; w = w->next) {
        if (::strcasecmp(w->name.c_str(), path.c_str()) == 0 ||
            ::strcasecmp(w->path.c_str(), path.c_str()) == 0) {
            return w;
        }
        struct stat reads {};
        if (exists && w->stream != nullptr && ::fstat(::fileno(w->stream), &reads) == 0 &&
            reads.st_dev == target.st_dev && reads.st_ino == target.st_ino) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace

WriteTarget map_write_target(const std::string& name) {
    WriteTarget t;
    if (name.empty()) {
        t.refusal = "no file name";
        return t;
    }
    t.path = file_real_path(name);
    t.backup = file_resolve(backup_name(t.path));
    if (names_main_wad(name)) {
        t.refusal = name + " is the main WAD";
    } else if (file_kind(t.path) == FileKind::SPECIAL) {
        // A pipe, device or folder would be replaced by a plain file, or block the write.
        t.refusal = name + " is not a regular file";
    } else if (wad_target_read_only(t.path)) {
        t.refusal = name + " is read-only";
    } else if (t.backup == t.path || ::strcasecmp(backup_name(t.path).c_str(), t.path.c_str()) == 0) {
        // A save keeps the old file under the backup name, which this name already is.
        t.refusal = name + " cannot be its own backup";
    } else if (const WadFile* reader = open_wad_reading(t.backup);
               (reader != nullptr && !reader->save_backup) ||
               ::strcasecmp(backup_name(name).c_str(), settings.main.c_str()) == 0 ||
               file_same(t.backup, main_wad_path())) {
        // Moving the old file to the backup name would delete the WAD that has it; a backup
        // an earlier save made is the one that is meant to go.
        t.refusal = backup_name(name) + " is an open WAD";
    }
    return t;
}

// Header, the five lumps in the game's layouts, the directory.
std::vector<uint8_t> map_file_bytes() {
    int32_t sizes[MAP_RECORD_LUMPS];
    map_lumps_sizes(map_data, sizes);
    int32_t directory = static_cast<int32_t>(WAD_HEADER_BYTES);
    for (int32_t size : sizes) {
        directory += size;
    }

    std::vector<uint8_t> out(static_cast<std::size_t>(directory) +
                             (1 + MAP_RECORD_LUMPS) * WAD_ENTRY_BYTES);
    // A map's own file adds to a game; only the game's main WAD is an IWAD.
    wad_header_put(out.data(), WadHeader{{'P', 'W', 'A', 'D'}, 1 + MAP_RECORD_LUMPS, directory});
    map_lumps_encode(map_data, out.data() + WAD_HEADER_BYTES);
    // A lump without records has size 0 at the place where it would begin.
    uint8_t* at = out.data() + directory;
    WadDirEntry entry = {static_cast<int32_t>(WAD_HEADER_BYTES), 0, {}};
    wad_name_set(entry.name, mapid_name().c_str());
    wad_entry_put(at, entry);
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        at += WAD_ENTRY_BYTES;
        entry.size = sizes[k];
        wad_name_set(entry.name, MAP_RECORD_LUMP_NAMES[k]);
        wad_entry_put(at, entry);
        entry.file_position += sizes[k];
    }
    return out;
}

WriteStatus map_write(const std::string& name, Report& report) {
    const WriteTarget target = map_write_target(name);
    if (!target.refusal.empty()) {
        return write_failure(report, "", target.refusal);
    }
    bounding_box_recompute();
    std::vector<uint8_t> map_bytes = map_file_bytes();

    // An existing WAD keeps every lump but the map's own; anything else becomes the map's
    // own file (the dialog asked first) and is kept as the backup. The old lumps are copied
    // from file to file, never through memory.
    FileView old;
    SplicePlan plan;
    bool spliced = false;
    if (file_kind(target.path) == FileKind::REGULAR) {
        if (!file_view_open(target.path, old)) {
            return write_failure(report, "", "cannot read " + name, target.path);
        }
        // A map of another format under this map's name in the target would be replaced.
        std::string foreign = map_format_bytes_refusal(old.data, old.size, mapid_name());
        if (!foreign.empty()) {
            file_view_close(old);
            return write_failure(report, "", std::move(foreign));
        }
        const SpliceResult result = wad_splice_plan(old.data, old.size, map_bytes, plan);
        if (result == SpliceResult::TOO_LARGE) {
            file_view_close(old);
            return write_failure(report, "", name + " would grow past 2 GB");
        }
        spliced = result == SpliceResult::SPLICED;
    }
    if (!spliced) {
        wad_plan_map_file(map_bytes, plan);
    }
    // A map above vanilla tells the ports its level; the text goes after the map's bytes.
    if (!complvl_plan(plan, spliced ? old.data : nullptr, spliced ? old.size : 0, map_bytes,
                      map_data.feature_level)) {
        file_view_close(old);
        return write_failure(report, "", name + " would grow past 2 GB");
    }
    std::vector<FilePiece> pieces;
    pieces.push_back({plan.header.data(), -1, 0, plan.header.size()});
    for (const SplicePiece& piece : plan.data) {
        if (piece.from_old) {
            pieces.push_back({nullptr, old.fd, piece.offset, static_cast<std::size_t>(piece.size)});
        } else {
            pieces.push_back({map_bytes.data() + piece.offset, -1, 0,
                              static_cast<std::size_t>(piece.size)});
        }
    }
    pieces.push_back({plan.directory.data(), -1, 0, plan.directory.size()});

    // The WAD that read the old file reads it on under the backup name, so that merging
    // the new file opens a record of its own.
    WadFile* open = open_wad_for(name);
    FileReplaceResult replaced = file_replace_with_backup(target.path, target.backup, pieces);
    file_view_close(old);
    if (replaced.busy) {
        map_data.map_modified = true;
        return write_failure(report, "", name + " is being saved by another program; try again",
                             replaced.status.message);
    }
    if (!replaced.status.ok) {
        // Nothing of this map is on disk under the name: it lives in memory alone.
        map_data.map_modified = true;
        return write_failure(report, "", "cannot save " + name + ": " + replaced.step,
                             replaced.status.message);
    }
    if (open != nullptr) {
        open->name = backup_name(open->name);
        open->path = target.backup;
        // Its stream reads on even when the next save's backup takes the name.
        open->save_backup = true;
    }

    // The saved file is read back before anything claims it: its size, header, directory
    // and the map's own lumps are what was meant, so the merge and the reload read the map
    // from what is on disk.
    // Through the stream the save opened on its own file: another program's save may have
    // followed this one's at once.
    std::FILE* saved = replaced.reading;
    if (saved != nullptr) {
        // Each check is one read; the merge reads whole lumps and sets the same.
        std::setvbuf(saved, nullptr, _IONBF, 0);
    }
    struct stat st {};
    bool sound = saved != nullptr && ::fstat(::fileno(saved), &st) == 0 &&
                 static_cast<int64_t>(st.st_size) == plan.size &&
                 stream_holds(saved, 0, plan.header.data(), plan.header.size()) &&
                 stream_holds(saved, plan.size - static_cast<int64_t>(plan.directory.size()),
                              plan.directory.data(), plan.directory.size());
    int64_t at = 12;
    for (const SplicePiece& piece : plan.data) {
        if (sound && !piece.from_old) {
            sound = stream_holds(saved, at, map_bytes.data() + piece.offset,
                                 static_cast<std::size_t>(piece.size));
        }
        at += piece.size;
    }
    if (!sound || std::fseek(saved, 0, SEEK_SET) != 0) {
        if (saved != nullptr) {
            std::fclose(saved);
        }
        map_data.map_modified = true;
        return write_failure(report, "", name + " cannot be read back; the map is kept", target.path);
    }
    const WadMergeResult merged = wad_merge_opened(name, target.path, saved);
    report_append(report, merged.report);
    if (merged.outcome != WadMergeOutcome::MERGED) {
        map_data.map_modified = true;
        return write_failure(report, "", name + " cannot be read back; the map is kept", target.path);
    }
    map_data.map_modified = false;
    mapid_follow_directory();
    wad_release_orphans();
    report_say(report, "Saved " + mapid_name() + " to " + terminal_text(name));
    if (!replaced.status.message.empty()) {
        report_fault(report, "save: " + terminal_text(replaced.status.message));
    }
    return WriteStatus{true, replaced.step.empty() ? "" : "saved, but cannot " + replaced.step};
}
