// The prefab commands: the folder, the name dialog, the list and the paste.
#include "editor/prefab_menu.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "edit/clipboard.h"
#include "editor/map_files.h"
#include "editor/paste_tool.h"
#include "platform/files.h"
#include "platform/user_dirs.h"
#include "shell/settings.h"
#include "ui/dialog.h"

namespace {

// A name the list can show and a file can carry on any system: 1 to 8 letters, digits,
// "_" and "-".
bool name_usable(const std::string& name) {
    // isalnum is defined only for unsigned char values and EOF, hence the cast for bytes above
    // 127. A slash or a dot fails the test, so a usable name cannot point into another folder.
    return !name.empty() && name.size() <= 8 &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
           });
}

std::string upper(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// The folder must not be empty, or the path would start at the root. Saving checks that itself;
// pasting has already stopped, because an empty folder gives an empty name list.
std::string prefab_path(const std::string& name) {
    return prefab_folder() + "/" + name + ".wad";
}

}  // namespace

std::string prefab_folder() {
    if (!settings.prefabs.empty()) {
        return settings.prefabs;
    }
    return user_data_path("prefabs");
}

// The names come back in upper case, sorted and without repeats. A folder that is unset or missing
// gives an empty list, not an error.
std::vector<std::string> prefab_names() {
    std::vector<std::string> names;
    std::string folder = prefab_folder();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        return names;
    }
    // With `ec` a folder that cannot be opened gives an iterator already at its end, so the loop
    // does not run and nothing is thrown.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string file = entry.path().filename().string();
        // Five characters is the shortest name with something before the extension, as in "A.WAD";
        // the test also keeps size() - 4 from wrapping below zero.
        if (file.size() < 5 || upper(file.substr(file.size() - 4)) != ".WAD") {
            continue;
        }
        std::string name = upper(file.substr(0, file.size() - 4));
        // "door.wad" and "DOOR.WAD" both become DOOR, which is listed once. Files whose names the
        // save command would refuse are left out.
        if (name_usable(name) && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void prefab_save_command(EditorState& st) {
    st.redraw = true;
    SelectionList list = st.selection;
    if (selection_empty(list)) {
        selection_add(list, st.highlighted);
    }
    // The piece is taken and the folder checked before the name is asked, so nobody types a name
    // for a save that cannot happen.
    MapData piece = clipboard_extract(st.mode, list);
    if (piece.things.empty() && piece.lines.empty()) {
        dialog_confirm(false, "Nothing to save as a prefab");
        return;
    }
    if (prefab_folder().empty()) {
        dialog_confirm(false, "No prefab folder: neither XDG_DATA_HOME nor HOME is set");
        return;
    }
    std::string name;
    for (;;) {
        char text[13] = {};
        // Any result but 13, or an empty text, leaves without saving. A name that breaks the rule
        // is told and asked for again, with the field empty.
        if (dialog_choose_name(-1, -1, "Prefab name:", 0, nullptr, 0, text, 0, 0, nullptr) != 13 ||
            text[0] == '\0') {
            return;
        }
        name = upper(text);
        if (name_usable(name)) {
            break;
        }
        dialog_confirm(false, "1 to 8 letters, digits, _ or -");
    }
    std::string path = prefab_path(name);
    // The question comes only when the file exists; a no ends the command with the old prefab
    // untouched.
    if (file_exists(path) &&
        !dialog_confirm(true, ("Replace prefab " + name + "?").c_str())) {
        return;
    }
    Status written = clipboard_write(path, piece);
    if (!written.ok) {
        dialog_confirm(false, ("Prefab not saved: " + written.message).c_str());
        return;
    }
    save_notice = "Saved prefab " + name;
}

void prefab_paste_command(EditorState& st) {
    st.redraw = true;
    std::vector<std::string> names = prefab_names();
    if (names.empty()) {
        dialog_confirm(false, "No prefabs saved yet");
        return;
    }
    char text[13] = {};
    if (dialog_choose_name(-1, -1, "Prefab:", static_cast<int>(names.size()), names.data(), 5,
                           text, 0, 0, nullptr) != 13 ||
        text[0] == '\0') {
        return;
    }
    std::string name = text;
    MapData piece;
    // The piece is read whole before paste_piece starts, so an unreadable prefab ends in a message
    // and the map is not touched.
    Status read = clipboard_read(prefab_path(name), "Prefab " + name, piece);
    if (!read.ok) {
        dialog_confirm(false, read.message.c_str());
        return;
    }
    paste_piece(st, piece, "Prefab " + name);
}
