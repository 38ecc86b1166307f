// The play-test command: the temporary WAD in the cache folder, the port's command line
// and the wait for the game, with the messages for everything that can go wrong.
#include "editor/play.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "editor/nodes_box.h"
#include "editor/recovery.h"
#include "map/map_data.h"
#include "map/nodes.h"
#include "map/writer.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/process.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "shell/terminal_text.h"
#include "ui/dialog.h"
#include "wad/directory.h"

namespace {

constexpr const char* KNOWN_PORTS[] = {"chocolate-doom", "crispy-doom", "dsda-doom", "woof"};
// The ports that play maps above vanilla, in the order the default choice tries them.
constexpr const char* LEVEL_PORTS[] = {"dsda-doom", "woof"};

// Creates the folder and every missing folder above it; false when one cannot be made.
bool folder_make(const std::string& path) {
    // Starting at 1 skips the leading slash of an absolute path, and running up to path.size()
    // takes in the last folder, which has no slash after it. "/a/b/c" makes "/a", then "/a/b",
    // then "/a/b/c".
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // mkdir reports EEXIST for a plain file too, so only this check proves that the path ends in a
    // folder. An empty path skips the loop and fails here.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What the window does while the game runs.
struct PlayWatch {
    bool asking = false;         // "Stop the game?" stands on the screen
    std::vector<uint8_t> under;  // the screen as it was before the question
};

// The screen put back as it was, where it changed.
void screen_put_back(const std::vector<uint8_t>& saved) {
    const uint8_t* now = gfx_pixels();
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * GFX_WIDTH + x);
            if (now[at] != saved[at]) {
                putpixel(x, y, saved[at]);
            }
        }
    }
}

// The game runs as long as the player likes: the window is kept drawn meanwhile, and its
// close button asks whether to stop the game. The question reads its key here without
// stopping the watch, so a signal still ends the game while it stands. Yes ends the game
// and the close goes on in the editor as a close there does (its Esc asks about unsaved
// changes); any other key keeps both.
bool poll_game(void* context) {
    PlayWatch& watch = *static_cast<PlayWatch*>(context);
    if (!watch.asking) {
        if (!input_close_requested()) {
            return true;
        }
        // Keys typed into the window during the game, the close's own Esc among them, must
        // not answer the question.
        while (key_peek()) {
            key_read();
        }
        const uint8_t* now = gfx_pixels();
        watch.under.assign(now, now + GFX_WIDTH * GFX_HEIGHT);
        dialog_question("Stop the game?");
        watch.asking = true;
        return true;
    }
    if (!key_peek()) {
        return true;
    }
    const bool yes = dialog_answer_yes(key_read());
    // A close pressed while the question stood was its answer (its Esc says no).
    input_close_requested();
    watch.asking = false;
    screen_put_back(watch.under);
    if (!yes) {
        return true;
    }
    key_put(KEY_ESC);
    return false;
}

// Where the main WAD was read from.
std::string main_wad_file() {
    // The list's head counts as the main WAD only if its name matches the setting; otherwise the
    // file is looked up by name.
    const WadFile* base = wad_directory.wads;
    if (base != nullptr && base->name == settings.main) {
        return base->path;
    }
    return wad_find_main(settings.main);
}

// The message takes one line of the box, so the output's tail gets one line fewer.
void show_failure(const std::string& message, const std::string& output) {
    std::fprintf(stderr, "play: %s\n", message.c_str());
    dialog_message_lines(
        message, process_last_lines(output, DIALOG_MESSAGE_LINES - 1, DIALOG_MESSAGE_WIDTH));
}

}  // namespace

std::string play_cache_folder() {
    const std::string cache = process_env("XDG_CACHE_HOME");
    if (!cache.empty()) {
        return cache + "/plotwerk";
    }
    const std::string home = process_env("HOME");
    return home.empty() ? std::string() : home + "/.cache/plotwerk";
}

PortFamily play_port_family(const std::string& port) {
    const std::string name = port.substr(port.rfind('/') + 1);
    if (name.rfind("dsda-doom", 0) == 0) {
        return PortFamily::dsda;
    }
    if (name.rfind("woof", 0) == 0) {
        return PortFamily::woof;
    }
    if (name.rfind("chocolate-doom", 0) == 0 || name.rfind("crispy-doom", 0) == 0) {
        return PortFamily::vanilla_only;
    }
    return PortFamily::other;
}

std::string play_port() {
    if (!settings.port.empty()) {
        return process_find(settings.port);
    }
    if (map_data.feature_level != FeatureLevel::vanilla) {
        for (const char* port : LEVEL_PORTS) {
            std::string found = process_find(port);
            if (!found.empty()) {
                return found;
            }
        }
    }
    for (const char* port : KNOWN_PORTS) {
        std::string found = process_find(port);
        if (!found.empty()) {
            return found;
        }
    }
    return "";
}

std::vector<std::string> play_arguments(const std::string& port, const std::string& wad) {
    std::vector<std::string> argv = {port, "-iwad", main_wad_file(), "-file"};
    const WadFile* base = wad_directory.wads;
    for (const WadFile* w = base == nullptr ? nullptr : base->next; w != nullptr; w = w->next) {
        bool seen = false;
        for (std::size_t i = 4; i < argv.size(); ++i) {
            seen = seen || argv[i] == w->path;
        }
        if (!seen) {
            argv.push_back(w->path);
        }
    }
    argv.push_back(wad);
    argv.push_back("-warp");
    if (map_id.scheme == 1) {
        argv.push_back(std::to_string(map_id.episode));
        argv.push_back(std::to_string(map_id.map));
    } else {
        argv.push_back(std::to_string(map_id.episode * 10 + map_id.map));
    }
    argv.push_back("-skill");
    argv.push_back("3");
    // The ports that play several levels are told the map's; their numbers and names.
    static const char* const DSDA_LEVELS[] = {"2", "9", "11", "21"};
    static const char* const WOOF_LEVELS[] = {"vanilla", "boom", "mbf", "mbf21"};
    const auto level = static_cast<std::size_t>(map_data.feature_level);
    const PortFamily family = play_port_family(port);
    if (family == PortFamily::dsda || family == PortFamily::woof) {
        argv.push_back("-complevel");
        argv.push_back(family == PortFamily::dsda ? DSDA_LEVELS[level] : WOOF_LEVELS[level]);
    }
    const std::string& extra = settings.portargs;
    std::size_t at = 0;
    while (at < extra.size()) {
        while (at < extra.size() && (extra[at] == ' ' || extra[at] == '\t')) {
            ++at;
        }
        std::size_t stop = at;
        while (stop < extra.size() && extra[stop] != ' ' && extra[stop] != '\t') {
            ++stop;
        }
        if (stop > at) {
            argv.push_back(extra.substr(at, stop - at));
        }
        at = stop;
    }
    return argv;
}

void play_map() {
    const std::string port = play_port();
    if (port.empty()) {
        const std::string message =
            settings.port.empty()
                ? "no port found (chocolate-doom, crispy-doom, dsda-doom, woof): set port"
                : settings.port + " not found: set port to a Doom port";
        std::fprintf(stderr, "play: %s\n", message.c_str());
        dialog_message_lines(message, {"in Plotwerk.inf (port=NAME) or with -port NAME"});
        return;
    }
    if (map_data.feature_level != FeatureLevel::vanilla &&
        play_port_family(port) == PortFamily::vanilla_only) {
        // Such a port would start the map and play it wrong, or stop at its first Boom line.
        const std::string name = port.substr(port.rfind('/') + 1);
        const std::string message = mapid_name() + " is a " +
                                    feature_level_name(map_data.feature_level) + " map: " +
                                    name + " plays vanilla maps only";
        std::string other;
        for (const char* candidate : LEVEL_PORTS) {
            if (other.empty() && !process_find(candidate).empty()) {
                other = candidate;
            }
        }
        const std::string advice =
            other.empty() ? "set port to dsda-doom or woof" : "set port to " + other;
        std::fprintf(stderr, "play: %s; %s\n", message.c_str(), advice.c_str());
        dialog_message_lines(message, {advice});
        return;
    }
    const std::string folder = play_cache_folder();
    if (folder.empty() || !folder_make(folder)) {
        show_failure("cannot make the cache folder " + folder, "");
        return;
    }
    const std::string wad =
        folder + "/play-" + std::to_string(static_cast<long>(::getpid())) + ".wad";
    const std::vector<uint8_t> bytes = map_file_bytes();
    const Status written = file_replace_atomic(wad, bytes.data(), bytes.size());
    if (!written.ok) {
        show_failure("cannot write " + wad + ": " + written.message, "");
        return;
    }

    // Without nodes no port can load the map; a builder that is off or missing is said.
    const NodesResult nodes = nodes_build(wad, mapid_name(), nodes_box_watch());
    report_print(nodes.report);
    if (nodes.outcome != NodesOutcome::BUILT) {
        file_remove(wad);
        recovery_check_signal();   // a signal that stopped the builder ends the program now
        if (nodes.outcome == NodesOutcome::SKIPPED) {
            dialog_message_lines("nodebuilder is none: the map cannot be played without nodes",
                                 {"set nodebuilder to zdbsp or glbsp"});
        } else if (nodes.outcome == NodesOutcome::MISSING) {
            dialog_message_lines(
                settings.nodebuilder + " not found: the map cannot be played without nodes",
                {"set nodebuilder to an installed builder"});
        } else if (nodes.outcome == NodesOutcome::FAILED) {
            nodes_box_failure(nodes, "the map cannot be played");
        }
        return;
    }

    const std::vector<std::string> argv = play_arguments(port, wad);
    std::string shown =
        "Playing " + mapid_name() + " in " + argv[0].substr(argv[0].rfind('/') + 1) + "...";
    dialog_notice(shown.c_str());
    PlayWatch watch;
    const ProcessResult run = process_run(argv, 0, poll_game, &watch);
    file_remove(wad);
    recovery_check_signal();   // a signal that stopped the game ends the program now
    if (watch.asking) {
        key_put(KEY_ESC);   // the game ended before the answer: the close goes on
    }
    if (run.cancelled) {
        std::fprintf(stderr, "play: %s stopped by the close button\n", port.c_str());
    } else if (!run.status.ok) {
        show_failure(run.status.message, "");
    } else if (run.signal != 0) {
        show_failure(port + " was ended by signal " + std::to_string(run.signal), run.output);
    } else if (run.exit_code != 0) {
        show_failure(port + " ended with exit code " + std::to_string(run.exit_code), run.output);
    }
}
