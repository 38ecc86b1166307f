// The texture keys: the objects they act on, the browser for B, the steps for [ and ].
#include "editor/texture_keys.h"

#include <cstring>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/object_kind.h"
#include "props/edit_lines.h"
#include "props/texture_browser.h"
#include "props/texture_step.h"

namespace {

// The selection when there is one, else the highlighted object.
std::vector<int> targets(const EditorState& st) {
    std::vector<int> objects;
    // A selection hides the highlighted object completely; with neither, the list stays empty and
    // texture_keys_dispatch stops there.
    if (!selection_empty(st.selection)) {
        for (int n : selection_walk(st.selection)) {
            objects.push_back(n);
        }
    } else if (st.highlighted >= 0) {
        objects.push_back(st.highlighted);
    }
    return objects;
}

// B: the browser opens on the first object's name; the chosen one goes to every object.
void browse(EditorState& st, const std::vector<int>& objects) {
    // Stays null when the first object is out of range or its line has no valid first side.
    char(*first)[8] = nullptr;
    // Indexing objects[0] relies on the caller having turned an empty list away.
    if (st.mode == OBJ_SECTOR && objects[0] < static_cast<int>(map_data.sectors.size())) {
        first = &map_data.sectors[static_cast<std::size_t>(objects[0])].floor_texture;
    } else if (st.mode == OBJ_LINE && objects[0] < static_cast<int>(map_data.lines.size())) {
        int side = map_data.lines[static_cast<std::size_t>(objects[0])].side1;
        if (side >= 0 && side < static_cast<int>(map_data.sides.size())) {
            first = &map_data.sides[static_cast<std::size_t>(side)].middle_texture;
        }
    }
    // Only the first object decides this: later objects with a usable side do not open the
    // browser.
    if (first == nullptr) {
        return;
    }
    NameBuffer name = edit_name_buffer(*first);
    std::string chosen = browser_choose(
        st.mode == OBJ_SECTOR ? BrowserKind::FLATS : BrowserKind::TEXTURES, name.text);
    // Set before the empty check, so the map is also redrawn after a browser left without a
    // choice.
    st.redraw = true;
    if (chosen.empty()) {
        return;
    }
    // Lines without a valid first side are skipped; the others still get the name.
    for (int n : objects) {
        if (st.mode == OBJ_SECTOR && n < static_cast<int>(map_data.sectors.size())) {
            edit_store_name(map_data.sectors[static_cast<std::size_t>(n)].floor_texture,
                            chosen.c_str());
        } else if (st.mode == OBJ_LINE && n < static_cast<int>(map_data.lines.size())) {
            int side = map_data.lines[static_cast<std::size_t>(n)].side1;
            if (side >= 0 && side < static_cast<int>(map_data.sides.size())) {
                edit_store_name(map_data.sides[static_cast<std::size_t>(side)].middle_texture,
                                chosen.c_str());
            }
        }
    }
    // Set even if the chosen name equals the old one; with an active history, history_after_action
    // takes map_modified from undo_modified instead.
    map_data.changed = true;
}

}  // namespace

bool texture_key_is_step(KeyCode key) {
    // A key added here also needs its place in the direction, shift and ctrl tests below, or it
    // steps backwards in the plain slot.
    return key == KEY_LBRACKET || key == KEY_RBRACKET || key == KEY_LBRACE || key == KEY_RBRACE ||
           key == KEY_CTRL_LBRACKET || key == KEY_CTRL_RBRACKET;
}

bool texture_keys_dispatch(EditorState& st, KeyCode key) {
    bool step = texture_key_is_step(key);
    if (!step && (key & 0xFF) != 'b') {
        return false;
    }
    if (st.mode != OBJ_LINE && st.mode != OBJ_SECTOR) {
        // Step keys are consumed in the other modes too, while B is handed back as not handled.
        return step;
    }
    std::vector<int> objects = targets(st);
    if (objects.empty()) {
        return true;
    }
    if (!step) {
        browse(st, objects);
        return true;
    }
    // Only step keys get this far, so whatever is not a closing bracket means backwards.
    int direction = key == KEY_RBRACKET || key == KEY_RBRACE || key == KEY_CTRL_RBRACKET ? 1 : -1;
    bool shift = key == KEY_LBRACE || key == KEY_RBRACE;
    bool ctrl = key == KEY_CTRL_LBRACKET || key == KEY_CTRL_RBRACKET;
    // Sectors ignore ctrl: Ctrl+] gives FLOOR with direction 1 there, but LOWER with direction 1
    // on lines.
    TextureSlot slot = st.mode == OBJ_SECTOR ? (shift ? TextureSlot::CEILING : TextureSlot::FLOOR)
                       : shift               ? TextureSlot::UPPER
                       : ctrl                ? TextureSlot::LOWER
                                             : TextureSlot::MIDDLE;
    if (texture_step(objects, slot, direction)) {
        st.redraw = true;
    }
    return true;
}
