// The texture and flat browser: a grid of true-colour thumbnails over the map, filtered by
// typing, moved with the keys, the mouse and the wheel, drawn on the screen's true-colour
// layer so the map's picture under it stays as it was. Thumbnails are cached per editing
// period within the texmem setting, least recently used first to go.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "map/game_pictures.h"

enum class BrowserKind { TEXTURES, FLATS };

// The browser's layout on the screen.
constexpr int BROWSER_LEFT = 24;  // the box
constexpr int BROWSER_TOP = 12;
constexpr int BROWSER_RIGHT = 615;
constexpr int BROWSER_BOTTOM = 467;
constexpr int BROWSER_GRID_LEFT = 36;  // the first cell's top left
constexpr int BROWSER_GRID_TOP = 36;
constexpr int BROWSER_CELL_WIDTH = 112;
constexpr int BROWSER_CELL_HEIGHT = 104;
constexpr int BROWSER_COLUMNS = 5;
constexpr int BROWSER_ROWS = 4;
// A thumbnail's area in its cell, from the cell's top left plus (8, 4).
constexpr int BROWSER_THUMB_WIDTH = 96;
constexpr int BROWSER_THUMB_HEIGHT = 64;
constexpr int BROWSER_THUMB_DX = 8;
constexpr int BROWSER_THUMB_DY = 4;

// The names in the browser's order: the catalogue's, "-" first for wall textures.
std::vector<std::string> browser_names(BrowserKind kind);

// Whether `name` passes the filter: the filter, with `*` for any run of characters and `?`
// for any one, matches some part of the name, without regard to case. An empty filter
// passes every name.
bool browser_filter_match(const std::string& filter, const std::string& name);

// Opens the browser with `current` framed and scrolled to; returns the chosen name, or an
// empty text after Esc (or the right button). Tab hands over to the name chooser with the
// typed filter, for a name typed whole. The caller redraws the screen afterwards; the
// layer is cleared before returning.
std::string browser_choose(BrowserKind kind, const std::string& current);

// The picture of a texture or flat scaled to fit the thumbnail area (never enlarged),
// composed on first use in the period and kept within the budget.
struct Thumbnail {
    Picture picture;     // the scaled pixels; placeholder and problem as composed
    int full_width = 0;  // the texture's own size
    int full_height = 0;
};
const Thumbnail& browser_thumbnail(BrowserKind kind, const std::string& name);
// The whole picture of a texture or flat at its own size (not cached).
Picture browser_picture(BrowserKind kind, const std::string& name);
// Bytes the cached thumbnails hold, and how many there are.
std::size_t browser_cache_bytes();
std::size_t browser_cache_count();
// Whether the thumbnail of `name` is cached now (asking does not count as a use).
bool browser_cache_holds(BrowserKind kind, const std::string& name);
// Forgets the thumbnails and the composing source; the next use reads the directory again.
// Called at the end of every editing period.
void browser_cache_free();
