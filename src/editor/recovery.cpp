// The recovery file: where it lives and what it is called, the autosave that writes it,
// the signals that write it at once, and the question that offers it back.
//
// [SECTION] State and names
// [SECTION] Reading a recovery file
// [SECTION] Writing
// [SECTION] Signals
// [SECTION] Editing periods
#include "editor/recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "editor/history.h"
#include "editor/state.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/writer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/process.h"
#include "shell/console.h"
#include "shell/settings.h"
#include "ui/dialog.h"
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

// A recovery file exists and was written after the map's source last changed (a map
// created new has no source to be older than).
bool newer_than_source(const std::string& path) {
    struct timespec file {};
    if (!modified_time(path, &file)) {
        return false;
    }
    const WadFile* source = map_source();
    struct timespec wad {};
    if (source == nullptr || !modified_time(absolute_path(source->path), &wad)) {
        return true;
    }
    return file.tv_sec > wad.tv_sec || (file.tv_sec == wad.tv_sec && file.tv_nsec > wad.tv_nsec);
}

std::string clock_text(const std::string& path) {
    struct timespec when {};
    modified_time(path, &when);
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
    const char* state = std::getenv("XDG_STATE_HOME");
    // The base directory rules take only an absolute path; a relative one is ignored.
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/plotwerk/recover";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/state/plotwerk/recover";
    }
    return "";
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

static_assert(std::endian::native == std::endian::little, "map records are copied as stored");
static_assert(sizeof(Thing) == 10 && sizeof(SideDef) == 30 && sizeof(Vertex) == 4 &&
              sizeof(Sector) == 26);

int32_t get32(const std::string& b, std::size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
                                static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

int16_t get16(const std::string& b, std::size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                                      static_cast<uint8_t>(b[at + 1]) << 8));
}

// One lump of the file: where its bytes start and how many there are.
struct LumpSpan {
    std::size_t start = 0;
    std::size_t size = 0;
};

struct RecoveredMap {
    std::vector<Thing> things;
    std::vector<LineDef> lines;
    std::vector<SideDef> sides;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};

// Finds the named lump in the file's directory; false with `why` set when it is missing
// or reaches outside the file.
bool find_lump(const std::string& b, const char* name, std::size_t record, LumpSpan* span,
               std::string* why) {
    const int32_t count = get32(b, 4);
    const int32_t directory = get32(b, 8);
    for (int32_t i = 0; i < count; ++i) {
        std::size_t at = static_cast<std::size_t>(directory) + static_cast<std::size_t>(i) * 16;
        char entry[9] = {};
        std::memcpy(entry, b.data() + at + 8, 8);
        if (std::strcmp(entry, name) != 0) {
            continue;
        }
        int32_t position = get32(b, at);
        int32_t size = get32(b, at + 4);
        if (position < 0 || size < 0 ||
            static_cast<std::size_t>(position) + static_cast<std::size_t>(size) > b.size()) {
            *why = std::string(name) + " lies outside the file";
            return false;
        }
        if (static_cast<std::size_t>(size) / record > MAP_RECORD_LIMIT) {
            *why = std::string(name) + " holds too many records";
            return false;
        }
        span->start = static_cast<std::size_t>(position);
        span->size = static_cast<std::size_t>(size) / record * record;
        return true;
    }
    *why = std::string(name) + " is missing";
    return false;
}

template <typename Record>
void copy_records(const std::string& b, const LumpSpan& span, std::vector<Record>& out) {
    out.resize(span.size / sizeof(Record));
    if (!out.empty()) {
        std::memcpy(out.data(), b.data() + span.start, span.size);
    }
}

// The map of a recovery file's bytes; false with `why` set when the file is not a map this
// program wrote, or one of its references names nothing (the editor would index outside
// an array).
bool recovery_decode(const std::string& b, RecoveredMap* map, std::string* why) {
    if (b.size() < 12 || (b.compare(0, 4, "IWAD") != 0 && b.compare(0, 4, "PWAD") != 0)) {
        *why = "not a WAD";
        return false;
    }
    const int32_t count = get32(b, 4);
    const int32_t directory = get32(b, 8);
    if (count < 0 || count > 64 || directory < 12 ||
        static_cast<std::size_t>(directory) + static_cast<std::size_t>(count) * 16 > b.size()) {
        *why = "its directory lies outside the file";
        return false;
    }
    LumpSpan things, lines, sides, vertexes, sectors;
    if (!find_lump(b, "THINGS", 10, &things, why) || !find_lump(b, "LINEDEFS", 14, &lines, why) ||
        !find_lump(b, "SIDEDEFS", 30, &sides, why) ||
        !find_lump(b, "VERTEXES", 4, &vertexes, why) ||
        !find_lump(b, "SECTORS", 26, &sectors, why)) {
        return false;
    }
    copy_records(b, things, map->things);
    copy_records(b, sides, map->sides);
    copy_records(b, vertexes, map->vertexes);
    copy_records(b, sectors, map->sectors);
    const int vertex_count = static_cast<int>(map->vertexes.size());
    const int side_count = static_cast<int>(map->sides.size());
    const int sector_count = static_cast<int>(map->sectors.size());
    map->lines.resize(lines.size / 14);
    for (std::size_t i = 0; i < map->lines.size(); ++i) {
        const std::size_t at = lines.start + i * 14;
        LineDef& l = map->lines[i];
        l.vertex1 = get16(b, at);
        l.vertex2 = get16(b, at + 2);
        l.flags = static_cast<uint16_t>(get16(b, at + 4));
        l.type = get16(b, at + 6);
        l.tag = get16(b, at + 8);
        l.side1 = get16(b, at + 10);
        l.side2 = get16(b, at + 12);
        if (l.vertex1 < 0 || l.vertex1 >= vertex_count || l.vertex2 < 0 ||
            l.vertex2 >= vertex_count || l.side1 >= side_count || l.side2 >= side_count) {
            *why = "line " + std::to_string(i) + " names nothing";
            return false;
        }
    }
    for (std::size_t i = 0; i < map->sides.size(); ++i) {
        if (map->sides[i].sector < -1 || map->sides[i].sector >= sector_count) {
            *why = "side " + std::to_string(i) + " names no sector";
            return false;
        }
    }
    return true;
}

}  // namespace

bool recovery_load_bytes(const std::string& bytes, std::string* why) {
    RecoveredMap map;
    if (!recovery_decode(bytes, &map, why)) {
        return false;
    }
    map_free();
    map_data.things = std::move(map.things);
    map_data.lines = std::move(map.lines);
    map_data.sides = std::move(map.sides);
    map_data.vertexes = std::move(map.vertexes);
    map_data.sectors = std::move(map.sectors);
    map_bounds_recompute();   // as the loader does
    map_data.map_modified = true;
    return true;
}

namespace {

bool recovery_load(const std::string& path, std::string* why) {
    std::FILE* in = file_open_read(path);
    if (in == nullptr) {
        *why = "cannot open it";
        return false;
    }
    const std::string bytes = file_read_rest(in);
    std::fclose(in);
    return recovery_load_bytes(bytes, why);
}

// ---------------------------------------------------------------------------------------
// [SECTION] Writing
// ---------------------------------------------------------------------------------------

// Puts `bytes` under `path` whole or not at all, creating the folders on the way; "" when
// done, else what failed.
std::string recovery_write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty()) {
        return "no state folder: neither XDG_STATE_HOME nor HOME is set";
    }
    std::error_code ec;
    std::filesystem::create_directories(recovery_folder(), ec);
    if (ec) {
        return "cannot create " + recovery_folder() + ": " + ec.message();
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

std::string recovery_write_map() {
    RecoveryState& r = recovery;
    const std::string path = recovery_path();
    std::vector<uint8_t> bytes = map_file_bytes();
    if (path == r.written_path && bytes == r.written) {
        return "";
    }
    std::string failed = recovery_write(path, bytes);
    if (!failed.empty()) {
        return failed;
    }
    // After a save the map's source changed and with it the name: the old file goes.
    if (r.written_path != path) {
        remove_if_there(r.written_path);
    }
    r.written_path = path;
    r.written = std::move(bytes);
    return "";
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
    const std::string failed = recovery_write_map();
    gfx_close();
    if (failed.empty()) {
        std::printf("Unsaved changes of %s written to %s\n", mapid_name().c_str(),
                    recovery.written_path.c_str());
    } else {
        std::printf("Unsaved changes of %s lost, the recovery file cannot be written: %s\n",
                    mapid_name().c_str(), failed.c_str());
    }
    std::fflush(stdout);
    std::exit(5);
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
    if (path.empty() || !newer_than_source(path)) {
        return;
    }
    const std::string when = clock_text(path);
    std::printf("Unsaved changes of %s from %s are in %s\n", mapid_name().c_str(), when.c_str(),
                path.c_str());
    std::fflush(stdout);
    const std::string question = "Recover unsaved changes from " + when + "?";
    const bool yes = dialog_confirm(true, question.c_str());
    editor_state.redraw = true;
    if (yes) {
        std::string why;
        if (recovery_load(path, &why)) {
            // One undo step leads from the map on disk to the recovered one, so the
            // recovered map counts as changed and u brings back what the file holds.
            history_record_change("recover");
            r.written_path = path;
            r.written = map_file_bytes();
            r.was_modified = true;
            view_centre((map_data.min_x + map_data.max_x) / 2,
                        (map_data.min_y + map_data.max_y) / 2);
            std::printf("Recovered %s from %s\n", mapid_name().c_str(), path.c_str());
            std::fflush(stdout);
            return;
        }
        std::printf("%s cannot be recovered: %s\n", path.c_str(), why.c_str());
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

}  // namespace

void recovery_start() {
    recovery.in_editor = true;
    recovery.last_check_ms = clock_ms();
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
    const std::string failed = recovery_write_map();
    if (failed.empty() || r.failure_reported) {
        return;
    }
    r.failure_reported = true;
    std::printf("Recovery file %s cannot be written: %s; editing and saving go on\n",
                recovery_path().c_str(), failed.c_str());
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
