// The clipboard's map pieces: what a copy takes out of the map (with everything it needs),
// the small WAD it is kept in, and the paste that joins a piece into the map through the
// drawing geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "edit/selection.h"
#include "map/map_data.h"
#include "platform/status.h"

// The name of the marker before the five lumps in a clipboard or prefab file.
constexpr const char* CLIPBOARD_MARKER = "PLOTCLIP";

// The listed objects of `kind` as a map of their own, numbered from 0: things alone; lines
// with their vertexes, sides and the sides' sectors; vertexes with the lines between them
// (and so on); sectors with their bordering lines, each keeping only its sides in listed
// sectors (a line left with its second side alone is turned round). Nothing in map_data
// changes.
MapData clipboard_extract(int kind, const SelectionList& list);

// The piece as the bytes of a PWAD: the marker and the five record lumps.
std::vector<uint8_t> clipboard_encode(const MapData& piece);
// Reads a piece back from a clipboard or prefab file's bytes; not ok, with what is wrong,
// for bytes that are no such file or whose records name what is not there.
Status clipboard_decode(const uint8_t* bytes, std::size_t size, MapData& piece);
// The piece written to `path` whole or not at all; its folder is made when missing.
Status clipboard_write(const std::string& path, const MapData& piece);
// The piece read from `path`, the file named `what` in messages ("The clipboard"): not ok
// for a missing file ("The clipboard is empty"), one that cannot be read, or a damaged one
// ("The clipboard is damaged: no SIDEDEFS where it belongs"); `piece` is then unchanged.
Status clipboard_read(const std::string& path, const std::string& what, MapData& piece);

// Tags used inside the piece (line tags and sector tags other than 0) renumbered to tags
// no line or sector of map_data uses, smallest first, the same old tag to the same new one,
// so that a pasted switch still opens the pasted door and nothing of the map.
void clipboard_retag(MapData& piece);

// Joins the piece, moved by (dx, dy), into map_data: its lines go in through the drawing
// geometry (crossing lines are split, areas in sectors nest), then every area inside one of
// the piece's closed sectors gets a sector with that sector's fields and the sides and
// lines along the piece's lines take the piece's textures, offsets, types, tags and flags;
// areas the drawing closed that lie in none of them are left open again; a sector of the
// map the piece covers whole goes, the sectors after it moving down. Things are added
// as they are. All or nothing: refused with the message when a drawing is refused, a record
// limit would pass or a point leaves the map's reach. `look` is what the drawing geometry
// uses in between. Sets map_data.changed; not ok (map_data as it was) with the message when
// refused.
// `first_new_sector` (may be null) gets the number of the first sector the paste made.
// A piece sector standing inside a larger one's area (no hole cut for it) keeps its walls
// facing only into it. With `drag` the piece is a drag's lines put back where they were
// dropped, over the map they came from: they may lie over anything, so the backs of such
// walls get the larger sector's sides as any area of the piece does, and a room of the
// map standing inside a piece sector's area (smaller than it, its walls untouched by the
// drawings) stays as it is rather than being covered.
Status clipboard_paste(const MapData& piece, int dx, int dy, const NewLook& look,
                       int* first_new_sector = nullptr, bool drag = false);

// The piece's wall-texture names not among `textures` and flat names not among `flats`
// (compared in upper case; "-" and empty names are never missing), each once, in the
// order found.
std::vector<std::string> clipboard_missing_names(const MapData& piece,
                                                 const std::vector<std::string>& textures,
                                                 const std::vector<std::string>& flats);
