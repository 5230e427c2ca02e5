// The one play layer. The hub makes it once, parks it off screen, and brings it in for every run: the tip, the
// count-down, the notes and touches, pause and resume, the end of the run and the result screen, and the alerts and
// the revive of a failed run. It owns the play display, the rules object and the popups of a run; every value of the
// run lives in __gameInfo and __musicPlayer.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/MusicInfo.h"
#include "engine/core/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Particles.h"
#include "engine/scene/Sprite.h"
#include "game/GameData.h"
#include "game/GamePopup.h"
#include "game/GameResult.h"
#include "game/GameViewLayer.h"
#include "widgets/MAlertLayer.h"

struct ServerResult;
class QNLabel2;
namespace engine {
class BitmapLabel;
}

/// What the play layer asks of the hub.
class GameLayerDelegate {
public:
    virtual ~GameLayerDelegate() = default;
    /// VIEW_SUB_MUSIC_READY after a restart, VIEW_MUSIC_LIST after leaving.
    virtual void showView(int /*view*/) {}
    /// Starts the set's song from its beginning: the run's song at the start, the menu music after it.
    virtual void setBackgroundInfo(const MusicInfo& set, bool random) = 0;
    /// The hub's own alert.
    virtual void showAlert(const std::string& text, int tag, bool showClose, bool showCancel,
                           const engine::Dictionary* dic) = 0;
    virtual void showBackgroundImage() {}
    /// "ads.to.revive" or "gameover.ads".
    virtual void openAds(const std::string& /*productId*/) {}
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void btnClick(engine::Node* /*sender*/) {}
    virtual void initMusicList() {}
};

class GameLayer : public engine::Layer,
                  public GameViewLayerDelegate,
                  public GameDataDelegate,
                  public GamePopupDelegate,
                  public MAlertLayerDelegate,
                  public GameResultDelegate {
public:
    enum Tag : int {
        TAG_PAUSE = 10006,
        TAG_LEVEL_UP = 10028,
        TAG_REVIVE_START = 30201,  ///< The confirm of the revive alert.
        TAG_FIRST_START = 30200,   ///< A count-down that ends in a first start.
        TAG_PRELOAD_PARTICLE = 1005,
        TAG_FEVER_BG2 = 1006,
        TAG_FEVER_GAUGE2 = 1007,
        TAG_PAUSE_MENU = 20005,
    };
    static constexpr float kTipSeconds = 1.5f;
    /// How often the tip looks again for a song still being read, and for how long in all before the run is refused.
    static constexpr float kSongWaitSeconds = 0.1f, kMostSongWaitSeconds = 30;
    static constexpr float kCountStep = 0.6f;
    /// Seconds that a resume or a revive plays again.
    static constexpr float kRewind = 2;
    /// The lower part of the screen that takes lane presses.
    static constexpr float kTouchZoneShare = 0.4f;

    static GameLayer* create() { return engine::make<GameLayer>(); }
    static engine::Scene* scene();
    GameLayer();
    ~GameLayer() override;
    /// Builds the node tree and resets the run.
    bool init() override;

    // The run.
    /// Starts a run of the current beatmap; the hub has checked the heart.
    void gameStart();
    /// One tick of the play clock.
    void updateNote(float seconds);
    /// Pauses and opens the pause menu; nothing once the run has ended or while the revive advert is open.
    void pause();
    void resumeGame();
    /// Ends the run once: saves and reports it and shows the result screen.
    void doneGame(bool failed);
    /// Shows the result screen of the run that ended, without saving or reporting it again.
    void showResult(bool failed);
    /// The server's answer to the report of the run's start, which spends a heart.
    void responseGameStart(const ServerResult& answer);

    // Buttons, keys and flags.
    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    void setPopupLayerStatus(bool open) override { popupLayerStatus = open; }
    void setLoadingStatus(bool shown) { loadingStatus = shown; }
    void showBackgroundImage() override;
    /// The hub sets it while the revive advert is open, and clears it when that request ends, however it ends.
    void setAdsShowing(bool showing) { adsShowing = showing; }
    bool isAdsShowing() const { return adsShowing; }
    bool isInPlay() const { return inPlay; }

    // Touches and judgements.
    void touchesBegan(std::span<const engine::Touch> touches) override;
    void touchesMoved(std::span<const engine::Touch> touches) override;
    void touchesEnded(std::span<const engine::Touch> touches) override;
    void touchesCancelled(std::span<const engine::Touch> touches) override;
    void noteTouched(int lane, Grade grade, engine::Point point, bool touched, bool isSub, int source) override;
    /// A spinner tick of the display, which counts as a PERFECT.
    void noteTouched(int lane, Grade grade, engine::Point point, bool touched, bool isSub) override;
    void changeFeverMode(bool on) override;

    // Alerts, revive and adverts.
    void showAlert(const std::string& text, int tag, bool showClose, bool showCancel,
                   const engine::Dictionary* dic) override;
    void btnAlertClick(engine::Node* sender) override;
    void revive() override;
    /// The platform's answer to the revive advert, which the hub hands on.
    void nativeCallbackDataAds(engine::Node* node, const engine::Dictionary* answer);

    // For the hub's views, the tools and the tests.
    GameData* getGameData() const { return gameData; }
    GameViewLayer* getViewLayer() const { return viewLayer; }
    engine::Layer* getPlayRoot() const { return playRoot; }
    engine::Sprite* getTipScreen() const { return tipScreen; }
    engine::Node* getJudgeLayer() const { return judgeLayer; }
    engine::Sprite* getPlayContainer() const { return playContainer; }
    bool isFeverShown() const;

    GameLayerDelegate* delegate = nullptr;

private:
    // The run flow.
    void tipBlindHidden();
    /// Whether the run has something to play; says so and leaves when it has not.
    bool checkPlayable();
    void gameStartCount(bool resume);
    void showCount(const std::string& text);
    void gameRealStart();
    void pauseGame();
    void resumeReady();
    void clearCntTxt();
    void hideObject(engine::Node* node);
    void removeNote(float seconds);
    /// Clears the run and parks the layer off screen.
    void parkRun();
    void restartRun();
    /// Back to the beatmap list; a run that was played counts toward the game-over advert.
    void leaveRun(bool counted);
    /// Counts a play toward the game-over advert.
    void countGameoverAds();
    /// Rewinds the clock by kRewind and counts down to go on from there: a resume, or a revive.
    void rewindAndCountDown();

    // The loop.
    void spawnNotes(float now);
    void noteTouchCheck(bool touched);

    // Touches.
    void setTouch(std::span<const engine::Touch> touches, bool moved);
    void touchExit(std::span<const engine::Touch> touches);
    void touchParticles(bool moved);
    void releaseTouchEffect(int touchId);
    void removeTouchEffect(GameInfo::TouchEffect* effect);
    void vibrationFinished();
    /// Judgements count only while the song of a run plays.
    bool isJudging() const;

    // The tree and the reset.
    void buildJudgeTexts();
    void buildPlayfield();
    void setDataInit();
    void resizePlayView();
    bool clearScreen();
    void removePreload();
    void buildPreload();
    void showTip();

    // Alerts.
    void dressLevelUpAlert(MAlertLayer* alert, const engine::Dictionary* dic);
    /// After a revive that did not happen: the ended run's result screen again, without a second save or report.
    void bringResultBack();

    bool popupLayerStatus = false;
    bool loadingStatus = false;
    bool inPlay = false;
    bool adsShowing = false;
    bool isResumeCount = false;
    bool startReported = false;  ///< The run's start has gone to the server.
    bool tipRunning = false;
    float songWaited = 0;             ///< Seconds that the tip has stayed on for its song.
    std::optional<bool> endedFailed;  ///< How the run ended, once it has.
    std::optional<int> previousBest;  ///< The best before this run was saved.
    float touchCheckTime = 0;
    int shownPoint = 0;

    engine::ParticleSystem* preloadParticle = nullptr;
    std::vector<engine::Node*> preloadList;
    GameData* gameData = nullptr;
    GameViewLayer* viewLayer = nullptr;
    engine::Sprite* feverBg = nullptr;
    engine::Sprite* feverBg2 = nullptr;
    engine::Sprite* tipScreen = nullptr;
    QNLabel2* tipLabel = nullptr;
    std::vector<engine::Node*> countTextList;
    std::map<int, GameInfo::TouchEffect*> touchEffectMap;
    engine::Layer* playRoot = nullptr;
    engine::Sprite* countLayer = nullptr;
    engine::Sprite* judgeLayer = nullptr;
    engine::BitmapLabel* gradeText = nullptr;
    engine::BitmapLabel* comboText = nullptr;
    engine::BitmapLabel* rateText = nullptr;
    float widestGrade = 0;  ///< The widest judgement word at scale 1, which the score keeps clear of.
    QNLabel2* missText = nullptr;
    engine::Sprite* playContainer = nullptr;
    engine::Sprite* playBg = nullptr;
};
