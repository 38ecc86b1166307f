// The hit test with a bounding-box table for lines.
#include "editor/pick.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "edit/search.h"
#include "editor/view.h"
#include "map/map_data.h"
#include "map/object_kind.h"
#include "platform/input.h"

namespace {

// The pointer's pick tolerance in pixels, the same at every zoom.
constexpr int PICK_PIXELS = 4;

struct LineBox {
    int32_t xmin, xmax, ymin, ymax;   // of the line's two end vertexes
};

struct PickState {
    std::vector<LineBox> boxes;   // one per line, in line order
    bool valid = false;           // the table matches map_data
};
PickState pick;

void pick_build() {
    const MapData& m = map_data;
    pick.boxes.resize(m.lines.size());
    std::size_t vertex_count = m.vertexes.size();
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        const LineDef& l = m.lines[i];
        if (static_cast<std::size_t>(l.vertex1) >= vertex_count ||
            static_cast<std::size_t>(l.vertex2) >= vertex_count) {
            // A line without both vertexes touches nothing: an empty box.
            pick.boxes[i] = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
            continue;
        }
        const Vertex& a = m.vertexes[static_cast<std::size_t>(l.vertex1)];
        const Vertex& b = m.vertexes[static_cast<std::size_t>(l.vertex2)];
        pick.boxes[i] = {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                         std::max(a.y, b.y)};
    }
    pick.valid = true;
}

}  // namespace

void pick_forget() {
    pick.valid = false;
}

int pick_first_in_box(int kind, int x0, int y0, int x1, int y1) {
    if (kind != OBJ_LINE) {
        return search_first_in_box(kind, x0, y0, x1, y1);
    }
    if (!pick.valid || pick.boxes.size() != map_data.lines.size()) {
        pick_build();
    }
    int xmin = std::min(x0, x1);
    int xmax = std::max(x0, x1);
    int ymin = std::min(y0, y1);
    int ymax = std::max(y0, y1);
    // Every point of a line lies in its bounding box, so only lines whose box meets the
    // search box can touch it; the lowest such number that does is the answer.
    const LineBox* boxes = pick.boxes.data();
    int count = static_cast<int>(pick.boxes.size());
    for (int i = 0; i < count; ++i) {
        const LineBox& b = boxes[i];
        if (b.xmin <= xmax && b.xmax >= xmin && b.ymin <= ymax && b.ymax >= ymin &&
            search_line_touches_box(i, xmin, ymin, xmax, ymax)) {
            return i;
        }
    }
    return -1;
}

int pick_under_pointer(int kind) {
    return pick_first_in_box(kind, view_map_x(pointer.x - PICK_PIXELS),
                             view_map_y(pointer.y - PICK_PIXELS),
                             view_map_x(pointer.x + PICK_PIXELS),
                             view_map_y(pointer.y + PICK_PIXELS));
}
