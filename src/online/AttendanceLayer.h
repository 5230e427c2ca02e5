// The daily attendance calendar. It stamps today's cell and then adds the day's reward to the user record.
#pragma once

#include "engine/scene/Layer.h"

class QNMenu;

class AttendanceLayerDelegate {
public:
    virtual ~AttendanceLayerDelegate() = default;

    virtual void btnAlertClick(engine::Node* /*button*/) {}
    /// With false, once the popup has left the scene.
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void showAdmob() {}
    virtual void reloadHeart() {}
};

class AttendanceLayer : public engine::Layer {
public:
    static AttendanceLayer* create() { return engine::make<AttendanceLayer>(); }
    bool init() override;

    /// The centre of a day's cell on the background. Days count from 1.
    engine::Point getPos(int day) const;

    void btnClick(engine::Node* button);
    bool touchBegan(const engine::Touch& touch) override;
    /// Before the stamp has landed this grants nothing, and leaves the day to be collected later.
    void keyBackClicked() override;
    void keyMenuClicked() override;

    AttendanceLayerDelegate* delegate = nullptr;

protected:
    void onExit() override;

private:
    void addFrame();
    void addStamps(int today);
    void vibration();
    void popup();

    engine::Node* bgSprite = nullptr;
    QNMenu* btnClose = nullptr;
};
