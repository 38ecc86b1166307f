// The node step of a save beside the node builder alone: freedoom2.wad MAP12 saved as six
// lumps, then zdbsp run on it once by the editor's step (copy, build, read-back check,
// rename, merge again) and once on its own, interleaved so that both see the same disk.
// overhead_ratio = (step - builder) / builder; at most 0.2 meets the target.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/nodes_box.h"
#include "map/map_data.h"
#include "map/nodes.h"
#include "map/writer.h"
#include "platform/process.h"
#include "map/map_id.h"
#include "support/freedoom_map12.h"
#include "support/quiet_stdout.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

void put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_NodesOnSaveOfMap12SideBySide(benchmark::State& state) {
    const std::string zdbsp = process_find("zdbsp");
    if (!fs::exists(BENCH_FREEDOOM2) || zdbsp.empty()) {
        state.SkipWithError("freedoom2.wad or zdbsp is not installed");
        return;
    }
    const std::string dir = (fs::temp_directory_path() / "plotwerk-nodes-bench").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string target = dir + "/MAP12.WAD";
    QuietStdout quiet;
    bench_map12_open_as_main();
    if (!bench_map_write(target).ok) {
        state.SkipWithError("MAP12 cannot be saved");
        return;
    }
    const std::vector<uint8_t> six_lumps = map_file_bytes();
    const std::string alone_in = dir + "/ALONE.WAD";
    const std::string alone_out = dir + "/ALONE.OUT";
    put_file(alone_in, six_lumps);

    double step = 0;
    double builder = 0;
    for (auto _ : state) {
        state.PauseTiming();
        put_file(target, six_lumps);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        nodes_after_save(target);
        step += seconds_since(start);

        start = std::chrono::steady_clock::now();
        const ProcessResult r = process_run(
            {zdbsp, "-m", "MAP12", "-q", "-R", "-o", alone_out, alone_in}, 60000, nullptr, nullptr);
        builder += seconds_since(start);
        if (r.exit_code != 0 || lump_find(wad_directory.head, "SEGS") == nullptr) {
            state.SkipWithError("zdbsp failed");
            break;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["step_ms"] = 1000 * step / n;
    state.counters["builder_ms"] = 1000 * builder / n;
    state.counters["overhead_ratio"] = (step - builder) / builder;
    fs::remove_all(dir);
}

BENCHMARK(BM_NodesOnSaveOfMap12SideBySide)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
