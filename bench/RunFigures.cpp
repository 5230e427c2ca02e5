// What a long evening of play leaves behind: the resident memory gained from the 10th to the 110th run of one beatmap,
// played to its result screen and back through the real play layer, on the manual clock, with the bot at the touches.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "Figures.h"
#include "app/Globals.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "support/game/PlayHarness.h"

namespace {

constexpr int kWarmRuns = 10;
constexpr int kMeasuredRuns = 100;

/// Taps over all lanes, a slider walked twice, a spinner, and a fast stretch in fever.
constexpr char kBeatmap[] = R"(osu file format v14

[General]
AudioFilename: audio.mp3

[Metadata]
Title:Evening
Artist:Tamvelo
Creator:bench
Version:Normal
BeatmapID:701
BeatmapSetID:70

[HitObjects]
64,192,1500,1,0
192,192,1700,1,0
320,192,1900,1,0
448,192,2100,1,0
448,192,2400,2,0,B|256:100|64:192,2,300
256,192,3900,12,0,5200
64,192,5400,1,0
200,192,5500,1,0
330,192,5600,1,0
470,192,5700,1,0
100,192,5800,1,0
400,192,5900,1,0
)";

/// Resident memory in MB, once the allocator has handed back what it holds free.
double residentMb() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double runGrowthMb() {
    double growth = HUGE_VAL;
    {
        support::PlayFolders folders;
        folders.addSet(kBeatmap, 9);
        // The driver keeps every log line for its tests; a hundred runs' worth would count as growth here.
        engine::setLogSink([](std::string_view) {});
        support::PlayHarness harness(folders.driver, {.line = 6});
        const auto list = folders.scan();
        const MusicInfo* set = support::findSet(list, "70");
        if (!set) {
            std::fprintf(stderr, "run_growth_mb: the beatmap did not scan\n");
        } else {
            harness.watch = [](float now) {
                if (now > 5.3f && now < 5.4f) __gameInfo.feverPoint = 200;
                engine::Director::shared().draw();  // Up to the hand-over to GL, as a window would.
            };
            double before = 0;
            bool allPlayed = true;
            for (int run = 1; run <= kWarmRuns + kMeasuredRuns && allPlayed; ++run) {
                const auto outcome = harness.play(*set, "701", list);
                if (!outcome.played || outcome.heads == 0) {
                    std::fprintf(stderr, "run_growth_mb: run %d did not play through\n", run);
                    allPlayed = false;
                }
                if (run == kWarmRuns) before = residentMb();
            }
            if (allPlayed) growth = residentMb() - before;
        }
        resetGlobals();  // The records hold nodes, which go before the engine does.
    }
    return growth;
}

const bool added = bench::add({"run_growth_mb", 2, runGrowthMb});

}  // namespace
