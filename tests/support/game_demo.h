// A Doom port playing a map, seen as an event rather than after a while: the port plays back
// an idle demo of the map as fast as it can (-timedemo), ends by itself at the demo's end and
// says how many tics it ran, which it can do only in a map it loaded, nodes and all.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"

// Ten seconds of game time at the game's 35 tics a second.
constexpr int DEMO_TICS = 350;

// The demo file `path` in the 1.9 format (version 109, which every port plays): skill 3
// (stored from 0), `episode` and `map` (episode 1 for a MAPxx), one player who does nothing
// for `tics` tics, then the end marker.
inline void demo_write_idle(const std::string& path, int episode, int map, int tics) {
    // Version, skill, episode, map; deathmatch, respawn, fast, no monsters; the console
    // player; which of the four players are in the game.
    std::vector<uint8_t> demo = {109, 2, static_cast<uint8_t>(episode), static_cast<uint8_t>(map)};
    demo.insert(demo.end(), {0, 0, 0, 0, 0, 1, 0, 0, 0});
    demo.resize(demo.size() + 4 * static_cast<std::size_t>(tics), 0);
    demo.push_back(0x80);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(demo.data()),
               static_cast<std::streamsize>(demo.size()));
}

// A game started by game_start.
struct GameRun {
    pid_t pid = -1;    // the port's process, -1 when it could not be started
    std::string what;  // "MAP12 in /usr/games/woof", for messages
    std::string log;   // its standard output and error
    int tics = DEMO_TICS;  // the demo's length
};

// Starts `port` on `iwad` with `pwad` added, playing back an idle demo of `map` ("E1M1" or
// "MAP12") of `tics` tics, with no sound or music. Everything of the game's (the demo,
// its configuration as the port's home, its output as game.log) goes in the folder `dir`.
inline GameRun game_start(const std::string& port, const std::string& iwad, const std::string& pwad,
                          const std::string& map, const std::string& dir,
                          int tics = DEMO_TICS) {
    std::filesystem::create_directories(dir);
    // "E1M1" and "MAP12" both have the map's number from their fourth letter on.
    const int episode = map[0] == 'E' ? map[1] - '0' : 1;
    // The port reads the demo as a lump named after its file, so the name is no map's.
    demo_write_idle(dir + "/idle.lmp", episode, std::stoi(map.substr(3)), tics);
    GameRun run;
    run.tics = tics;
    run.what = map + " in " + port;
    run.log = dir + "/game.log";
    run.pid =
        tool_start({port, "-iwad", iwad, "-file", pwad, "-timedemo", dir + "/idle.lmp", "-nosound",
                    "-nomusic"},
                   run.log, {"HOME=" + dir, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    return run;
}

// How a game ended.
struct GameEnd {
    bool ended = false;   // the port ended by itself, within the safety net
    bool played = false;  // it said it ran every tic of the demo
    std::string log;      // what it wrote
};

// Waits for the game to end by itself; `limit_seconds` is only a safety net, after which the
// port is killed and `ended` is false. Each port reports a timed demo in its own case
// ("timed 350 gametics in 46 realtics", "Timed 350 gametics in 43 realtics = ...").
inline GameEnd game_finish(const GameRun& run, int limit_seconds = 300) {
    GameEnd end;
    end.ended = tool_wait(run.pid, limit_seconds).ended;
    end.log = read_text_file(run.log);
    std::string lower = end.log;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    end.played =
        lower.find("timed " + std::to_string(run.tics) + " gametics ") != std::string::npos;
    return end;
}
