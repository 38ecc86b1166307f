// The recovery file: where it lives and what it is called, the autosave that writes it,
// the signals that write it at once, and the question that offers it back.
//
// [SECTION] State and names
// [SECTION] Reading a recovery file
// [SECTION] Writing
// [SECTION] Signals
// [SECTION] Editing periods
#include "editor/recovery.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "editor/state.h"
#include "editor/undo_history.h"
#include "editor/view.h"
#include "map/feature_level.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "map/map_lumps.h"
#include "map/writer.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/user_dirs.h"
#include "shell/fatal.h"
#include "shell/settings.h"
#include "shell/terminal_text.h"
#include "ui/dialog.h"
#include "wad/codec.h"
#include "wad/directory.h"

// ---------------------------------------------------------------------------------------
// [SECTION] State and names
// ---------------------------------------------------------------------------------------

namespace {

struct RecoveryState {
    bool in_editor = false;          // an editing period runs: map_data is the edited map
    int64_t last_check_ms = 0;       // when the autosave last looked at the map
    bool was_modified = false;       // map_modified as the previous pass left it
    std::string period_path;         // the recovery file the period started with
    std::string written_path;        // the recovery file that holds `written`, or ""
    std::vector<uint8_t> written;    // the bytes last written there (or recovered from it)
    bool failure_reported = false;   // a failed write was reported; never again this run
    const LumpRef* offered_marker = nullptr;   // the map the last offer was made for: its
    MapIdState offered_id;                     //   marker and its map id
};

RecoveryState recovery;

// The signal the handler noted, 0 for none. The handler does nothing else: writing a file
// is not safe inside a handler, so the polls and the console act on it.
volatile std::sig_atomic_t noted_signal = 0;

// A short, stable tag of the source's full path: two WADs of one name in different folders
// get different recovery files.
uint32_t path_hash(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// The file a WAD's name reaches, as an absolute path.
std::string absolute_path(const std::string& name) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(file_resolve(name), ec);
    if (ec) {
        return name;
    }
    std::filesystem::path normal = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.string() : normal.string();
}

// The WAD the map was read from, or nullptr for a map created new.
const WadFile* map_source() {
    return map_data.marker != nullptr ? map_data.marker->owner : nullptr;
}

// "MAP12.wad" -> "MAP12.declined.wad": where a file the user did not take is kept.
std::string aside_path(const std::string& path) {
    return path.substr(0, path.size() - 4) + ".declined.wad";
}

bool modified_time(const std::string& path, struct timespec* when) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    *when = st.st_mtim;
    return true;
}

// A recovery file modified at `file` was written after the map's source last changed (a
// map created new has no source to be older than).
bool newer_than_source(const struct timespec& file) {
    const WadFile* source = map_source();
    struct timespec wad {};
    if (source == nullptr || !modified_time(absolute_path(source->path), &wad)) {
        return true;
    }
    return file.tv_sec > wad.tv_sec || (file.tv_sec == wad.tv_sec && file.tv_nsec > wad.tv_nsec);
}

std::string clock_text(const struct timespec& when) {
    std::time_t seconds = when.tv_sec;
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

void remove_if_there(const std::string& path) {
    if (!path.empty() && file_exists(path)) {
        file_remove(path);
    }
}

}  // namespace

std::string recovery_folder() {
    return user_state_path("recover");
}

std::string recovery_path() {
    std::string folder = recovery_folder();
    if (folder.empty()) {
        return "";
    }
    std::string name = mapid_name() + "-";
    const WadFile* source = map_source();
    if (source == nullptr) {
        name += "new";
    } else {
        std::string full = absolute_path(source->path);
        std::string base = std::filesystem::path(full).filename().string();
        for (char& c : base) {
            bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                         (c >= 'a' && c <= 'z') || c == '.' || c == '_' || c == '-';
            if (!plain) {
                c = '_';
            }
        }
        char tag[16];
        std::snprintf(tag, sizeof tag, "-%08x", static_cast<unsigned>(path_hash(full)));
        name += base + tag;
    }
    return folder + "/" + name + ".wad";
}

// ---------------------------------------------------------------------------------------
// [SECTION] Reading a recovery file
// ---------------------------------------------------------------------------------------

namespace {

// One lump of the file: where its bytes start and how many there are.
struct LumpSpan {
    std::size_t start = 0;
    std::size_t size = 0;
};

// The header and directory of a recovery file's bytes; false with `why` set when it is no
// WAD or its directory lies outside the file or is larger than any this program writes.
bool recovery_directory(const std::string& b, std::vector<WadDirEntry>& entries,
                        std::string* why) {
    if (b.size() < 12 || (b.compare(0, 4, "IWAD") != 0 && b.compare(0, 4, "PWAD") != 0)) {
        *why = "not a WAD";
        return false;
    }
    WadHeader header;
    wad_directory_parse(reinterpret_cast<const uint8_t*>(b.data()), b.size(), header, entries);
    // Entries whose lumps lie outside the file are kept: the lump's own check names them.
    if (header.lump_count < 0 || header.lump_count > 64 || header.directory_offset < 12 ||
        entries.size() != static_cast<std::size_t>(header.lump_count)) {
        *why = "its directory lies outside the file";
        return false;
    }
    return true;
}

// Finds the named lump in the file's directory; false with `why` set when it is missing
// or reaches outside the file.
bool find_lump(const std::string& b, const std::vector<WadDirEntry>& entries, const char* name,
               std::size_t record, LumpSpan* span, std::string* why) {
    for (const WadDirEntry& e : entries) {
        if (std::strncmp(e.name, name, 8) != 0) {
            continue;
        }
        if (e.file_position < 0 || e.size < 0 ||
            static_cast<std::size_t>(e.file_position) + static_cast<std::size_t>(e.size) >
                b.size()) {
            *why = std::string(name) + " lies outside the file";
            return false;
        }
        if (static_cast<std::size_t>(e.size) / record > MAP_FORMAT_RECORD_LIMIT) {
            *why = std::string(name) + " holds too many records";
            return false;
        }
        span->start = static_cast<std::size_t>(e.file_position);
        span->size = static_cast<std::size_t>(e.size) / record * record;
        return true;
    }
    *why = std::string(name) + " is missing";
    return false;
}

// The map of a recovery file's bytes; false with `why` set when the file is not a map this
// program wrote, or one of its references names nothing (the editor would index outside
// an array).
bool recovery_decode(const std::string& b, MapData* map, std::string* why) {
    std::vector<WadDirEntry> entries;
    if (!recovery_directory(b, entries, why)) {
        return false;
    }
    MapLumpBytes lumps[MAP_RECORD_LUMPS];
    for (int k = 0; k < MAP_RECORD_LUMPS; ++k) {
        LumpSpan span;
        if (!find_lump(b, entries, MAP_RECORD_LUMP_NAMES[k],
                       static_cast<std::size_t>(MAP_RECORD_BYTES[k]), &span, why)) {
            return false;
        }
        lumps[k] = {reinterpret_cast<const uint8_t*>(b.data()) + span.start, span.size};
    }
    const MapLumpsResult decoded = map_lumps_decode_exact(lumps, *map);
    if (!decoded.status.ok) {
        *why = decoded.status.message;
    }
    return decoded.status.ok;
}

// The lump after the map's own that names its source: the full path of the WAD the map was
// read from, empty for a map created new. Files written before it existed have none.
constexpr char SOURCE_LUMP[] = "SOURCE";
// The lump that names the feature level the map was being edited at, which the user may have
// changed since the map opened; files written before it existed keep the level of the open.
constexpr char LEVEL_LUMP[] = "LEVEL";
// A longer source path is not recorded: no file system opens such a path whole.
constexpr std::size_t SOURCE_LIMIT = 4096;

// The largest file a map can make: its five lumps with the most records the editor holds
// (and one more, for a cut record at a lump's end), the source's path and the largest
// directory the reader takes. A larger file is refused by its size, before it is read.
constexpr std::size_t RECOVERY_FILE_LIMIT =
    12 + (std::size_t{MAP_FORMAT_RECORD_LIMIT} + 1) * (10 + 14 + 30 + 4 + 26) + SOURCE_LIMIT + 16 +
    64 * 16;

// Where a map comes from, for a message.
std::string source_words(const std::string& path) {
    return path.empty() ? "no WAD (a map created new)" : terminal_text(path);
}

}  // namespace

std::string recovery_identity_refusal(const std::string& b) {
    std::vector<WadDirEntry> entries;
    std::string damage;
    if (!recovery_directory(b, entries, &damage) || entries.empty()) {
        return "";   // damage, which the decode reports
    }
    // The writer puts the map's marker first.
    char marker[9] = {};
    std::memcpy(marker, entries.front().name, 8);
    const std::string map = mapid_name();
    if (map != marker) {
        return marker[0] == '\0' ? "its first lump is no map's marker"
                                  : "it holds " + terminal_text(marker) + ", not " + map;
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const WadDirEntry& e = entries[i];
        if (std::strncmp(e.name, SOURCE_LUMP, 8) != 0) {
            continue;
        }
        if (e.file_position < 0 || e.size < 0 ||
            static_cast<std::size_t>(e.file_position) + static_cast<std::size_t>(e.size) >
                b.size()) {
            return "its source lies outside the file";
        }
        const std::string recorded = b.substr(static_cast<std::size_t>(e.file_position),
                                              static_cast<std::size_t>(e.size));
        const WadFile* source = map_source();
        const std::string expected = source != nullptr ? absolute_path(source->path) : "";
        if (recorded != expected) {
            return "its map comes from " + source_words(recorded) + ", this one from " +
                   source_words(expected);
        }
        return "";
    }
    return "";
}

namespace {

// Reads the level a recovery file's LEVEL lump names into `level`; false, `level` unchanged,
// when the file has no such lump or its text names no level.
bool recorded_level(const std::string& b, FeatureLevel* level) {
    std::vector<WadDirEntry> entries;
    std::string damage;
    if (!recovery_directory(b, entries, &damage)) {
        return false;
    }
    for (const WadDirEntry& e : entries) {
        if (std::strncmp(e.name, LEVEL_LUMP, 8) != 0) {
            continue;
        }
        if (e.file_position < 0 || e.size < 0 ||
            static_cast<std::size_t>(e.file_position) + static_cast<std::size_t>(e.size) >
                b.size()) {
            return false;
        }
        return feature_level_parse(
            std::string_view(b).substr(static_cast<std::size_t>(e.file_position),
                                       static_cast<std::size_t>(e.size)),
            level);
    }
    return false;
}

}  // namespace

Status recovery_load_bytes(const std::string& bytes) {
    MapData map;
    std::string why;
    if (!recovery_decode(bytes, &map, &why)) {
        return {false, why};
    }
    // A file without the lump, or with one that names no level, keeps the level of the open:
    // the map itself is what must come back.
    FeatureLevel level = map_data.feature_level;
    recorded_level(bytes, &level);
    map_free();
    map_data.things = std::move(map.things);
    map_data.lines = std::move(map.lines);
    map_data.sides = std::move(map.sides);
    map_data.vertexes = std::move(map.vertexes);
    map_data.sectors = std::move(map.sectors);
    map_bounds_recompute();   // as the loader does
    map_data.feature_level = level;
    map_data.map_modified = true;
    return {true, ""};
}

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Writing
// ---------------------------------------------------------------------------------------

// Appends a lump holding `text` to the WAD `bytes`: the text goes between the lumps and the
// directory, its entry at the directory's end.
void append_text_lump(std::vector<uint8_t>& bytes, const char* name, const std::string& text) {
    const auto count = static_cast<std::size_t>(bytes_u32(bytes.data() + 4));
    const auto directory = static_cast<std::size_t>(bytes_u32(bytes.data() + 8));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(directory), text.begin(), text.end());
    bytes_put32(bytes.data() + 4, static_cast<int64_t>(count + 1));
    bytes_put32(bytes.data() + 8, static_cast<int64_t>(directory + text.size()));
    WadDirEntry entry;
    entry.file_position = static_cast<int32_t>(directory);
    entry.size = static_cast<int32_t>(text.size());
    wad_name_set(entry.name, name);
    const std::size_t at = bytes.size();
    bytes.resize(at + WAD_ENTRY_BYTES, 0);
    wad_entry_put(bytes.data() + at, entry);
}

// The map's recovery file: the map as a save writes it, then the SOURCE lump and the
// LEVEL lump. A reader that knows only the map's own lumps finds them as before.
std::vector<uint8_t> recovery_file_bytes() {
    std::vector<uint8_t> bytes = map_file_bytes();
    const WadFile* source = map_source();
    const std::string path = source != nullptr ? absolute_path(source->path) : "";
    if (path.size() <= SOURCE_LIMIT) {
        append_text_lump(bytes, SOURCE_LUMP, path);
    }
    append_text_lump(bytes, LEVEL_LUMP, feature_level_name(map_data.feature_level));
    return bytes;
}

// Puts `bytes` under `path` whole or not at all, creating the folders on the way; not ok
// with what failed.
Status recovery_write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty()) {
        return {false, "no state folder: neither XDG_STATE_HOME nor HOME is set"};
    }
    std::error_code ec;
    std::filesystem::create_directories(recovery_folder(), ec);
    if (ec) {
        return {false, "cannot create " + recovery_folder() + ": " + ec.message()};
    }
    return file_replace_atomic(path, bytes.data(), bytes.size());
}

// The written file is no longer wanted: the map was saved or given up.
void forget_written() {
    remove_if_there(recovery.written_path);
    recovery.written_path.clear();
    recovery.written.clear();
}

// ---------------------------------------------------------------------------------------
// [SECTION] Signals
// ---------------------------------------------------------------------------------------

extern "C" void recovery_note_signal(int signal_number) {
    noted_signal = signal_number;
}

// The stop hook of other programs: a noted signal ends the one that runs, so that the
// signal can be acted on without leaving it behind.
bool signal_noted() {
    return noted_signal != 0;
}

}  // namespace

Status recovery_write_map() {
    RecoveryState& r = recovery;
    const std::string path = recovery_path();
    std::vector<uint8_t> bytes = recovery_file_bytes();
    if (path == r.written_path && bytes == r.written) {
        return {true, ""};
    }
    const Status written = recovery_write(path, bytes);
    if (!written.ok) {
        return written;
    }
    // After a save the map's source changed and with it the name: the old file goes.
    if (r.written_path != path) {
        remove_if_there(r.written_path);
    }
    r.written_path = path;
    r.written = std::move(bytes);
    return {true, ""};
}

void recovery_install() {
    struct sigaction action {};
    action.sa_handler = recovery_note_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a console waiting for its next line must wake up and end.
    action.sa_flags = 0;
    for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
        struct sigaction before {};
        sigaction(signal_number, nullptr, &before);
        // A program started with the signal ignored (nohup) keeps ignoring it.
        if (before.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
    input_poll_hook = recovery_check_signal;
    process_stop_hook = signal_noted;
}

void recovery_check_signal() {
    const int signal_number = noted_signal;
    // While another program runs (a question asked during the game polls keys) the signal
    // waits: the run kills it first, and its caller removes its files and then calls here.
    if (signal_number == 0 || process_running()) {
        return;
    }
    noted_signal = 0;
    if (!recovery.in_editor || !map_data.map_modified) {
        // Nothing to keep: the signal ends the program as it always did.
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        std::_Exit(128 + signal_number);
    }
    input_poll_hook = nullptr;
    const Status written = recovery_write_map();
    // The program ends through the fatal path (exit code 5), which says where the map went.
    const std::string told =
        written.ok
            ? "Unsaved changes of " + mapid_name() + " written to " + recovery.written_path + "\n"
            : "Unsaved changes of " + mapid_name() +
                  " lost, the recovery file cannot be written: " + written.message + "\n";
    fatal_error(told.c_str());
}

// ---------------------------------------------------------------------------------------
// [SECTION] Editing periods
// ---------------------------------------------------------------------------------------

namespace {

// The map being edited is the one the last offer was made for.
bool same_map_as_offered() {
    const RecoveryState& r = recovery;
    return map_data.marker == r.offered_marker && map_id.scheme == r.offered_id.scheme &&
           map_id.episode == r.offered_id.episode && map_id.map == r.offered_id.map;
}

// A recovery file that is not offered as it stands, and why.
struct Refusal {
    std::string why;         // for the console: what is wrong with the file
    const char* box = "";    // the same in a few words, for the message box
};

// Moves a refused recovery file out of the autosave's way under a name no later refusal
// takes ("….refused.wad", "….refused-2.wad", …): it may hold another map's unsaved work,
// so it stays until the user removes it. Says so on the console and in a message box.
void refuse(const std::string& path, const Refusal& refusal) {
    const std::string stem = path.substr(0, path.size() - 4);
    std::string aside;
    for (int n = 1; n <= 100 && aside.empty(); ++n) {
        const std::string candidate =
            stem + (n == 1 ? std::string(".refused") : ".refused-" + std::to_string(n)) + ".wad";
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) {
            aside = candidate;
        }
    }
    if (!aside.empty() && file_rename(path, aside)) {
        std::printf("Recovery file %s refused: %s; kept as %s\n", path.c_str(),
                    refusal.why.c_str(), aside.c_str());
    } else {
        std::printf("Recovery file %s refused: %s; it cannot be moved aside and the next "
                    "autosave replaces it\n",
                    path.c_str(), refusal.why.c_str());
    }
    std::fflush(stdout);
    dialog_confirm(false, refusal.box);
    editor_state.redraw = true;
}

// The bytes of the recovery file at `path` when it is one to offer: a regular file (no
// link, pipe or device, which could block or lead elsewhere), newer than the map's source,
// no larger than a map can be, read whole, and of this map. False when there is nothing
// to offer; a file that is there but fails a test has been refused and moved aside.
bool recovery_candidate(const std::string& path, std::string* bytes, struct timespec* when) {
    struct stat facts {};
    int error = 0;
    std::FILE* in = file_open_regular(path, &facts, &error);
    if (in == nullptr) {
        if (error == FILE_NOT_REGULAR) {
            refuse(path, {"it is not a regular file (a link, pipe, device or folder)",
                          "The recovery file is not a regular file"});
        } else if (!file_error_missing(error)) {
            refuse(path, {"it cannot be read: " + file_error_text(error),
                          "The recovery file cannot be read"});
        }
        return false;
    }
    *when = facts.st_mtim;
    if (!newer_than_source(facts.st_mtim)) {
        std::fclose(in);
        return false;
    }
    const Refusal too_large = {"it is larger than any map can be (" +
                                   std::to_string(facts.st_size) + " bytes)",
                               "The recovery file is too large for a map"};
    if (static_cast<uint64_t>(facts.st_size) > RECOVERY_FILE_LIMIT) {
        std::fclose(in);
        refuse(path, too_large);
        return false;
    }
    const bool whole = file_read_all(in, RECOVERY_FILE_LIMIT, *bytes, &error);
    std::fclose(in);
    if (!whole) {
        // It may also have grown since its size was taken.
        refuse(path, error != 0 ? Refusal{"it cannot be read: " + file_error_text(error),
                                          "The recovery file cannot be read"}
                                : too_large);
        return false;
    }
    const std::string other = recovery_identity_refusal(*bytes);
    if (!other.empty()) {
        refuse(path, {other, "The recovery file is of another map"});
        return false;
    }
    return true;
}

// A map has just been opened: its recovery file, when one is newer than its source, is
// named on the console and offered.
void recovery_offer() {
    RecoveryState& r = recovery;
    r.written_path.clear();
    r.written.clear();
    r.was_modified = map_data.map_modified;
    r.offered_marker = map_data.marker;
    r.offered_id = map_id;
    r.period_path = recovery_path();
    const std::string path = r.period_path;
    std::string bytes;
    struct timespec written {};
    if (path.empty() || !recovery_candidate(path, &bytes, &written)) {
        return;
    }
    const std::string when = clock_text(written);
    std::printf("Unsaved changes of %s from %s are in %s\n", mapid_name().c_str(), when.c_str(),
                path.c_str());
    std::fflush(stdout);
    const std::string question = "Recover unsaved changes from " + when + "?";
    const bool yes = dialog_confirm(true, question.c_str());
    editor_state.redraw = true;
    if (yes) {
        const Status loaded = recovery_load_bytes(bytes);
        if (loaded.ok) {
            // One undo step leads from the map on disk to the recovered one, so the
            // recovered map counts as changed and u brings back what the file holds.
            history_record_change("recover");
            r.written_path = path;
            r.written = recovery_file_bytes();
            r.was_modified = true;
            view_centre((map_data.min_x + map_data.max_x) / 2,
                        (map_data.min_y + map_data.max_y) / 2);
            std::printf("Recovered %s from %s\n", mapid_name().c_str(), path.c_str());
            std::fflush(stdout);
            return;
        }
        std::printf("%s cannot be recovered: %s\n", path.c_str(), loaded.message.c_str());
        dialog_confirm(false, "The recovery file is damaged");
    }
    // Kept out of the autosave's way, so the changes of this period never overwrite it.
    const std::string aside = aside_path(path);
    if (file_rename(path, aside)) {
        std::printf("Recovery file kept as %s until %s is saved\n", aside.c_str(),
                    mapid_name().c_str());
    } else {
        std::printf("Recovery file %s cannot be moved aside; the next autosave replaces it\n",
                    path.c_str());
    }
    std::fflush(stdout);
}

// The process that made a temporary of file_replace_atomic ("NAME.wad.PID.N.tmp"), -1 for
// any other name.
pid_t temporary_owner(const std::string& name) {
    const std::size_t tail = 4;   // ".tmp"
    if (name.size() <= tail || name.compare(name.size() - tail, tail, ".tmp") != 0) {
        return -1;
    }
    std::size_t end = name.size() - tail;
    // Two numbers, each after a dot: the counter last, the process before it.
    long long numbers[2] = {0, 0};
    for (long long& number : numbers) {
        std::size_t start = end;
        while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') {
            --start;
        }
        if (start == end || end - start > 18 || start == 0 || name[start - 1] != '.') {
            return -1;
        }
        for (std::size_t i = start; i < end; ++i) {
            number = number * 10 + (name[i] - '0');
        }
        end = start - 1;
    }
    const std::string stem = name.substr(0, end);
    if (stem.size() <= 4 || stem.compare(stem.size() - 4, 4, ".wad") != 0 || numbers[1] <= 0 ||
        numbers[1] > INT_MAX) {
        return -1;
    }
    return static_cast<pid_t>(numbers[1]);
}

// Removes the temporaries of autosaves cut short (the program killed in the middle of a
// write) whose process is gone: nothing can finish them, and the file they were to
// replace is whole without them. A running process's (this program in another terminal)
// are left alone.
void clear_stale_temporaries() {
    const std::string folder = recovery_folder();
    DIR* d = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (d == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    while (struct dirent* e = ::readdir(d)) {
        const pid_t owner = temporary_owner(e->d_name);
        if (owner > 0 && ::kill(owner, 0) == -1 && errno == ESRCH) {
            stale.push_back(folder + "/" + e->d_name);
        }
    }
    ::closedir(d);
    for (const std::string& path : stale) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && file_remove(path)) {
            std::printf("Removed %s, left by an autosave that was cut short\n", path.c_str());
        }
    }
    std::fflush(stdout);
}

}  // namespace

void recovery_start() {
    recovery.in_editor = true;
    recovery.last_check_ms = clock_ms();
    clear_stale_temporaries();
    recovery_offer();
}

void recovery_tick() {
    RecoveryState& r = recovery;
    if (r.was_modified && !map_data.map_modified) {
        forget_written();
    }
    r.was_modified = map_data.map_modified;
    // The choose-map command opened another map (a save updates what was offered).
    if (!same_map_as_offered() && !map_data.map_modified) {
        recovery_offer();
    }
    if (settings.autosave <= 0) {
        return;
    }
    const int64_t now = clock_ms();
    if (now - r.last_check_ms < int64_t{settings.autosave} * 1000) {
        return;
    }
    r.last_check_ms = now;
    if (!map_data.map_modified) {
        return;
    }
    const Status written = recovery_write_map();
    if (written.ok || r.failure_reported) {
        return;
    }
    r.failure_reported = true;
    std::printf("Recovery file %s cannot be written: %s; editing and saving go on\n",
                recovery_path().c_str(), written.message.c_str());
    std::fflush(stdout);
    dialog_confirm(false, "Cannot write the recovery file");
    editor_state.redraw = true;
}

void recovery_saved() {
    RecoveryState& r = recovery;
    forget_written();
    for (const std::string& path : {r.period_path, recovery_path()}) {
        if (!path.empty()) {
            remove_if_there(path);
            remove_if_there(aside_path(path));
        }
    }
    r.period_path = recovery_path();
    r.was_modified = map_data.map_modified;
    r.offered_marker = map_data.marker;
    r.offered_id = map_id;
}

void recovery_end() {
    if (recovery.in_editor && map_data.map_modified) {
        forget_written();
    }
    recovery.in_editor = false;
}
