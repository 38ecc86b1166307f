// What recognising foreign maps costs: merging freedoom2.wad as a file WAD over itself (every
// one of its entries is looked up by name, its map lumps placed in their runs), and asking
// the format of all 32 of its maps, as the open-map dialog does each time it opens.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "map/map_format.h"
#include "support/quiet_stdout.h"
#include "wad/directory.h"

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

void BM_MergeFreedoomAsFileWad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        wad_reset();
        {
            QuietStdout q;
            wad_merge(FREEDOOM2);
        }
        state.ResumeTiming();
        QuietStdout q;
        wad_merge(FREEDOOM2, FREEDOOM2);
        benchmark::DoNotOptimize(wad_directory.tail);
    }
    wad_reset();
}
BENCHMARK(BM_MergeFreedoomAsFileWad)->Unit(benchmark::kMicrosecond);

void BM_FormatOfEveryMap(benchmark::State& state) {
    wad_reset();
    {
        QuietStdout q;
        wad_merge(FREEDOOM2);
    }
    std::vector<std::string> maps;
    for (int i = 1; i <= 32; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "MAP%02d", i);
        maps.emplace_back(name);
    }
    int foreign = 0;
    for (auto _ : state) {
        std::vector<std::string> names = maps;
        for (const std::string& refusal : map_format_list_marks(names)) {
            foreign += refusal.empty() ? 0 : 1;
        }
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["foreign"] = foreign;
    wad_reset();
}
BENCHMARK(BM_FormatOfEveryMap)->Unit(benchmark::kMicrosecond);

}  // namespace
