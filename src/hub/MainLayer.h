// The hub: the one layer of the scene. It owns every screen as a node of its tree, switches the views, shows the
// alerts, runs the adverts and the banner, and is the delegate that the screens report back to.
//
// The desktop program starts the game with
//     AppDelegate app([] { return MainLayer::scene(); });
#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "game/GameLayer.h"
#include "hub/MenuLayer.h"
#include "hub/MusicListLayer.h"
#include "hub/MusicSubLayer.h"
#include "hub/SearchLayer.h"
#include "hub/SettingLayer.h"
#include "hub/SortLayer.h"
#include "hub/StoreLayer.h"
#include "hub/TutorialMainLayer.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "library/MusicDownloadLayer.h"
#include "online/AttendanceLayer.h"
#include "online/LoginLayer.h"
#include "online/MRankingLayer.h"
#include "widgets/MAlertLayer.h"

struct ServerResult;

class MainLayer : public engine::Layer,
                  public MusicListLayerDelegate,
                  public MusicSubLayerDelegate,
                  public GameLayerDelegate,
                  public MusicDownloadLayerDelegate,
                  public FolderParsingLayerDelegate,
                  public MenuLayerDelegate,
                  public DataFuncDelegate,
                  public LoginLayerDelegate,
                  public SearchLayerDelegate,
                  public SortLayerDelegate,
                  public MAlertLayerDelegate,
                  public SettingLayerDelegate,
                  public MRankingLayerDelegate,
                  public TutorialMainLayerDelegate,
                  public StoreLayerDelegate,
                  public AttendanceLayerDelegate {
public:
    /// Seconds between a list's arrival and its showing.
    static constexpr float kListShowDelay = 0.1f;
    static constexpr float kResumeDelay = 1.1f;
    /// Seconds before the song of a newly chosen set starts.
    static constexpr float kSongDelay = 0.4f;

    /// A new scene holding a new hub: the first one at launch, and after a logout or a change of language.
    static engine::Scene* scene();
    static MainLayer* create() { return engine::make<MainLayer>(); }
    MainLayer();
    ~MainLayer() override;
    bool init() override;

    // Start-up.
    void initMainView() override;
    void initMusicList() override;
    void setPopupLayerStatus(bool open) override;
    void setLoadingStatus(bool loading);
    void reloadHeart() override;

    // Views and lists.
    void showView(int view) override;
    void showView(MainView view) override { showView(static_cast<int>(view)); }
    void setSubMusicList(const MusicInfo& set, bool openReady);
    void requestMusicList(bool rescan) override;
    void responseMusicList(std::vector<MusicInfo> list, bool rescan) override;
    void showMainMusicList();
    void musicDownloadStatusChange() override;
    void updateNote(float seconds) override;
    void resumeGame() override;
    void resumeGame2();
    void gamePause();
    void callAppEnterBackground(const engine::Value& payload);
    void callAppEnterForeground(const engine::Value& payload);
    void playBackgroundFirstAutoLoading() override;
    void reloadMusicList() override;
    void resortMusicList() override;
    void setBackgroundInfo(const MusicInfo& set, bool random) override;
    void showBackgroundImage() override;
    void requestMusicScoreRank(const MusicInfo& set) override;
    void responseUserMusicScoreLog(const ServerResult& result);

    // Alerts.
    void callAlert(const engine::Value& payload);
    void showAlert(const std::string& msg, int confirmTag, int cancelTag, bool showCancel, bool showClose,
                   const engine::Dictionary* dic);
    /// The play layer's form: note that showClose comes first.
    void showAlert(const std::string& msg, int confirmTag, bool showClose, bool showCancel,
                   const engine::Dictionary* dic) override;
    void btnAlertClick(engine::Node* button) override;

    // Commands and keys.
    void btnMenuClick(engine::Node* button) override;
    void btnClick(engine::Node* button) override;
    void btnSettingClick(engine::Node* button) override;
    void reloadApp() override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    void responseLeaderBoard(const engine::Dictionary* answer);

    // Taps on tiles.
    void showSubMusicList(const MusicInfo& info) override;

    // Adverts and the banner.
    void openAds(const std::string& productId) override;
    void reponseCreateAdsPayloadID(const ServerResult& result);
    void requestAdsCharge(const engine::Dictionary* answer);
    void responseAdsCharge(const ServerResult& result);
    void nativeCallbackDataAds(const engine::Dictionary* answer);
    void showAdmob() override;
    void hideAdmob();
    void reloadNoAds();

    void callTouchScreen(const engine::Value&) {}
    void init2() {}
    void returnCallFunc(const engine::Dictionary*) {}
    void removeObject(engine::Node* node);

    // What the screens and tests look at.
    engine::Layer* getContentLayer() const { return contentLayer; }
    MenuLayer* getMenuLayer() const { return menuLayer; }
    MusicListLayer* getMusicListLayer() const { return musicListLayer; }
    GameLayer* getGameLayer() const { return gameLayer; }
    LoginLayer* getLoginLayer() const { return loginLayer; }
    DataFunc* getDataFunc() const { return dataFunc; }
    bool isShowingTutorial() const { return isTutorialShown; }
    /// Whether a screen over the list takes the back key: a popup, an alert, the loading overlay or a play.
    bool isBackKeyTaken() const;

    bool popupLayerStatus = false;
    bool loadingStatus = false;

private:
    /// A popup of the hub's own: an alert, a menu popup or the loading overlay.
    bool hasPopup() const;
    void deleteMarkedSet();
    void forgetSocialIdentity();
    void runSync();
    void openPopup(engine::Node* popup, int tag = kNoTag);
    void openDownloadPage();
    void downloadRecommended(const MusicInfo& row);
    /// After a delivery: the tutorial when there is nothing to list, else the list.
    void showTutorialOrList(bool listShown);
    void openAttendance();
    void addAttendanceReward(MAlertLayer* alert, const engine::Dictionary& dic);
    void captionAlert(MAlertLayer* alert, int confirmTag);
    /// An advert that will not come: the overlay goes, and the music or the play goes on.
    void failAdvert(const std::string& productId, const std::string& reason);
    void showAdsAlert(const std::string& text);

    engine::Weak<engine::Layer> contentLayer;
    engine::Weak<LoginLayer> loginLayer;
    engine::Weak<DataFunc> dataFunc;
    engine::Ref<FolderParsingLayer> folderParsingLayer;
    engine::Weak<GameLayer> gameLayer;
    engine::Weak<MusicListLayer> musicListLayer;
    engine::Weak<MenuLayer> menuLayer;
    engine::Ref<TutorialMainLayer> tutorialLayer;
    bool isTutorialShown = false;
    bool isMainViewMade = false;
    bool isFirstListDone = false;
    std::string payloadID;

    bool listShowPending_ = false;  ///< A list came while the player was away from the list views.
    bool listDirty_ = false;        ///< The rows changed while the list was not on show.
    int alertConfirmTag_ = 0;       ///< Of the alert on show.
};
