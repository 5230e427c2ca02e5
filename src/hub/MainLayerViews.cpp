// Switching the views, the delivery of the beatmap list, the forwarders of the play clock and the songs, and going to
// the background and back.
#include <json/value.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Json.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "hub/MainLayer.h"
#include "online/ServerRequest.h"

using namespace engine;

namespace {

// Orders the children of the content layer: attendance covers the tutorial, and an open set covers
// both. Z_PLAY orders children of this layer instead, so the equal 10 does not compete with
// Z_SUB_LIST.
enum ContentOrder : int { Z_TUTORIAL = 5, Z_ATTENDANCE = 6, Z_SUB_LIST = 10 };
constexpr int Z_PLAY = 10;
// Far outside the screen, where the game layer waits until showView brings it to the origin.
constexpr Point kParked{0, -20000};
constexpr int kAttendanceDays = 14;

// The views in which a newly delivered list may be shown at once. In the others showMainMusicList
// puts it off.
bool isListView(int view) {
    return view == VIEW_MUSIC_LIST || view == VIEW_LOGIN || view == VIEW_MENU_HIDDEN;
}

}  // namespace

// The one place that changes the current view. It first sets what the views share, meaning
// content, menu, banner and popup flag, and then does the work of the single view. It may call
// itself when a play cannot start.
void MainLayer::showView(int view) {
    Layer* content = contentLayer.get();
    if (content) content->setVisible(true);
    // Stored before the banner is dealt with, because showAdmob refuses unless the current view is
    // already the music list.
    __gameInfo.currentView = static_cast<MainView>(view);

    MenuLayer* menu = menuLayer.get();
    if (view == VIEW_GAME || view == VIEW_MENU_HIDDEN) {
        if (menu) {
            menu->setVisible(false);
            menu->setPosition({0, __winSize.height});
        }
        hideAdmob();
    } else {
        // Leaving a play by a retry never cleared the flag that the play set.
        if (!hasPopup()) popupLayerStatus = false;
        if (menu) {
            menu->setVisible(true);
            menu->setPosition({0, 0});
        }
        if (view == VIEW_MUSIC_LIST) {
            showAdmob();
        } else {
            hideAdmob();
        }
    }

    switch (view) {
        case VIEW_LOGIN:
            Common::saveIntData("LOGIN_TYPE", 0);
            // A list delivered after this goes through the first-list setup again.
            isFirstListDone = false;
            Director::shared().replaceScene(MainLayer::scene());
            break;
        case VIEW_MUSIC_LIST: {
            if (content) content->removeChildByTag(TAG_MUSIC_SUB_LAYER);
            // Comes before musicListLayer is read: starting a play removes the list and nulls the
            // pointer.
            initMusicList();
            if (MusicListLayer* list = musicListLayer.get()) {
                list->getTableView()->setTouchEnabled(true);
                // The flag asks for a rebuild if something changed while the list was out of
                // sight, and is reset in the same step so that the next return does not rebuild
                // again.
                list->showList(__musicPlayer.musicList, std::exchange(listDirty_, false));
            }
            if (menu) {
                menu->reloadUserInfo();
                menu->reloadHeart();
            }
            // A list delivered during another view is caught up on here. Passing true says the
            // list is already on screen, which keeps showTutorialOrList from calling showView
            // again.
            if (std::exchange(listShowPending_, false)) showTutorialOrList(true);
            break;
        }
        case VIEW_SUB_MUSIC_LIST: setSubMusicList(__musicPlayer.musicInfo, false); break;
        case VIEW_SUB_MUSIC_READY: setSubMusicList(__musicPlayer.musicInfo, true); break;
        case VIEW_GAME: {
            // One heart is enough, and an unlimited user needs none. Without a user record there
            // is no play.
            const bool hasHeart = __userInfo && (__userInfo->heart >= 1 || __userInfo->isUnlimited());
            GameLayer* game = gameLayer.get();
            if (!hasHeart || !game) {
                Common::notiAlert(NOTI_ALERT, Common::lang("alert::lackOfHeart"), TAG_MENU_STORE, TAG_CLOSE, true,
                                  true);
                if (content) content->setVisible(true);
                // The menu is already hidden and the current view already says game, so the nested
                // call puts both back to the list.
                showView(VIEW_MUSIC_LIST);
                break;
            }
            game->setPosition({0, 0});
            game->setVisible(true);
            game->setTouchEnabled(true);
            game->gameStart();
            if (content) content->setVisible(false);
            // Holds for the length of the play, and is dropped by showView on the way to a view
            // with a menu when no popup is open.
            popupLayerStatus = true;
            if (MusicListLayer* list = musicListLayer.get()) list->removeFromParent();
            musicListLayer = nullptr;
            break;
        }
        default: break;
    }
}

// The set passed in is ignored; the one in __musicPlayer.musicInfo is shown, so callers must store
// their choice there first. Removing by tag keeps one sub layer at a time. For the ready view a
// tap on the cell is simulated.
void MainLayer::setSubMusicList(const MusicInfo&, bool openReady) {
    Layer* content = contentLayer.get();
    if (!content) return;
    content->removeChildByTag(TAG_MUSIC_SUB_LAYER);
    MusicSubLayer* sub = MusicSubLayer::create();
    if (!sub) return;
    sub->delegate = this;
    sub->setPosition({0, 0});
    content->addChild(sub, Z_SUB_LIST, TAG_MUSIC_SUB_LAYER);
    sub->showList(__musicPlayer.musicInfo);
    if (openReady) sub->btnCellClick(__musicPlayer.musicInfo);
}

void MainLayer::requestMusicList(bool rescan) {
    if (folderParsingLayer) folderParsingLayer->requestMusicList(rescan);
    if (MenuLayer* menu = menuLayer.get()) menu->reloadUserInfo();
}

void MainLayer::responseMusicList(std::vector<MusicInfo> list, bool) {
    // The library delivers on the main thread.
    __musicPlayer.musicList = std::move(list);
    // Showing is put off by kListShowDelay and run as an action of this layer, by which time the
    // list has been stored.
    runAction(after(kListShowDelay, [this] { showMainMusicList(); }));
}

void MainLayer::showMainMusicList() {
    setLoadingStatus(false);
    // The platform may never have answered about the banner: the list still needs its view.
    if (!isMainViewMade) initMainView();

    // The block runs for the first delivery only: it starts the background music, drops the login
    // layer, creates the game layer and loads the downloads. Later deliveries, such as those after
    // a sync, skip it.
    if (!isFirstListDone) {
        isFirstListDone = true;
        DataFunc* data = dataFunc.get();
        if (data) {
            data->setBackgroundInfo(MusicInfo(), true, 0, 0);
            data->schedule({data, &DataFunc::updateBackgroundMusic}, DataFunc::kMusicTick);
        }
        if (LoginLayer* login = loginLayer.get()) login->removeFromParent();
        loginLayer = nullptr;

        if (GameLayer* game = GameLayer::create()) {
            game->delegate = this;
            gameLayer = game;
            // The game layer is made ahead of time, parked, hidden and deaf to touch. showView
            // undoes the three before it calls gameStart.
            game->setPosition(kParked);
            game->setVisible(false);
            game->setTouchEnabled(false);
            addChild(game, Z_PLAY);
        }
        __downloadMusicList = Common::loadDownloadMusic();
        reloadHeart();
        // The server keeps every best score: a first run, or a score cache that was lost or damaged, asks for them.
        const bool noScores =
            !__userInfo || !__userInfo->userMusicScore.isObject() || __userInfo->userMusicScore.empty();
        // A missing user, a score value that is not an object and an empty object all count as no
        // scores.
        if (__settingInfo.isFirstRun || noScores) {
            ServerRequest::getShared()->requestUserMusicScoreLog({this, &MainLayer::responseUserMusicScoreLog});
        }
        reloadNoAds();
    }

    if (isTutorialShown) {
        // The old tutorial is taken down on each delivery, and showTutorialOrList decides afresh
        // whether the new list still calls for one.
        if (tutorialLayer) tutorialLayer->removeFromParent();
        tutorialLayer = nullptr;
        isTutorialShown = false;
    }

    // A list that arrives while a set, a ready screen or a play is open waits for the next return to the list.
    if (!isListView(__gameInfo.currentView)) {
        listShowPending_ = true;
        listDirty_ = true;
        return;
    }
    showTutorialOrList(false);
}

void MainLayer::showTutorialOrList(bool listShown) {
    const bool recommends = !__settingInfo.serverStatus.recommend_list.empty();
    // Two rows with no downloads and a recommendation present give 2 + 0 - 1 = 1, which is below 2
    // and opens the tutorial. The sum becomes an int before the subtraction, so empty lists give
    // -1 and not a huge unsigned number.
    const int count =
        static_cast<int>(__musicPlayer.musicList.size() + __downloadMusicList.size()) - (recommends ? 1 : 0);
    Layer* content = contentLayer.get();
    if (count < 2 && content) {
        if (TutorialMainLayer* tutorial = TutorialMainLayer::create()) {
            tutorialLayer = tutorial;
            tutorial->delegate = this;
            content->addChild(tutorial, Z_TUTORIAL, TAG_TUTORIAL_LAYER);
            isTutorialShown = true;
        }
    } else if (!listShown) {
        showView(VIEW_MUSIC_LIST);
    }
    openAttendance();
}

void MainLayer::openAttendance() {
    // Days 1 to 14 open the attendance popup; 0, a negative day or 15 does not.
    if (!__userInfo || __userInfo->attendance_day < 1 || __userInfo->attendance_day > kAttendanceDays) return;
    Layer* content = contentLayer.get();
    if (!content) return;
    if (AttendanceLayer* attendance = AttendanceLayer::create()) {
        attendance->delegate = this;
        content->addChild(attendance, Z_ATTENDANCE);
        hideAdmob();
    }
}

// Rebuilds the list from its two sources. Download rows are stripped, the rest is saved, and
// addDownloadList puts the current downloads back, so the list saved here holds no downloads and
// no stale row survives.
void MainLayer::musicDownloadStatusChange() {
    std::vector<MusicInfo> rows;
    for (const MusicInfo& row : __musicPlayer.musicList) {
        if (!row.isDownload()) rows.push_back(row);
    }
    FolderParsingLayer::saveMusicList(rows);
    __musicPlayer.musicList = FolderParsingLayer::addDownloadList(std::move(rows));
    MusicListLayer* list = musicListLayer.get();
    if (__gameInfo.currentView == VIEW_MUSIC_LIST && list) {
        list->showList(__musicPlayer.musicList, true);
    } else {
        // The list is not on screen, so the change is noted and showView rebuilds it on the next
        // return.
        listDirty_ = true;
    }
}

void MainLayer::updateNote(float seconds) {
    if (GameLayer* game = gameLayer.get()) game->updateNote(seconds);
}

void MainLayer::resumeGame() {
    runAction(after(kResumeDelay, [this] { resumeGame2(); }));
}

void MainLayer::resumeGame2() {
    if (GameLayer* game = gameLayer.get()) game->resumeGame();
}

void MainLayer::gamePause() {
    GameLayer* game = gameLayer.get();
    if (!game) return;
    const PlayState state = __gameInfo.playState;
    // An ended run, or one waiting for its revive advert, has nothing to pause.
    if (state == PlayState::None || state == PlayState::Finished || game->isAdsShowing()) return;
    // The run is paused before the shared states are changed, so the game layer's pause still
    // finds the old play state.
    game->pause();
    __gameInfo.playState = PlayState::Paused;
    __musicPlayer.musicState = MusicState::Paused;
}

void MainLayer::callAppEnterBackground(const Value&) {
    // The run is paused first and the sound after it. The flagged cases in gamePause still get
    // their music and effects paused here.
    if (__gameInfo.currentView == VIEW_GAME) gamePause();
    audio::pauseMusic();
    audio::pauseEffects();
}

void MainLayer::callAppEnterForeground(const Value&) {
    // A play does not start sounding again on return; it stays as it was left until it is resumed
    // from elsewhere, for example through resumeGame.
    if (__gameInfo.currentView == VIEW_GAME) return;
    audio::resumeMusic();
    audio::resumeEffects();
}

void MainLayer::playBackgroundFirstAutoLoading() {
    if (DataFunc* data = dataFunc.get()) data->playBackgroundFirstAutoLoading(0);
}

void MainLayer::reloadMusicList() {
    MusicListLayer* list = musicListLayer.get();
    if (isMainViewMade && list) list->reload();
}

void MainLayer::resortMusicList() {
    if (MusicListLayer* list = musicListLayer.get()) list->showList(__musicPlayer.musicList, true);
    if (MenuLayer* menu = menuLayer.get()) menu->setFavoriteBtn();
}

void MainLayer::setBackgroundInfo(const MusicInfo& set, bool random) {
    reloadHeart();
    if (DataFunc* data = dataFunc.get()) data->setBackgroundInfo(set, random, 0, 0);
}

void MainLayer::showBackgroundImage() {
    if (DataFunc* data = dataFunc.get()) data->showBackgroundImage(__musicPlayer.musicInfo);
}

// The argument is ignored, as in setSubMusicList: the rank is asked for the set in
// __musicPlayer.musicInfo.
void MainLayer::requestMusicScoreRank(const MusicInfo&) {
    if (DataFunc* data = dataFunc.get()) data->requestMusicScoreRank(__musicPlayer.musicInfo);
}

// A failed request, a missing user or a refusal leaves the present scores untouched. Otherwise a
// new tree is built and replaces them both in memory and in the saved copy.
void MainLayer::responseUserMusicScoreLog(const ServerResult& result) {
    if (!result.success || !__userInfo) return;
    const Json::Value& reply = json::get(result.data, "requestUserMusicScore");
    if (json::getString(reply, "result") != "success") return;
    Json::Value scores(Json::objectValue);
    Json::Value& mine = json::edit(scores, std::to_string(__userInfo->user_idx));
    for (const Json::Value& record : json::elements(json::get(reply, "list"))) {
        if (!record.isObject()) continue;
        // Filed under user, set and beatmap: for user 7, set "12" and beatmap "34" the record
        // lands at scores["7"]["12"]["34"]. A second record for the same beatmap overwrites the
        // first.
        json::edit(json::edit(mine, json::getString(record, "setID")), json::getString(record, "beatmapID")) = record;
    }
    __userInfo->userMusicScore = scores;
    Common::saveUserMusicScore(scores);
}
