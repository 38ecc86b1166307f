// The map loader: reads the map named by the map id from the merged directory into
// map_data, keeping only the vertexes its lines use and repairing references that name
// nothing, so that no later code can index outside an array.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "shell/console.h"
#include "shell/fatal.h"
#include "wad/directory.h"

namespace {

// Record sizes of the game's map lumps.
constexpr int THING_BYTES = 10;
constexpr int LINE_BYTES = 14;
constexpr int SIDE_BYTES = 30;
constexpr int VERTEX_BYTES = 4;
constexpr int SECTOR_BYTES = 26;

int16_t get16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// One map lump, found from the marker onward, and its number of whole records.
struct LumpData {
    std::vector<uint8_t> bytes;   // the lump as read
    int count = 0;                // whole records in it
};

LumpData lump_load(const std::string& map, const char* name, int record_bytes) {
    LumpData lump;
    lump.bytes = lump_read(lump_find(map_data.marker, name));
    std::size_t records = lump.bytes.size() / static_cast<std::size_t>(record_bytes);
    // Objects are numbered with signed 16-bit values: a larger lump cannot be referred to
    // and is refused rather than cut short.
    if (records > static_cast<std::size_t>(MAP_RECORD_LIMIT)) {
        static char message[128];
        std::snprintf(message, sizeof message, "%s: %s holds %zu records, more than %d",
                      map.c_str(), name, records, MAP_RECORD_LIMIT);
        fatal_error(message);
    }
    lump.count = static_cast<int>(records);
    return lump;
}

}  // namespace

void map_load() {
    const std::string map = mapid_name();
    map_data.marker = lump_find(wad_directory.head, map.c_str());
    if (map_data.marker == nullptr) {
        fatal_error("Map not found");
    }
    const char* m = map.c_str();

    LumpData vertexes = lump_load(map, "VERTEXES", VERTEX_BYTES);
    LumpData things = lump_load(map, "THINGS", THING_BYTES);
    LumpData lines = lump_load(map, "LINEDEFS", LINE_BYTES);
    LumpData sides = lump_load(map, "SIDEDEFS", SIDE_BYTES);
    LumpData sectors = lump_load(map, "SECTORS", SECTOR_BYTES);

    map_data.things.resize(static_cast<std::size_t>(things.count));
    for (int i = 0; i < things.count; ++i) {
        const uint8_t* p = things.bytes.data() + i * THING_BYTES;
        Thing& t = map_data.things[static_cast<std::size_t>(i)];
        t.x = get16(p);
        t.y = get16(p + 2);
        t.angle = get16(p + 4);
        t.type = get16(p + 6);
        t.flags = get16(p + 8);
    }

    // Lines: a vertex number outside the VERTEXES lump drops the line; a side number that
    // names no side becomes none. Vertexes are marked as used on the way.
    std::vector<uint8_t> used(static_cast<std::size_t>(vertexes.count), 0);
    map_data.lines.reserve(static_cast<std::size_t>(lines.count));
    for (int i = 0; i < lines.count; ++i) {
        const uint8_t* p = lines.bytes.data() + i * LINE_BYTES;
        LineDef l;
        l.vertex1 = get16(p);
        l.vertex2 = get16(p + 2);
        l.flags = static_cast<uint16_t>(get16(p + 4));
        l.type = get16(p + 6);
        l.tag = get16(p + 8);
        l.side1 = get16(p + 10);
        l.side2 = get16(p + 12);
        bool bad1 = l.vertex1 < 0 || l.vertex1 >= vertexes.count;
        bool bad2 = l.vertex2 < 0 || l.vertex2 >= vertexes.count;
        if (bad1 || bad2) {
            std::fprintf(stderr, "%s: line %d names vertex %d of %d; line dropped\n", m, i,
                         bad1 ? l.vertex1 : l.vertex2, vertexes.count);
            continue;
        }
        for (int16_t* side : {&l.side1, &l.side2}) {
            if (*side != -1 && (*side < 0 || *side >= sides.count)) {
                std::fprintf(stderr, "%s: line %d names side %d of %d; side set to none\n", m,
                             i, *side, sides.count);
                *side = -1;
            }
        }
        used[static_cast<std::size_t>(l.vertex1)] = 1;
        used[static_cast<std::size_t>(l.vertex2)] = 1;
        map_data.lines.push_back(l);
    }

    map_data.sides.resize(static_cast<std::size_t>(sides.count));
    for (int i = 0; i < sides.count; ++i) {
        const uint8_t* p = sides.bytes.data() + i * SIDE_BYTES;
        SideDef& s = map_data.sides[static_cast<std::size_t>(i)];
        s.x_offset = get16(p);
        s.y_offset = get16(p + 2);
        std::memcpy(s.upper_texture, p + 4, 8);
        std::memcpy(s.lower_texture, p + 12, 8);
        std::memcpy(s.middle_texture, p + 20, 8);
        s.sector = get16(p + 28);
        if (s.sector < 0 || s.sector >= sectors.count) {
            std::fprintf(stderr, "%s: side %d names sector %d of %d; sector set to none\n", m,
                         i, s.sector, sectors.count);
            s.sector = -1;
        }
    }

    // Vertexes no line uses are the node builder's, appended after the map's own: they
    // are left out and the lines renumbered to the places their vertexes took.
    std::vector<int16_t> place(static_cast<std::size_t>(vertexes.count), -1);
    int kept = 0;
    for (int i = 0; i < vertexes.count; ++i) {
        if (used[static_cast<std::size_t>(i)] != 0) {
            place[static_cast<std::size_t>(i)] = static_cast<int16_t>(kept++);
        }
    }
    if (kept > 0) {
        map_data.vertexes.resize(static_cast<std::size_t>(kept));
        map_data.min_x = 32767;
        map_data.min_y = 32767;
        map_data.max_x = -32767;
        map_data.max_y = -32767;
        for (int i = 0; i < vertexes.count; ++i) {
            int16_t at = place[static_cast<std::size_t>(i)];
            if (at < 0) {
                continue;
            }
            const uint8_t* p = vertexes.bytes.data() + i * VERTEX_BYTES;
            Vertex& v = map_data.vertexes[static_cast<std::size_t>(at)];
            v.x = get16(p);
            v.y = get16(p + 2);
            if (v.x < map_data.min_x) {
                map_data.min_x = v.x;
            }
            if (v.x > map_data.max_x) {
                map_data.max_x = v.x;
            }
            if (v.y < map_data.min_y) {
                map_data.min_y = v.y;
            }
            if (v.y > map_data.max_y) {
                map_data.max_y = v.y;
            }
        }
        for (LineDef& l : map_data.lines) {
            l.vertex1 = place[static_cast<std::size_t>(l.vertex1)];
            l.vertex2 = place[static_cast<std::size_t>(l.vertex2)];
        }
    }

    map_data.sectors.resize(static_cast<std::size_t>(sectors.count));
    for (int i = 0; i < sectors.count; ++i) {
        const uint8_t* p = sectors.bytes.data() + i * SECTOR_BYTES;
        Sector& s = map_data.sectors[static_cast<std::size_t>(i)];
        s.floor_height = get16(p);
        s.ceil_height = get16(p + 2);
        std::memcpy(s.floor_texture, p + 4, 8);
        std::memcpy(s.ceil_texture, p + 12, 8);
        s.light = get16(p + 20);
        s.type = get16(p + 22);
        s.tag = get16(p + 24);
    }
}
