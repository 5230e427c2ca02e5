/*
 * Writes a small osu! beatmap and a silent song into a temporary folder, lets the library parse
 * them as a real set, and has the play harness play the set at 4 and at 7 lanes. The driver is
 * made first, and the folders are then set in the globals, before the library takes its snapshot
 * of them.
 */
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "library/FolderParsingLayer.h"
#include "support/base/Song.h"
#include "support/base/TempDir.h"
#include "support/game/PlayHarness.h"

namespace {

/// Notes in three lanes, a slider that crosses lanes and a spinner between them.
constexpr char kBeatmap[] = R"(osu file format v14

[General]
AudioFilename: audio.mp3

[Metadata]
Title:Bot Walk
Artist:Tamvelo
Creator:play
Version:Normal
BeatmapID:501
BeatmapSetID:50

[Difficulty]
SliderMultiplier:1.4

[HitObjects]
64,192,2000,1,0
256,192,2500,1,0
448,192,3000,1,0
64,192,3600,2,0,L|448:192,1,300
256,192,6000,12,0,9000
448,192,10500,1,0
64,192,11000,1,0
)";

TEST(PlayBot, PlaysARealSetThroughTheLibraryWithoutAMiss) {
    support::TempDir work;
    work.write("songs/Bot Walk/walk.osu", kBeatmap);
    // 13 seconds leave room after the last note, which is due at 11.
    work.write("songs/Bot Walk/audio.mp3", support::silentSong(13));
    support::Driver::Options options;
    options.writablePath = work / "doc/";
    std::filesystem::create_directories(options.writablePath);
    support::Driver driver(options);
    __docPath = options.writablePath;
    __settingInfo.songsFolder = work / "songs/";

    for (const int line : {4, 7}) {
        support::PlayHarness harness(driver, {.line = line});
        const auto list = FolderParsingLayer::getMusicList(FolderParsingLayer::Snapshot::take(), true);
        const auto set = std::ranges::find(list, std::string("50"), &MusicInfo::setID);
        ASSERT_NE(set, list.end());
        const auto run = harness.play(*set, "501", list);
        EXPECT_TRUE(run.played) << line;
        // Five circles and the slider make six heads; the spinner, the seventh object, is not
        // counted as one.
        EXPECT_EQ(run.heads, 6) << line;
        EXPECT_EQ(run.miss, 0) << line;
        EXPECT_GT(run.perfect, 6) << "chain notes and spinner ticks count too";
        EXPECT_EQ(run.grade, "SS");
    }
}

}  // namespace
