// The info panels: the highlighted object described at the bottom left of the screen, and
// the same rows as the first menu of the edit menus.
#include "props/panel.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "props/texture_browser.h"
#include "ui/menu.h"
#include "ui/primitives.h"
#include "vocab/levels.h"
#include "vocab/lines.h"
#include "vocab/things.h"

namespace {

// Every panel's bottom edge.
constexpr int PANEL_BOTTOM = 467;
// The characters of a row that fit inside a display panel: 218 pixels wide, the text 10 in
// from its left edge and clear of the outline on the right.
constexpr std::size_t PANEL_ROW_CHARS = (218 - 10 - 2) / 8;

void set_text(char (&field)[PANEL_TEXT_SIZE], const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void set_text(char (&field)[PANEL_TEXT_SIZE], const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(field, sizeof field, format, args);
    va_end(args);
}

void add_row(PanelText& panel, const char* format, ...) __attribute__((format(printf, 2, 3)));

void add_row(PanelText& panel, const char* format, ...) {
    if (panel.count >= PANEL_MAX_ROWS) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(panel.rows[panel.count], PANEL_TEXT_SIZE, format, args);
    va_end(args);
    panel.count++;
}

// A name field of the map holds 8 characters and no terminator when all 8 are used.
struct NameText {
    char text[9] = {};
};

NameText name_text(const char (&field)[8]) {
    NameText name;
    std::memcpy(name.text, field, 8);
    return name;
}

// The tag row. A non-zero tag names the first partner found, counting from object 0: a
// line's partners are sectors, a sector's partners are lines.
void add_tag_row(PanelText& panel, int tag, bool partners_are_lines) {
    int partner = -1;
    if (tag != 0) {
        if (partners_are_lines) {
            for (std::size_t i = 0; i < map_data.lines.size() && partner < 0; i++) {
                if (map_data.lines[i].tag == tag) {
                    partner = static_cast<int>(i);
                }
            }
        } else {
            for (std::size_t i = 0; i < map_data.sectors.size() && partner < 0; i++) {
                if (map_data.sectors[i].tag == tag) {
                    partner = static_cast<int>(i);
                }
            }
        }
    }
    if (partner >= 0) {
        add_row(panel, "Tag:   %d (%d)", tag, partner);
    } else {
        add_row(panel, "Tag:   %d", tag);
    }
}

// The distance between two vertexes rounded to the nearest whole unit, halves up.
int line_length(int start, int end) {
    if (start < 0 || start >= map_vertex_count() || end < 0 || end >= map_vertex_count()) {
        return 0;
    }
    const Vertex& a = map_data.vertexes[static_cast<std::size_t>(start)];
    const Vertex& b = map_data.vertexes[static_cast<std::size_t>(end)];
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5);
}

// Draws a panel's texts through the menu engine at (x, y) and keeps the result.
int panel_run(int x, int y, const PanelText& panel, bool interactive) {
    if (panel.count == 0) {
        menu_last_choice = 0;
        return 0;
    }
    const char* rows[PANEL_MAX_ROWS];
    char cut[PANEL_MAX_ROWS][PANEL_TEXT_SIZE];
    for (int i = 0; i < panel.count; i++) {
        rows[i] = panel.rows[i];
        // The info panel has a fixed width; a longer row (a thing's many flags, a long
        // line type name) ends at its edge instead of running on over the map.
        if (!interactive && std::strlen(panel.rows[i]) > PANEL_ROW_CHARS) {
            std::memcpy(cut[i], panel.rows[i], PANEL_ROW_CHARS);
            cut[i][PANEL_ROW_CHARS] = '\0';
            rows[i] = cut[i];
        }
    }
    int chosen = menu_run(x, y, panel.title, panel.count, nullptr, rows, nullptr, interactive);
    menu_last_choice = static_cast<int16_t>(chosen);
    return chosen;
}

// The empty box standing for a side the line does not have.
void draw_missing_side(int x, bool second) {
    ui_raised_box(x, 387, x + 218, PANEL_BOTTOM);
    setcolor(8);
    ui_printf(x + 45, 422, "%s", second ? "(No 2nd Side)" : "(No 1st Side)");
}

void show_swatch(int x, int y, int row, bool flat, const char (&field)[8]) {
    char name[9] = {};
    std::memcpy(name, field, 8);
    std::vector<uint32_t> pixels = panel_swatch(flat, name);
    if (!pixels.empty()) {
        gfx_layer_blit(panel_swatch_x(x, flat), panel_swatch_y(y, row), PANEL_SWATCH_WIDTH,
                       PANEL_SWATCH_HEIGHT, pixels.data());
    }
}

void show_line_side(int x, int side, bool second) {
    if (side >= 0 && side < map_side_count()) {
        panel_side(x, 387, side, false, second);
        const SideDef& s = map_data.sides[static_cast<std::size_t>(side)];
        show_swatch(x, 387, 0, false, s.middle_texture);
        show_swatch(x, 387, 1, false, s.upper_texture);
        show_swatch(x, 387, 2, false, s.lower_texture);
    } else {
        draw_missing_side(x, second);
    }
}

}  // namespace

PanelText panel_thing_text(int n, bool interactive) {
    PanelText panel;
    if (n < 0 || n >= map_thing_count()) {
        return panel;
    }
    const Thing& t = map_data.things[static_cast<std::size_t>(n)];
    set_text(panel.title, interactive ? "Edit Thing %d" : "Thing %d", n);
    const FeatureLevel level = map_data.feature_level;
    add_row(panel, "Type:     %s", vocab_thing_label(t.type, level).c_str());
    add_row(panel, "Angle:    %s", vocab_angle_name(t.angle));
    // The info panel cuts a row at its edge, and the skill words alone may fill it: there
    // the level's flags and kept bits get a row of their own, so that they are never cut off.
    const int vanilla_bits = t.flags & 0x1F;
    const bool own_row = !interactive && t.flags != vanilla_bits;
    add_row(panel, "When:     %s",
            vocab_thing_flag_label(own_row ? vanilla_bits : t.flags, level).c_str());
    if (own_row) {
        add_row(panel, "Flags: %s", vocab_thing_flag_label(t.flags & ~0x1F, level).c_str());
    }
    add_row(panel, "Coords:   (%d,%d)", t.x, t.y);
    return panel;
}

PanelText panel_line_text(int n, bool interactive, int start, int end) {
    PanelText panel;
    if (n < 0 || n >= map_line_count()) {
        return panel;
    }
    const LineDef& l = map_data.lines[static_cast<std::size_t>(n)];
    set_text(panel.title, interactive ? "Edit Line %d" : "Line %d", n);
    // The panel shows the flags byte the original format holds, read as a signed byte;
    // the high byte of the word is kept but not shown.
    int byte = static_cast<int8_t>(l.flags & 0xFF);
    if (map_data.feature_level == FeatureLevel::vanilla) {
        add_row(panel, "Flags: %d %s", byte, vocab_linedef_flag_name(l.flags & 0x7F));
    } else {
        // Above vanilla the level's flags live in the high byte: the whole word is shown,
        // named by its highest named bit.
        const char* name = vocab_linedef_flag_name(l.flags & 0x7F);
        for (const VocabFlag& f : LINE_LEVEL_FLAGS) {
            if ((l.flags & f.value) != 0 && f.level <= map_data.feature_level) {
                name = f.name;
            }
        }
        add_row(panel, "Flags: %d %s", static_cast<int>(l.flags), name);
    }
    add_row(panel, "Type:  %d %s", l.type,
            vocab_line_type_label(l.type, map_data.feature_level).c_str());
    add_tag_row(panel, l.tag, false);
    add_row(panel, "Vertexes: (%d,%d)", l.vertex1, l.vertex2);
    add_row(panel, "1st Side: %d", l.side1);
    if (interactive) {
        add_row(panel, "2nd Side: %d", l.side2);
    } else {
        add_row(panel, "2nd Side: %d Length:%d", l.side2, line_length(start, end));
    }
    return panel;
}

PanelText panel_side_text(int n, bool interactive, bool second) {
    PanelText panel;
    if (n < 0 || n >= map_side_count()) {
        return panel;
    }
    const SideDef& s = map_data.sides[static_cast<std::size_t>(n)];
    if (interactive) {
        set_text(panel.title, "Edit Side %d", n);
    } else {
        set_text(panel.title, second ? "2nd Side %d" : "1st Side %d", n);
    }
    add_row(panel, "Mid texture: %s", name_text(s.middle_texture).text);
    add_row(panel, "Up texture:  %s", name_text(s.upper_texture).text);
    add_row(panel, "Low texture: %s", name_text(s.lower_texture).text);
    add_row(panel, "Xoffset:     %d", s.x_offset);
    add_row(panel, "Yoffset:     %d", s.y_offset);
    add_row(panel, "Sector:      %d", s.sector);
    return panel;
}

PanelText panel_sector_text(int n, bool interactive) {
    PanelText panel;
    if (n < 0 || n >= map_sector_count()) {
        return panel;
    }
    const Sector& s = map_data.sectors[static_cast<std::size_t>(n)];
    set_text(panel.title, interactive ? "Edit Sector %d" : "Sector %d", n);
    add_row(panel, "Floor height:  %d", s.floor_height);
    add_row(panel, "Ceil height:   %d", s.ceil_height);
    add_row(panel, "Floor texture: %s", name_text(s.floor_texture).text);
    add_row(panel, "Ceil texture:  %s", name_text(s.ceil_texture).text);
    add_row(panel, "Light level:   %d", s.light);
    add_row(panel, "Type:  %d %s", s.type,
            vocab_sector_type_label(s.type, map_data.feature_level).c_str());
    add_tag_row(panel, s.tag, true);
    return panel;
}

int panel_thing(int x, int y, int n, bool interactive) {
    return panel_run(x, y, panel_thing_text(n, interactive), interactive);
}

int panel_line(int x, int y, int n, bool interactive, int start, int end) {
    return panel_run(x, y, panel_line_text(n, interactive, start, end), interactive);
}

int panel_side(int x, int y, int n, bool interactive, bool second) {
    return panel_run(x, y, panel_side_text(n, interactive, second), interactive);
}

int panel_sector(int x, int y, int n, bool interactive) {
    return panel_run(x, y, panel_sector_text(n, interactive), interactive);
}

std::vector<uint32_t> panel_swatch(bool flat, const char* name) {
    std::vector<uint32_t> out;
    if (!flat && std::strcmp(name, "-") == 0) {
        return out;
    }
    const Picture& p =
        browser_thumbnail(flat ? BrowserKind::FLATS : BrowserKind::TEXTURES, name).picture;
    out.resize(PANEL_SWATCH_WIDTH * PANEL_SWATCH_HEIGHT);
    for (int y = 0; y < PANEL_SWATCH_HEIGHT; ++y) {
        for (int x = 0; x < PANEL_SWATCH_WIDTH; ++x) {
            std::size_t sx = static_cast<std::size_t>(x * p.width / PANEL_SWATCH_WIDTH);
            std::size_t sy = static_cast<std::size_t>(y * p.height / PANEL_SWATCH_HEIGHT);
            uint32_t texel = p.pixels[sy * static_cast<std::size_t>(p.width) + sx];
            bool light = ((x / 4) + (y / 4)) % 2 == 0;
            out[static_cast<std::size_t>(y * PANEL_SWATCH_WIDTH + x)] =
                (texel >> 24) != 0 ? texel : (light ? 0xFF9C9C9Cu : 0xFF646464u);
        }
    }
    return out;
}

namespace {

// The top of the info panel panel_show drew last; the screen's height before the first.
int shown_top = GFX_HEIGHT;

// The top of the info panel `object` of `mode` is shown in; the screen's height for none.
int info_top(int mode, int object) {
    switch (mode) {
    case OBJ_THING:
        // The panel stands on the status line, growing upwards with its rows.
        return object < map_thing_count() ? 447 - 10 * panel_thing_text(object, false).count
                                          : GFX_HEIGHT;
    case OBJ_LINE:
        return object < map_line_count() ? 387 : GFX_HEIGHT;
    case OBJ_VERTEX:
        return object < map_vertex_count() ? 437 : GFX_HEIGHT;
    case OBJ_SECTOR:
        return object < map_sector_count() ? 377 : GFX_HEIGHT;
    default:
        return GFX_HEIGHT;
    }
}

}  // namespace

bool panel_uncovers(int mode, int object) {
    return object >= 0 && info_top(mode, object) > shown_top;
}

void panel_show(int mode, int object) {
    if (object < 0) {
        return;
    }
    const int top = info_top(mode, object);
    if (top < GFX_HEIGHT) {
        shown_top = top;
    }
    // The swatches of the panel shown before go with it.
    gfx_layer_bar(0, 377, GFX_WIDTH - 1, GFX_HEIGHT - 1, 0);
    switch (mode) {
    case OBJ_THING:
        if (object < map_thing_count()) {
            panel_run(0, top, panel_thing_text(object, false), false);
        }
        break;
    case OBJ_LINE:
        if (object < map_line_count()) {
            const LineDef& l = map_data.lines[static_cast<std::size_t>(object)];
            int side1 = l.side1;
            int side2 = l.side2;
            panel_line(0, 387, object, false, l.vertex1, l.vertex2);
            // The second side's box runs past the screen's right edge and is cut there.
            show_line_side(220, side1, false);
            show_line_side(440, side2, true);
        }
        break;
    case OBJ_VERTEX:
        if (object < map_vertex_count()) {
            const Vertex& v = map_data.vertexes[static_cast<std::size_t>(object)];
            ui_raised_box(0, 437, 218, PANEL_BOTTOM);
            setcolor(14);
            ui_printf(5, 442, "Vertex %d", object);
            setcolor(0);
            ui_printf(5, 457, "Coords:   (%d,%d)", v.x, v.y);
        }
        break;
    case OBJ_SECTOR:
        if (object < map_sector_count()) {
            panel_sector(0, 377, object, false);
            const Sector& s = map_data.sectors[static_cast<std::size_t>(object)];
            show_swatch(0, 377, 2, true, s.floor_texture);
            show_swatch(0, 377, 3, true, s.ceil_texture);
        }
        break;
    default:
        break;
    }
}
