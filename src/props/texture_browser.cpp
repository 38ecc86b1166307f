// The texture and flat browser: thumbnails, their cache, the filter and the modal loop.
//
// [SECTION] Thumbnail cache
// [SECTION] Filter
// [SECTION] Drawing
// [SECTION] The modal loop
#include "props/texture_browser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <list>
#include <unordered_map>

#include "map/catalogue.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "props/texture_preview.h"
#include "shell/settings.h"
#include "ui/dialog.h"

//-----------------------------------------------------------------------------
// [SECTION] Thumbnail cache
//-----------------------------------------------------------------------------

namespace {

// The map owns the thumbnail, and `use` points at the list node holding the same key, so a hit can
// move that node without searching. List iterators survive splices and the removal of other nodes.
struct CacheEntry {
    Thumbnail thumbnail;
    std::list<std::string>::iterator use;  // its place in the use order
};

// `entries` and `use_order` hold the same keys, one node for each entry, and `bytes` is the sum of
// entry_bytes over them. Whoever adds or removes an entry must change all three together.
struct BrowserCache {
    bool source_loaded = false;                           // `source` read in this period
    PictureSource source;                                 // what composing reads
    std::unordered_map<std::string, CacheEntry> entries;  // "T:NAME" or "F:NAME"
    std::list<std::string> use_order;                     // most recently used first
    std::size_t bytes = 0;                                // pixel bytes of all entries
};
BrowserCache cache;

// Reads the source when a picture is first composed, not at start-up, and keeps it until
// browser_cache_free resets the flag; the next call then reads it again.
const PictureSource& source() {
    if (!cache.source_loaded) {
        cache.source = picture_source_load();
        cache.source_loaded = true;
    }
    return cache.source;
}

// The setting counts megabytes: 4 gives 4194304 bytes, and zero or a negative number gives 0. It
// is read again at each check, so a lower setting takes effect when the next thumbnail is added,
// not at once.
std::size_t budget_bytes() {
    std::size_t megabytes = settings.texmem > 0 ? static_cast<std::size_t>(settings.texmem) : 0;
    return megabytes * 1024 * 1024;
}

// Counts only pixels, four bytes each: a 16 by 8 thumbnail is 512 bytes. The same sum is added on
// entry and subtracted on removal, so a cached picture must not change its size.
std::size_t entry_bytes(const Thumbnail& t) {
    return t.picture.pixels.size() * sizeof(uint32_t);
}

// Nearest-neighbour scaling down to fit the thumbnail area; a picture that fits is kept
// at its own size, so small textures show texel for texel.
Picture fit_thumbnail(const Picture& full) {
    // Both sides must fit; one that is too long is enough to scale the whole picture.
    if (full.width <= BROWSER_THUMB_WIDTH && full.height <= BROWSER_THUMB_HEIGHT) {
        return full;
    }
    // The larger of the two reductions, in whole numbers so the scaled size is exact.
    int64_t w = full.width;
    int64_t h = full.height;
    // The width is fitted first, and the height decides only if the result is still too tall. In
    // an area of 64 by 64, a 256 by 128 picture becomes 64 by 32; a 128 by 256 one would become 64
    // by 128, so it is fitted by height to 32 by 64.
    int64_t tw = BROWSER_THUMB_WIDTH;
    int64_t th = h * BROWSER_THUMB_WIDTH / w;
    if (th > BROWSER_THUMB_HEIGHT) {
        th = BROWSER_THUMB_HEIGHT;
        tw = w * BROWSER_THUMB_HEIGHT / h;
    }
    Picture out;
    // The division can reach 0 for a very long, thin picture; at least one pixel is kept each way
    // so that something is left to draw.
    out.width = static_cast<int>(std::max<int64_t>(tw, 1));
    out.height = static_cast<int>(std::max<int64_t>(th, 1));
    // The marks of a damaged picture must outlive the scaling, since draw_cell sees only the
    // thumbnail.
    out.placeholder = full.placeholder;
    out.problem = full.problem;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // As y stays below out.height, sy stays below h: with 128 rows cut to 64, row 3 reads
        // source row 6. The products are formed in 64 bits.
        int64_t sy = y * h / out.height;
        for (int x = 0; x < out.width; ++x) {
            int64_t sx = x * w / out.width;
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(x)] =
                full.pixels[static_cast<std::size_t>(sy * w + sx)];
        }
    }
    return out;
}

}  // namespace

// Composes the picture at full size on each call and caches nothing but the source;
// browser_thumbnail is the cached way.
Picture browser_picture(BrowserKind kind, const std::string& name) {
    return kind == BrowserKind::TEXTURES ? picture_texture(source(), name)
                                         : picture_flat(source(), name);
}

// The prefix keeps a texture and a flat of the same name apart. The name goes in as given, so
// spellings that differ in case are separate entries.
static std::string cache_key(BrowserKind kind, const std::string& name) {
    return (kind == BrowserKind::TEXTURES ? "T:" : "F:") + name;
}

// Only looks: it neither composes the picture nor counts as a use, so the order of eviction stays
// as it was.
bool browser_cache_holds(BrowserKind kind, const std::string& name) {
    return cache.entries.count(cache_key(kind, name)) != 0;
}

// The reference points into the cache. It lasts until a later call for a name not yet cached
// evicts the entry, or until browser_cache_free, so use it before asking for another thumbnail.
// The map growing does not move it.
const Thumbnail& browser_thumbnail(BrowserKind kind, const std::string& name) {
    std::string key = cache_key(kind, name);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end()) {
        // Splicing moves the node itself, so the entry's `use` iterator stays right without being
        // set again.
        cache.use_order.splice(cache.use_order.begin(), cache.use_order, found->second.use);
        return found->second.thumbnail;
    }
    Picture full = browser_picture(kind, name);
    Thumbnail thumbnail;
    // The full size is noted before the scaling loses it; the browser prints it under the
    // thumbnail.
    thumbnail.full_width = full.width;
    thumbnail.full_height = full.height;
    thumbnail.picture = fit_thumbnail(full);
    std::size_t size = entry_bytes(thumbnail);
    // The least recently used go until the new one fits; the one asked for always stays,
    // so a budget of 0 still draws (it keeps one thumbnail).
    while (!cache.use_order.empty() && cache.bytes + size > budget_bytes()) {
        // The back of the list is the least recently used key. Its bytes are subtracted before the
        // erase, which destroys the thumbnail they are counted from. With a budget of 1048576,
        // 1040000 bytes held and 16384 to come, the sum is 1056384, so one entry goes and the sum
        // is checked again.
        auto oldest = cache.entries.find(cache.use_order.back());
        cache.bytes -= entry_bytes(oldest->second.thumbnail);
        cache.entries.erase(oldest);
        cache.use_order.pop_back();
    }
    cache.use_order.push_front(key);
    CacheEntry& entry = cache.entries[key];
    entry.thumbnail = std::move(thumbnail);
    // The front node is the one just pushed for this key.
    entry.use = cache.use_order.begin();
    cache.bytes += size;
    return entry.thumbnail;
}

std::size_t browser_cache_bytes() {
    return cache.bytes;
}

std::size_t browser_cache_count() {
    return cache.entries.size();
}

void browser_cache_free() {
    // Drops the source along with the thumbnails, so the next picture is composed from a fresh
    // read. References handed out by browser_thumbnail are dead after this.
    cache = {};
}

std::vector<std::string> browser_names(BrowserKind kind) {
    if (kind == BrowserKind::FLATS) {
        return texture_catalogue.flats;
    }
    // "-" goes first and is skipped in the catalogue's own list, so it appears exactly once
    // wherever the catalogue has it, or even if it does not.
    std::vector<std::string> names;
    names.reserve(texture_catalogue.textures.size() + 1);
    names.push_back("-");
    for (const std::string& name : texture_catalogue.textures) {
        if (name != "-") {
            names.push_back(name);
        }
    }
    return names;
}

//-----------------------------------------------------------------------------
// [SECTION] Filter
//-----------------------------------------------------------------------------

// Whether the pattern matches the name from its start (the pattern need not reach the end).
static bool match_here(const char* pattern, const char* name) {
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            // The star tries the rest of the pattern at each later place, the end of the name
            // included, so it may stand for nothing at all. For "A*C" and "ABBC" the tail "C" is
            // tried at "BBC", "BC" and then "C", where it matches. The loop always returns, so a
            // star never reaches the checks below.
            for (const char* rest = name;; ++rest) {
                if (match_here(pattern + 1, rest)) {
                    return true;
                }
                if (*rest == '\0') {
                    return false;
                }
            }
        }
        // Pattern is left but the name has run out; this also makes "?" need a real character.
        if (*name == '\0') {
            return false;
        }
        // The casts matter: toupper is undefined for a negative char.
        if (*pattern != '?' && std::toupper(static_cast<unsigned char>(*pattern)) !=
                                   std::toupper(static_cast<unsigned char>(*name))) {
            return false;
        }
    }
    return true;
}

bool browser_filter_match(const std::string& filter, const std::string& name) {
    // Trying each start makes the filter match anywhere in the name: "OOR" finds "DOOR1" at start
    // 1. The start just past the last character is tried too, so an empty filter passes even an
    // empty name.
    for (std::size_t start = 0; start <= name.size(); ++start) {
        if (match_here(filter.c_str(), name.c_str() + start)) {
            return true;
        }
    }
    return false;
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------

namespace {

// Colours for bars carry 0xFF in the top byte, those for gfx_layer_text leave it 0; keep the two
// kinds apart when adding one.
constexpr uint32_t FACE = 0xFF2A2A2A;  // the box
constexpr uint32_t EDGE = 0xFFA0A0A0;
constexpr uint32_t TEXT = 0xE8E8E8;
constexpr uint32_t DIM_TEXT = 0x9A9A9A;
constexpr uint32_t CURRENT_FRAME = 0xFFFFE040;  // the value the object has now
constexpr uint32_t CURSOR_FRAME = 0xFFFFFFFF;   // where Enter chooses
constexpr uint32_t CHECK_LIGHT = 0xFF9C9C9C;    // transparent texels
constexpr uint32_t CHECK_DARK = 0xFF646464;
constexpr uint32_t NONE_MARK = 0xFFD03030;  // "-": no texture
constexpr uint32_t PLACEHOLDER_TEXT = 0xFF6060;

// Names are reached in two steps: with `shown` {1, 4} and `cursor` 1 the chosen name is names[4].
// After a change to `shown`, `cursor` or `top_row`, settle must run before the view is drawn or
// read.
struct BrowserView {
    BrowserKind kind = BrowserKind::TEXTURES;
    std::vector<std::string> names;  // every name, in the browser's order
    std::vector<int> shown;          // indexes into `names` that pass the filter
    std::string filter;              // as typed
    std::string current;             // the object's value, framed
    int cursor = 0;                  // index into `shown`
    int top_row = 0;                 // first row of `shown` on screen
};

// The edges are inclusive and the frame grows inwards: left 10 with width 2 fills columns 10 and
// 11.
void frame(int left, int top, int right, int bottom, int width, uint32_t colour) {
    gfx_layer_bar(left, top, right, top + width - 1, colour);
    gfx_layer_bar(left, bottom - width + 1, right, bottom, colour);
    gfx_layer_bar(left, top, left + width - 1, bottom, colour);
    gfx_layer_bar(right - width + 1, top, right, bottom, colour);
}

void checkerboard(int left, int top, int width, int height) {
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            bool light = ((x / 4) + (y / 4)) % 2 == 0;
            // Squares at the right and bottom are cut to the area: at width 10 the last one covers
            // columns 8 and 9 only.
            gfx_layer_bar(left + x, top + y, left + std::min(x + 3, width - 1),
                          top + std::min(y + 3, height - 1), light ? CHECK_LIGHT : CHECK_DARK);
        }
    }
}

void draw_cell(const BrowserView& view, int slot, int shown_index) {
    // `slot` is the place on the screen and `shown_index` the place in the filtered list; they
    // differ by the rows scrolled away. With 5 columns, slot 7 is column 2 of row 1.
    int left = BROWSER_GRID_LEFT + (slot % BROWSER_COLUMNS) * BROWSER_CELL_WIDTH;
    int top = BROWSER_GRID_TOP + (slot / BROWSER_COLUMNS) * BROWSER_CELL_HEIGHT;
    const std::string& name =
        view.names[static_cast<std::size_t>(view.shown[static_cast<std::size_t>(shown_index)])];
    int tx = left + BROWSER_THUMB_DX;
    int ty = top + BROWSER_THUMB_DY;
    char size[24] = "";
    if (view.kind == BrowserKind::TEXTURES && name == "-") {
        // No texture: a struck-out empty field.
        gfx_layer_bar(tx, ty, tx + BROWSER_THUMB_WIDTH - 1, ty + BROWSER_THUMB_HEIGHT - 1,
                      0xFF000000);
        // Each row adds two pixels to both diagonals, the second mirrored from the right edge,
        // with x scaled so that they span the whole width.
        for (int i = 0; i < BROWSER_THUMB_HEIGHT; ++i) {
            int x = i * BROWSER_THUMB_WIDTH / BROWSER_THUMB_HEIGHT;
            gfx_layer_bar(tx + x, ty + i, tx + x + 1, ty + i, NONE_MARK);
            gfx_layer_bar(tx + BROWSER_THUMB_WIDTH - 2 - x, ty + i,
                          tx + BROWSER_THUMB_WIDTH - 1 - x, ty + i, NONE_MARK);
        }
        std::snprintf(size, sizeof size, "none");
    } else {
        const Thumbnail& thumb = browser_thumbnail(view.kind, name);
        const Picture& p = thumb.picture;
        checkerboard(tx, ty, p.width, p.height);
        gfx_layer_blit(tx, ty, p.width, p.height, p.pixels.data());
        if (p.placeholder) {
            gfx_layer_text(tx + 2, ty + 2, "damaged", PLACEHOLDER_TEXT);
            std::snprintf(size, sizeof size, "?");
        } else {
            std::snprintf(size, sizeof size, "%dx%d", thumb.full_width, thumb.full_height);
        }
    }
    gfx_layer_text(tx, top + 72, name.c_str(), TEXT);
    gfx_layer_text(tx, top + 82, size, DIM_TEXT);
    // The two frames have different insets, so both can be seen when the cursor is on the current
    // value. This one also encloses the name and size lines; the cursor's ends above them.
    if (name == view.current) {
        frame(left + 2, top, left + BROWSER_CELL_WIDTH - 3, top + 93, 2, CURRENT_FRAME);
    }
    if (shown_index == view.cursor) {
        frame(left + 5, top + 1, left + BROWSER_CELL_WIDTH - 6, top + 70, 2, CURSOR_FRAME);
    }
}

void draw(const BrowserView& view) {
    gfx_layer_bar(BROWSER_LEFT, BROWSER_TOP, BROWSER_RIGHT, BROWSER_BOTTOM, FACE);
    frame(BROWSER_LEFT, BROWSER_TOP, BROWSER_RIGHT, BROWSER_BOTTOM, 1, EDGE);
    gfx_layer_text(BROWSER_LEFT + 12, BROWSER_TOP + 8,
                   view.kind == BrowserKind::TEXTURES ? "Choose texture" : "Choose flat", TEXT);
    std::string filter = "Filter: " + view.filter + "_";
    gfx_layer_text(BROWSER_LEFT + 180, BROWSER_TOP + 8, filter.c_str(), TEXT);
    int first = view.top_row * BROWSER_COLUMNS;
    for (int slot = 0; slot < BROWSER_COLUMNS * BROWSER_ROWS; ++slot) {
        // The last page may be partly filled; with no name shown the box, the filter and the
        // status line are still drawn.
        if (first + slot >= static_cast<int>(view.shown.size())) {
            break;
        }
        draw_cell(view, slot, first + slot);
    }
    char status[96];
    std::snprintf(status, sizeof status, "%zu of %zu   Enter choose  Esc keep  Tab type a name",
                  view.shown.size(), view.names.size());
    gfx_layer_text(BROWSER_LEFT + 12, BROWSER_BOTTOM - 14, status, DIM_TEXT);
}

//-----------------------------------------------------------------------------
// [SECTION] The modal loop
//-----------------------------------------------------------------------------

int row_count(const BrowserView& view) {
    // Rounds up, so a partly filled row counts: with 5 columns, 11 names make 3 rows and 0 names
    // make 0.
    return (static_cast<int>(view.shown.size()) + BROWSER_COLUMNS - 1) / BROWSER_COLUMNS;
}

// Keeps the cursor on a shown name and its row on the screen.
void settle(BrowserView& view) {
    int count = static_cast<int>(view.shown.size());
    // An empty list also leaves the cursor at 0, where there is no name, so code that reads the
    // name must check for that first.
    view.cursor = std::clamp(view.cursor, 0, std::max(count - 1, 0));
    int row = view.cursor / BROWSER_COLUMNS;
    if (row < view.top_row) {
        view.top_row = row;
    } else if (row >= view.top_row + BROWSER_ROWS) {
        // Scrolls just far enough: with 4 rows on screen and the cursor in row 6, the top row
        // becomes 3.
        view.top_row = row - BROWSER_ROWS + 1;
    }
    // Stops blank rows from showing below the list's end, for instance after a filter has
    // shortened it. The cursor's row stays in sight.
    view.top_row = std::clamp(view.top_row, 0, std::max(row_count(view) - BROWSER_ROWS, 0));
}

// The shown names for the filter; the cursor goes to a name the filter spells out whole,
// else to the first that passes.
void apply_filter(BrowserView& view) {
    view.shown.clear();
    int exact = -1;
    for (int i = 0; i < static_cast<int>(view.names.size()); ++i) {
        const std::string& name = view.names[static_cast<std::size_t>(i)];
        if (browser_filter_match(view.filter, name)) {
            // The lengths are compared first because std::equal reads as many characters of the
            // filter as the name has. With the filter "DOOR1", "BIGDOOR1" passes too, but the
            // cursor goes to "DOOR1".
            if (exact < 0 && !view.filter.empty() && name.size() == view.filter.size() &&
                std::equal(name.begin(), name.end(), view.filter.begin(), [](char a, char b) {
                    return std::toupper(static_cast<unsigned char>(a)) ==
                           std::toupper(static_cast<unsigned char>(b));
                })) {
                // The name is pushed just below, so the present size is the index it will get.
                exact = static_cast<int>(view.shown.size());
            }
            view.shown.push_back(i);
        }
    }
    view.cursor = exact >= 0 ? exact : 0;
    view.top_row = view.cursor / BROWSER_COLUMNS;
    settle(view);
}

// The shown index under a screen point, or -1.
int cell_at(const BrowserView& view, int x, int y) {
    // Needed before the divisions, which round towards zero: a point slightly left of or above the
    // grid would otherwise count as column or row 0.
    if (x < BROWSER_GRID_LEFT || y < BROWSER_GRID_TOP) {
        return -1;
    }
    int column = (x - BROWSER_GRID_LEFT) / BROWSER_CELL_WIDTH;
    int row = (y - BROWSER_GRID_TOP) / BROWSER_CELL_HEIGHT;
    if (column >= BROWSER_COLUMNS || row >= BROWSER_ROWS) {
        return -1;
    }
    int index = (view.top_row + row) * BROWSER_COLUMNS + column;
    return index < static_cast<int>(view.shown.size()) ? index : -1;
}

std::string chosen_name(const BrowserView& view) {
    // With nothing shown the result is empty, which a caller of browser_choose cannot tell from
    // Esc.
    if (view.shown.empty()) {
        return {};
    }
    return view.names[static_cast<std::size_t>(view.shown[static_cast<std::size_t>(view.cursor)])];
}

// The name chooser of old, for a name typed whole; empty after Esc.
std::string type_a_name(const BrowserView& view) {
    gfx_layer_clear();
    char text[9] = {};
    // The field starts with the typed filter, or with the current value if there is none, cut to 8
    // characters.
    std::snprintf(text, sizeof text, "%s",
                  view.filter.empty() ? view.current.c_str() : view.filter.c_str());
    std::vector<std::string> names =
        view.kind == BrowserKind::TEXTURES ? texture_catalogue.textures : texture_catalogue.flats;
    if (view.kind == BrowserKind::TEXTURES) {
        dialog_choose_texture(107, 166, "Choose texture", static_cast<int>(names.size()),
                              names.data(), text, texture_preview_true_colour);
        gfx_layer_clear();
    } else {
        dialog_choose_flat(235, 197, "Choose texture", static_cast<int>(names.size()), names.data(),
                           text);
    }
    return text;
}

bool is_scan(KeyCode key, KeyCode named) {
    // A zero low byte means the key gave no character; only then does the high byte name the key.
    return (key & 0xFF) == 0 && (key >> 8) == (named >> 8);
}

}  // namespace

// Runs until a name is chosen or the browser is left, and returns the name, or an empty string
// when the old value is to stay. Each pass redraws if needed, then handles the pointer, then at
// most one key. The thumbnail layer is used throughout and is cleared at the end.
std::string browser_choose(BrowserKind kind, const std::string& current) {
    BrowserView view;
    view.kind = kind;
    view.names = browser_names(kind);
    view.current = current;
    // The filter is still empty here, so each name is shown. If the current value is not among
    // them, the cursor stays on the first.
    apply_filter(view);
    for (int i = 0; i < static_cast<int>(view.shown.size()); ++i) {
        if (view.names[static_cast<std::size_t>(view.shown[static_cast<std::size_t>(i)])] ==
            current) {
            view.cursor = i;
            // The current value's row opens at the top of the grid.
            view.top_row = i / BROWSER_COLUMNS;
        }
    }
    settle(view);

    bool dirty = true;
    int previous_buttons = -1;   // not yet read: a button held as the browser opens is no click
    int16_t last_x = pointer.x;  // the pointer moves the cursor only once it moves
    int16_t last_y = pointer.y;
    // The shown index where the left button went down, or -1; a click counts only if the button is
    // released over the same one.
    int pressed_on = -1;
    std::string result;
    bool done = false;
    while (!done) {
        if (dirty) {
            gfx_layer_clear();
            draw(view);
            dirty = false;
        }
        if (pointer.has_mouse) {
            int16_t px = 0;
            int16_t py = 0;
            int buttons = 0;
            pointer_read(&px, &py, &buttons);
            // Every notch turned since the last look moves the rows now; one a poll would
            // leave the rest of a quick turn to scroll the map once the browser closes.
            int notch = 0;
            for (int one = pointer_wheel_take(); one != 0; one = pointer_wheel_take()) {
                notch += one;
            }
            if (notch != 0) {
                // A positive notch moves towards the start of the list.
                view.top_row -= notch;
                view.top_row =
                    std::clamp(view.top_row, 0, std::max(row_count(view) - BROWSER_ROWS, 0));
                int first = view.top_row * BROWSER_COLUMNS;
                int last = first + BROWSER_COLUMNS * BROWSER_ROWS - 1;
                // The cursor is pulled into the visible rows, or settle would scroll straight back
                // to it. With 5 columns, 4 rows and top row 3 the range is 15 to 34; settle then
                // cuts it to the list's end.
                view.cursor = std::clamp(view.cursor, first, last);
                settle(view);
                dirty = true;
            }
            // A resting pointer must not take the cursor back from the arrow keys.
            if (px != last_x || py != last_y) {
                int under = cell_at(view, px, py);
                if (under >= 0 && under != view.cursor) {
                    view.cursor = under;
                    dirty = true;
                }
            }
            last_x = px;
            last_y = py;
            // Both presses count only when no button was down at the last look, so adding a second
            // button to a held one does nothing.
            if ((buttons & 2) != 0 && previous_buttons == 0) {
                done = true;  // the right button keeps the old value, as Esc
            } else if (buttons == 1 && previous_buttons == 0) {
                pressed_on = cell_at(view, px, py);
            } else if (buttons == 0 && previous_buttons == 1 && pressed_on >= 0 &&
                       cell_at(view, px, py) == pressed_on) {
                view.cursor = pressed_on;
                result = chosen_name(view);
                done = true;
            }
            previous_buttons = buttons;
        }
        // key_read is reached only with a key waiting, so the pointer goes on being served in
        // between.
        if (done || !key_peek()) {
            continue;
        }
        KeyCode key = key_read();
        int ch = key & 0xFF;
        int before_cursor = view.cursor;
        int before_top = view.top_row;
        int page = BROWSER_COLUMNS * BROWSER_ROWS;
        if (ch == CHAR_ENTER) {
            result = chosen_name(view);
            done = true;
        } else if (ch == CHAR_ESC) {
            done = true;
        } else if (ch == CHAR_TAB) {
            // The browser closes whatever the dialog gives; Esc there leaves the result empty, so
            // it keeps the old value too.
            result = type_a_name(view);
            done = true;
        } else if (ch == CHAR_BACKSPACE) {
            if (!view.filter.empty()) {
                view.filter.pop_back();
                apply_filter(view);
                dirty = true;
            }
        } else if (ch > ' ' && ch < 0x7F) {
            // Further characters are ignored once the filter has 8. "*" and "?" arrive here like
            // other characters.
            if (view.filter.size() < 8) {
                view.filter += static_cast<char>(ch);
                apply_filter(view);
                dirty = true;
            }
        } else if (is_scan(key, KEY_LEFT)) {
            // This may step to -1, as other keys may pass the end; settle below brings the cursor
            // back into the list.
            --view.cursor;
        } else if (is_scan(key, KEY_RIGHT)) {
            ++view.cursor;
        } else if (is_scan(key, KEY_UP)) {
            // In the first row the cursor stays put rather than sliding to index 0: with 5
            // columns, 7 goes to 2 but 3 stays 3.
            view.cursor -= view.cursor >= BROWSER_COLUMNS ? BROWSER_COLUMNS : 0;
        } else if (is_scan(key, KEY_DOWN)) {
            // Moves only if a name stands directly below: with 12 names in 5 columns, 6 goes to 11
            // but 8 stays.
            if (view.cursor + BROWSER_COLUMNS < static_cast<int>(view.shown.size())) {
                view.cursor += BROWSER_COLUMNS;
            }
        } else if (is_scan(key, KEY_PGUP)) {
            // Cursor and rows move by the same page, so the cursor keeps its place in the grid
            // unless the list ends first.
            view.cursor -= page;
            view.top_row -= BROWSER_ROWS;
        } else if (is_scan(key, KEY_PGDN)) {
            view.cursor += page;
            view.top_row += BROWSER_ROWS;
        } else if (is_scan(key, KEY_HOME)) {
            view.cursor = 0;
        } else if (is_scan(key, KEY_END)) {
            view.cursor = static_cast<int>(view.shown.size()) - 1;
        }
        if (!done) {
            // The page keys move the rows too; settling keeps both within the list.
            view.top_row = std::clamp(view.top_row, 0, std::max(row_count(view) - BROWSER_ROWS, 0));
            settle(view);
            // A filter change has already set `dirty` and must keep it, since the cursor and top
            // row may come out the same over different names. A key that moves nothing causes no
            // redraw.
            dirty = dirty || view.cursor != before_cursor || view.top_row != before_top;
        }
    }
    gfx_layer_clear();
    return result;
}
