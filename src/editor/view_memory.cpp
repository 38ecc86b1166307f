// The views file: one line per map, "SCALE X Y MODE GRID MAP<Tab>FILE", the most recently
// stored last; a line that does not read as a view is dropped.
#include "editor/view_memory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "map/map_data.h"
#include "map/map_id.h"
#include "map/object_kind.h"
#include "platform/files.h"
#include "platform/user_dirs.h"
#include "wad/directory.h"

namespace {

// Views of this many maps are kept; the ones stored longest ago go first.
constexpr std::size_t VIEW_MEMORY_LIMIT = 500;
// The file is small: a larger one is not this program's.
constexpr std::size_t VIEW_MEMORY_BYTES = 1 << 20;

struct KeptView {
    ViewState view;
    int mode = OBJ_THING;
    std::string map;    // the map's name
    std::string file;   // the absolute path of the WAD it is in
};

// The map's own file as an absolute path; empty for a map created new.
std::string map_file() {
    if (map_data.marker == nullptr || map_data.marker->owner == nullptr) {
        return "";
    }
    std::error_code ec;
    std::filesystem::path p =
        std::filesystem::absolute(file_resolve(map_data.marker->owner->path), ec);
    if (ec) {
        return "";
    }
    std::filesystem::path normal = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.string() : normal.string();
}

bool valid_grid(int grid) {
    return grid == 0 || (grid >= 8 && grid <= 256 && (grid & (grid - 1)) == 0);
}

bool valid_mode(int mode) {
    return mode == OBJ_THING || mode == OBJ_LINE || mode == OBJ_VERTEX || mode == OBJ_SECTOR;
}

// One line as a view; false when it is not one.
bool parse(const std::string& line, KeptView* out) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab + 1 >= line.size()) {
        return false;
    }
    std::istringstream in(line.substr(0, tab));
    double scale = 0;
    int x = 0;
    int y = 0;
    int mode = 0;
    int grid = 0;
    std::string map;
    std::string rest;
    if (!(in >> scale >> x >> y >> mode >> grid >> map) || (in >> rest)) {
        return false;
    }
    // The zoom ladder runs from 1/167 to 4; the origin is a map coordinate.
    if (!(scale >= 1.0 / 168 && scale <= 4.0) || x < -32768 || x > 32767 || y < -32768 ||
        y > 32767 || !valid_mode(mode) || !valid_grid(grid)) {
        return false;
    }
    out->view.scale = static_cast<float>(scale);
    out->view.origin_x = static_cast<int16_t>(x);
    out->view.origin_y = static_cast<int16_t>(y);
    out->view.grid = static_cast<int16_t>(grid);
    out->mode = mode;
    out->map = map;
    out->file = line.substr(tab + 1);
    return true;
}

std::vector<KeptView> read_views() {
    std::vector<KeptView> views;
    const std::string path = view_memory_path();
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return views;
    }
    std::string bytes;
    int error = 0;
    const bool read = file_read_all(f, VIEW_MEMORY_BYTES, bytes, &error);
    std::fclose(f);
    if (!read) {
        return views;
    }
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        KeptView v;
        if (parse(line, &v)) {
            views.push_back(v);
        }
    }
    return views;
}

}  // namespace

std::string view_memory_path() {
    return user_state_path("views");
}

void view_memory_restore(EditorState& state) {
    const std::string file = map_file();
    if (file.empty()) {
        return;
    }
    const std::string map = mapid_name();
    for (const KeptView& v : read_views()) {
        if (v.file == file && v.map == map) {
            state.view = v.view;   // the last line of the map wins
            state.mode = static_cast<EditMode>(v.mode);
        }
    }
}

void view_memory_store(const EditorState& state) {
    const std::string file = map_file();
    const std::string path = view_memory_path();
    // A line holds one file name: one with a line break could not be read back.
    if (file.empty() || path.empty() || file.find('\n') != std::string::npos) {
        return;
    }
    const std::string map = mapid_name();
    std::vector<KeptView> views = read_views();
    std::erase_if(views, [&](const KeptView& v) { return v.file == file && v.map == map; });
    views.push_back(KeptView{state.view, state.mode, map, file});
    if (views.size() > VIEW_MEMORY_LIMIT) {
        views.erase(views.begin(), views.end() - VIEW_MEMORY_LIMIT);
    }
    std::string text;
    for (const KeptView& v : views) {
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%.9g %d %d %d %d ",
                      static_cast<double>(v.view.scale), v.view.origin_x, v.view.origin_y, v.mode,
                      v.view.grid);
        text += numbers + v.map + "\t" + v.file + "\n";
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        return;
    }
    file_replace_atomic(path, text.data(), text.size());
}
