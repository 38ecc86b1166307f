// The map view's transforms and the zoom, paging and edge-scroll rules.
#include "editor/view.h"

#include <algorithm>
#include <cmath>

#include "editor/state.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/input.h"

namespace {

// The origin is a map coordinate: it stays in the format's signed 16-bit range, where the
// original arithmetic would have wrapped the view round to the far side of the map.
int16_t clamp16(int v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// Below 1 the scale is always 1/n. The reciprocal of the stored float is n only to within
// float rounding, and stepping from it would let the error build up until the way back
// stops just short of 1 (and then of 2 and 4, which the status line shows as 1/1 and 3/1);
// the ladder therefore steps from the whole n.
double ladder_denominator(float s) {
    return std::round(1.0 / static_cast<double>(s));
}

}  // namespace

int view_map_x(int sx) {
    const ViewState& v = editor_state.view;
    return view_trunc(static_cast<double>(sx - VIEW_CENTRE_X) / static_cast<double>(v.scale)) +
           v.origin_x;
}

int view_map_y(int sy) {
    const ViewState& v = editor_state.view;
    return view_trunc(static_cast<double>(VIEW_CENTRE_Y - sy) / static_cast<double>(v.scale)) +
           v.origin_y;
}

int view_screen_x(int mx) {
    return view_screen_x_of(editor_state.view, mx);
}

int view_screen_y(int my) {
    return view_screen_y_of(editor_state.view, my);
}

void view_centre(int x, int y) {
    editor_state.view.origin_x = clamp16(x);
    editor_state.view.origin_y = clamp16(y);
    pointer.x = VIEW_CENTRE_X;
    pointer.y = VIEW_CENTRE_Y;
}

bool object_position(int kind, int number, int16_t* x, int16_t* y) {
    const MapData& m = map_data;
    if (number < 0) {
        return false;
    }
    std::size_t n = static_cast<std::size_t>(number);
    std::size_t vertex_count = m.vertexes.size();
    switch (kind) {
    case OBJ_THING:
        if (n >= m.things.size()) {
            return false;
        }
        *x = m.things[n].x;
        *y = m.things[n].y;
        return true;
    case OBJ_VERTEX:
        if (n >= vertex_count) {
            return false;
        }
        *x = m.vertexes[n].x;
        *y = m.vertexes[n].y;
        return true;
    case OBJ_LINE: {
        if (n >= m.lines.size()) {
            return false;
        }
        const LineDef& l = m.lines[n];
        if (static_cast<std::size_t>(l.vertex1) >= vertex_count ||
            static_cast<std::size_t>(l.vertex2) >= vertex_count) {
            return false;
        }
        const Vertex& a = m.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = m.vertexes[static_cast<std::size_t>(l.vertex2)];
        *x = static_cast<int16_t>((a.x + b.x) / 2);
        *y = static_cast<int16_t>((a.y + b.y) / 2);
        return true;
    }
    case OBJ_SECTOR: {
        if (n >= m.sectors.size()) {
            return false;
        }
        auto side_in_sector = [&](int side) {
            return side >= 0 && static_cast<std::size_t>(side) < m.sides.size() &&
                   m.sides[static_cast<std::size_t>(side)].sector == number;
        };
        int64_t sum_x = 0;
        int64_t sum_y = 0;
        int64_t points = 0;
        for (const LineDef& l : m.lines) {
            if (!side_in_sector(l.side1) && !side_in_sector(l.side2)) {
                continue;
            }
            if (static_cast<std::size_t>(l.vertex1) >= vertex_count ||
                static_cast<std::size_t>(l.vertex2) >= vertex_count) {
                continue;
            }
            const Vertex& a = m.vertexes[static_cast<std::size_t>(l.vertex1)];
            const Vertex& b = m.vertexes[static_cast<std::size_t>(l.vertex2)];
            sum_x += a.x + b.x;
            sum_y += a.y + b.y;
            points += 2;
        }
        if (points == 0) {
            *x = static_cast<int16_t>((m.min_x + m.max_x) / 2);
            *y = static_cast<int16_t>((m.min_y + m.max_y) / 2);
        } else {
            *x = static_cast<int16_t>((sum_x + points / 2) / points);
            *y = static_cast<int16_t>((sum_y + points / 2) / points);
        }
        return true;
    }
    default:
        return false;   // sides have no position of their own
    }
}

void view_centre_on_object(int kind, int number) {
    int16_t x = 0;
    int16_t y = 0;
    if (!object_position(kind, number, &x, &y)) {
        return;
    }
    view_centre(x, y);
    if (pointer.has_mouse) {
        pointer_move(VIEW_CENTRE_X, VIEW_CENTRE_Y);
    }
}

void view_zoom(int key) {
    ViewState& v = editor_state.view;
    int c = key & 0xFF;
    float s = v.scale;
    float next = s;
    if (c == '0') {
        next = 0.1f;
    } else if (c >= '1' && c <= '9') {
        next = static_cast<float>(1.0 / (c - '0'));
    } else if (c == '=') {
        if (s < 0.9f) {
            next = static_cast<float>(1.0 / (ladder_denominator(s) - 1.0));
        } else if (s <= 3.0f) {
            next = 2.0f * s;
        }
    } else if (c == '-') {
        if (s < 0.9f) {
            // Below 1/166 the ladder stops: the next step would be 1/167.
            if (s >= 0.006f) {
                next = static_cast<float>(1.0 / (ladder_denominator(s) + 1.0));
            }
        } else {
            next = s / 2.0f;
        }
    } else {
        return;
    }
    // The map point under the pointer stays there: the origin moves to it with the old
    // scale and back from it with the new one.
    int dx = pointer.x - VIEW_CENTRE_X;
    int dy = VIEW_CENTRE_Y - pointer.y;
    int ox = v.origin_x + view_trunc(dx / static_cast<double>(s)) -
             view_trunc(dx / static_cast<double>(next));
    int oy = v.origin_y + view_trunc(dy / static_cast<double>(s)) -
             view_trunc(dy / static_cast<double>(next));
    v.scale = next;
    v.origin_x = clamp16(ox);
    v.origin_y = clamp16(oy);
}

bool view_pan(int key) {
    ViewState& v = editor_state.view;
    const MapData& m = map_data;
    int16_t old_x = v.origin_x;
    int16_t old_y = v.origin_y;
    double s = v.scale;
    switch (key & 0xFF00) {
    case KEY_PGUP:
        if (v.origin_y < m.max_y) {
            v.origin_y = clamp16(v.origin_y + view_trunc(240.0 / s));
        }
        break;
    case KEY_PGDN:
        if (v.origin_y > m.min_y) {
            v.origin_y = clamp16(v.origin_y - view_trunc(240.0 / s));
        }
        break;
    case KEY_HOME:
        if (v.origin_x > m.min_x) {
            v.origin_x = clamp16(v.origin_x - view_trunc(320.0 / s));
        }
        break;
    case KEY_END:
        if (v.origin_x < m.max_x) {
            v.origin_x = clamp16(v.origin_x + view_trunc(320.0 / s));
        }
        break;
    default:
        break;
    }
    return v.origin_x != old_x || v.origin_y != old_y;
}

bool view_drag_pan(int x, int y) {
    ViewState& v = editor_state.view;
    const MapData& m = map_data;
    double s = v.scale;
    // The page keys move the centre half a screen at a time only while it has not passed
    // that side, so the furthest it gets is just under half a screen beyond.
    int reach_x = view_trunc(320.0 / s);
    int reach_y = view_trunc(240.0 / s);
    int ox = x - view_trunc(static_cast<double>(pointer.x - VIEW_CENTRE_X) / s);
    int oy = y - view_trunc(static_cast<double>(VIEW_CENTRE_Y - pointer.y) / s);
    int16_t old_x = v.origin_x;
    int16_t old_y = v.origin_y;
    // A map with no vertexes has no box, and the page keys never move its view. A centre
    // already beyond the reach (a zoom in shortens it) is kept, never pulled back.
    if (m.min_x > m.max_x || m.min_y > m.max_y) {
        return false;
    }
    ox = std::clamp(ox, std::min<int>(m.min_x - reach_x, old_x),
                    std::max<int>(m.max_x + reach_x, old_x));
    oy = std::clamp(oy, std::min<int>(m.min_y - reach_y, old_y),
                    std::max<int>(m.max_y + reach_y, old_y));
    v.origin_x = clamp16(ox);
    v.origin_y = clamp16(oy);
    return v.origin_x != old_x || v.origin_y != old_y;
}

bool view_pointer_at_edge() {
    return pointer.y < 8 || pointer.y > 472 || pointer.x < 8 || pointer.x > 632;
}

bool view_edge_scroll() {
    ViewState& v = editor_state.view;
    const MapData& m = map_data;
    bool allowed = (key_shift_state() & SHIFT_SCROLL_LOCK) == 0;
    int step = view_trunc(14.0 / static_cast<double>(v.scale));
    int16_t old_x = v.origin_x;
    int16_t old_y = v.origin_y;
    if (pointer.y < 8) {
        pointer.y = static_cast<int16_t>(pointer.y + 7);
        if (allowed && v.origin_y < m.max_y) {
            v.origin_y = clamp16(v.origin_y + step);
        }
    }
    if (pointer.y > 472) {
        pointer.y = static_cast<int16_t>(pointer.y - 7);
        if (allowed && v.origin_y > m.min_y) {
            v.origin_y = clamp16(v.origin_y - step);
        }
    }
    if (pointer.x < 8) {
        pointer.x = static_cast<int16_t>(pointer.x + 7);
        if (allowed && v.origin_x > m.min_x) {
            v.origin_x = clamp16(v.origin_x - step);
        }
    }
    if (pointer.x > 632) {
        pointer.x = static_cast<int16_t>(pointer.x - 7);
        if (allowed && v.origin_x < m.max_x) {
            v.origin_x = clamp16(v.origin_x + step);
        }
    }
    return v.origin_x != old_x || v.origin_y != old_y;
}

int view_snap(int v, int grid) {
    if (grid <= 0) {
        return v;
    }
    return (v + grid / 2) & ~(grid - 1);
}
