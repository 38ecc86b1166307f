// The menu bar across the top of the map view and the status line across the bottom.
#include "editor/status.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "editor/state.h"
#include "editor/map_files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/memory.h"
#include "map/map_data.h"
#include "map/map_id.h"
#include "ui/primitives.h"
#include "vocab/lines.h"

namespace {

// Where the level's name begins: its longest, "vanilla", ends before the readout at 470.
constexpr int LEVEL_X = 406;


// The status line's words for the figures: mode, map, free memory in KiB (left out when
// there is no figure), scale and grid.
std::string status_line_text(int mode, int grid, std::optional<uint64_t> free_kib) {
    float scale = editor_state.view.scale;
    int numerator = scale > 1.0f ? static_cast<int>(scale) : 1;
    int denominator = scale < 1.0f ? static_cast<int>(1.0 / static_cast<double>(scale) + 0.5) : 1;
    // The map is named as the loader names it, also for a new map without a marker yet.
    std::string name = mapid_name();
    char text[UI_PRINTF_MAX + 1];
    if (free_kib.has_value()) {
        std::snprintf(text, sizeof text,
                      "Mode %ss on %s     Free mem: %lluK        Scale: %d/%d     Grid: %d",
                      vocab_object_kind_name(mode), name.c_str(),
                      static_cast<unsigned long long>(*free_kib), numerator, denominator, grid);
    } else {
        // A figure the system does not give is left out rather than made up.
        std::snprintf(text, sizeof text, "Mode %ss on %s     Scale: %d/%d     Grid: %d",
                      vocab_object_kind_name(mode), name.c_str(), numerator, denominator, grid);
    }
    return text;
}

}  // namespace

void status_draw(int mode, int grid) {
    ui_raised_box(0, 0, 640, 16);
    setcolor(15);
    ui_printf(20, 4, "File  Edit  Modes  Misc  Objects  Check  Help");
    // The same row 2 pixels lower underlines each title's hot letter.
    ui_printf(20, 6, "_     _     _       _    _        _      _");
    // The map's feature level between the titles and the coordinate readout: the bottom
    // line is full with its figures.
    setcolor(0);
    ui_printf(LEVEL_X, 4, "%s", feature_level_name(map_data.feature_level));

    ui_raised_box(0, 469, 640, 480);
    if (!save_notice.empty()) {
        // A save says it was done, for one drawing, in place of the line's figures.
        char text[UI_PRINTF_MAX + 1];
        const int length = std::snprintf(text, sizeof text, "Mode %ss on %s     %s",
                                          vocab_object_kind_name(mode), mapid_name().c_str(),
                                          save_notice.c_str());
        ui_printf(20, 472, "%s", text);
        if (!save_notice_over.empty() && length > 0 && length < UI_PRINTF_MAX) {
            // What the game will refuse stands out from what was done.
            setcolor(4);
            ui_printf(20 + 8 * length, 472, "%s", save_notice_over.c_str());
            setcolor(0);
        }
        save_notice.clear();
        save_notice_over.clear();
        return;
    }
    ui_printf(20, 472, "%s", status_line_text(mode, grid, platform_free_memory_kib()).c_str());
}
