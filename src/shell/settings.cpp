// The settings and their two readers: "Plotwerk.inf" first, then the command line, so the
// command line overrides single values and adds to the "file" list.
#include "shell/settings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

// Holds the program's settings and fills them from text. A table ties each option key to the
// address of the setting it fills; the file reader and the command-line parser both look keys up
// there and pass the value text to one routine that converts and stores it. Because a later store
// replaces a single value, the order in which the two readers are called decides which one wins.
// The help and version options are handled by a separate scan that stores nothing.
Settings settings;

namespace {

enum OptionKind : int16_t { OPT_INTEGER = 0, OPT_STRING = 1, OPT_STRING_LIST = 2, OPT_END = 4 };

// The kind must agree with the real type behind target: option_store casts the untyped pointer by
// kind alone, and the compiler cannot catch a mismatch.
struct OptionRow {
    const char* key = nullptr;   // compared without regard to case
    OptionKind kind = OPT_END;   // how the value is converted and stored
    void* target = nullptr;      // the setting the row fills
};

// New rows go before the last one, whose OPT_END kind stops the search. An OPT_INTEGER row needs
// an int16_t setting, an OPT_STRING row a std::string.
const OptionRow* option_table() {
    static const OptionRow rows[] = {
        {"main", OPT_STRING, &settings.main},
        {"file", OPT_STRING_LIST, &settings.file},
        {"midtex", OPT_STRING, &settings.midtex},
        {"lowtex", OPT_STRING, &settings.lowtex},
        {"uptex", OPT_STRING, &settings.uptex},
        {"floortex", OPT_STRING, &settings.floortex},
        {"ceiltex", OPT_STRING, &settings.ceiltex},
        {"ceilheight", OPT_INTEGER, &settings.ceilheight},
        {"floorheight", OPT_INTEGER, &settings.floorheight},
        {"autosave", OPT_INTEGER, &settings.autosave},
        {"undomem", OPT_INTEGER, &settings.undomem},
        {"texmem", OPT_INTEGER, &settings.texmem},
        {"nodebuilder", OPT_STRING, &settings.nodebuilder},
        {"prefabs", OPT_STRING, &settings.prefabs},
        {"nodetime", OPT_INTEGER, &settings.nodetime},
        {"port", OPT_STRING, &settings.port},
        {"portargs", OPT_STRING, &settings.portargs},
        {"game", OPT_STRING, &settings.game},
        {"scale", OPT_STRING, &settings.scale},
        {"voidlines", OPT_STRING, &settings.voidlines},
        {nullptr, OPT_END, nullptr},
    };
    return rows;
}

const OptionRow* option_find(const char* key) {
    // The loop tests kind before key is touched, so the end row's null key never reaches
    // strcasecmp.
    for (const OptionRow* row = option_table(); row->kind != OPT_END; ++row) {
        if (::strcasecmp(row->key, key) == 0) {
            return row;
        }
    }
    return nullptr;
}

// Plain comparisons hold for every char value, while std::isspace needs a negative char converted
// to unsigned char first.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As atol reads a number (leading white space, optional sign, digits), keeping the low 16
// bits of the value: the settings are 16-bit, and a long digit string never overflows.
int16_t low16_of_number(const char* text) {
    while (is_space(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Cutting to 16 bits after each digit gives the same result as cutting the whole number once:
    // "70000" ends as 70000 - 65536 = 4464. Text with no digits gives 0, and reading stops at the
    // first other character, so "12x" gives 12.
    uint16_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*text - '0'));
        ++text;
    }
    if (negative) {
        // Negation wraps within 16 bits: "-8" becomes 65528 here, which the signed cast below
        // turns into -8.
        value = static_cast<uint16_t>(0u - value);
    }
    return static_cast<int16_t>(value);
}

void option_store(const OptionRow& row, const char* value) {
    // The row is recognised by its target, so the spelling of the key does not matter. The flag
    // records that a main WAD was named, in the file or on the command line, even if the name
    // equals the default.
    if (row.target == &settings.main) {
        settings.main_named = true;
    }
    switch (row.kind) {
        case OPT_INTEGER:
            *static_cast<int16_t*>(row.target) = low16_of_number(value);
            break;
        case OPT_STRING:
            *static_cast<std::string*>(row.target) = value;
            break;
        case OPT_STRING_LIST:
            // Appending keeps the order of reading, so entries from the reader called first stay
            // in front.
            static_cast<std::vector<std::string>*>(row.target)->push_back(value);
            break;
        case OPT_END:
            break;
    }
}

// One configuration line, its line feed still on. A key ends only at "=": a blank between
// key and "=" makes the key run on and match nothing, and a key with no "=" sets nothing.
void settings_read_line(char* line) {
    // Only a "#" in the first column is tested here. The length test drops empty lines and also
    // guarantees that line[length - 1] below exists.
    if (line[0] == '#' || std::strlen(line) < 2) {
        return;
    }
    std::size_t length = std::strlen(line);
    // The last line of a file may lack its line feed and is then left as it is. "scale=2" with CR
    // LF goes from 9 characters to 8, then to 7.
    if (line[length - 1] == '\n') {
        line[--length] = '\0';
        // A file written under DOS ends its lines with CR LF, which DOS reads as LF.
        if (length > 0 && line[length - 1] == '\r') {
            line[--length] = '\0';
        }
    }
    char* key = line;
    while (*key != '\0' && is_space(*key)) {
        ++key;
    }
    char* stop = key;
    while (*stop != '\0' && *stop != '=' && !is_space(*stop)) {
        ++stop;
    }
    // The key is cut off in place by writing a terminator over the "=", so the caller's buffer
    // must be writable.
    if (*stop != '=') {
        return;
    }
    *stop = '\0';
    char* value = stop + 1;
    // Only blanks before the value are dropped; those after it stay part of a text value. An empty
    // value is still stored: "midtex=" sets an empty name and "autosave=" sets 0.
    while (*value != '\0' && is_space(*value)) {
        ++value;
    }
    if (const OptionRow* row = option_find(key)) {
        option_store(*row, value);
    }
}

// This text is written by hand, not built from the option table, so a new row or a changed default
// has to be entered here as well.
const char* const USAGE_TEXT =
    "Use: plotwerk [-main WAD] [-file WAD]... [-SETTING VALUE]...\n"
    "A map editor for DOOM and DOOM II maps. It opens the main WAD and the file WADs into\n"
    "one lump directory and starts the editor on a new map; leaving the editor (Esc) gives\n"
    "a console on this terminal (W L G C E Q; any other line lists them).\n"
    "\n"
    "Options:\n"
    "  -main WAD          the main WAD (default doom2.wad; when that is nowhere to be\n"
    "                     found and no main WAD was named, freedoom2.wad, then\n"
    "                     freedoom1.wad)\n"
    "  -file WAD          a further WAD merged after it (repeatable)\n"
    "  -midtex NAME       middle texture of new sides (GRAYBIG)\n"
    "  -lowtex NAME       lower texture of two-sided lines of shapes (GRAYBIG)\n"
    "  -uptex NAME        upper texture of two-sided lines of shapes (GRAYBIG)\n"
    "  -floortex NAME     floor flat of new sectors (FLAT19)\n"
    "  -ceiltex NAME      ceiling flat of new sectors (F_SKY1)\n"
    "  -ceilheight N      ceiling height of new sectors (256)\n"
    "  -floorheight N     floor height of new sectors (0)\n"
    "  -undomem N         megabytes the undo history may hold (256)\n"
    "  -texmem N          megabytes the texture browser's thumbnails may hold (64)\n"
    "  -autosave N        seconds between recovery-file writes of a changed map; 0 off (60)\n"
    "  -nodebuilder NAME  zdbsp, glbsp, a path to either, or none (zdbsp)\n"
    "  -nodetime N        seconds the node builder may take (60)\n"
    "  -port NAME         the game p plays the map in (the first of chocolate-doom,\n"
    "                     crispy-doom, dsda-doom, woof found)\n"
    "  -portargs TEXT     further arguments for the game, split at blanks\n"
    "  -prefabs FOLDER    where prefabs are kept ($XDG_DATA_HOME/plotwerk/prefabs)\n"
    "  -game LEVEL        the feature level maps open with: vanilla, boom, mbf or mbf21\n"
    "                     (the map's WAD's COMPLVL lump, else vanilla)\n"
    "  -scale auto|N      the window shows the screen N times its size, sharp, with bars;\n"
    "                     auto takes the largest N that fits (auto)\n"
    "  -voidlines sector|drop\n"
    "                     an open drawing's lines that close an area in the void: a new\n"
    "                     sector there, or dropped as lines that close nothing (sector)\n"
    "  -h, --help         this text\n"
    "  --version          the program's name and version\n"
    "\n"
    "Settings file: Plotwerk.inf in the current folder, read before the command line;\n"
    "lines of KEY=VALUE with the keys above without the \"-\" (file may repeat), \"#\" starts\n"
    "a comment line. The command line overrides single values and adds to the file list.\n"
    "\n"
    "Environment:\n"
    "  DOOMWADDIR         a folder searched for WADs not found as given\n"
    "  DOOMWADPATH        more such folders, separated by \":\"; the main WAD is also\n"
    "                     looked for in /usr/share/games/doom and\n"
    "                     /usr/local/share/games/doom\n"
    "  DISPLAY            the X display the editor's window opens on\n"
    "  PLOTWERK_SCRIPT    a file of scripted keys and mouse events instead of a window\n"
    "  XDG_STATE_HOME     recovery files go to its plotwerk/recover (~/.local/state)\n"
    "  XDG_CACHE_HOME     the play-test's WAD goes to its plotwerk (~/.cache)\n"
    "\n"
    "In the editor F1 lists the keys; the manual page is plotwerk(6).\n";

}  // namespace

const char* settings_usage_text() {
    return USAGE_TEXT;
}

// Returns true as soon as one of these options has printed its text, so the first one on the line
// decides.
bool settings_info_options(int count, char** arguments) {
    for (int i = 0; i < count; ++i) {
        const char* argument = arguments[i];
        if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
            std::fputs(USAGE_TEXT, stdout);
            std::fflush(stdout);
            return true;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::printf("Plotwerk %s\n", PLOTWERK_VERSION);
            std::fflush(stdout);
            return true;
        }
        // A known option's value is a name, even one that reads like an option.
        if (argument[0] == '-' && option_find(argument + 1) != nullptr) {
            // Together with the loop's own step this passes over the value: in "-port --version"
            // the second word is taken as the port's name and prints nothing. An unknown option
            // skips nothing, so "-other --help" still shows the help.
            ++i;
        }
    }
    return false;
}

void settings_read_file_named(const char* path) {
    std::FILE* in = file_open_read(path);
    // A file that cannot be opened is no error; the settings keep the values they had.
    if (in == nullptr) {
        return;
    }
    // Reads of at most 1023 characters: the rest of a longer line arrives as the next line.
    char line[1024];
    // fgets terminates each piece, and the next call overwrites it, so settings_read_line may cut
    // the buffer up freely.
    while (std::fgets(line, sizeof line, in) != nullptr) {
        settings_read_line(line);
    }
    std::fclose(in);
}

void settings_read_file() {
    settings_read_file_named("Plotwerk.inf");
}

bool settings_parse_command_line(int count, char** arguments) {
    for (int i = 0; i < count; ++i) {
        const char* argument = arguments[i];
        // Options before the stray word have already been stored when false is returned. A word
        // after an unknown option is stray too: "-other name" stops at "name".
        if (argument[0] != '-') {
            std::fputs("Use: Plotwerk -main wad -file wad\n", stdout);
            std::fflush(stdout);
            return false;
        }
        const OptionRow* row = option_find(argument + 1);
        if (row == nullptr) {
            continue;   // an unknown option is passed over and takes no value
        }
        // An option that is the last argument has no value and sets nothing.
        if (i + 1 < count) {
            // The value is taken whatever it starts with, which lets "-floorheight -8" store -8;
            // the extra step keeps it from being read as an option.
            option_store(*row, arguments[i + 1]);
            ++i;
        }
    }
    return true;
}
