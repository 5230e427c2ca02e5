// The alert dialog. It tells its delegate which button was pressed, and removes itself.
#pragma once

#include <string>

#include "widgets/PopupLayer.h"
#include "widgets/QNMenu.h"

class MAlertLayerDelegate {
public:
    virtual ~MAlertLayerDelegate() = default;
    /// The button's tag tells which was pressed; the back key comes as TAG_CANCEL.
    virtual void btnAlertClick(engine::Node* /*button*/) {}
    /// Gets false when the alert has left the tree.
    virtual void setPopupLayerStatus(bool /*open*/) {}
};

class MAlertLayer : public PopupLayer {
public:
    /// Hidden until show(), with the confirm and close buttons, and tagged TAG_ALERT_LAYER.
    static MAlertLayer* create() { return engine::make<MAlertLayer>(); }
    static engine::Scene* scene();
    MAlertLayer();
    ~MAlertLayer() override;
    bool init() override;

    void setTitle(const std::string& text);
    void setMsg(const std::string& text);
    /// The tags of the confirm and cancel buttons.
    void setBtnTag(int tag);
    void setBtnCancelTag(int tag);
    void show();
    void showClose(bool shown);
    void showCancel(bool shown);
    void setConfirmBtn(const std::string&) {}
    /// Makes the confirm button show a price in dia.
    void setBtnBuy(int price, const std::string& caption, float captionSize);

    // For alerts with content of their own.
    engine::Sprite* getFrame() const { return frame_; }
    engine::Label* getMessage() const { return message_; }
    QNMenu* getConfirmButton() const { return confirm_; }
    QNMenu* getCancelButton() const { return cancel_; }

    /// Reports the press to the delegate, and removes the alert.
    void btnClick(engine::Node* sender) override;
    bool touchBegan(const engine::Touch& touch) override;
    /// Presses TAG_CANCEL, whatever the cancel button's tag.
    void keyBackClicked() override;
    void keyMenuClicked() override;

    DelegateRef<MAlertLayerDelegate> delegate;

protected:
    void onDismissed() override;

private:
    QNMenu* addPopupButton(engine::Point at, const std::string& captionKey, int tag);

    engine::Sprite* frame_ = nullptr;
    engine::Label* message_ = nullptr;
    QNMenu* close_ = nullptr;
    QNMenu* spare_ = nullptr;
    QNMenu* confirm_ = nullptr;
    QNMenu* cancel_ = nullptr;
};
