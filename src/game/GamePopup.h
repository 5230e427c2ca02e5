// The pause menu: resume, restart or leave the run, four play settings and the sound sync offset. It never resumes or
// ends the run itself; the three run buttons go to its delegate, the play layer.
#pragma once

#include <map>
#include <string>

#include "engine/core/Value.h"
#include "widgets/ModalLayer.h"

class QNLabel;
class QNMenu;
namespace engine {
class Sprite;
}

class GamePopupDelegate {
public:
    virtual ~GamePopupDelegate() = default;
    /// Resume (10007), restart (10008) or leave (10009), just before the menu closes.
    virtual void btnClick(engine::Node* /*sender*/) {}
    virtual void revive() = 0;
    /// The background setting was shown or changed.
    virtual void showBackgroundImage() {}
    virtual void showAlert(const std::string& /*text*/, int /*tag*/, bool /*showClose*/, bool /*showCancel*/,
                           const engine::Dictionary* /*dic*/) {}
    /// Gets false when the menu closes, and again when it goes.
    virtual void setPopupLayerStatus(bool /*open*/) {}
};

class GamePopup : public ModalLayer {
public:
    enum Tag : int {
        TAG_RESUME = 10007,
        TAG_RESTART = 10008,
        TAG_LEAVE = 10009,
        TAG_SYNC_DOWN = 30206,
        TAG_SYNC_UP = 30207,
    };

    static GamePopup* create() { return engine::make<GamePopup>(); }
    static engine::Scene* scene();
    GamePopup();
    ~GamePopup() override;
    bool init() override;

    /// Lays the menu out; initBtn() then shows the settings' states.
    void pauseBegin();
    void initBtn();
    void btnClick(engine::Node* sender) override;
    /// The sync selector: two half-width arrows over one background, with a caption under it.
    engine::Sprite* createArrowBtn(int leftTag, int rightTag, const std::string& caption);
    void close();
    void setPopupLayerStatus(bool open) { popupLayerStatus = open; }
    void setLoadingStatus(bool shown) { loadingStatus = shown; }
    /// Acts as the leave button.
    void keyBackClicked() override;
    void keyMenuClicked() override;

    /// A beatmap strip for `infoLayer`, which the caller sets with `infoSize` first.
    void initMusicInfo();

    GamePopupDelegate* delegate = nullptr;
    engine::Node* infoLayer = nullptr;
    engine::Size infoSize;

    engine::Sprite* getPanel() const { return pauseBG; }
    const std::map<std::string, QNMenu*>& getSettingButtons() const { return settingBtnList; }
    QNLabel* getSyncLabel() const { return syncLabel; }

protected:
    void onDismissed() override;

private:
    void addRunButtons();
    void addSettingButtons();
    void addSyncSelector();
    void showSyncTime();

    engine::Sprite* pauseBG = nullptr;
    std::map<std::string, QNMenu*> settingBtnList;  ///< By the setting's name in the language pack.
    engine::Size pauseBGSize;
    QNLabel* syncLabel = nullptr;
    bool closed = false;
};
