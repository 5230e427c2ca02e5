#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "library/FolderParsingLayer.h"
#include "support/base/Song.h"
#include "support/base/TempDir.h"
#include "support/game/PlayHarness.h"

namespace {

/// Notes over the lanes, two sliders, a spinner, then a fast stretch.
constexpr char kBeatmap[] = R"(osu file format v14

[General]
AudioFilename: audio.mp3

[Metadata]
Title:Looks
Artist:Tamvelo
Creator:play
Version:Normal
BeatmapID:601
BeatmapSetID:60

[HitObjects]
64,192,2000,1,0
192,192,2250,1,0
320,192,2500,1,0
448,192,2750,1,0
32,192,3000,2,0,L|480:192,1,500
448,192,4200,2,0,B|256:100|64:192,2,300
256,192,6500,12,0,9000
64,192,10200,1,0
200,192,10400,1,0
330,192,10600,1,0
470,192,10800,1,0
100,192,11000,1,0
400,192,11200,1,0
)";

// With TAMVELO_SHOTS set, it also keeps pictures of each lane count: notes, a chain, the spinner, fever, hidden mode.
TEST(PlayLooks, EveryLaneCountPlaysARealSetCleanly) {
    support::TempDir work;
    work.write("songs/Looks/looks.osu", kBeatmap);
    work.write("songs/Looks/audio.mp3", support::silentSong(13));
    support::Driver::Options options;
    options.writablePath = work / "doc/";
    std::filesystem::create_directories(options.writablePath);
    support::Driver driver(options);
    __docPath = options.writablePath;
    __settingInfo.songsFolder = work / "songs/";

    for (const int line : {4, 5, 6, 7}) {
        support::PlayHarness harness(driver, {.line = line, .hiddenMode = line == 7 ? HIDDEN_HALF : HIDDEN_NONE});
        const auto list = FolderParsingLayer::getMusicList(FolderParsingLayer::Snapshot::take(), true);
        const auto set = std::ranges::find(list, std::string("60"), &MusicInfo::setID);
        ASSERT_NE(set, list.end());
        std::vector<float> shots{2.5f, 3.6f, 7.5f, 10.7f};
        harness.watch = [&](float now) {
            if (shots.empty() || now < shots.front()) return;
            if (shots.size() == 2) __gameInfo.feverPoint = 200;  // Fever for the fast stretch.
            driver.keepShot(fmt::format("play-{}-lanes-{:.1f}", line, shots.front()));
            shots.erase(shots.begin());
        };
        const auto run = harness.play(*set, "601", list);
        EXPECT_TRUE(run.played);
        EXPECT_EQ(run.heads, 12) << line;
        EXPECT_EQ(run.miss, 0) << line;
        EXPECT_GT(run.perfect, 12) << "chain notes and spinner ticks count too";
        EXPECT_TRUE(shots.empty());
    }
    resetGlobals();  // The records hold nodes, which go before the engine does.
}

}  // namespace
