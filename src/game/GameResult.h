// The card that closes every run: the score counted up from 0, the judgement table, the grade, a preview of the
// experience the run earns, and the buttons Main, Retry and, after a failed run, Revive. It decides nothing about the
// run: each button goes to its delegate, the play layer.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "game/ResultRules.h"
#include "widgets/ModalLayer.h"

class QNLabel2;
namespace engine {
class Label;
class Sprite;
class TextNode;
}  // namespace engine

class GameResultDelegate {
public:
    virtual ~GameResultDelegate() = default;
    /// Main (10015), Retry (10020) or Revive (10022); the back key arrives as Main.
    virtual void btnClick(engine::Node* /*sender*/) {}
    virtual void showView(int /*view*/) {}
    /// Gets false when the screen closes, and again when it goes.
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void showAlert(const std::string& /*text*/, int /*tag*/, bool /*showClose*/, bool /*showCancel*/,
                           const engine::Dictionary* /*dic*/) {}
};

class GameResult : public ModalLayer {
public:
    enum Tag : int {
        TAG_MAIN = 10015,
        TAG_RETRY = 10020,
        TAG_REVIVE = 10022,
    };

    /// The frame and the beatmap panel. The creator then sets the delegate, the level figures and the best stored
    /// before the run, and calls result().
    static GameResult* create() { return engine::make<GameResult>(); }
    static engine::Scene* scene();
    GameResult();
    ~GameResult() override;
    bool init() override;

    /// Builds the figures and starts their count-up. `dead`: health ran out.
    void result(bool dead);
    void resultShow();

    void btnClick(engine::Node* sender) override;
    void close();
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    void setPopupLayerStatus(bool open) { popupLayerStatus = open; }
    void setLoadingStatus(bool shown) { loadingStatus = shown; }

    // The count-up.
    void showReqResultValue();
    /// Schedules the steps of one figure from `start` seconds on, and returns when its last step falls.
    float showProcResultValue(ResultValueKind kind, long value, float start);
    void showViewResultValue(const ResultStep& step);
    void initMusicInfo();

    GameResultDelegate* delegate = nullptr;

    // Filled by the creator from the user record before result().
    int level = 0;
    int exp = 0;
    int levelStartExp = 0;
    int nextLevelExp = 0;
    /// The beatmap's best score as it stood before this run was saved; empty when the user had no record at all.
    std::optional<int> previousBest;

    // What the screen shows, for the play layer and for tests.
    engine::Sprite* getBackground() const { return background; }
    const std::string& getGrade() const { return grade; }
    bool isDeadRun() const { return isDead; }
    /// The experience that the preview adds.
    int getGainedExp() const { return gainedExp; }

protected:
    void onDismissed() override;

private:
    void addButtons();
    void addScore();
    void addLevel();
    void addJudgementTable();
    void showGrade();

    engine::Sprite* background = nullptr;
    bool isDead = false;
    engine::Sprite* judgementPanel = nullptr;
    engine::TextNode* scoreLabel = nullptr;
    engine::Label* perfectLabel = nullptr;
    engine::Label* greatLabel = nullptr;
    engine::Label* goodLabel = nullptr;
    engine::Label* missLabel = nullptr;
    engine::Label* maxComboLabel = nullptr;
    std::string grade;
    QNLabel2* levelLabel = nullptr;
    QNLabel2* expLabel = nullptr;
    int gainedExp = 0;
    bool closed = false;
};
