// The drawing loop: the points placed so far, the rubber line to the snapped point under the
// pointer and a mark on that point, all in XOR over the map so that moving the pointer costs
// two drawings and never a redraw; the geometry is edit/drawing's.
#include "editor/draw_tool.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "edit/drawing_geometry.h"
#include "edit/objects.h"
#include "editor/render.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "ui/dialog.h"
#include "ui/primitives.h"
#include "ui/refusal.h"

namespace {

constexpr int DRAW_RUBBER = 11;   // XOR colour of the drawing
constexpr int SNAP_PIXELS = 4;    // the pick distance, as the highlight's

struct Drawing {
    std::vector<DrawPoint> points;   // placed so far
    DrawPoint at;                    // the snapped point under the pointer
    bool shown = false;              // the XOR picture is on the screen
};

// Draws (or, a second time, removes) the picture of the drawing.
void drawing_xor(const Drawing& d) {
    setwritemode(GFX_XOR_PUT);
    setcolor(DRAW_RUBBER);
    for (std::size_t i = 0; i + 1 < d.points.size(); ++i) {
        map_line(d.points[i].x, d.points[i].y, d.points[i + 1].x, d.points[i + 1].y);
    }
    if (!d.points.empty()) {
        map_line(d.points.back().x, d.points.back().y, d.at.x, d.at.y);
    }
    int sx = view_screen_x(d.at.x);
    int sy = view_screen_y(d.at.y);
    line(sx - 3, sy - 3, sx + 3, sy - 3);
    line(sx + 3, sy - 3, sx + 3, sy + 3);
    line(sx + 3, sy + 3, sx - 3, sy + 3);
    line(sx - 3, sy + 3, sx - 3, sy - 3);
    setwritemode(GFX_COPY_PUT);
    // What the next point snaps to stands out before the click: the line it lands on, or
    // the map's vertex it lands on. The map does not change while drawing, so the second
    // drawing finds the same object and takes it off again.
    if (d.at.line >= 0) {
        map_draw_object(OBJ_LINE, d.at.line, DRAW_HIGHLIGHT);
        return;
    }
    for (std::size_t i = 0; i < map_data.vertexes.size(); ++i) {
        if (map_data.vertexes[i].x == d.at.x && map_data.vertexes[i].y == d.at.y) {
            map_draw_object(OBJ_VERTEX, static_cast<int>(i), DRAW_HIGHLIGHT);
            return;
        }
    }
}

// The snapped point under the pointer: the drawing's own first point, else the nearest
// vertex, else the nearest line the pointer is on, each only within the pick distance of
// the pointer in screen pixels; else the grid. Distances are taken from the pointer's exact
// map point, not the truncated one: at scale 4 that lies up to a unit (4 pixels) off, and
// measured from it a line 7 pixels away tied with the one under the pointer and could win.
DrawPoint snap_pointer(const EditorState& st, const std::vector<DrawPoint>& points) {
    const ViewState& v = st.view;
    double scale = static_cast<double>(v.scale);
    double px = (pointer.x - VIEW_CENTRE_X) / scale + v.origin_x;
    double py = v.origin_y - (pointer.y - VIEW_CENTRE_Y) / scale;
    double reach = SNAP_PIXELS / scale;
    double reach2 = reach * reach;
    auto distance2 = [px, py](double x, double y) {
        return (x - px) * (x - px) + (y - py) * (y - py);
    };
    if (points.size() >= 3 && distance2(points.front().x, points.front().y) <= reach2) {
        return points.front();
    }
    const std::vector<Vertex>& vs = map_data.vertexes;
    int best = -1;
    double best_d2 = reach2;
    for (std::size_t i = 0; i < vs.size(); ++i) {
        double d2 = distance2(vs[i].x, vs[i].y);
        if (d2 <= best_d2 && (best < 0 || d2 < best_d2)) {
            best = static_cast<int>(i);
            best_d2 = d2;
        }
    }
    if (best >= 0) {
        return {vs[static_cast<std::size_t>(best)].x, vs[static_cast<std::size_t>(best)].y, -1};
    }
    DrawPoint on_line;
    for (std::size_t n = 0; n < map_data.lines.size(); ++n) {
        const LineDef& l = map_data.lines[n];
        auto a = static_cast<std::size_t>(l.vertex1);
        auto b = static_cast<std::size_t>(l.vertex2);
        if (a >= vs.size() || b >= vs.size() || a == b) {
            continue;
        }
        double ax = vs[a].x;
        double ay = vs[a].y;
        double dx = vs[b].x - ax;
        double dy = vs[b].y - ay;
        double length2 = dx * dx + dy * dy;
        // Only where the pointer's foot falls inside the line; near its ends the vertexes
        // have had their turn.
        double f = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
        if (f <= 0 || f >= 1) {
            continue;
        }
        double fx = ax + f * dx;
        double fy = ay + f * dy;
        double d2 = distance2(fx, fy);
        if (d2 <= best_d2 && (best < 0 || d2 < best_d2)) {
            best = static_cast<int>(n);
            best_d2 = d2;
            on_line = {static_cast<int>(std::lround(fx)), static_cast<int>(std::lround(fy)),
                       best};
        }
    }
    if (best >= 0) {
        return on_line;
    }
    return drawing_snap(view_map_x(pointer.x), view_map_y(pointer.y), -1, v.grid);
}

// The coordinate readout, as the main loop keeps it: the map point under the pointer.
void readout_draw(EditorState& st) {
    setcolor(7);
    ui_flat_bar(470, 4, 590, 12);
    setcolor(1);
    ui_printf(470, 4, "%d, %d", view_map_x(pointer.x), view_map_y(pointer.y));
    st.readout_x = pointer.x;
    st.readout_y = pointer.y;
}

// True when the point lies on the map's lines: a vertex of the map or a point on a line.
bool on_map_lines(const DrawPoint& p) {
    if (p.line >= 0) {
        return true;
    }
    for (const Vertex& v : map_data.vertexes) {
        if (v.x == p.x && v.y == p.y) {
            return true;
        }
    }
    return false;
}

void apply(const Drawing& d, bool closed) {
    if (d.points.size() < 2) {
        return;
    }
    // Anything but "drop" is the default, which the console names at the start.
    bool void_sectors = ::strcasecmp(settings.voidlines.c_str(), "drop") != 0;
    Status drawn = drawing_apply(d.points, closed, new_look_from(settings), false, nullptr,
                                 void_sectors);
    if (!drawn.ok) {
        refusal_show(drawn);
    } else if (int dropped = drawing_dropped_lines(); dropped > 0) {
        // Said, so that a line that vanished is not taken for a fault. With voidlines=drop
        // some may have closed an area, which stays void.
        char message[80];
        std::snprintf(message, sizeof message, "%d line%s in the void dropped%s", dropped,
                      dropped == 1 ? "" : "s",
                      !void_sectors ? "" : dropped == 1 ? ": it closed nothing" : ": they closed nothing");
        dialog_confirm(false, message);
    }
}

}  // namespace

void draw_tool_run(EditorState& st) {
    // The main loop has taken the soft pointer off for the command; the snapped point's
    // mark stands for it while drawing.
    Drawing d;
    d.at = snap_pointer(st, d.points);
    d.points.push_back(d.at);
    bool met_lines = on_map_lines(d.at);   // a point so far lies on the map's lines
    int last_buttons = st.last_buttons;   // as the main loop last saw them
    int16_t seen_x = pointer.x;             // where the pointer was last snapped
    int16_t seen_y = pointer.y;
    drawing_xor(d);
    d.shown = true;
    // What ends the loop: 0 going on, 1 apply open, 2 apply closed, 3 drop.
    int end = 0;
    while (end == 0) {
        bool add = false;
        if (pointer.has_mouse) {
            int buttons = 0;
            pointer_read(&pointer.x, &pointer.y, &buttons);
            if (buttons != last_buttons) {
                if (buttons == 1) {
                    add = true;
                } else if (buttons == 2) {
                    end = 1;
                }
            }
            last_buttons = buttons;
        }
        bool back = false;
        bool moved_view = false;
        if (end == 0 && !add && key_peek()) {
            KeyCode key = key_read();
            int c = key & 0xFF;
            if (c == ' ') {
                add = true;
            } else if (c == CHAR_BACKSPACE) {
                back = true;
            } else if (c == CHAR_ENTER) {
                end = 1;
            } else if (c == CHAR_ESC) {
                end = 3;
            } else if (c == '-' || c == '=' || (c >= '0' && c <= '9') || key == KEY_PGUP ||
                       key == KEY_PGDN || key == KEY_HOME || key == KEY_END) {
                // Zooming and paging go on while drawing: the map is drawn anew under the
                // drawing, which then goes back on top.
                if (c != 0) {
                    view_zoom(key);
                } else {
                    view_pan(key);
                }
                map_redraw_selected(st.mode, st.view.grid, st.selection);
                d.shown = false;
                moved_view = true;
            } else if (!pointer.has_mouse && (key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT)) {
                int dx = key == KEY_LEFT ? -7 : key == KEY_RIGHT ? 7 : 0;
                int dy = key == KEY_UP ? -7 : key == KEY_DOWN ? 7 : 0;
                pointer.x = static_cast<int16_t>(std::clamp(pointer.x + dx, 0, GFX_WIDTH - 1));
                pointer.y = static_cast<int16_t>(std::clamp(pointer.y + dy, 0, GFX_HEIGHT - 1));
            }
        }
        // The edge rule goes on too, so a drawing can run past the screen: the map scrolls
        // under it. Not on a pass that places or takes back a point, which belongs where the
        // pointer stands now.
        if (end == 0 && !add && !back && !moved_view && edge_scroll_allowed(st) &&
            view_edge_scroll()) {
            map_redraw_selected(st.mode, st.view.grid, st.selection);
            d.shown = false;
            moved_view = true;
        }
        Drawing next = d;
        bool readout_due = false;
        // Snapping looks at every vertex and line: only when the pointer moved or a point
        // changes, so that an idle loop stays cheap on a big map.
        if (pointer.x != seen_x || pointer.y != seen_y || add || back || moved_view) {
            next.at = snap_pointer(st, next.points);
            readout_due = pointer.x != seen_x || pointer.y != seen_y || moved_view;
            seen_x = pointer.x;
            seen_y = pointer.y;
        }
        if (back) {
            next.points.pop_back();
            if (next.points.empty()) {
                end = 3;
            }
        }
        if (add) {
            const DrawPoint& first = next.points.front();
            bool at_first = next.at.x == first.x && next.at.y == first.y;
            if (at_first && next.points.size() >= 3) {
                end = 2;
            } else if (next.at.x != next.points.back().x || next.at.y != next.points.back().y) {
                next.points.push_back(next.at);
                if (on_map_lines(next.at)) {
                    if (met_lines) {
                        end = 1;   // from the map's lines back onto them: an area is closed
                    }
                    met_lines = true;
                }
            }
        }
        bool changed = next.points.size() != d.points.size() || next.at.x != d.at.x ||
                       next.at.y != d.at.y || end != 0 || !d.shown || readout_due;
        if (changed) {
            if (d.shown) {
                drawing_xor(d);
            }
            // The readout is painted while the picture is off: the rubber line may cross it.
            if (readout_due) {
                readout_draw(st);
            }
            d = next;
            d.shown = end == 0;
            if (d.shown) {
                drawing_xor(d);
            }
        }
    }
    if (end == 1) {
        apply(d, false);
    } else if (end == 2) {
        apply(d, true);
    }
    st.last_buttons = last_buttons;
    st.redraw = true;
}
