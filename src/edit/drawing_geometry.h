// Drawing lines and sectors: a polyline of map points becomes lines that join the lines they
// cross, touch or run along, and every area the drawing closes becomes a sector (a new one
// in the void, a split-off copy inside a sector, an inner sector inside one). Segments that
// end up in the void on both sides close nothing and are not kept; so are, when the caller
// asks, an open drawing's segments around the areas it closes in the void.
//
// A drawing is applied as a whole or not at all: one that would pass the record limit, run
// off the format's 16-bit coordinates or cannot be joined soundly to the lines it meets
// changes nothing; drawing_apply then returns a Status that is not ok, with the user's
// message.
#pragma once

#include <vector>

#include "edit/objects.h"

// One point of a drawing. `line` names the line the point was snapped onto (the point then
// splits it there, even where rounding to whole units moved it a hair off that line), -1
// when it was not snapped onto a line.
struct DrawPoint {
    int x = 0;
    int y = 0;
    int line = -1;
};

// What became of the segments of one or more drawings, kept up as later drawings split
// their lines: a segment's lines need not lie on it exactly, since a crossing rounded to
// whole units moves a line's end off it.
struct DrawingTrace {
    struct Segment {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // from, to
    };
    struct Part {
        int segment = 0;     // in `segments`
        bool same = true;    // the line runs the segment's way
    };
    std::vector<Segment> segments;          // every segment drawn, in order
    std::vector<std::vector<Part>> parts;   // per map line: the segments it is part of
    std::vector<int> split_from;            // per sector: the sector from before the first
                                            //   drawing it is a part of, -1 for one made in
                                            //   the void and for the sectors from before
    int first_sector = -1;                  // the sector count before the first drawing
    bool lines_taken_out = false;           // a drag's join: the map has gaps where the
                                            //   moved lines were, and the back of a wall
                                            //   along an area is taken for the void
};

// Where a pointer position lands: on a vertex within `pick` map units, else onto a line
// within `pick` (its nearest point, rounded), else on the nearest multiple of `grid` when
// `grid` > 0, else on the position itself. A negative `pick` snaps to the grid alone.
DrawPoint drawing_snap(int x, int y, int pick, int grid);

// True when the polyline (with `closed`, also its segment back to the first point) touches,
// crosses or runs along a line of the map: where a drawing would join the lines it meets.
bool drawing_meets_lines(const std::vector<DrawPoint>& points, bool closed);

// Adds the drawing to the map: the points in order, and with `closed` a last segment back to
// the first point. Consecutive repeats are dropped. New sides and sectors take `look`, and so
// do upper and lower parts that come to show where no wall texture moves there. Ok when it
// was applied (the map may be unchanged when every segment ran along existing lines); not ok
// when refused, with the message and the map unchanged.
// With `keep_void` the lines left in the void stay: a paste gives them their sides after
// all its drawings are made. With `trace`, what became of each segment is added to it; a
// refused drawing leaves it empty. Without `open_void_sectors` an open drawing makes no
// sector in the void: the areas it closes there (against a room's outer wall, say) stay
// void, and its lines around them go with the others left in the void.
Status drawing_apply(const std::vector<DrawPoint>& points, bool closed, const NewLook& look,
                     bool keep_void = false, DrawingTrace* trace = nullptr,
                     bool open_void_sectors = true);
// The lines the last applied drawing dropped because they lay in the void on both sides: they
// closed nothing (an open drawing's ends outside the map), or closed an area the caller kept
// void; 0 after a refused one.
int drawing_dropped_lines();
