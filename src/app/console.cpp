// The program's entry and its line console: start-up, the commands W, L, G, C, E and Q,
// and the start of each editing period.
#include "app/console.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "editor/recovery.h"
#include "editor/state.h"
#include "map/catalogue.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/window.h"
#include "map/complvl.h"
#include "map/map_data.h"
#include "map/map_format.h"
#include "map/map_id.h"
#include "props/texture_browser.h"
#include "platform/files.h"
#include "shell/fatal.h"
#include "shell/settings.h"
#include "shell/terminal_text.h"
#include "wad/builder.h"
#include "wad/directory.h"

namespace {

// The console reads lines of at most 119 characters, as its 120-character buffer holds.
constexpr int CONSOLE_LINE = 120;

const char* const CONSOLE_HELP = "G/L/W Group/Load/show wads\nC/E Create/Edit map\nQ   Quit\n";

// Reads one line into `line`; false at end of input. A longer line's surplus is read and
// dropped so that it never becomes a command of its own.
bool console_read_line(char (&line)[CONSOLE_LINE]) {
    if (std::fgets(line, CONSOLE_LINE, stdin) == nullptr) {
        return false;
    }
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        line[--length] = '\0';
    } else {
        int c;
        do {
            c = std::getchar();
        } while (c != '\n' && c != EOF);
    }
    if (length > 0 && line[length - 1] == '\r') {
        line[--length] = '\0';
    }
    return true;
}

// The line's words, split at blanks only (tabs belong to words).
std::vector<std::string> console_words(const char* line) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = line;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
            if (*p == '\0') {
                break;
            }
        } else {
            word += *p;
        }
    }
    return words;
}

// The map number of "E" and "C": as atol reads it, low 16 bits, 0 without a word.
int16_t console_number(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return 0;
    }
    const char* p = words[1].c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint16_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
        ++p;
    }
    if (negative) {
        value = static_cast<uint16_t>(0u - value);
    }
    return static_cast<int16_t>(value);
}

// Where the main WAD is read from. When none was named and the default is nowhere on the
// search path, Freedoom's WADs (Debian's freedoom package) stand in, so that a first start
// with no arguments opens a game instead of an editor without textures or things.
std::string console_main_wad() {
    std::string path = wad_find_main(settings.main);
    if (settings.main_named || file_exists(path)) {
        return path;
    }
    for (const char* free_wad : {"freedoom2.wad", "freedoom1.wad"}) {
        std::string found = wad_find_main(free_wad);
        if (file_exists(found)) {
            std::printf("%s not found, opening %s instead\n", settings.main.c_str(),
                        found.c_str());
            settings.main = free_wad;
            return found;
        }
    }
    return path;
}

// "G": the combined WAD of every file WAD's lumps. A name that reaches an open WAD writes
// nothing; a write that fails leaves no file under the name and the console goes on.
void console_group(const std::string& name) {
    WadBuildResult result = wad_build(name);
    report_print(result.report);
    if (!result.status.ok) {
        std::printf("%s\n", terminal_text(result.status.message).c_str());
    }
}

}  // namespace

namespace {

// A scripted run that cannot load its script or has run out of it ends here, with code 3,
// saving nothing.
void script_run_over(ScriptEnd) {
    fatal_exit(3);
}

// Whether the start goes on after merging one of its WADs: a missing one or a pipe was
// said and is passed over, one that cannot be read or is damaged ends it.
// Prints the merge's lines first.
bool start_wad_merged(const WadMergeResult& result) {
    report_print(result.report);
    return result.outcome != WadMergeOutcome::UNREADABLE &&
           result.outcome != WadMergeOutcome::DAMAGED;
}

}  // namespace

// The scale setting as the window takes it: 0 for auto. A value that is neither is named
// and auto is used.
static int picture_scale_setting() {
    const std::string& v = settings.scale;
    if (::strcasecmp(v.c_str(), "auto") == 0) {
        return 0;
    }
    if (v.size() == 1 && v[0] >= '1' && v[0] <= '8') {
        return v[0] - '0';
    }
    std::printf("scale must be auto or 1 to 8, not \"%s\": auto is used\n",
                terminal_text(v).c_str());
    return 0;
}

bool edit_map(bool create) {
    if (create) {
        // The previous period's map was released when it ended; nothing refers to it now.
        map_data.marker = nullptr;
        map_data.map_modified = false;
        map_data.feature_level = complvl_level_at_open(nullptr);
    } else {
        // The map is read before the window opens: a map that cannot be read opens none.
        Report repairs;
        const Status loaded = map_load(&repairs);
        if (!loaded.ok) {
            // A refused map has no repairs; what follows the refusal says how to open it.
            std::printf("%s\n", terminal_text(loaded.message).c_str());
            report_print(repairs);
            return false;
        }
        report_print(repairs);
    }
    // The lists are rebuilt every period, so a WAD loaded at the console shows up.
    catalogue_build();
    gfx_open();
    pointer_reset();
    editor_run();
    gfx_close();
    catalogue_free();
    browser_cache_free();
    return true;
}

int console_run(int count, char** arguments) {
    mem_install_new_handler();
    // A fatal error releases what the editing period holds.
    fatal_at_exit(catalogue_free);
    fatal_at_exit(map_free);
    input_script_end_hook = script_run_over;
    recovery_install();
    settings_read_file();
    if (!settings_parse_command_line(count, arguments)) {
        return 0;   // the usage line answered
    }
    FeatureLevel named = FeatureLevel::vanilla;
    if (!settings.game.empty() && !feature_level_parse(settings.game, &named)) {
        std::printf("game %s is no level (vanilla, boom, mbf, mbf21): each map's COMPLVL "
                    "decides\n",
                    terminal_text(settings.game).c_str());
    }

    if (::strcasecmp(settings.voidlines.c_str(), "sector") != 0 &&
        ::strcasecmp(settings.voidlines.c_str(), "drop") != 0) {
        std::printf("voidlines must be sector or drop, not \"%s\": sector is used\n",
                    terminal_text(settings.voidlines).c_str());
    }

    std::string main_path = console_main_wad();
    // A WAD named for the start that is there but cannot be read, or is no sound WAD, ends
    // the start: going on without it would open the main WAD's map under its map's name,
    // and a save would put that map into the user's file.
    if (!start_wad_merged(wad_merge(settings.main, main_path))) {
        fatal_error("open error");
    }
    for (std::string& name : settings.file) {
        for (char& c : name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (!start_wad_merged(wad_merge(name, wad_find_file(name)))) {
            fatal_error("open error");
        }
    }
    window_set_scale(picture_scale_setting());
    mapid_follow_directory();
    mapid_from_number(0);
    edit_map(true);
    // The window's close button ends the program (after its question about changes).
    if (editor_state.end_program) {
        std::fflush(stdout);
        return 0;
    }

    char line[CONSOLE_LINE];
    for (;;) {
        std::fputs("\n>>", stdout);
        std::fflush(stdout);
        // End of input at the prompt is taken as "Q": a script piped in ends cleanly.
        recovery_check_signal();
        bool got = console_read_line(line);
        recovery_check_signal();
        std::fputs("\n", stdout);
        if (!got) {
            break;
        }
        for (char* p = line; *p != '\0'; ++p) {
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        }
        std::vector<std::string> words = console_words(line);
        const std::string command = words.empty() ? std::string() : words[0];
        if (command == "W") {
            for (const WadFile* w = wad_directory.wads; w != nullptr; w = w->next) {
                std::printf("%s\n", terminal_text(w->name).c_str());
            }
        } else if (command == "Q") {
            break;
        } else if (command == "E" || command == "C") {
            const MapIdState before = map_id;
            mapid_from_number(console_number(words));
            // A map in another format is named and left alone: read as Doom records it
            // would be a wreck, and a new map of its name would be saved over it.
            const std::string foreign = mapid_valid() ? map_format_refusal(mapid_name()) : "";
            if (!foreign.empty()) {
                map_id = before;
                std::printf("%s\n", foreign.c_str());
            } else if (mapid_valid()) {
                // A map that cannot be read was named by edit_map; the console goes on.
                if (!edit_map(command == "C")) {
                    map_id = before;
                } else if (editor_state.end_program) {
                    break;
                }
            } else {
                map_id = before;
                std::fputs("map numbers run from 0 to 99\n", stdout);
            }
        } else if (command == "L" || command == "G") {
            if (words.size() < 2) {
                std::fputs("need wad name\n", stdout);
            } else if (command == "L") {
                report_print(wad_merge(words[1], wad_find_file(words[1])).report);
                mapid_follow_directory();
                wad_release_orphans();
            } else {
                console_group(words[1]);
            }
        } else {
            std::fputs(CONSOLE_HELP, stdout);
        }
    }
    std::fflush(stdout);
    return 0;
}
