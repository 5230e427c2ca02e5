// The alert dialog. It tells its delegate which button was pressed, and removes itself.
#pragma once

#include <string>

#include "widgets/ModalLayer.h"
#include "widgets/QNMenu.h"

class MAlertLayerDelegate {
public:
    virtual ~MAlertLayerDelegate() = default;
    virtual void btnAlertClick(engine::Node* /*button*/) {}
    /// Gets false when the alert goes.
    virtual void setPopupLayerStatus(bool /*open*/) {}
};

class MAlertLayer : public ModalLayer {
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

    void btnClick(engine::Node* sender) override;
    void keyMenuClicked() override;

    MAlertLayerDelegate* delegate = nullptr;

protected:
    void onDismissed() override;

private:
    engine::Sprite* frame_ = nullptr;
    engine::Label* message_ = nullptr;
    QNMenu* close_ = nullptr;
    QNMenu* confirm_ = nullptr;
    QNMenu* cancel_ = nullptr;
};
