// Builds a map from arbitrary bytes (every reference valid, every vertex used), saves it
// over a small main WAD, sometimes with a file operation made to fail, and reads it back.
// A save that succeeds must read back record for record; one that fails must leave the map,
// its modified flag and every file on disk as they were. Three saves a run, so that the
// second makes a backup and the third replaces it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/writer.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "support/fuzz_wad_file.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// Reads the input a few bytes at a time; zeros once it runs out.
struct Bytes {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;

    int u8() { return at < size ? data[at++] : 0; }
    int16_t s16() { return static_cast<int16_t>(u8() | (u8() << 8)); }
    int below(int n) { return n <= 0 ? 0 : (u8() | (u8() << 8)) % n; }
    void name(char (&field)[8]) {
        for (char& c : field) {
            c = static_cast<char>(u8());
        }
    }
};

std::string dir;

bool same_records(const MapData& a, const MapData& b) {
    auto eq = [](const auto& x, const auto& y) {
        return x.size() == y.size() &&
               (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
    };
    return eq(a.things, b.things) && eq(a.lines, b.lines) && eq(a.sides, b.sides) &&
           eq(a.vertexes, b.vertexes) && eq(a.sectors, b.sectors);
}

std::vector<std::pair<std::string, std::vector<char>>> disk() {
    std::vector<std::pair<std::string, std::vector<char>>> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::FILE* f = std::fopen(e.path().c_str(), "rb");
        std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(e.path())));
        if (f != nullptr) {
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
            std::fclose(f);
        }
        files.emplace_back(e.path().filename().string(), bytes);
    }
    std::sort(files.begin(), files.end());
    return files;
}

void build_map(Bytes& in) {
    map_data = MapData{};
    int vertexes = 2 + in.below(40);
    int sectors = in.below(6);
    int sides = in.below(12);
    for (int i = 0; i < vertexes; ++i) {
        map_data.vertexes.push_back(Vertex{in.s16(), in.s16()});
    }
    for (int i = 0; i < sectors; ++i) {
        Sector s;
        s.floor_height = in.s16();
        s.ceil_height = in.s16();
        in.name(s.floor_texture);
        in.name(s.ceil_texture);
        s.light = in.s16();
        s.type = in.s16();
        s.tag = in.s16();
        map_data.sectors.push_back(s);
    }
    for (int i = 0; i < sides; ++i) {
        SideDef s;
        s.x_offset = in.s16();
        s.y_offset = in.s16();
        in.name(s.upper_texture);
        in.name(s.lower_texture);
        in.name(s.middle_texture);
        s.sector = static_cast<int>(in.below(sectors + 1) - 1);
        map_data.sides.push_back(s);
    }
    // A chain through every vertex, so that the loader keeps them all, then a few more.
    int lines = vertexes - 1 + in.below(8);
    for (int i = 0; i < lines; ++i) {
        LineDef l;
        l.vertex1 = static_cast<int>(i < vertexes - 1 ? i : in.below(vertexes));
        l.vertex2 = static_cast<int>(i < vertexes - 1 ? i + 1 : in.below(vertexes));
        l.flags = static_cast<uint16_t>(in.s16());
        l.type = in.s16();
        l.tag = in.s16();
        l.side1 = static_cast<int>(in.below(sides + 1) - 1);
        l.side2 = static_cast<int>(in.below(sides + 1) - 1);
        map_data.lines.push_back(l);
    }
    int things = in.below(10);
    for (int i = 0; i < things; ++i) {
        map_data.things.push_back(Thing{in.s16(), in.s16(), in.s16(), in.s16(), in.s16()});
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz_quiet_start()) {
        return 1;
    }
    dir = fuzz_temp_path("writer-fuzz");
    fs::create_directories(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    for (const auto& e : fs::directory_iterator(dir)) {
        fs::remove(e.path());
    }
    // The main WAD: MAP01 with one vertex pair, so a save replaces a map it holds.
    {
        const uint8_t main_wad[] = {'I', 'W', 'A', 'D', 1, 0, 0,   0,   12,  0,   0,   0, 0, 0,
                                    0,   0,   0,   0,   0, 0, 'M', 'A', 'P', '0', '1', 0, 0, 0};
        std::FILE* f = std::fopen((dir + "/main.wad").c_str(), "wb");
        std::fwrite(main_wad, 1, sizeof main_wad, f);
        std::fclose(f);
    }
    wad_reset();
    map_free();
    settings = Settings{};
    settings.main = dir + "/main.wad";
    map_id = MapIdState{};
    mapid_from_number(1);  // MAP01, which the main WAD holds
    file_fail = FileFailures{};
    Bytes in{data, size};
    try {
        wad_merge(settings.main);
        for (int round = 0; round < 3; ++round) {
            build_map(in);
            map_data.map_modified = true;
            const MapData before = map_data;
            const auto files = disk();
            // One in four saves has one file operation fail.
            int fault = in.u8();
            if (fault % 4 == 3) {
                int which = (fault / 4) % 5;
                int after = (fault / 20) % 4;
                int* counters[] = {&file_fail.create, &file_fail.write, &file_fail.flush,
                                   &file_fail.rename, &file_fail.remove};
                *counters[which] = after;
            }
            Report report;   // the save's lines; the fuzzer prints none of them
            WriteStatus status = map_write(dir + "/MAP01.WAD", report);
            file_fail = FileFailures{};
            if (!status.ok) {
                if (status.message.empty() || !same_records(before, map_data) ||
                    !map_data.map_modified || disk() != files) {
                    __builtin_trap();
                }
                continue;
            }
            if (map_data.map_modified) {
                __builtin_trap();
            }
            map_free();
            map_load();
            if (!same_records(before, map_data) || lump_name(map_data.marker) != "MAP01") {
                __builtin_trap();
            }
        }
    } catch (const FatalReached&) {
        __builtin_trap();
    }
    map_free();
    wad_reset();
    return 0;
}
