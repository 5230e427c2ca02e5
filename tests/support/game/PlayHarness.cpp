#include "support/game/PlayHarness.h"

#include <algorithm>
#include <cmath>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "game/GameResult.h"
#include "library/FolderParsingLayer.h"
#include "library/Worker.h"
#include "support/base/ScriptedServer.h"
#include "support/base/Song.h"

namespace support {
namespace {

// Runs while the driver's options are being built, so both folders exist before the driver starts;
// work must therefore be constructed before driver.
Driver::Options dataFolderIn(const TempDir& work) {
    Driver::Options options;
    options.writablePath = work / "doc/";
    std::filesystem::create_directories(options.writablePath);
    std::filesystem::create_directories(work.path() / "songs");
    return options;
}

}  // namespace

PlayFolders::PlayFolders() : driver(dataFolderIn(work)) {
    __docPath = work / "doc/";
    __settingInfo.songsFolder = work / "songs/";
    // Game time stands still while the song is read and opened, however slow the machine.
    driver.setBusyCheck([] { return support::Driver::engineBusy() || Worker::anyBusy(); });
}

// The paths are fixed, so a second call writes to the same set instead of adding another.
void PlayFolders::addSet(std::string_view beatmap, double songSeconds) const {
    work.write("songs/set/map.osu", beatmap);
    work.write("songs/set/audio.mp3", silentSong(songSeconds));
}

std::vector<MusicInfo> PlayFolders::scan() const {
    return FolderParsingLayer::getMusicList(FolderParsingLayer::Snapshot::take(), true);
}

// The pointer leads into the caller's list, so it holds only while that list lives unchanged. Of
// several entries with the same ID the first is returned, and null when there is none.
const MusicInfo* findSet(const std::vector<MusicInfo>& list, const std::string& setID) {
    const auto found = std::ranges::find(list, setID, &MusicInfo::setID);
    return found == list.end() ? nullptr : &*found;
}

// The hub is shown before its data node is attached, so data may still be null here.
void HubStandIn::setBackgroundInfo(const MusicInfo& set, bool random) {
    if (data) data->setBackgroundInfo(set, random, 0, 0);
}

void HubStandIn::showAlert(const std::string& text, int, bool, bool, const engine::Dictionary*) {
    alerts.push_back(text);
}

void HubStandIn::updateNote(float seconds) {
    if (game) game->updateNote(seconds);
}

PlayHarness::PlayHarness(Driver& driver, Options options) : driver_(driver), options_(options), bot_(driver) {
    __winSize = engine::Director::shared().getWinSize();
    for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
        engine::spriteFrames::addSheet(sheet);
    }
    // A key that is already set stays, so a later harness does not replace it.
    if (appConfig().key().empty()) (void)appConfig().setCipher("0123456789abcdef", "fedcba9876543210");
    __settingInfo.serverStatus.api_url_real = refusedUrl();
    __settingInfo.serverStatus.serverMode = "";

    hub_ = HubStandIn::create();
    driver.show(hub_);
    hub_->data = DataFunc::create();
    hub_->addChild(hub_->data);
    hub_->data->delegate = hub_;
    hub_->data->schedule({hub_->data, &DataFunc::updateBackgroundMusic}, DataFunc::kMusicTick);
    __settingInfo.graphicQuality = QUALITY_HIGH;
    __settingInfo.playViewSize = 1;
    __settingInfo.accuracy = 1;

    GameLayer* game = GameLayer::create();
    game->delegate = hub_;
    // Hidden and far off the screen until play() moves it to the origin and shows it.
    game->setVisible(false);
    game->setPosition({0, -20000});
    hub_->game = game;
    hub_->addChild(game, 10);
}

PlayHarness::Outcome PlayHarness::play(const MusicInfo& set, const std::string& beatmapID,
                                       const std::vector<MusicInfo>& list) {
    Outcome outcome;
    __musicPlayer.musicList = list;
    while (__musicPlayer.musicList.size() < 2) __musicPlayer.musicList.push_back(set);  // The clock wants a list.
    // The set is copied first and the ID written over it after, which picks one beatmap of the
    // set.
    __musicPlayer.musicInfo = set;
    __musicPlayer.musicInfo.beatmapID = beatmapID;
    __gameInfo.currentView = VIEW_GAME;
    __gameInfo.line = options_.line;
    __gameInfo.speed = options_.speed;
    __gameInfo.style.difficulty = options_.difficulty;
    __gameInfo.hiddenMode = options_.hiddenMode;
    __gameInfo.playTime = PLAY_TIME_WHOLE;
    __gameInfo.syncTime = 0;
    if (__userInfo) __userInfo->heart = 5;
    hub_->views.clear();
    hub_->alerts.clear();
    bot_.reset();

    GameLayer* game = hub_->game;
    game->setPosition({0, 0});
    game->setVisible(true);
    game->setTouchEnabled(true);
    game->gameStart();

    // The tip, the count-down, the song and a margin, in game time.
    const auto over = [&] { return __gameInfo.playState == PlayState::Finished || !game->isInPlay(); };
    // Counts stepped frames, not real time, so a slow machine does not shorten a play.
    double waited = 0;
    constexpr double kLimit = 20 * 60;
    bool inFever = false;
    float lowest = __gameInfo.hp;
    while (!over() && waited < kLimit) {
        driver_.step();
        waited += Driver::kFrame;
        // A fever lasts seconds and the gauge fills anew only after it, so a frame never holds an end and a start.
        if (__gameInfo.feverTime > 0 && !inFever) ++outcome.fevers;
        inFever = __gameInfo.feverTime > 0;
        lowest = std::min(lowest, __gameInfo.hp);
        if (__gameInfo.playState == PlayState::Playing && __musicPlayer.musicState == MusicState::Playing) {
            bot_.onFrame();
        }
        if (watch) watch(Common::getCurrentTime());
        // Gives up on a play that outlasts its song: with a duration of 90, at the first frame
        // past 120 seconds.
        if (__musicPlayer.duration > 0 && waited > double(__musicPlayer.duration) + 30) break;
    }
    // The fingers lift before one more step, so that no touch is held into the result screen.
    bot_.releaseAll();
    driver_.step();

    outcome.played = __gameInfo.playState == PlayState::Finished;
    // Also true when the layer left play without finishing, and false when a time limit broke off
    // the loop.
    outcome.ended = over();
    outcome.heads = bot_.headsMade();
    outcome.perfect = __gameInfo.gradeCnt[Grade::Perfect];
    outcome.great = __gameInfo.gradeCnt[Grade::Great];
    outcome.good = __gameInfo.gradeCnt[Grade::Good];
    outcome.miss = __gameInfo.gradeCnt[Grade::Miss];
    outcome.maxCombo = __gameInfo.maxCombo;
    // Rounds down, so a low of 49.7 is reported as 49.
    outcome.lowestHealth = int(std::floor(lowest));
    outcome.score = __gameInfo.totalPoint;
    if (outcome.played) {
        outcome.grade = GameData::getAccuracyGrade(__gameInfo.hp <= 0);
        // Through the screen's own button, which closes it.
        driver_.run(1);
        driver_.tapButton(GameResult::TAG_MAIN);
        driver_.step();
    }
    return outcome;
}

}  // namespace support
