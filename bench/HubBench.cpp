// The beatmap list with 5,000 sets: showing it again after a play, a fast scroll with three tiles a column, and a
// search. Times are CPU time of the main thread, up to the hand-over to GL.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "hub/MusicListLayer.h"
#include "support/engine/Driver.h"

namespace {

using namespace engine;

constexpr int kSets = 5000;

double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

std::vector<MusicInfo> library() {
    std::vector<MusicInfo> rows;
    MusicInfo more;
    more.setID = "0";
    more.status = STATUS_ROW_GET_MORE;
    rows.push_back(more);
    for (int i = 0; i < kSets; ++i) {
        MusicInfo set;
        set.setID = std::to_string(100000 + i);
        set.status = STATUS_PLAYABLE;
        set.title = "Song number " + std::to_string(i) + (i % 7 == 0 ? " with a title too long for its tile" : "");
        set.artist = i % 3 == 0 ? "Neon Band" : "Tamvelo";
        set.creator = "mapper" + std::to_string(i % 50);
        set.source = i % 2 ? "Album" : "";
        set.background = "bg.png";
        set.fileInfo.fullnamepath = "/songs/" + set.setID + ".osz";
        set.fileInfo.size = 3'000'000 + i;
        for (int d = 0; d < 3; ++d) {
            set.arrMetaInfo.edit()[std::to_string(d)] = {{"General", {{"Mode", "3"}}},
                                                         {"Difficulty", {{"Grade", std::to_string(d)}}}};
        }
        rows.push_back(std::move(set));
    }
    return rows;
}

/// The game's globals and assets, with the thumbnails of every set already made.
class ListBench {
public:
    ListBench() {
        __winSize = Director::shared().getWinSize();
        Common::createUserInfo();
        for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
            spriteFrames::addSheet(sheet);
        }
        __settingInfo.graphicQuality = QUALITY_HIGH;
        __musicPlayer.musicList = library();
        Image thumbnail{.width = 150, .height = 60, .rgba = std::vector<std::uint8_t>(150 * 60 * 4, 180)};
        const std::string png = thumbnail.encodePng();
        std::filesystem::create_directories(__docPath + kTempFolder);
        for (const MusicInfo& set : __musicPlayer.musicList) {
            if (set.status == STATUS_PLAYABLE) Common::writeFile(thumbnailPath(set), png);
        }
    }
    ~ListBench() { resetGlobals(); }

    MusicListLayer* showList() {
        MusicListLayer* list = MusicListLayer::create();
        driver.show(list);
        list->showList(__musicPlayer.musicList, false);
        return list;
    }
    /// One frame: the timers and actions, then what is drawn, gathered for GL.
    void frame() {
        driver.step();
        Director::shared().draw();
    }

    support::Driver driver;
};

void ListReturn(benchmark::State& state) {
    ListBench bench;
    __settingInfo.musicListType = 0;
    for (auto _ : state) {
        const double start = threadMs();
        MusicListLayer* list = bench.showList();
        bench.frame();
        state.SetIterationTime((threadMs() - start) / 1e3);
        list->removeFromParent();
        bench.frame();
    }
}

void ListScroll(benchmark::State& state) {
    ListBench bench;
    __settingInfo.musicListType = 2;
    MusicListLayer* list = bench.showList();
    bench.frame();
    std::vector<double> frames;
    float x = 0;
    for (auto _ : state) {
        x -= 120;  // a fling covers a column or more in each frame
        const double start = threadMs();
        list->getTableView()->setContentOffset({x, 0});
        bench.frame();
        const double ms = threadMs() - start;
        state.SetIterationTime(ms / 1e3);
        frames.push_back(ms);
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    }
}

void Search(benchmark::State& state) {
    ListBench bench;
    __settingInfo.musicListType = 0;
    MusicListLayer* list = bench.showList();
    bench.frame();
    int round = 0;
    for (auto _ : state) {
        const double start = threadMs();
        __musicPlayer.searchKeyword = ++round % 2 ? "neon" : "number 4";
        list->showList(__musicPlayer.musicList, true);
        bench.frame();
        state.SetIterationTime((threadMs() - start) / 1e3);
    }
}

}  // namespace

BENCHMARK(ListReturn)->Name("list_return_ms")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ListScroll)->Name("list_scroll_p99_ms")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(Search)->Name("search_ms")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
