// The Insert Sectors menu: it asks for a shape and its sizes, builds it with edit/shapes.h
// and shows a refusal.
#include "editor/shape_menu.h"

#include <algorithm>
#include <cstdint>

#include "edit/objects.h"
#include "edit/search.h"
#include "edit/shapes.h"
#include "map/object_kind.h"
#include "props/new_look.h"
#include "shell/settings.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/refusal.h"

namespace {

// One dialog of two measures of a shape: its labels and hints, the values it starts from,
// and the least value each is raised to before the shape is built.
struct MeasurePair {
    const char* labels[2];   // the two prompts
    int hints[2];            // the ranges the dialog shows
    int start[2];            // the values it opens with
    int least[2];            // the smallest value each is taken as
};

// Asks for the pair into `out`, each raised to its least; false when the dialog is left.
bool measures_ask(const MeasurePair& pair, int (&out)[2]) {
    int first = pair.start[0];
    int second = pair.start[1];
    if (!dialog_two_numbers(pair.labels[0], pair.labels[1], pair.hints[0], pair.hints[1], &first,
                            &second)) {
        return false;
    }
    out[0] = std::max<int>(first, pair.least[0]);
    out[1] = std::max<int>(second, pair.least[1]);
    return true;
}

}  // namespace

void shape_menu(int x, int y, int cx, int cy) {
    int e = search_first_in_box(OBJ_SECTOR, cx, cy, cx, cy);
    const char* title = x < 0 || y < 0 ? "Insert Sectors" : nullptr;
    int choice = menu_pick(x, y, title, "Rectangle", "Polygon", "Stairs");
    NewLook look = new_look_from(settings);
    Status built{true, ""};
    switch (choice) {
        case 1: {
            int size[2];
            if (!measures_ask({{"Width", "Height"}, {8000, 8000}, {256, 256}, {8, 8}}, size)) {
                return;
            }
            built = shape_rectangle(cx, cy, size[0], size[1], e, look);
            break;
        }
        case 2: {
            int polygon[2];
            if (!measures_ask({{"Number of sides", "Radius"}, {32, 2000}, {8, 256}, {3, 8}},
                              polygon)) {
                return;
            }
            built = shape_polygon(cx, cy, polygon[0], polygon[1], e, look);
            break;
        }
        case 3: {
            int step[2];
            int area[2];
            // Stairs inside a sector take its heights; outside every sector they are asked for.
            int heights[2] = {0, 512};
            if (!measures_ask({{"Number Of Steps", "Step Height"}, {64, 80}, {8, 24}, {2, 1}},
                              step) ||
                !measures_ask({{"Step Width", "Step Depth"}, {256, 256}, {128, 32}, {1, 1}},
                              area)) {
                return;
            }
            if (e < 0 && !measures_ask({{"Floor Height", "Ceil Height"},
                                        {0, 0},
                                        {0, 512},
                                        {INT16_MIN, INT16_MIN}},
                                       heights)) {
                return;
            }
            built = shape_stairs(cx, cy, step[0], step[1], area[0], area[1], heights[0],
                                 heights[1], e, look);
            break;
        }
        default:
            return;
    }
    if (!built.ok) {
        refusal_show(built);
    }
}
