// A set's background picture, damaged in any way, through every road that shows it: the data hub's queue that makes the
// list's album thumbnail and writes it to the data folder, the menu background behind the hub and its random pick, and
// the banner of the ready screen; each for a set in a folder and for one in an archive. A thumbnail that is written
// must be 300 pixels wide and of a picture's shape.
#include <chrono>
#include <thread>

#include "Library.h"
#include "Online.h"
#include "Target.h"
#include "common/CacheFiles.h"
#include "game/GameReady.h"
#include "library/DataFunc.h"
#include "library/Worker.h"
#include "support/base/Zip.h"

namespace {

constexpr int kThumbnailWidth = 300;
constexpr int kLongestShape = 32;  ///< Times as long as wide that a picture may be.
/// A random pick of the menu and its retries.
constexpr int kMostPicks = 11;
/// Real seconds that the thumbnail queue, or one menu background, may take for one input before it counts as hung. The
/// largest picture that the game takes, 8192 x 8192, needs about 2 s of it in the fuzz build.
constexpr auto kMostQueueTime = std::chrono::seconds(20);

std::string beatmap(const std::string& setID) {
    return "osu file format v14\n\n[General]\nAudioFilename: song.mp3\nMode: 3\n\n[Metadata]\nTitle:Picture\n"
           "Artist:Fuzz\nCreator:Fuzz\nVersion:Easy\nBeatmapID:" +
           setID + "0\nBeatmapSetID:" + setID +
           "\n\n[Difficulty]\nOverallDifficulty:5\n\n[Events]\n0,0,\"bg.jpg\",0,0\n\n[TimingPoints]\n0,500,4,2,0,100,1,"
           "0\n\n[HitObjects]\n64,192,1000,1,0,0:0:0:0:\n";
}

void makeSets(const fuzz::SongsFolder& songs, std::string_view picture) {
    support::writeFile(songs.songs() + "folder/map.osu", beatmap("1"));
    support::writeFile(songs.songs() + "folder/bg.jpg", picture);
    support::writeZip(songs.songs() + "set.osz", {{"map.osu", beatmap("2")}, {"bg.jpg", std::string(picture)}});
}

void checkThumbnail(const MusicInfo& set) {
    const std::optional<std::string> bytes = engine::files::read(thumbnailPath(set));
    if (!bytes) return;
    const std::optional<engine::Image> thumbnail = engine::Image::decode(*bytes);
    if (!thumbnail || thumbnail->width != kThumbnailWidth || thumbnail->height > kThumbnailWidth * kLongestShape) {
        std::fprintf(stderr, "the thumbnail of set %s is %d x %d\n", set.setID.c_str(),
                     thumbnail ? thumbnail->width : 0, thumbnail ? thumbnail->height : 0);
        std::abort();
    }
}

/// Lets the data hub's tick make every queued thumbnail, as frames pass while the list shows.
void makeThumbnails(fuzz::Stage& stage, const FolderParsingLayer::Rows& sets) {
    for (const MusicInfo& set : sets) __scheduleMusicImageCreate[set.setID] = set;
    const auto done = [] {
        return std::ranges::all_of(__scheduleMusicImageCreate,
                                   [](const auto& entry) { return entry.second.albumStatus == AlbumStatus::Shown; });
    };
    for (const auto start = std::chrono::steady_clock::now(); !done();) {
        if (std::chrono::steady_clock::now() - start > kMostQueueTime) {
            std::fprintf(stderr, "the thumbnail queue never finished\n");
            std::abort();
        }
        // The archive is read, and the picture drawn, away from the main thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stage.run(0.2);
    }
    for (const MusicInfo& set : sets) checkThumbnail(set);
}

/// Lets the data hub's worker read and decode the picture, and the next frame take its answer.
void takeBackground(fuzz::Stage& stage) {
    for (const auto start = std::chrono::steady_clock::now(); Worker::anyBusy();) {
        if (std::chrono::steady_clock::now() - start > kMostQueueTime) {
            std::fprintf(stderr, "the menu background was never read\n");
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stage.run(fuzz::Stage::kFrame);
}

void showBackgrounds(fuzz::Stage& stage, DataFunc& hub, const FolderParsingLayer::Rows& sets) {
    __settingInfo.background = SETTING_ON;
    for (const MusicInfo& set : sets) {
        hub.showBackgroundImage(set);
        takeBackground(stage);
    }
    // The random pick of the menu, which tries again while no picture shows, each time once the last pick's answer is
    // in.
    __musicPlayer.musicList = sets;
    if (sets.size() < 2) return;
    hub.setBackgroundInfo(MusicInfo(), true, 0, 0);
    for (int pick = 0; pick <= kMostPicks; ++pick) takeBackground(stage);
}

void showReadyScreens(const FolderParsingLayer::Rows& sets) {
    for (const MusicInfo& set : sets) {
        __musicPlayer.musicInfo = set;
        const engine::Ref<GameReady> ready = GameReady::create();
        ready->showView();
    }
}

}  // namespace

FUZZ_TARGET(pictures) {
    static const support::TempDir folder;
    [[maybe_unused]] static const bool ready = [] {
        fuzz::setUpGame(folder);
        for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
            engine::spriteFrames::addSheet(sheet);
        }
        return true;
    }();
    fuzz::freshRecords(folder);
    __userInfo = std::make_unique<UserInfo>();
    const fuzz::SongsFolder songs;
    makeSets(songs, bytes);
    const FolderParsingLayer::Rows sets = songs.scan();
    {
        fuzz::Stage stage;
        const engine::Ref<DataFunc> hub = DataFunc::create();
        stage.layer()->addChild(hub);
        hub->returnCallFuncAdmob(nullptr);  // Starts the tick that makes thumbnails.
        makeThumbnails(stage, sets);
        showBackgrounds(stage, *hub, sets);
        showReadyScreens(sets);
        stage.run(fuzz::Stage::kFrame);
        hub->removeFromParent();
    }
    engine::releaseFrameObjects();
    resetGlobals();
}
