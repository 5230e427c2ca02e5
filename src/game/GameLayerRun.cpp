// The flow of a run: tip, count-down, first start, pause and resume, the end and the result screen, and the buttons.
#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Json.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/text/Label.h"
#include "game/GameLayer.h"
#include "game/GameRules.h"
#include "game/NoteLayer.h"
#include "game/ResultRules.h"
#include "online/ServerRequest.h"

using namespace engine;

namespace {

// Carries a run from the tip through the count-down into play, and out again by a pause, the end
// or a menu button. The last digit of the count leads to gameRealStart or to resumeGame, as
// isResumeCount says. pause freezes music, notes and this layer, and rewindAndCountDown leads back
// through a new count. playState tells the phase, but it reads Playing on an idle layer too, so
// inPlay has to be tested beside it. Restart and leave share parkRun, which clears inPlay before
// it resets the data.
constexpr int kCountFrom = 3;

// pauseGame and resumeReady both walk the notes through here, so what one pauses the other
// resumes. Parts that were not built are skipped.
void forEachNoteNode(const std::function<void(Node*)>& apply) {
    for (NoteLayer* note : __gameInfo.noteList) {
        if (!note) continue;
        if (note->holder) apply(note->holder);
        if (note->noteSprite) apply(note->noteSprite);
        for (NoteLayer* sub : note->subNotes) {
            if (sub->holder) apply(sub->holder);
            if (sub->noteSprite) apply(sub->noteSprite);
        }
    }
}

}  // namespace

void GameLayer::gameStart() {
    audio::stopMusic();
    audio::setMusicVolume(0);
    // Must be set before setDataInit, which reads the schedule only while inPlay is true.
    inPlay = true;
    endedFailed.reset();
    previousBest.reset();
    startReported = false;
    songWaited = 0;
    // A new run always counts down to a first start, also when it is paused before its tip ends.
    isResumeCount = false;
    setDataInit();
    viewLayer->resetView();
    if (delegate) delegate->setBackgroundInfo(__musicPlayer.musicInfo, false);
    __gameInfo.playState = PlayState::Playing;

    tipScreen->setVisible(true);
    tipRunning = true;
    tipScreen->stopAllActions();
    // The timer is an action of the tip screen itself, so pause and parkRun cancel the wait by
    // stopping the actions of that one node.
    tipScreen->runAction(after(kTipSeconds, [this] { tipBlindHidden(); }));
}

void GameLayer::tipBlindHidden() {
    // The song is read on a thread of its own, which a long song or a busy machine may keep past the tip; one that
    // never comes leaves the run unplayable.
    if (__musicPlayer.songOnItsWay && songWaited < kMostSongWaitSeconds) {
        // Counts the extra waiting over repeated calls; once the limit is reached the run goes on,
        // and checkPlayable decides whether there is a song.
        songWaited += kSongWaitSeconds;
        tipScreen->runAction(after(kSongWaitSeconds, [this] { tipBlindHidden(); }));
        return;
    }
    songWaited = 0;
    tipRunning = false;
    tipScreen->stopAllActions();
    tipScreen->setVisible(false);
    removePreload();
    // Passing false asks for the first start, which brings the playable check and, at the end of
    // the count, gameRealStart.
    gameStartCount(false);
}

// On failure the run has already been left when this returns, so the caller has to stop at once.
bool GameLayer::checkPlayable() {
    // A song that did not load, has no length or nothing that makes a note cannot be played or end; leave before it
    // costs anything.
    if (audio::willPlayMusic() && __musicPlayer.duration > 0 && rules::makesNotes(__gameInfo.scheduleList)) return true;
    // Logged before leaveRun, whose reset zeroes the duration and empties the schedule that the
    // message quotes.
    log("unplayable beatmap : {} / {} ({:f} s, {} rows)", __musicPlayer.musicInfo.setID,
        __musicPlayer.musicInfo.beatmapID, __musicPlayer.duration, __gameInfo.scheduleList.size());
    const std::string text = Common::lang("alert::noReadOSUFile");
    // False keeps a song that could not be played out of the advert count.
    leaveRun(false);
    if (delegate) delegate->showAlert(text, TAG_ALERT_OK, false, false, nullptr);
    return false;
}

// Queues the digits as timed actions on countLayer; the start itself hangs on the last digit in
// showCount. The playable check is passed over for a resume and for a run that has already
// reported its start.
void GameLayer::gameStartCount(bool resumeAfter) {
    if (!resumeAfter && !startReported && !checkPlayable()) return;
    isResumeCount = resumeAfter;
    __gameInfo.playState = PlayState::CountDown;
    // Undoes the Node::pause that pauseGame did to this layer.
    resume();
    // Drops the digits and timers of a count that was broken off, so that two counts cannot run
    // side by side and start the play twice.
    clearCntTxt();
    for (int i = 0; i < kCountFrom; ++i) {
        const std::string text = fmt::format("{}", kCountFrom - i);
        // With a count from 3, "3" shows at once, "2" after one kCountStep and "1" after two. The
        // text is captured by value because the action runs after the loop has ended.
        countLayer->runAction(after(float(i) * kCountStep, [this, text] { showCount(text); }));
    }
}

void GameLayer::showCount(const std::string& text) {
    BitmapLabel* digit = BitmapLabel::create(text, "fonts/bmWhite.fnt");
    digit->setPosition({__winSize.width * 0.5f, __winSize.height * 0.5f + 100});
    digit->setScale(0.4f);
    countLayer->addChild(digit, 20);
    // The digit is hidden here but stays in the tree and in countTextList until clearCntTxt takes
    // it out.
    digit->runAction(sequence({scaleBy(0.3f, 3), delay(0.3f), call([this, digit] { hideObject(digit); })}));
    countTextList.push_back(digit);
    // The digit "1" closes the count: one step later the play starts, which is three steps after
    // the count began.
    if (text == "1") {
        countLayer->runAction(after(kCountStep, [this] {
            if (isResumeCount) {
                resumeGame();
            } else {
                gameRealStart();
            }
        }));
    }
}

void GameLayer::gameRealStart() {
    Sprite* bottom = viewLayer->getHintBottom();
    bottom->stopAllActions();
    bottom->runAction(fadeTo(0.5f, 0));
    viewLayer->getHintLayer()->setVisible(false);
    // Begins the regular removal of notes; pauseGame and doneGame end it, and resumeReady begins
    // it again.
    schedule({this, &GameLayer::removeNote}, 0.1f);
    // From here on each count of this run ends in resumeGame, until gameStart clears the flag.
    isResumeCount = true;
    // gameStart turned the music down to 0, so the volume has to come back before the song
    // resumes.
    audio::setMusicVolume(1);
    resumeGame();
    // One report for each run: the flag is cleared again by gameStart.
    if (startReported) return;
    startReported = true;

    Json::Value args;
    args["speed"] = __gameInfo.speed;
    args["line"] = __gameInfo.line;
    args["difficulty"] = double(__gameInfo.style.difficulty);
    args["setID"] = __musicPlayer.musicInfo.setID;
    args["beatmapID"] = __musicPlayer.musicInfo.beatmapID;
    ServerRequest::getShared()->reportGameStart(args, {this, &GameLayer::responseGameStart});
}

// Takes the heart locally once the server has confirmed the start; a failed answer or an unlimited
// user costs nothing.
void GameLayer::responseGameStart(const ServerResult& answer) {
    if (!answer.success || !__userInfo) return;
    const Json::Value& report = json::get(answer.data, "reportGameStart");
    if (json::getString(report, "result") != "success" || __userInfo->isUnlimited()) return;
    // 3 hearts become 2, and 0 stays 0 because the result is clamped.
    __userInfo->heart = std::max(0, engine::subtractSaturated(__userInfo->heart, 1));
    // Without a time of its own the refill clock runs on from where it was.
    if (const std::optional<int> changed = json::findLooseInt(report, "heart_change_time"))
        __settingInfo.serverStatus.heart_change_time = *changed;
}

// Also the last step of setDataInit, so a reset leaves the state at Playing and the music resumed.
void GameLayer::resumeGame() {
    if (Sprite* playView = __gameInfo.playView) playView->resume();
    clearCntTxt();
    __gameInfo.playState = PlayState::Playing;
    resume();
    audio::resumeEffects();
    audio::resumeMusic();
}

void GameLayer::clearCntTxt() {
    for (Node* digit : countTextList) {
        digit->setVisible(false);
        digit->stopAllActions();
        digit->removeFromParent();
    }
    countTextList.clear();
    // Stops the digits still to come and the start that waits behind "1".
    countLayer->stopAllActions();
}

void GameLayer::hideObject(Node* node) {
    if (node) node->setVisible(false);
}

void GameLayer::removeNote(float /*seconds*/) {
    viewLayer->removeNoteCheck(false);
}

void GameLayer::pause() {
    // Nothing to pause once the run has ended, or while the revive advert is open.
    if (adsShowing || !inPlay || __gameInfo.playState == PlayState::Finished) return;
    if (tipRunning) {
        // The tip is given up; resuming counts down to the first start.
        tipRunning = false;
        tipScreen->stopAllActions();
        tipScreen->setVisible(false);
        removePreload();
    }
    audio::pauseMusic();
    pauseGame();
    clearCntTxt();
    const PlayState was = __gameInfo.playState;
    // A pause in the count-down keeps CountDown; from other states, the tip's Playing among them,
    // it becomes Paused.
    __gameInfo.playState = was == PlayState::CountDown ? PlayState::CountDown : PlayState::Paused;
    // One menu at a time: a second pause still freezes the play but adds no second menu.
    if (playRoot->getChildByTag(TAG_PAUSE_MENU)) return;
    GamePopup* menu = GamePopup::create();
    if (!menu) return;
    menu->delegate = this;
    menu->pauseBegin();
    menu->initBtn();
    popupLayerStatus = true;
    playRoot->addChild(menu, 30, TAG_PAUSE_MENU);
}

void GameLayer::pauseGame() {
    if (adsShowing) return;
    audio::pauseMusic();
    forEachNoteNode([](Node* node) { node->pause(); });
    // Named with its class because GameLayer::pause calls this method; the plain name would call
    // back into it without end.
    Node::pause();
    unschedule({this, &GameLayer::removeNote});
    if (Sprite* playView = __gameInfo.playView) playView->pause();
}

void GameLayer::rewindAndCountDown() {
    __gameInfo.playState = PlayState::Playing;
    // Until the music state is Playing again, updateNote returns early and isJudging is false, so
    // nothing moves or is judged.
    __musicPlayer.musicState = MusicState::WaitingToResume;
    // Clamped so that a pause within the first kRewind seconds goes back to 0 and not before the
    // song. Must precede resumeReady, which seeks to this time.
    __musicPlayer.musicTime = std::max(0.0f, __musicPlayer.musicTime - kRewind);
    resizePlayView();
    resumeReady();
    // A run paused during its tip still has false here and so gets its first start, with check and
    // report.
    gameStartCount(isResumeCount);
}

// Readies the field for the rewound time: live notes wait above the screen, judged ones go below
// it, and spinners are left as they are.
void GameLayer::resumeReady() {
    const float h = __winSize.height;
    viewLayer->setLeftTime();
    viewLayer->hiddenCircle();
    // The shadows are free again: the notes that lit them stand elsewhere now.
    for (int lane = 0; lane < __gameInfo.line; ++lane) {
        auto found = __gameInfo.noteShadow.find(lane);
        if (found == __gameInfo.noteShadow.end()) continue;
        found->second.noteId = 0;
        if (Sprite* shadow = found->second.sprite) shadow->setOpacity(0);
    }
    for (NoteLayer* note : __gameInfo.noteList) {
        if (!note || note->objectType == kSpinnerType || !note->holder) continue;
        const bool live = note->state == NOTE_LIVE;
        if (live) {
            // Out of sight until the next tick places it again.
            note->holder->setPosition({note->posX, 5 * h});
            for (NoteLayer* sub : note->subNotes) sub->moveTo({sub->posX, 5 * h});
            continue;
        }
        // A judged note counts as long past, and goes with the next removal.
        note->noteSprite->setOpacity(0);
        if (note->lineSprite) note->lineSprite->setVisible(false);
        note->time = 0;
        note->holder->setPosition({note->posX, -100});
        for (NoteLayer* sub : note->subNotes) {
            sub->state = NOTE_JUDGED;
            sub->time = 0;
            if (!sub->isBuilt()) continue;  // It never shows.
            sub->noteSprite->setOpacity(0);
            if (sub->lineSprite) sub->lineSprite->setVisible(false);
            sub->holder->setVisible(true);
            sub->holder->setPosition({sub->posX, -100});
        }
    }
    // Brings the song to the rewound musicTime, on which the notes will be placed again.
    audio::setMusicPosition(__musicPlayer.musicTime);
    forEachNoteNode([](Node* node) { node->resume(); });
    schedule({this, &GameLayer::removeNote}, 0.1f);
}

// Ends the run once: the first call leaves Playing, so a later one returns before it can save
// again.
void GameLayer::doneGame(bool failed) {
    if (__gameInfo.playState != PlayState::Playing || !inPlay) return;
    __gameInfo.playState = PlayState::Finished;
    // Read before feverTime is zeroed, or the fever look would not be switched off.
    const bool inFever = __gameInfo.feverTime > 0;
    __gameInfo.feverPoint = 0;
    __gameInfo.feverTime = 0;
    if (inFever) gameData->changeFeverMode(false);
    unschedule({this, &GameLayer::removeNote});
    audio::pauseMusic();
    // The score display counts up in updateNote, which stops now, so it jumps to the final total.
    shownPoint = __gameInfo.totalPoint;
    viewLayer->setPoint(__gameInfo.totalPoint);
    viewLayer->setFeverGauge();

    // The screen shows the best from before this run, which the save is about to replace.
    const MusicInfo& set = __musicPlayer.musicInfo;
    if (__userInfo) {
        previousBest = bestLineScore(__userInfo->userMusicScore, __userInfo->user_idx, set.setID, set.beatmapID);
    }
    gameData->saveResult(failed);
    endedFailed = failed;
    showResult(failed);
    viewLayer->hiddenCircle();
}

void GameLayer::showResult(bool failed) {
    GameResult* result = GameResult::create();
    if (!result) return;
    result->delegate = this;
    result->setTouchEnabled(false);
    // Called after saveResult, so these are the rank values as they stand once the run is saved.
    if (__userInfo) {
        result->level = __userInfo->rankLevel;
        result->exp = __userInfo->rankExp;
        result->levelStartExp = __userInfo->rankCurrentLevelExp;
        result->nextLevelExp = __userInfo->rankNextLevelExp;
    }
    result->previousBest = previousBest;
    result->result(failed);
    playRoot->addChild(result, 30);
    popupLayerStatus = true;
}

void GameLayer::btnClick(Node* sender) {
    if (!sender) return;
    switch (sender->getTag()) {
        case TAG_PAUSE:
            // While a popup is open the pause button does nothing.
            if (!popupLayerStatus) pause();
            break;
        case GamePopup::TAG_RESUME: rewindAndCountDown(); break;
        case GamePopup::TAG_RESTART:
        case GameResult::TAG_RETRY: restartRun(); break;
        case GamePopup::TAG_LEAVE:
        case GameResult::TAG_MAIN:
        case TAG_CLOSE:
        case TAG_CANCEL: leaveRun(true); break;
        case GameResult::TAG_REVIVE: revive(); break;
        default: break;
    }
}

// Leaves the layer idle and out of sight. inPlay goes false before setDataInit so that no schedule
// is read for a run that will not happen.
void GameLayer::parkRun() {
    clearScreen();
    inPlay = false;
    tipRunning = false;
    tipScreen->stopAllActions();
    tipScreen->setVisible(false);
    setDataInit();
    // Must follow setDataInit, which ends by resuming the music and the nodes.
    pauseGame();
    setVisible(false);
    setPosition({0, -20000});
    // Undoes the mute of gameStart and the fade that updateNote applies near the song's end.
    audio::setMusicVolume(1);
}

// Goes back to the ready view; the new run begins with a later gameStart.
void GameLayer::restartRun() {
    parkRun();
    if (delegate) {
        delegate->setBackgroundInfo(__musicPlayer.musicInfo, false);
        delegate->showView(VIEW_SUB_MUSIC_READY);
    }
    countGameoverAds();
}

void GameLayer::leaveRun(bool counted) {
    parkRun();
    if (delegate) {
        delegate->initMusicList();
        delegate->setBackgroundInfo(__musicPlayer.musicInfo, false);
        delegate->showView(VIEW_MUSIC_LIST);
        delegate->setPopupLayerStatus(false);
    }
    if (counted) countGameoverAds();
}

void GameLayer::countGameoverAds() {
    if (!__userInfo) return;
    int& count = __userInfo->gameoverAdsCount;
    count = engine::addSaturated(count, 1);
    // With game_ads_max at 3, the first two runs return here and the third resets the count and
    // opens the advert. A negative count is treated as full.
    if (count >= 0 && count < __userInfo->game_ads_max) return;
    count = 0;
    Common::saveIntData("gameover.ads", 0);
    if (delegate) delegate->openAds("gameover.ads");
}

void GameLayer::keyBackClicked() {
    if (popupLayerStatus || loadingStatus || !inPlay) return;
    // Goes through btnClick like the pause button on the screen, so both follow the same rules.
    btnClick(Common::setBtnTag(TAG_PAUSE));
}

void GameLayer::showBackgroundImage() {
    if (delegate) delegate->showBackgroundImage();
}

bool GameLayer::isFeverShown() const {
    return feverBg && feverBg->isVisible();
}
