// Saving a map and writing the combined WAD, each beside the plain copy of the same bytes:
// saving freedoom2.wad MAP12 against one fwrite of its file, saving it into a copy of the
// whole freedoom2.wad against a copy with one fsync, and G of all 32 saved maps of
// freedoom2.wad against copying the same bytes as cp does. The counters give the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map_data.h"
#include "map/writer.h"
#include "platform/files.h"
#include "map/map_id.h"
#include "shell/settings.h"
#include "wad/builder.h"
#include "wad/directory.h"
#include "support/quiet_stdout.h"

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
        if (!bench_map_write(bench_dir() + "/" + mapid_name() + ".WAD").ok) {
            return false;
        }
    }
    return true;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Saving MAP12 (write, flush to disk, backup, rename, merge) beside one fwrite of the same
// bytes to the same folder, without and with the flush, interleaved so that all three see
// the same disk. save_over_bound = save / (2 x fwrite + flush); at most 1 meets the target.
// Arg 1: every save also replaces an older backup, as repeated F2 presses do (its blocks
// are freed in the background, waited for outside the timing); arg 0: the older backup is
// removed outside the timing, so the figure shows the save alone.
void BM_SaveMap12SideBySide(benchmark::State& state) {
    if (!open_freedoom(12)) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    const std::string dir = bench_dir();
    const std::string target = dir + "/MAP12.WAD";
    const bool delete_older = state.range(0) != 0;
    QuietStdout quiet;
    bench_map_write(target);
    const std::vector<uint8_t> bytes = file_bytes(target);
    double save = 0;
    double plain = 0;
    double synced = 0;
    for (auto _ : state) {
        if (!delete_older) {
            state.PauseTiming();
            fs::remove(dir + "/MAP12.BAK");
            state.ResumeTiming();
        }
        auto t = std::chrono::steady_clock::now();
        WriteStatus s = bench_map_write(target);
        save += seconds_since(t);
        if (!s.ok) {
            state.SkipWithError(s.message.c_str());
            break;
        }
        // The older backup is deleted in the background: done before the next step.
        state.PauseTiming();
        file_wait_removals();
        state.ResumeTiming();
        t = std::chrono::steady_clock::now();
        write_bytes(dir + "/PLAIN12.WAD", bytes, false);
        plain += seconds_since(t);
        t = std::chrono::steady_clock::now();
        write_bytes(dir + "/PLAIN12.WAD", bytes, true);
        synced += seconds_since(t);
    }
    const double n = static_cast<double>(state.iterations());
    const double flush = synced > plain ? synced - plain : 0;
    state.counters["save_us"] = 1e6 * save / n;
    state.counters["fwrite_us"] = 1e6 * plain / n;
    state.counters["flush_us"] = 1e6 * flush / n;
    state.counters["save_over_bound"] = save / (2 * plain + flush);
    state.SetLabel(delete_older ? "older backup deleted" : "no older backup");
}
BENCHMARK(BM_SaveMap12SideBySide)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// G of all 32 saved maps beside cp of a file of the same bytes (copy_file does the kernel
// copy cp does), without and with the flush to disk the group command makes, interleaved.
// g_over_cp_* <= 1.5 meets the target.
void BM_GroupAllMapsSideBySide(benchmark::State& state) {
    if (!save_all_maps()) {
        state.SkipWithError("freedoom2.wad is not installed or a save failed");
        return;
    }
    const std::string dir = bench_dir();
    const std::string all = dir + "/ALL.WAD";
    const std::string copy = dir + "/COPY.WAD";
    QuietStdout quiet;
    wad_build(all);
    double group = 0;
    double cp = 0;
    double cp_synced = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        WadBuildResult r = wad_build(all);
        group += seconds_since(t);
        if (!r.status.ok) {
            state.SkipWithError(r.status.message.c_str());
            break;
        }
        t = std::chrono::steady_clock::now();
        fs::copy_file(all, copy, fs::copy_options::overwrite_existing);
        cp += seconds_since(t);
        t = std::chrono::steady_clock::now();
        fs::copy_file(all, copy, fs::copy_options::overwrite_existing);
        int fd = ::open(copy.c_str(), O_WRONLY);
        ::fsync(fd);
        ::close(fd);
        cp_synced += seconds_since(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["g_us"] = 1e6 * group / n;
    state.counters["cp_us"] = 1e6 * cp / n;
    state.counters["cp_fsync_us"] = 1e6 * cp_synced / n;
    state.counters["g_over_cp"] = group / cp;
    state.counters["g_over_cp_fsync"] = group / cp_synced;
    state.counters["bytes"] = static_cast<double>(fs::file_size(all));
}
BENCHMARK(BM_GroupAllMapsSideBySide)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Saving MAP12 into a copy of freedoom2.wad (28 MB, 3649 lumps: the old directory read
// through a mapping, the old lumps copied file to file with the map spliced in, the new file
// flushed, the old one linked to the backup, the rename, the folder flush, the read-back
// and the merge; the older backup is freed in the background, untimed) beside a plain copy
// of the same bytes to a new file with one fsync, interleaved. save_over_copy <= 1.5 meets
// the target;
// save_over_copy_over compares with the copy written over an existing file instead.
void BM_SaveMap12IntoWholeWadSideBySide(benchmark::State& state) {
    if (!open_freedoom(12)) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    const std::string dir = bench_dir();
    const std::string target = dir + "/BIG.WAD";
    const std::string copy = dir + "/BIGCOPY.WAD";
    fs::copy_file(FREEDOOM2, target, fs::copy_options::overwrite_existing);
    QuietStdout quiet;
    if (!bench_map_write(target).ok) {
        state.SkipWithError("the first save failed");
        return;
    }
    const std::vector<uint8_t> bytes = file_bytes(target);
    const std::string over = dir + "/BIGOVER.WAD";
    write_bytes(over, bytes, true);
    double save = 0;
    double plain = 0;
    double plain_over = 0;
    // The disk is mounted with online discard: freed blocks are trimmed at the next journal
    // commit, which the next fsync waits for. Each timed step starts after a sync, so that
    // none pays for the blocks the one before it freed.
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        WriteStatus s = bench_map_write(target);
        save += seconds_since(t);
        if (!s.ok) {
            state.SkipWithError(s.message.c_str());
            break;
        }
        // The older backup's blocks are freed in the background after the save: that
        // ends before the copy is timed, so that neither slows the other.
        state.PauseTiming();
        file_wait_removals();
        fs::remove(copy);
        ::sync();
        state.ResumeTiming();
        t = std::chrono::steady_clock::now();
        write_bytes(copy, bytes, true);
        plain += seconds_since(t);
        // The same copy over the file of the last one, as cp over an existing file does:
        // the old bytes are freed, as a save frees its older backup.
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        t = std::chrono::steady_clock::now();
        write_bytes(over, bytes, true);
        plain_over += seconds_since(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = 1e3 * save / n;
    state.counters["copy_fsync_ms"] = 1e3 * plain / n;
    state.counters["copy_over_ms"] = 1e3 * plain_over / n;
    state.counters["save_over_copy"] = save / plain;
    state.counters["save_over_copy_over"] = save / plain_over;
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveMap12IntoWholeWadSideBySide)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
