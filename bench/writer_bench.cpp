// Saving a map and writing the combined WAD, each beside the plain copy of the same bytes:
// saving freedoom2.wad MAP12 against one fwrite of its file, and G of all 32 saved maps of
// freedoom2.wad against copying the same bytes as cp does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/writer.h"
#include "shell/console.h"
#include "shell/settings.h"
#include "wad/builder.h"
#include "wad/directory.h"

namespace fs = std::filesystem;

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

// The merge's progress lines go nowhere while a benchmark runs.
struct QuietStdout {
    int saved = -1;
    QuietStdout() {
        std::fflush(stdout);
        saved = ::dup(1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
};

std::string bench_dir() {
    static std::string dir = [] {
        std::string d = (fs::temp_directory_path() / "plotwerk-bench").string();
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// freedoom2.wad as the main WAD and the map `number` loaded; false without Freedoom.
bool open_freedoom(int number) {
    if (!fs::exists(FREEDOOM2)) {
        return false;
    }
    QuietStdout quiet;
    wad_reset();
    map_free();
    map_data = MapData{};
    map_id = MapIdState{};
    settings = Settings{};
    settings.main = FREEDOOM2;
    wad_merge(FREEDOOM2);
    mapid_from_number(static_cast<int16_t>(number));
    map_load();
    return true;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> b(fs::file_size(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) {
        b.resize(std::fread(b.data(), 1, b.size(), f));
        std::fclose(f);
    }
    return b;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, bool sync) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    if (sync) {
        ::fsync(::fileno(f));
    }
    std::fclose(f);
}

// The whole save: write, flush to disk, back up the open file, rename, merge, reload.
void BM_SaveMap12(benchmark::State& state) {
    if (!open_freedoom(12)) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    const std::string target = bench_dir() + "/MAP12.WAD";
    QuietStdout quiet;
    for (auto _ : state) {
        WriteStatus s = map_write(target);
        if (!s.ok) {
            state.SkipWithError(s.message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(fs::file_size(target)));
}
BENCHMARK(BM_SaveMap12)->Unit(benchmark::kMicrosecond);

// The same bytes with one fwrite, without and with the flush to disk.
void BM_FwriteMap12(benchmark::State& state) {
    if (!open_freedoom(12)) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    {
        QuietStdout quiet;
        map_write(bench_dir() + "/MAP12.WAD");
    }
    const std::vector<uint8_t> bytes = file_bytes(bench_dir() + "/MAP12.WAD");
    const std::string target = bench_dir() + "/PLAIN12.WAD";
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        write_bytes(target, bytes, sync);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetLabel(sync ? "with fsync" : "no fsync");
}
BENCHMARK(BM_FwriteMap12)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// All 32 maps saved, each to its own file, merged over freedoom2.wad.
bool save_all_maps() {
    if (!open_freedoom(1)) {
        return false;
    }
    QuietStdout quiet;
    for (int n = 1; n <= 32; ++n) {
        map_free();
        mapid_from_number(static_cast<int16_t>(n));
        map_load();
        if (!map_write(bench_dir() + "/" + mapid_name() + ".WAD").ok) {
            return false;
        }
    }
    return true;
}

void BM_GroupAllMaps(benchmark::State& state) {
    if (!save_all_maps()) {
        state.SkipWithError("freedoom2.wad is not installed or a save failed");
        return;
    }
    const std::string target = bench_dir() + "/ALL.WAD";
    QuietStdout quiet;
    for (auto _ : state) {
        WadBuildResult r = wad_build(target);
        if (!r.ok) {
            state.SkipWithError(r.message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(target)));
}
BENCHMARK(BM_GroupAllMaps)->Unit(benchmark::kMicrosecond);

// cp of a file holding the same bytes as the combined WAD (copy_file uses the same kernel
// copy cp does), without and with the flush to disk the group command makes.
void BM_CopySameBytes(benchmark::State& state) {
    if (!save_all_maps()) {
        state.SkipWithError("freedoom2.wad is not installed or a save failed");
        return;
    }
    {
        QuietStdout quiet;
        wad_build(bench_dir() + "/ALL.WAD");
    }
    const std::string source = bench_dir() + "/ALL.WAD";
    const std::string target = bench_dir() + "/COPY.WAD";
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        if (sync) {
            int fd = ::open(target.c_str(), O_WRONLY);
            ::fsync(fd);
            ::close(fd);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(source)));
    state.SetLabel(sync ? "with fsync" : "no fsync");
}
BENCHMARK(BM_CopySameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
