// The autosave's cost on freedoom2.wad MAP12: one recovery-file write (the map's bytes, the
// comparison with the last write, temporary, flush, rename, folder flush) beside a plain
// fwrite + fsync of the same bytes to the same folder, interleaved so both see the same disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/recovery.h"
#include "map/map_data.h"
#include "map/writer.h"
#include "map/map_id.h"
#include "support/freedoom_map12.h"
#include "support/quiet_stdout.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

// autosave_over_plain = autosave / (fwrite + fsync); at most 2 meets the target. Each
// iteration changes one thing's angle first, so every write has new bytes to write.
void BM_AutosaveMap12SideBySide(benchmark::State& state) {
    if (!fs::exists(BENCH_FREEDOOM2)) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    const std::string dir = (fs::temp_directory_path() / "plotwerk-bench-recovery").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
    {
        QuietStdout quiet;
        bench_map12_open_as_main();
    }
    map_data.map_modified = true;
    const std::string plain_path = dir + "/PLAIN12.WAD";
    double autosave = 0;
    double plain = 0;
    for (auto _ : state) {
        map_data.things[0].angle = static_cast<int16_t>(map_data.things[0].angle ^ 1);
        auto t = std::chrono::steady_clock::now();
        const Status written = recovery_write_map();
        autosave += seconds_since(t);
        if (!written.ok) {
            state.SkipWithError(written.message.c_str());
            break;
        }
        const std::vector<uint8_t> bytes = map_file_bytes();
        t = std::chrono::steady_clock::now();
        std::FILE* f = std::fopen(plain_path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        ::fsync(::fileno(f));
        std::fclose(f);
        plain += seconds_since(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["autosave_us"] = 1e6 * autosave / n;
    state.counters["fwrite_fsync_us"] = 1e6 * plain / n;
    state.counters["autosave_over_plain"] = plain > 0 ? autosave / plain : 0;
    state.counters["bytes"] = static_cast<double>(map_file_bytes().size());
    fs::remove_all(dir);
}
BENCHMARK(BM_AutosaveMap12SideBySide)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
