// The ready screen: the dialog over the difficulty list where the player sees the chosen beatmap, its ranking and
// their own best, sets the play options within what they have unlocked, buys the next level of an option for dia, and
// starts the run.
#pragma once

#include <string>
#include <vector>

#include "app/MusicInfo.h"
#include "app/PeopleInfo.h"
#include "engine/core/Value.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TableView.h"
#include "game/ReadyRules.h"
#include "widgets/MAlertLayer.h"
#include "widgets/ModalLayer.h"

class QNLabel;
class QNLabel2;
struct ServerResult;

/// The difficulty list that opened the screen.
class GameReadyDelegate {
public:
    virtual ~GameReadyDelegate() = default;
    virtual void btnClick(engine::Node* /*sender*/) {}
    /// Start asks for the play view, after the difficulty has been saved; the screen removes itself right after.
    virtual void showView(int /*view*/) {}
    /// The beatmap's ranking should be fetched again; its cache entry is already marked as loading.
    virtual void requestMusicScoreRank(const MusicInfo& set) = 0;
    /// Gets false when the screen closes or starts a run.
    virtual void setPopupLayerStatus(bool /*open*/) {}
    /// An unlock changed the dia balance.
    virtual void reloadHeart() {}
};

class GameReady : public ModalLayer,
                  public engine::TableSource,
                  public engine::ScrollViewDelegate,
                  public MAlertLayerDelegate {
public:
    enum Tag : int {
        TAG_START = 10014,
        TAG_DIFFICULTY_SLIDER = 1,
        TAG_LOCK_ICON = 3100000,
    };
    static constexpr int kTouchPriority = -132;
    static constexpr int kArrowPriority = -135;
    static constexpr int kClosePriority = -138;
    static constexpr int kMaxRankingRows = 12;
    static constexpr float kRankingRowHeight = 75;
    /// Seconds between looks at the ranking cache while a fetch is under way.
    static constexpr float kRankingPoll = 0.5f;

    static GameReady* create() { return engine::make<GameReady>(); }
    static engine::Scene* scene();
    GameReady();
    ~GameReady() override;
    bool init() override;

    /// Builds the frame, then the beatmap panel, the start button, the options, the ranking and the bonus line.
    void showView();
    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    void setPopupLayerStatus(bool open) override { popupLayerStatus = open; }
    void setLoadingStatus(bool shown) { loadingStatus = shown; }

    // The options.
    void initLevel();
    void initBottom();
    engine::Sprite* createArrowBtn(int leftTag, int rightTag, const std::string& caption);
    /// Row 0 speed, 1 lines, 2 play time, 3 hidden mode; then the bonus line.
    void setBtnInfo(int row);
    static std::string getHiddenMode(int mode);
    static std::string getPlayTime(int time);
    void setGradePoint();
    /// The difficulty slider; only the value-changed event of tag 1 counts.
    void valueChanged(engine::Node* sender, int controlEvent);
    static constexpr int kValueChangedEvent = 256;

    // The option unlock.
    /// Opens the unlock dialog of the option `optionType`; the text and the dictionary are not read.
    void showAlert(const std::string& text, int optionType, int cancelTag, bool showCancel, bool showClose,
                   const engine::Dictionary* dic);
    void btnAlertClick(engine::Node* sender) override;
    void responseBuyProduct(const ServerResult& result);

    // The beatmap panel and the ranking.
    void initMusicInfo();
    void initRankingView();
    void showRanking();
    void updateRanking(float seconds);

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int index) override;
    engine::TableCell* tableCellAtIndex(engine::TableView* table, int index) override;
    void tableCellTouched(engine::TableView*, engine::TableCell*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
    /// Pulling the ranking down past its top fetches it again.
    void scrollViewDidScroll(engine::ScrollView* view) override;

    GameReadyDelegate* delegate = nullptr;

    // For the opener and for tests.
    engine::Sprite* getPanel() const { return readyBG; }
    const std::vector<PeopleInfo>& getRankingList() const { return rankingList; }
    engine::TableView* getRankingTable() const { return rankingTable; }
    engine::Slider* getDifficultySlider() const { return difficultySlider; }
    engine::Sprite* getSelector(int row) const;

private:
    void closeScreen();
    void showRankingStatus(const std::string& key);
    void startRankingPoll();

    QNLabel* difficultyLabel = nullptr;
    engine::Sprite* speedSelector = nullptr;
    engine::Sprite* lineSelector = nullptr;
    engine::Sprite* hiddenModeSelector = nullptr;
    engine::Sprite* playTimeSelector = nullptr;
    engine::Sprite* readyBG = nullptr;
    engine::Sprite* rankingBG = nullptr;
    engine::Layer* optionLayer = nullptr;
    engine::Label* speedLabel = nullptr;
    engine::Label* lineLabel = nullptr;
    engine::Label* hiddenModeLabel = nullptr;
    engine::Label* playTimeLabel = nullptr;
    engine::Sprite* pointLayer = nullptr;
    QNLabel2* pointTitleLabel = nullptr;
    QNLabel2* pointLabel = nullptr;
    QNLabel* rankingStatusLabel = nullptr;
    engine::TableView* rankingTable = nullptr;
    engine::Slider* difficultySlider = nullptr;
    std::vector<PeopleInfo> rankingList;
    engine::Size cellSize_;
    bool closed = false;
};
