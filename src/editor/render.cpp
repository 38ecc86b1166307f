// Drawing the map in plan view: primitives in map units, the full redraw and the XOR
// drawing of single objects (highlight, selection, tag partners).
#include "editor/render.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "editor/state.h"
#include "editor/status.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/gfx.h"
#include "vocab/things.h"

namespace {

struct ScreenPoint {
    int x;
    int y;
    int16_t map_x;   // the vertex itself, for drawings that start between vertexes
    int16_t map_y;
};

struct DrawState {
    // The screen images of the vertexes during a full redraw, kept between redraws so they
    // are allocated once; each with its map point beside it, as a line looks up both.
    std::vector<ScreenPoint> screen;
    std::vector<uint8_t> bars;    // the bars' rows as they stood before an XOR drawing
    std::vector<uint8_t> sector_marks;   // per sector: drawings of its edges due, modulo 2
    std::vector<uint8_t> tag_marks;      // per tag: drawn objects of that tag, modulo 2
    std::vector<int> shown_lines;        // the lines of a pass whose drawing may show
    std::vector<uint8_t> line_wide;      // per line: XOR of the colours of its wide drawings
    std::vector<uint8_t> line_tick;      // per line: XOR of the colours of its ticks and heads
};
DrawState draw;

// The menu bar (rows 0-16) and the status line (rows 469-479) frame the map, and the full
// redraw draws them last. Highlight, selection and tag partners are XORed on afterwards;
// an object near the screen's edge would scribble over the bars' text and stay there
// until the next full redraw, so the bars' rows are put back as they stood. Drawing and
// undrawing an object still cancel out everywhere else.
constexpr int MENU_BAR_ROWS = 17;
constexpr int STATUS_LINE_TOP = 469;
constexpr std::size_t BAR_TOP_PIXELS = std::size_t{GFX_WIDTH} * MENU_BAR_ROWS;
constexpr std::size_t BAR_BOTTOM_OFFSET = std::size_t{GFX_WIDTH} * STATUS_LINE_TOP;
constexpr std::size_t BAR_BOTTOM_PIXELS = std::size_t{GFX_WIDTH} * (GFX_HEIGHT - STATUS_LINE_TOP);

void bars_keep() {
    const uint8_t* screen = gfx_pixels();
    draw.bars.resize(BAR_TOP_PIXELS + BAR_BOTTOM_PIXELS);
    std::memcpy(draw.bars.data(), screen, BAR_TOP_PIXELS);
    std::memcpy(draw.bars.data() + BAR_TOP_PIXELS, screen + BAR_BOTTOM_OFFSET, BAR_BOTTOM_PIXELS);
}

// Puts back the pixels of one bar that differ from the kept ones; most drawings touch none.
void bar_put_back(const uint8_t* kept, std::size_t offset, std::size_t count) {
    const uint8_t* screen = gfx_pixels() + offset;
    if (std::memcmp(screen, kept, count) == 0) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (screen[i] != kept[i]) {
            std::size_t at = offset + i;
            putpixel(static_cast<int>(at % GFX_WIDTH), static_cast<int>(at / GFX_WIDTH), kept[i]);
        }
    }
}

void bars_put_back() {
    bar_put_back(draw.bars.data(), 0, BAR_TOP_PIXELS);
    bar_put_back(draw.bars.data() + BAR_TOP_PIXELS, BAR_BOTTOM_OFFSET, BAR_BOTTOM_PIXELS);
}

// A width-3 line reaches one pixel beyond its mathematical course.
constexpr int SCREEN_MARGIN = 1;

// Whether a screen line can touch the screen at all: lines with both ends beyond the same
// edge are dropped here and cost nothing more. The rest is clipped exactly by `line`.
bool line_may_show(int x1, int y1, int x2, int y2) {
    if (x1 < -SCREEN_MARGIN && x2 < -SCREEN_MARGIN) {
        return false;
    }
    if (y1 < -SCREEN_MARGIN && y2 < -SCREEN_MARGIN) {
        return false;
    }
    constexpr int right = GFX_WIDTH - 1 + SCREEN_MARGIN;
    constexpr int bottom = GFX_HEIGHT - 1 + SCREEN_MARGIN;
    if (x1 > right && x2 > right) {
        return false;
    }
    if (y1 > bottom && y2 > bottom) {
        return false;
    }
    return true;
}

void screen_line(int x1, int y1, int x2, int y2) {
    if (line_may_show(x1, y1, x2, y2)) {
        line(x1, y1, x2, y2);
    }
}

// The arrow in screen pixels (see map_arrow).
void screen_arrow(int sx1, int sy1, int sx2, int sy2) {
    double dx = static_cast<double>(sx1) - sx2;
    double dy = static_cast<double>(sy1) - sy2;
    double len = std::hypot(dx, dy);
    screen_line(sx1, sy1, sx2, sy2);
    if (len < 1.0) {
        return;   // a point has no direction, so no head
    }
    double s = editor_state.view.scale;
    int ux = static_cast<int>(dx * 4.0 / len * s);
    int uy = static_cast<int>(dy * 4.0 / len * s);
    int bx = sx2 + 2 * ux;
    int by = sy2 + 2 * uy;
    screen_line(bx - uy, by + ux, sx2, sy2);
    screen_line(bx + uy, by - ux, sx2, sy2);
}

bool valid_vertex(int v) {
    return v >= 0 && static_cast<std::size_t>(v) < map_data.vertexes.size();
}

bool valid_line_ends(const LineDef& l) {
    return valid_vertex(l.vertex1) && valid_vertex(l.vertex2);
}

// The sector of a side, or -1 for no side or a side without a valid sector.
inline int side_sector(int side) {
    if (side < 0 || static_cast<std::size_t>(side) >= map_data.sides.size()) {
        return -1;
    }
    int sector = map_data.sides[static_cast<std::size_t>(side)].sector;
    if (sector < 0 || static_cast<std::size_t>(sector) >= map_data.sectors.size()) {
        return -1;
    }
    return sector;
}

constexpr uint16_t LINE_TWO_SIDED = 0x04;

// Inlined: the full redraw asks it for every line.
[[gnu::always_inline]] inline int line_colour(int mode, const LineDef& l) {
    bool two_sided = (l.flags & LINE_TWO_SIDED) != 0;
    int plain = two_sided ? 7 : 15;
    switch (mode) {
    case OBJ_THING:
        return plain;
    case OBJ_LINE:
        if (l.type > 0) {
            return l.tag > 0 ? 13 : 10;
        }
        return plain;
    case OBJ_VERTEX:
        return 7;
    case OBJ_SECTOR: {
        if (l.side1 < 0) {
            return 4;
        }
        int colour = plain;
        // Both sides' sectors count; the second one, when there is one, has the last word.
        for (int side : {static_cast<int>(l.side1), static_cast<int>(l.side2)}) {
            int sector = side_sector(side);
            if (sector < 0) {
                continue;
            }
            const Sector& s = map_data.sectors[static_cast<std::size_t>(sector)];
            if (s.tag > 0) {
                colour = 10;
            } else if (s.type > 0) {
                colour = 11;
            }
        }
        return colour;
    }
    default:
        return plain;
    }
}

void draw_grid(int grid) {
    setcolor(1);
    int m = ~(grid - 1);
    int left = view_map_x(0) & m;
    int right = (view_map_x(GFX_WIDTH) + grid) & m;
    int bottom = (view_map_y(GFX_HEIGHT) - grid) & m;
    int top = view_map_y(0) & m;
    for (int x = left; x <= right; x += grid) {
        map_line(x, bottom, x, top);
    }
    for (int y = bottom; y <= top; y += grid) {
        map_line(left, y, right, y);
    }
}

}  // namespace

void map_line(int x1, int y1, int x2, int y2) {
    screen_line(view_screen_x(x1), view_screen_y(y1), view_screen_x(x2), view_screen_y(y2));
}

void map_circle(int x, int y, int r) {
    int cx = view_screen_x(x);
    int cy = view_screen_y(y);
    int radius = static_cast<int>(r * static_cast<double>(editor_state.view.scale));
    if (radius < 0) {
        radius = -radius;
    }
    if (cx + radius < 0 || cy + radius < 0 || cx - radius >= GFX_WIDTH ||
        cy - radius >= GFX_HEIGHT) {
        return;
    }
    circle(cx, cy, radius);
}

void map_arrow(int x1, int y1, int x2, int y2) {
    screen_arrow(view_screen_x(x1), view_screen_y(y1), view_screen_x(x2), view_screen_y(y2));
}

void map_direction(int x, int y, int angle) {
    // 10430.37835 is 32768 / pi: the angle's units per radian.
    double radians = static_cast<uint16_t>(angle) / 10430.37835;
    int ex = x + static_cast<int>(std::cos(radians) * 50.0);
    int ey = y + static_cast<int>(std::sin(radians) * 50.0);
    map_arrow(x, y, ex, ey);
}

namespace {

// What a selection of lines or sectors draws on each line, for the full redraw to draw in
// the same pass as the lines themselves (see map_redraw_selected).
struct LineMarks {
    const uint8_t* wide;   // per line: the XOR of the colours of its wide drawings
    const uint8_t* tick;   // per line: the XOR of the colours of its ticks
    // Per sector, when not null: whether its edges are drawn as tag partners (modulo 2),
    // added to `wide` line by line as the pass reaches each line.
    const uint8_t* partner_sectors;
};

// The view's transform in integers, for passes that transform many points the vertex table
// does not hold. A float scale is mul / 2^shift exactly, and for map points of 17 bits the
// product (x - origin) * mul is exact in 64 bits, as it is in the double product of
// view_screen_x_of: the quotient truncated toward zero is the same pixel.
struct IntView {
    ViewState view;
    int64_t mul = 0;
    int shift = 0;
    int64_t below = 0;    // 2^shift - 1, what a negative product needs to truncate upward
    bool exact = false;   // false: the scale has no such form, use the doubles
};

IntView int_view(const ViewState& v) {
    IntView t;
    t.view = v;
    if (!(v.scale > 0.0f) || !std::isfinite(v.scale)) {
        return t;
    }
    int exponent = 0;
    double fraction = std::frexp(static_cast<double>(v.scale), &exponent);
    // A float has 24 bits of mantissa: fraction * 2^24 is a whole number.
    t.mul = static_cast<int64_t>(std::ldexp(fraction, 24));
    t.shift = 24 - exponent;
    while (t.shift > 0 && (t.mul & 1) == 0) {
        t.mul >>= 1;
        --t.shift;
    }
    t.exact = t.shift >= 0 && t.shift <= 40;
    t.below = t.exact ? (int64_t{1} << t.shift) - 1 : 0;
    return t;
}

// trunc(d * scale) for |d| < 2^17.
inline int int_view_scale(const IntView& t, int64_t d) {
    int64_t p = d * t.mul;
    p += (p >> 63) & t.below;   // toward zero, as a cast truncates
    return static_cast<int>(p >> t.shift);
}

struct Tick {
    int x1, y1, x2, y2;   // screen ends
};

void vertexes_transform(const ViewState& v);
bool line_object_off_screen(const ViewState& v, std::size_t n);
// The tick points to the right of the line from a to b, from its middle, a third of its
// length long.
[[gnu::always_inline]] inline Tick line_tick(const IntView& t, int ax, int ay, int bx, int by) {
    int mx = (ax + bx) / 2;
    int my = (ay + by) / 2;
    int ex = mx + (by - ay) / 3;
    int ey = my + (ax - bx) / 3;
    const ViewState& v = t.view;
    if (!t.exact) {
        return {view_screen_x_of(v, mx), view_screen_y_of(v, my), view_screen_x_of(v, ex),
                view_screen_y_of(v, ey)};
    }
    return {int_view_scale(t, mx - v.origin_x) + VIEW_CENTRE_X,
            int_view_scale(t, v.origin_y - my) + VIEW_CENTRE_Y,
            int_view_scale(t, ex - v.origin_x) + VIEW_CENTRE_X,
            int_view_scale(t, v.origin_y - ey) + VIEW_CENTRE_Y};
}

inline Tick line_tick(const IntView& t, const LineDef& l) {
    const Vertex& a = map_data.vertexes[static_cast<std::size_t>(l.vertex1)];
    const Vertex& b = map_data.vertexes[static_cast<std::size_t>(l.vertex2)];
    return line_tick(t, a.x, a.y, b.x, b.y);
}

// Whether line l is drawn an odd number of times as an edge of the marked sectors: once for
// each marked sector among its sides' sectors, one sector facing both sides counting once.
inline bool edge_drawn(const LineDef& l, const uint8_t* sector_marks) {
    int s1 = side_sector(l.side1);
    int s2 = side_sector(l.side2);
    int count = s1 >= 0 ? sector_marks[static_cast<std::size_t>(s1)] : 0;
    if (s2 >= 0 && s2 != s1) {
        count += sector_marks[static_cast<std::size_t>(s2)];
    }
    return (count & 1) != 0;
}


// The lines of the full redraw. MARKED: with each line's wide drawings drawn at width 3 into
// the raster's overlay in the same walk as its plain drawing, and its tick into the overlay
// right after; otherwise `marks` is not used.
template <bool MARKED>
void lines_draw(int mode, const ViewState& view, const LineMarks* marks) {
    const MapData& m = map_data;
    IntView ticks = MARKED ? int_view(view) : IntView{};
    int current = -1;
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        const LineDef& l = m.lines[i];
        if (!valid_line_ends(l)) {
            continue;
        }
        const ScreenPoint& a = draw.screen[static_cast<std::size_t>(l.vertex1)];
        const ScreenPoint& b = draw.screen[static_cast<std::size_t>(l.vertex2)];
        int x1 = a.x;
        int y1 = a.y;
        int x2 = b.x;
        int y2 = b.y;
        // line_may_show allows for a wide line's margin, so the overlay's share is kept too.
        // A tick is longer than that margin and may reach the screen from a line beside it.
        if (!line_may_show(x1, y1, x2, y2)) {
            if (MARKED && marks->tick[i] != 0 && !line_object_off_screen(view, i)) {
                Tick t = line_tick(ticks, l);
                overlay_line(t.x1, t.y1, t.x2, t.y2, marks->tick[i]);
            }
            continue;
        }
        int colour = line_colour(mode, l);
        if (colour != current) {
            setcolor(colour);
            current = colour;
        }
        if (!MARKED) {
            line(x1, y1, x2, y2);
            continue;
        }
        int wide = marks->wide[i];
        if (marks->partner_sectors != nullptr && edge_drawn(l, marks->partner_sectors)) {
            wide ^= DRAW_TAG_PARTNER;
        }
        if (wide != 0) {
            line_and_overlay(x1, y1, x2, y2, wide);
        } else {
            line(x1, y1, x2, y2);
        }
        if (marks->tick[i] != 0) {
            Tick t = line_tick(ticks, a.map_x, a.map_y, b.map_x, b.map_y);
            overlay_line(t.x1, t.y1, t.x2, t.y2, marks->tick[i]);
        }
    }
}

// The full redraw; with `marks`, the lines' share of the selection too (see lines_draw).
// Aligned, as the raster's line calls are, so that its speed does not shift with the
// placement of unrelated code.
[[gnu::aligned(64)]] void redraw(int mode, int grid, const LineMarks* marks) {
    const MapData& m = map_data;
    cleardevice();
    setwritemode(GFX_COPY_PUT);
    setlinestyle(1);

    // Steps of 8 and 16 snap but would fill the screen, so they are not drawn.
    if (grid > 16) {
        draw_grid(grid);
    }

    // Each vertex is transformed once; the lines then only look their ends up.
    const ViewState view = editor_state.view;
    vertexes_transform(view);
    if (marks != nullptr) {
        lines_draw<true>(mode, view, marks);
    } else {
        lines_draw<false>(mode, view, nullptr);
    }

    if (mode == OBJ_VERTEX) {
        setcolor(10);
        for (const Vertex& v : m.vertexes) {
            int left = view_screen_x_of(view, v.x - 3);
            int right = view_screen_x_of(view, v.x + 3);
            int top = view_screen_y_of(view, v.y + 3);
            int bottom = view_screen_y_of(view, v.y - 3);
            screen_line(left, bottom, right, top);
            screen_line(right, bottom, left, top);
        }
    }

    if (mode == OBJ_THING) {
        for (const Thing& t : m.things) {
            int r = vocab_thing_radius(t.type);
            setcolor(vocab_thing_colour(t.type));
            map_line(t.x - r, t.y, t.x + r, t.y);
            map_line(t.x, t.y - r, t.x, t.y + r);
            map_circle(t.x, t.y, r);
        }
    } else {
        setcolor(7);
        for (const Thing& t : m.things) {
            int x = view_screen_x_of(view, t.x);
            int y = view_screen_y_of(view, t.y);
            screen_line(view_screen_x_of(view, t.x - 3), y, view_screen_x_of(view, t.x + 3), y);
            screen_line(x, view_screen_y_of(view, t.y - 3), x, view_screen_y_of(view, t.y + 3));
        }
    }

    status_draw(mode, grid);
}

}  // namespace

void map_redraw(int mode, int grid) {
    redraw(mode, grid, nullptr);
}

namespace {

// XOR drawings commute and a drawing made twice in the same colour cancels, so what a pass
// of drawings leaves on the screen depends only on how often each piece was drawn, counted
// modulo 2. The selection and the tag partners are drawn that way: each piece is counted
// first and each line drawn at most once, which keeps a pass linear in the map's size
// however many sectors or tagged objects it covers.

// The number of distinct tags: tags are positive 16-bit numbers.
constexpr std::size_t TAG_COUNT = 32768;

bool valid_line(int number) {
    return number >= 0 && static_cast<std::size_t>(number) < map_data.lines.size() &&
           valid_line_ends(map_data.lines[static_cast<std::size_t>(number)]);
}

bool valid_sector(int number) {
    return number >= 0 && static_cast<std::size_t>(number) < map_data.sectors.size();
}

// The pieces below are the map-unit drawings (map_line, map_arrow, map_direction) through
// a copy of the view, made for passes over thousands of objects; they draw the same pixels.
// Being XOR drawings only, they leave out pairs of strokes that are the same pixels, which
// would take each other away again.

// screen_arrow: below a scale of 1/4 the head's strokes are shorter than a pixel, so both
// are the single point at the tip, drawn twice: nothing remains of them.
void xor_arrow_head(const ViewState& v, int sx1, int sy1, int sx2, int sy2) {
    double s = v.scale;
    if (!(s >= 0.24)) {
        return;
    }
    double dx = static_cast<double>(sx1) - sx2;
    double dy = static_cast<double>(sy1) - sy2;
    double len = std::hypot(dx, dy);
    if (len < 1.0) {
        return;
    }
    int ux = static_cast<int>(dx * 4.0 / len * s);
    int uy = static_cast<int>(dy * 4.0 / len * s);
    if (ux == 0 && uy == 0) {
        return;   // the same two points, as above
    }
    int bx = sx2 + 2 * ux;
    int by = sy2 + 2 * uy;
    screen_line(bx - uy, by + ux, sx2, sy2);
    screen_line(bx + uy, by - ux, sx2, sy2);
}

void xor_arrow(const ViewState& v, int sx1, int sy1, int sx2, int sy2) {
    screen_line(sx1, sy1, sx2, sy2);
    xor_arrow_head(v, sx1, sy1, sx2, sy2);
}

// The outline of the square of half-side r around (x, y); when it is narrower or lower than
// a pixel, its two sides that lie on the same pixels are left out.
void xor_square(const ViewState& v, int x, int y, int r) {
    int left = view_screen_x_of(v, x - r);
    int right = view_screen_x_of(v, x + r);
    int top = view_screen_y_of(v, y + r);
    int bottom = view_screen_y_of(v, y - r);
    if (left != right) {
        screen_line(left, bottom, left, top);
        screen_line(right, top, right, bottom);
    }
    if (top != bottom) {
        screen_line(left, top, right, top);
        screen_line(right, bottom, left, bottom);
    }
}

// The end of map_direction's arrow for a 16-bit angle, remembered for the angles seen last:
// things of a map point in few directions, and each costs a sine and a cosine.
struct DirectionEnd {
    int angle = -1;   // the 16-bit angle, -1: none yet
    int dx = 0;       // trunc(cos * 50)
    int dy = 0;       // trunc(sin * 50)
};
std::array<DirectionEnd, 256> direction_ends;

const DirectionEnd& direction_end(uint16_t angle) {
    DirectionEnd& e = direction_ends[angle & 0xFF];
    if (e.angle != angle) {
        // 10430.37835 is 32768 / pi: the angle's units per radian.
        double radians = angle / 10430.37835;
        e.angle = angle;
        e.dx = static_cast<int>(std::cos(radians) * 50.0);
        e.dy = static_cast<int>(std::sin(radians) * 50.0);
    }
    return e;
}

void thing_draw(const ViewState& v, std::size_t n) {
    const Thing& t = map_data.things[n];
    int r = vocab_thing_radius(t.type) * 3 / 2;
    xor_square(v, t.x, t.y, r);
    // Angles are stored in degrees; 182 units of 1/65536 turn make a degree.
    const DirectionEnd& e = direction_end(static_cast<uint16_t>(t.angle * 182));
    xor_arrow(v, view_screen_x_of(v, t.x), view_screen_y_of(v, t.y),
              view_screen_x_of(v, t.x + e.dx), view_screen_y_of(v, t.y + e.dy));
}

// Every vertex's screen position into draw.screen, for passes over many lines.
void vertexes_transform(const ViewState& v) {
    std::size_t vertex_count = map_data.vertexes.size();
    draw.screen.resize(vertex_count);
    for (std::size_t i = 0; i < vertex_count; ++i) {
        const Vertex& p = map_data.vertexes[i];
        draw.screen[i] = {view_screen_x_of(v, p.x), view_screen_y_of(v, p.y), p.x, p.y};
    }
}

// A line as an object is the tick to the side its first side faces, thin, and the arrow
// along it, wide. A pass over many lines draws all ticks, then all arrows: XOR drawings
// may come in any order, and the width is set twice rather than twice per line.
void line_tick_draw(const IntView& v, std::size_t n) {
    Tick t = line_tick(v, map_data.lines[n]);
    screen_line(t.x1, t.y1, t.x2, t.y2);
}

// Whether nothing of line n's drawing as an object can reach the screen, judged from its
// transformed ends alone. The arrow's shaft lies within the box of its ends and the tick
// starts inside that box: its length is a third of the line's across, which on the screen
// is at most a third of the box's larger side plus two pixels of truncation. The head
// reaches up to three head units beyond the tip, and a wide line one pixel further.
bool line_object_off_screen(const ViewState& v, std::size_t n) {
    const LineDef& l = map_data.lines[n];
    std::size_t i1 = static_cast<std::size_t>(l.vertex1);
    std::size_t i2 = static_cast<std::size_t>(l.vertex2);
    int64_t x1 = draw.screen[i1].x;
    int64_t y1 = draw.screen[i1].y;
    int64_t x2 = draw.screen[i2].x;
    int64_t y2 = draw.screen[i2].y;
    int64_t left = x1 < x2 ? x1 : x2;
    int64_t right = x1 < x2 ? x2 : x1;
    int64_t top = y1 < y2 ? y1 : y2;
    int64_t bottom = y1 < y2 ? y2 : y1;
    int64_t across = right - left > bottom - top ? right - left : bottom - top;
    int64_t head = v.scale >= 0.24f ? 3 * static_cast<int64_t>(4.0 * v.scale) + 1 : 0;
    int64_t reach = across / 3 + 2 + head + SCREEN_MARGIN;
    return right + reach < 0 || bottom + reach < 0 || left - reach >= GFX_WIDTH ||
           top - reach >= GFX_HEIGHT;
}

// In the current width; with `transformed` the ends are taken from vertexes_transform.
void line_arrow_draw(const ViewState& v, std::size_t n, bool transformed) {
    const LineDef& l = map_data.lines[n];
    std::size_t i1 = static_cast<std::size_t>(l.vertex1);
    std::size_t i2 = static_cast<std::size_t>(l.vertex2);
    if (transformed) {
        xor_arrow(v, draw.screen[i1].x, draw.screen[i1].y, draw.screen[i2].x,
                  draw.screen[i2].y);
    } else {
        const Vertex& a = map_data.vertexes[i1];
        const Vertex& b = map_data.vertexes[i2];
        xor_arrow(v, view_screen_x_of(v, a.x), view_screen_y_of(v, a.y),
                  view_screen_x_of(v, b.x), view_screen_y_of(v, b.y));
    }
}

// A line's partners are the sectors of its tag: each sector is marked with the count of drawn
// lines of its tag, modulo 2, from draw.tag_marks.
void sector_marks_from_tags() {
    const MapData& m = map_data;
    draw.sector_marks.assign(m.sectors.size(), 0);
    for (std::size_t s = 0; s < m.sectors.size(); ++s) {
        int tag = m.sectors[s].tag;
        if (tag > 0) {
            draw.sector_marks[s] = draw.tag_marks[static_cast<std::size_t>(tag)];
        }
    }
}

// The edges of the marked sectors, wide: a line is drawn once for each marked sector among
// its sides' sectors (one sector facing both sides counts once), so a line between two
// marked sectors is drawn twice and cancels, as drawing the sectors one by one would leave it.
// `transformed`: vertexes_transform has run for this view already.
void sector_edges_draw(const ViewState& v, const std::vector<uint8_t>& sector_marks,
                       bool transformed) {
    setlinestyle(3);
    if (!transformed) {
        vertexes_transform(v);   // each vertex once, as in the full redraw
    }
    for (const LineDef& l : map_data.lines) {
        if (!valid_line_ends(l)) {
            continue;
        }
        if (edge_drawn(l, sector_marks.data())) {
            std::size_t a = static_cast<std::size_t>(l.vertex1);
            std::size_t b = static_cast<std::size_t>(l.vertex2);
            screen_line(draw.screen[a].x, draw.screen[a].y, draw.screen[b].x, draw.screen[b].y);
        }
    }
    setlinestyle(1);
}

// Draws every object of `numbers` of one kind in XOR and `colour`, with the tag partners
// of each line or sector in colour 12 unless `colour` is 12: the screen ends as if each
// object had been drawn on its own in turn.
template <typename Numbers>
void objects_draw(int kind, const Numbers& numbers, int colour) {
    const MapData& m = map_data;
    const ViewState view = editor_state.view;
    setwritemode(GFX_XOR_PUT);
    setcolor(colour);
    bool partners = colour != DRAW_TAG_PARTNER;
    switch (kind) {
    case OBJ_THING:
        for (int n : numbers) {
            if (n >= 0 && static_cast<std::size_t>(n) < m.things.size()) {
                thing_draw(view, static_cast<std::size_t>(n));
            }
        }
        break;
    case OBJ_VERTEX:
        for (int n : numbers) {
            if (n >= 0 && static_cast<std::size_t>(n) < m.vertexes.size()) {
                const Vertex& v = m.vertexes[static_cast<std::size_t>(n)];
                xor_square(view, v.x, v.y, 6);
            }
        }
        break;
    case OBJ_LINE: {
        // A tagged line's partners are the sectors of its tag; each partner sector is
        // counted once per drawn line of that tag.
        draw.tag_marks.assign(TAG_COUNT, 0);
        bool any_tag = false;
        // A long list transforms every vertex once; a few lines (a highlight) their own ends.
        auto listed = std::distance(std::begin(numbers), std::end(numbers));
        bool transformed = static_cast<std::size_t>(listed) * 4 > m.vertexes.size();
        if (transformed) {
            vertexes_transform(view);
        }
        // The lines drawn are kept for the arrows' pass; a line wholly off screen still
        // counts for its partners.
        draw.shown_lines.clear();
        const IntView ticks = int_view(view);
        for (int n : numbers) {
            if (!valid_line(n)) {
                continue;
            }
            int tag = m.lines[static_cast<std::size_t>(n)].tag;
            if (partners && tag > 0) {
                draw.tag_marks[static_cast<std::size_t>(tag)] ^= 1;
                any_tag = true;
            }
            if (transformed && line_object_off_screen(view, static_cast<std::size_t>(n))) {
                continue;
            }
            line_tick_draw(ticks, static_cast<std::size_t>(n));
            draw.shown_lines.push_back(n);
        }
        setlinestyle(3);
        for (int n : draw.shown_lines) {
            line_arrow_draw(view, static_cast<std::size_t>(n), transformed);
        }
        setlinestyle(1);
        if (any_tag) {
            sector_marks_from_tags();
            setcolor(DRAW_TAG_PARTNER);
            sector_edges_draw(view, draw.sector_marks, transformed);
        }
        break;
    }
    case OBJ_SECTOR: {
        // A tagged sector's partners are the lines of its tag, counted once per drawn
        // sector of that tag.
        draw.sector_marks.assign(m.sectors.size(), 0);
        draw.tag_marks.assign(TAG_COUNT, 0);
        bool any_tag = false;
        for (int n : numbers) {
            if (!valid_sector(n)) {
                continue;
            }
            draw.sector_marks[static_cast<std::size_t>(n)] ^= 1;
            int tag = m.sectors[static_cast<std::size_t>(n)].tag;
            if (partners && tag > 0) {
                draw.tag_marks[static_cast<std::size_t>(tag)] ^= 1;
                any_tag = true;
            }
        }
        sector_edges_draw(view, draw.sector_marks, false);
        if (any_tag) {
            setcolor(DRAW_TAG_PARTNER);
            const IntView ticks = int_view(view);
            auto partner = [&](std::size_t i) {
                int tag = m.lines[i].tag;
                return tag > 0 && draw.tag_marks[static_cast<std::size_t>(tag)] != 0 &&
                       valid_line_ends(m.lines[i]);
            };
            for (std::size_t i = 0; i < m.lines.size(); ++i) {
                if (partner(i)) {
                    line_tick_draw(ticks, i);
                }
            }
            setlinestyle(3);
            for (std::size_t i = 0; i < m.lines.size(); ++i) {
                if (partner(i)) {
                    line_arrow_draw(view, i, true);   // transformed by the edge pass
                }
            }
            setlinestyle(1);
        }
        break;
    }
    default:
        break;   // sides are drawn through their lines
    }
    setlinestyle(1);
    setwritemode(GFX_COPY_PUT);
}

}  // namespace

void map_draw_object(int kind, int number, int colour) {
    bars_keep();
    const int one[1] = {number};
    objects_draw(kind, one, colour);
    bars_put_back();
}

void map_draw_selection(int kind, const SelectionList& list) {
    bars_keep();
    objects_draw(kind, selection_walk(list), DRAW_SELECTION);
    bars_put_back();
}

namespace {

// What the selection of lines or sectors draws, line by line, into draw.line_wide (the wide
// lines: arrow shafts and sector edges) and draw.line_tick (ticks and arrow heads), each
// entry the XOR of the colours drawn: the same counting as objects_draw.
void selection_per_line(int mode, const SelectionList& list) {
    const MapData& m = map_data;
    draw.line_wide.assign(m.lines.size(), 0);
    draw.tag_marks.assign(TAG_COUNT, 0);
    bool any_tag = false;
    if (mode == OBJ_LINE) {
        // Each line drawn draws its shaft and its tick in the same colour, so until the
        // partners are added one entry serves both (see map_redraw_selected).
        draw.line_tick.clear();
        for (int n : selection_walk(list)) {
            if (!valid_line(n)) {
                continue;
            }
            std::size_t i = static_cast<std::size_t>(n);
            draw.line_wide[i] ^= DRAW_SELECTION;
            int tag = m.lines[i].tag;
            if (tag > 0) {
                draw.tag_marks[static_cast<std::size_t>(tag)] ^= 1;
                any_tag = true;
            }
        }
        // The partners: the edges of the sectors of the drawn lines' tags, which the
        // redraw adds as it reaches each line (sectors beside the screen cost nothing).
        if (any_tag) {
            sector_marks_from_tags();
        } else {
            draw.sector_marks.clear();
        }
        return;
    }
    draw.line_tick.assign(m.lines.size(), 0);
    draw.sector_marks.assign(m.sectors.size(), 0);
    for (int n : selection_walk(list)) {
        if (!valid_sector(n)) {
            continue;
        }
        draw.sector_marks[static_cast<std::size_t>(n)] ^= 1;
        int tag = m.sectors[static_cast<std::size_t>(n)].tag;
        if (tag > 0) {
            draw.tag_marks[static_cast<std::size_t>(tag)] ^= 1;
            any_tag = true;
        }
    }
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        const LineDef& l = m.lines[i];
        if (!valid_line_ends(l)) {
            continue;
        }
        if (edge_drawn(l, draw.sector_marks.data())) {
            draw.line_wide[i] ^= DRAW_SELECTION;
        }
        // The partners: the lines of the drawn sectors' tags, as line objects.
        int tag = l.tag;
        if (any_tag && tag > 0 && draw.tag_marks[static_cast<std::size_t>(tag)] != 0) {
            draw.line_wide[i] ^= DRAW_TAG_PARTNER;
            draw.line_tick[i] ^= DRAW_TAG_PARTNER;
        }
    }
}

}  // namespace

void map_redraw_selected(int mode, int grid, const SelectionList& list) {
    if (selection_empty(list) || (mode != OBJ_LINE && mode != OBJ_SECTOR)) {
        map_redraw(mode, grid);
        map_draw_selection(mode, list);
        return;
    }
    selection_per_line(mode, list);
    gfx_overlay_begin();
    const uint8_t* tick = mode == OBJ_LINE ? draw.line_wide.data() : draw.line_tick.data();
    const uint8_t* partners =
        mode == OBJ_LINE && !draw.sector_marks.empty() ? draw.sector_marks.data() : nullptr;
    LineMarks marks{draw.line_wide.data(), tick, partners};
    redraw(mode, grid, &marks);
    // The arrow heads; the redraw left every vertex's screen position for this view.
    const ViewState view = editor_state.view;
    if (static_cast<double>(view.scale) >= 0.24) {   // smaller heads cancel, see xor_arrow
        setwritemode(GFX_XOR_PUT);
        setlinestyle(3);
        int current = -1;
        for (std::size_t i = 0; i < map_data.lines.size(); ++i) {
            if (tick[i] == 0 || line_object_off_screen(view, i)) {
                continue;
            }
            if (tick[i] != current) {
                current = tick[i];
                setcolor(current);
            }
            const LineDef& l = map_data.lines[i];
            std::size_t a = static_cast<std::size_t>(l.vertex1);
            std::size_t b = static_cast<std::size_t>(l.vertex2);
            xor_arrow_head(view, draw.screen[a].x, draw.screen[a].y, draw.screen[b].x,
                           draw.screen[b].y);
        }
        setlinestyle(1);
    }
    setwritemode(GFX_COPY_PUT);
    // The bars' rows stay as the redraw left them, as after map_draw_selection.
    gfx_overlay_end(MENU_BAR_ROWS, STATUS_LINE_TOP);
}
