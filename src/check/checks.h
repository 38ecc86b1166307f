// The map checker's findings: object counts, sector closure and heights, cross-references,
// missing textures and texture names the WADs do not hold, and the two tests before saving.
// Each check reads map_data and returns what it found; only the repairs change the map.
#pragma once

#include <string>
#include <vector>

// One problem a check found, worded as the user reads it, and the object that shows it.
struct CheckFinding {
    int kind = 0;           // the object that stands for the problem (OBJ_LINE, OBJ_SECTOR),
                            //   0 when no object does
    int number = -1;        // its number
    std::string message;    // e.g. "Sector 3 not closed, see Line 12"
};

// The number of objects of each kind.
struct CheckCounts {
    int things = 0;
    int vertexes = 0;
    int lines = 0;
    int sides = 0;
    int sectors = 0;
};

// Which of a side's three textures a gap is in.
enum CheckWall { CHECK_MIDDLE, CHECK_UPPER, CHECK_LOWER };

// A texture the game needs to draw a line and the line's side does not name ("-").
struct TextureGap {
    int line = -1;                 // the line, -1 when no gap was found
    int side = -1;                 // the side that lacks the texture
    CheckWall wall = CHECK_MIDDLE;
};

// The five object counts.
CheckCounts check_counts();

// Open ends of every sector's border (sector by sector), then sectors whose ceiling is
// below the floor, then lines without a first side; in that order.
std::vector<CheckFinding> check_sectors();

// Removes lines that repeat a lower-numbered line's two vertexes and lines of zero length
// (with the vertexes they leave alone), sets the two-sided flag exactly on lines with a
// second side, and removes every vertex no line uses. Numbers may name other objects
// afterwards.
void check_xrefs();

// The first gap on a line numbered `from_line` or higher: the middle texture of a one-sided
// line, or the upper or lower texture where two sectors meet at different heights (at most
// one gap per line, the upper before the lower). Line -1 when there is none.
TextureGap check_texture_gap(int from_line);
// "Line 4, Side 7 has no Up texture".
std::string check_texture_gap_text(const TextureGap& gap);
// Writes `name` (its first 8 characters) into the gap's texture; the map is modified.
void check_texture_fill(const TextureGap& gap, const std::string& name);

// Sectors whose ceiling or floor (the ceiling named first) is not in the flat list, then
// sides with a texture (upper, lower, middle: the first) not in the texture list. A side is
// shown by the lowest-numbered line that uses it, by no object when none does.
std::vector<CheckFinding> check_texture_names();

// True when the map has a player 1 start.
bool check_has_player_start();
// The number of sides that name no sector.
int check_sides_without_sector();
