// The base of every popup: it swallows the touches that its buttons leave, and takes the back key as TAG_CANCEL.
#pragma once

#include "engine/ui/Menu.h"

class ModalLayer : public engine::Layer {
public:
    explicit ModalLayer(int touchPriority);

    /// The handler of the popup's buttons and of the back key.
    virtual void btnClick(engine::Node* /*sender*/) {}
    engine::ButtonHandler clickHandler() { return {this, &ModalLayer::btnClick}; }

    bool touchBegan(const engine::Touch& touch) override;
    void keyBackClicked() override;

    // The back key is ignored while either is set. A popup that is a delegate stores setPopupLayerStatus() here.
    bool popupLayerStatus = false;
    bool loadingStatus = false;

protected:
    /// The popup has been taken off a screen that stays: the place to tell the delegate. It is not called when the
    /// popup goes with its parent, for then the delegate may be going too.
    virtual void onDismissed() {}
    void onExit() override;
};
