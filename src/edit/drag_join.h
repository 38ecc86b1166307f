// The join of a drag's drop: the lines a drag moved are taken out of the map and joined
// back at their new place through the drawing geometry, as a paste is, so that the lines
// they cross are split, the lines they run along merged and the areas they bound given
// their sectors.
#pragma once

#include "edit/objects.h"
#include "edit/selection.h"
#include "platform/status.h"

// Joins the lines that end at one of the listed vertexes into the map as it stands, where
// the drag left them; with `whole_sectors`, every line of a sector those lines border too.
// A sector the moved lines close on their own keeps its number and
// fields over every area it comes to cover; the other sides keep their textures and take
// the sector of the area they face. Not ok, with the map as it was and the message, when
// the drawing geometry refuses the lines.
Status edit_join_moved(const SelectionList& moved_vertexes, bool whole_sectors, const NewLook& look);
