// The copy, cut and paste commands and the loop in which a pasted piece follows the
// pointer; edit/clipboard does the copying, the file and the join.
#include "editor/paste_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "edit/clipboard.h"
#include "edit/objects.h"
#include "editor/map_files.h"
#include "editor/render.h"
#include "editor/view.h"
#include "map/catalogue.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/user_dirs.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "ui/dialog.h"
#include "ui/primitives.h"
#include "ui/refusal.h"

namespace {

constexpr int PASTE_COLOUR = 11;   // XOR colour of the piece while it follows the pointer

// Where the piece stands: its offset from where it was copied.
struct Placing {
    int dx = 0;
    int dy = 0;
    bool shown = false;   // its XOR picture is on the screen
};

// XOR drawing undoes itself: a second call with the same offset restores the pixels, so the caller
// erases the piece by calling again before it changes `at`. A line's vertex numbers must be
// positions in piece.vertexes.
void piece_xor(const MapData& piece, const Placing& at) {
    setwritemode(GFX_XOR_PUT);
    setcolor(PASTE_COLOUR);
    for (const LineDef& l : piece.lines) {
        const Vertex& a = piece.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = piece.vertexes[static_cast<std::size_t>(l.vertex2)];
        map_line(a.x + at.dx, a.y + at.dy, b.x + at.dx, b.y + at.dy);
    }
    // A thing is a cross reaching 16 map units each way from its position, so it grows and shrinks
    // with the zoom.
    for (const Thing& t : piece.things) {
        int x = t.x + at.dx;
        int y = t.y + at.dy;
        map_line(x - 16, y, x + 16, y);
        map_line(x, y - 16, x, y + 16);
    }
    // The write mode outlasts this call; left at XOR, later drawing would mix with the screen
    // instead of covering it.
    setwritemode(GFX_COPY_PUT);
}

// The offset that puts the piece's centre under the pointer, by whole grid steps.
Placing placing_at(const EditorState& st, const MapData& piece) {
    // The offset is snapped, not the centre, so vertexes that were on the grid stay on it. A piece
    // from x 0 to 100 has its centre at 50; with the pointer over map x 212, dx is 162 before
    // view_snap. A grid of 0 leaves the offset as it is.
    int cx = (piece.min_x + piece.max_x) / 2;
    int cy = (piece.min_y + piece.max_y) / 2;
    int dx = view_map_x(pointer.x) - cx;
    int dy = view_map_y(pointer.y) - cy;
    if (st.view.grid > 0) {
        dx = view_snap(dx, st.view.grid);
        dy = view_snap(dy, st.view.grid);
    }
    return Placing{dx, dy, false};
}

void hint_draw(const std::string& title, bool keep_tags) {
    ui_raised_box(0, 469, 640, 480);
    setcolor(0);
    ui_printf(20, 472, "%s: click drops, Esc cancels, K: tags %s", title.c_str(),
              keep_tags ? "kept" : "renumbered");
}

// The objects the paste added become the selection, in the mode of the piece.
void select_added(EditorState& st, const MapData& piece, int things0, int lines0, int sectors0) {
    // The richest kind in the piece decides the mode: sectors before lines before things.
    int mode = !piece.sectors.empty() ? OBJ_SECTOR : !piece.lines.empty() ? OBJ_LINE : OBJ_THING;
    int from = mode == OBJ_SECTOR ? sectors0 : mode == OBJ_LINE ? lines0 : things0;
    st.mode = mode;
    selection_free(st.selection);
    // Added objects are taken to stand at the end of their tables, so everything from the old
    // count up is new: with 40 lines before and 44 after, n runs from 40 to 43.
    for (int n = from; n < map_object_count(mode); ++n) {
        selection_add(st.selection, n);
    }
    st.highlighted = -1;
    st.shown_highlight = -1;
}

void missing_show(const MapData& piece) {
    std::vector<std::string> missing = clipboard_missing_names(
        piece, texture_catalogue.textures, texture_catalogue.flats);
    if (missing.empty()) {
        return;
    }
    std::vector<std::string> lines;
    std::string row;
    for (const std::string& name : missing) {
        // The 1 is the blank between names: a row of 30 characters and a name of 8 need 39. A name
        // that does not fit starts the next row.
        if (row.size() + name.size() + 1 > DIALOG_MESSAGE_WIDTH) {
            lines.push_back(row);
            row.clear();
        }
        row += (row.empty() ? "" : " ") + name;
    }
    // The loop leaves its last row unpushed, and `missing` is not empty here, so that row holds at
    // least one name.
    lines.push_back(row);
    // Rows beyond what the message box holds are dropped; the min keeps resize from padding a
    // short list with empty rows.
    lines.resize(std::min<std::size_t>(lines.size(), DIALOG_MESSAGE_LINES));
    dialog_message_lines("Pasted; not in the open WADs:", lines);
}

}  // namespace

std::string paste_clipboard_path() {
    return user_state_path("clipboard.wad");
}

void paste_copy(EditorState& st, bool cut) {
    st.redraw = true;
    // A local list lets the highlighted object stand in for an empty selection, and the cut below
    // then deletes just what was copied.
    SelectionList list = st.selection;
    if (selection_empty(list)) {
        selection_add(list, st.highlighted);
    }
    MapData piece = clipboard_extract(st.mode, list);
    if (piece.things.empty() && piece.lines.empty()) {
        dialog_confirm(false, "Nothing to copy");
        return;
    }
    std::string path = paste_clipboard_path();
    Status written = path.empty() ? Status{false, "No state folder: neither XDG_STATE_HOME nor HOME is set"}
                                  : clipboard_write(path, piece);
    if (!written.ok) {
        dialog_confirm(false, ("Not copied: " + written.message).c_str());
        return;
    }
    // Two numbers of 11 characters each make at most 44 characters with "Copied", so 60 is enough.
    char text[60];
    std::snprintf(text, sizeof text, "%s %d lines, %d things", cut ? "Cut" : "Copied",
                  static_cast<int>(piece.lines.size()), static_cast<int>(piece.things.size()));
    save_notice = text;
    if (cut) {
        edit_delete(st.mode, list, new_look_from(settings));   // as Del deletes
        // Deleting changes which objects the numbers stand for, so the selection, the highlight
        // and a drag or band under way are all dropped.
        selection_free(st.selection);
        st.highlighted = -1;
        st.shown_highlight = -1;
        st.dragging = false;
        st.banding = false;
    }
}

void paste_command(EditorState& st) {
    st.redraw = true;
    std::string path = paste_clipboard_path();
    MapData piece;
    Status read = path.empty() ? Status{false, "The clipboard is empty"} : clipboard_read(path, "The clipboard", piece);
    if (!read.ok) {
        dialog_confirm(false, read.message.c_str());
        return;
    }
    paste_piece(st, piece, "Paste");
}

void paste_piece(EditorState& st, const MapData& source, const std::string& title) {
    st.redraw = true;
    // The loop below takes over the pointer, so a drag or band under way ends here. The redraw
    // then gives the XOR picture a clean map to lie on.
    st.dragging = false;
    st.banding = false;
    map_redraw_selected(st.mode, st.view.grid, st.selection);
    bool keep_tags = false;
    hint_draw(title, keep_tags);
    Placing at = placing_at(st, source);
    piece_xor(source, at);
    at.shown = true;
    // Starting from the editor's last button state, a button already held when the command began
    // is no click; it must change first.
    int last_buttons = st.last_buttons;
    int16_t seen_x = pointer.x;
    int16_t seen_y = pointer.y;
    // 0 going on, 1 drop, 2 cancel.
    int end = 0;
    while (end == 0) {
        bool moved_view = false;
        if (pointer.has_mouse) {
            int buttons = 0;
            pointer_read(&pointer.x, &pointer.y, &buttons);
            if (buttons != last_buttons) {
                // Only a change to exactly 1 or 2 ends the loop. A release, or both buttons
                // together, is just remembered.
                if (buttons == 1) {
                    end = 1;
                } else if (buttons == 2) {
                    end = 2;
                }
            }
            last_buttons = buttons;
        }
        // Once a click has ended the loop, a waiting key is left in the queue for the editor.
        if (end == 0 && key_peek()) {
            KeyCode key = key_read();
            int c = key & 0xFF;
            if (c == CHAR_ENTER || c == 'm') {
                end = 1;
            } else if (c == CHAR_ESC) {
                end = 2;
            } else if (c == 'k') {
                keep_tags = !keep_tags;
                hint_draw(title, keep_tags);
            } else if (c == '-' || c == '=' || (c >= '0' && c <= '9') || key == KEY_PGUP ||
                       key == KEY_PGDN || key == KEY_HOME || key == KEY_END) {
                // A nonzero low byte means a character, here "-", "=" or a digit, which zooms; the
                // paging keys arrive with 0 there and pan.
                if (c != 0) {
                    view_zoom(key);
                } else {
                    view_pan(key);
                }
                moved_view = true;
            } else if (!pointer.has_mouse &&
                       (key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT)) {
                // Without a mouse the arrows move the pointer 7 pixels a press, held within the
                // screen.
                int mx = key == KEY_LEFT ? -7 : key == KEY_RIGHT ? 7 : 0;
                int my = key == KEY_UP ? -7 : key == KEY_DOWN ? 7 : 0;
                pointer.x = static_cast<int16_t>(std::clamp(pointer.x + mx, 0, GFX_WIDTH - 1));
                pointer.y = static_cast<int16_t>(std::clamp(pointer.y + my, 0, GFX_HEIGHT - 1));
            }
        }
        if (moved_view) {
            // The redraw has already wiped the XOR picture, so `shown` is cleared; erasing it
            // again would draw a ghost instead.
            map_redraw_selected(st.mode, st.view.grid, st.selection);
            hint_draw(title, keep_tags);
            at.shown = false;
        }
        // The end of the loop passes through here too, so the picture is erased and the drop uses
        // the pointer's final position.
        if (pointer.x != seen_x || pointer.y != seen_y || moved_view || end != 0) {
            Placing next = placing_at(st, source);
            seen_x = pointer.x;
            seen_y = pointer.y;
            // The old picture must go while `at` still holds the offset it was drawn with. A
            // pointer move within one grid step leaves the offset alone and draws nothing.
            if (at.shown && (next.dx != at.dx || next.dy != at.dy || end != 0)) {
                piece_xor(source, at);
                at.shown = false;
            }
            at.dx = next.dx;
            at.dy = next.dy;
            if (!at.shown && end == 0) {
                piece_xor(source, at);
                at.shown = true;
            }
        }
    }
    // The editor gets the button state back, so the click that dropped or cancelled the piece is
    // not taken for a new one.
    st.last_buttons = last_buttons;
    if (end != 1) {
        return;
    }
    // Retagging changes the piece, and `source` belongs to the caller, so a copy is made.
    MapData piece = source;
    if (!keep_tags) {
        clipboard_retag(piece);
    }
    // The counts are taken before the paste, since select_added finds the new things and lines by
    // them. For sectors it uses first_sector, which clipboard_paste may set.
    int things0 = map_thing_count();
    int lines0 = map_line_count();
    int sectors0 = map_sector_count();
    int first_sector = sectors0;
    Status pasted = clipboard_paste(piece, at.dx, at.dy, new_look_from(settings), &first_sector);
    if (!pasted.ok) {
        refusal_show(pasted);
        return;
    }
    select_added(st, piece, things0, lines0, first_sector);
    missing_show(piece);
}
