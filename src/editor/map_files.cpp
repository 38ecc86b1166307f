// The editor's save and choose-map commands: the save dialog with its questions about the
// target file, the open-map dialog over the directory's markers, and the reloads after them.
#include "editor/map_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/nodes_box.h"
#include "map/complvl.h"
#include "map/engine_limits.h"
#include "map/map_data.h"
#include "map/map_format.h"
#include "map/map_id.h"
#include "map/writer.h"
#include "platform/files.h"
#include "shell/settings.h"
#include "shell/terminal_text.h"
#include "ui/dialog.h"
#include "wad/directory.h"
#include "wad/splice.h"

std::string save_notice;
std::string save_notice_over;

namespace {

// The save dialog's free text: a DOS file name of at most 12 characters.
constexpr std::size_t SAVE_NAME_LIMIT = 12;

// What the save dialog finds in an existing regular file before saving into it.
struct TargetProbe {
    bool wad = false;     // it reads as a WAD
    bool iwad = false;    // a WAD that says it is a game's main WAD
    int read_error = 0;   // why it cannot be read; 0 when it was read
};

TargetProbe probe_target(const std::string& path) {
    TargetProbe probe;
    FileView view;
    if (!file_view_open(path, view, &probe.read_error)) {
        // Gone since it was looked at: nothing of the user's is there to keep.
        if (file_error_missing(probe.read_error)) {
            probe.read_error = 0;
            probe.wad = true;
        }
        return probe;
    }
    probe.wad = wad_bytes_valid(view.data, view.size);
    probe.iwad = probe.wad && std::memcmp(view.data, "IWAD", 4) == 0;
    file_view_close(view);
    return probe;
}

// The offered file name: the file WAD the map was read from, else the map's own file name.
std::string offered_name() {
    const LumpRef* marker = map_data.marker;
    if (marker != nullptr && marker->owner != nullptr && marker->owner->name != settings.main &&
        marker->owner->name.size() <= SAVE_NAME_LIMIT) {
        return marker->owner->name;
    }
    // A source name the dialog cannot hold whole would be offered cut short, naming
    // another file; the map's own name is offered instead.
    return mapid_name() + ".WAD";
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A map marker of the current naming scheme: "ExMy", or "MAPxy".
bool scheme_marker(const LumpRef* l, std::string& name) {
    if (l->size != 0) {
        return false;
    }
    name = lump_name(l);
    if (map_id.scheme == 1) {
        return name.size() == 4 && name[0] == 'E' && is_digit(name[1]) && name[2] == 'M' &&
               is_digit(name[3]);
    }
    return name.size() == 5 && name.compare(0, 3, "MAP") == 0 && is_digit(name[3]) &&
           is_digit(name[4]);
}

// Exchanges the five arrays of two maps; marker, bounding box and map_modified stay.
void arrays_swap(MapData& a, MapData& b) {
    a.things.swap(b.things);
    a.lines.swap(b.lines);
    a.sides.swap(b.sides);
    a.vertexes.swap(b.vertexes);
    a.sectors.swap(b.sectors);
}

}  // namespace

std::string save_dialog() {
    char text[81] = {};
    std::string offer = offered_name();
    std::strncpy(text, offer.c_str(), 80);
    for (;;) {
        dialog_choose_name(-1, -1, "Save to:", 0, nullptr, 0, text, 0, 0, nullptr);
        if (text[0] == '\0') {
            break;
        }
        // The dialog comes again with the same name; without a word the refusal would look
        // like a key that did nothing.
        const WriteTarget target = map_write_target(text);
        if (!target.refusal.empty()) {
            dialog_confirm(false, target.refusal.c_str());
            continue;
        }
        // A file that is no WAD (notes, a picture) is the user's too: it is replaced only
        // when asked for, and kept as the backup. One that cannot be read may well be a
        // WAD: neither a splice nor a replacement is offered, only the reason.
        const TargetProbe probe = file_kind(target.path) == FileKind::REGULAR
                                      ? probe_target(target.path)
                                      : TargetProbe{true, 0};
        if (probe.read_error != 0) {
            const std::string why =
                std::string(text) + " cannot be read: " + file_error_text(probe.read_error);
            dialog_confirm(false, why.c_str());
            continue;
        }
        if (!probe.wad) {
            const std::string question = std::string(text) + " is not a WAD: replace it?";
            if (!dialog_confirm(true, question.c_str())) {
                continue;
            }
        }
        // Another game's main WAD keeps its identification, and its maps are that game's:
        // changing one is rarely meant.
        if (probe.iwad) {
            const std::string question = std::string(text) + " is an IWAD: save into it?";
            if (!dialog_confirm(true, question.c_str())) {
                continue;
            }
        }
        break;
    }
    return text;
}

bool open_map_dialog() {
    // The chooser finds names by their order: the markers go in sorted, each once, so
    // that a marker a file WAD added at the end can be chosen too.
    std::vector<std::string> names;
    std::string name;
    for (const LumpRef* l = wad_directory.head; l != nullptr; l = l->next) {
        if (scheme_marker(l, name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Maps in another format are listed with their format's mark; choosing one says why it
    // does not open, and the dialog comes again.
    std::vector<std::string> refusals = map_format_list_marks(names);

    char text[13] = {};
    std::strncpy(text, mapid_name().c_str(), 12);
    for (;;) {
        dialog_choose_name(-1, -1, "Open map:", static_cast<int>(names.size()), names.data(), 5,
                           text, 0, 0, nullptr);
        const auto chosen = std::find(names.begin(), names.end(), text);
        if (chosen == names.end()) {
            break;
        }
        const std::string& refusal = refusals[static_cast<std::size_t>(chosen - names.begin())];
        if (refusal.empty()) {
            break;
        }
        dialog_confirm(false, refusal.c_str());
    }
    if (text[0] != '\0') {
        // Free text (a directory without maps) may name no map the game knows; such a
        // name leaves the map as it was, as the console does.
        const MapIdState before = map_id;
        int episode = 0;
        int map = 0;
        if (map_id.scheme == 1 && std::sscanf(text, "E%dM%d", &episode, &map) == 2) {
            map_id.episode = static_cast<int16_t>(episode < 1 ? episode + 1 : episode);
            map_id.map = static_cast<int16_t>(map < 1 ? map + 1 : map);
        } else if (map_id.scheme == 0 && std::sscanf(text, "MAP%d", &map) == 1) {
            mapid_from_number(static_cast<int16_t>(map));
        }
        if (!mapid_valid()) {
            map_id = before;
        }
    }
    // A new map named like a map in another format (the start's MAP01) opens nothing.
    const LumpRef* marker = lump_find(wad_directory.head, mapid_name().c_str());
    return marker != nullptr && map_format_of(marker) == MapFormat::DOOM;
}

bool map_save() {
    std::string name = save_dialog();
    if (name.empty()) {
        return false;
    }
    Report report;
    WriteStatus status = map_write(name, report);
    report_print(report);
    if (!status.ok) {
        dialog_confirm(false, status.message.c_str());
        return false;
    }
    if (!status.message.empty()) {
        dialog_confirm(false, status.message.c_str());
    }
    nodes_after_save(name);
    save_notice = "Saved " + mapid_name() + " to " + name;
    // The limits as the game meets them: measured on the lumps now in the directory, the
    // builder's nodes among them.
    const LimitsReport limits = limits_of_marker(lump_find(wad_directory.head, mapid_name().c_str()),
                                                 map_data.feature_level);
    Report said;
    report_say(said, limits_summary(limits));
    report_print(said);
    // The status line has room for the file's name or for what the game will refuse; the
    // terminal line above names both.
    const std::string over = limits_over_names(limits);
    save_notice_over.clear();
    if (nodes_need_extended_port(limits.nodes)) {
        save_notice_over = "needs extended nodes";
    } else if (limits.nodes == NodesFormat::GL) {
        save_notice_over = "GL nodes only";
    }
    if (!over.empty()) {
        save_notice_over += (save_notice_over.empty() ? "over " : "; over ") +
                            std::string(feature_level_name(limits.level)) + ": " + over;
    }
    if (!save_notice_over.empty()) {
        save_notice = "Saved; ";
    }
    // The map is read again from the file as the game will read it; the arrays it had are
    // kept aside until that read is done.
    MapData kept;
    arrays_swap(kept, map_data);
    // The level the user chose stays: a vanilla save leaves a COMPLVL it found in place.
    const FeatureLevel level = map_data.feature_level;
    Report repairs;
    const Status reloaded = map_load(&repairs);
    report_print(repairs);
    map_data.feature_level = level;
    if (!reloaded.ok) {
        // The saved file is sound but cannot be edited as it lies (a node builder's vertexes
        // past the format's numbering): the map that was saved stays on screen, now read
        // from its new marker.
        dialog_confirm(false, reloaded.message.c_str());
        arrays_swap(kept, map_data);
        map_data.marker = lump_find(wad_directory.head, mapid_name().c_str());
    }
    return true;
}

void map_choose() {
    map_free();
    const MapIdState left = map_id;
    for (;;) {
        if (!open_map_dialog()) {
            // A new map that was never saved is not in the directory: it starts again empty.
            map_data.marker = nullptr;
            map_data.feature_level = complvl_level_at_open(nullptr);
            break;
        }
        Report repairs;
        const Status loaded = map_load(&repairs);
        if (loaded.ok) {
            report_print(repairs);
            break;
        }
        // Starting a new empty map under that name would let the next save replace the map
        // in its file: the reason is shown and the choice is asked again, with Esc naming the
        // map that was left. A refused map has no repairs, only a word on how to open it,
        // which the terminal gets after the reason.
        std::printf("%s\n", terminal_text(loaded.message).c_str());
        report_print(repairs);
        dialog_confirm(false, loaded.message.c_str());
        map_id = left;
    }
    map_data.map_modified = false;
}
