// The base of every popup: it swallows the touches that its buttons leave, takes the back key as TAG_CANCEL, and says
// when it has left the tree.
#pragma once

#include "engine/ui/Menu.h"

class ModalLayer : public engine::Layer {
public:
    explicit ModalLayer(int touchPriority);

    /// The handler of the popup's buttons and of the back key.
    virtual void btnClick(engine::Node* /*sender*/) {}
    engine::ButtonHandler clickHandler() { return {this, &ModalLayer::btnClick}; }

    /// Claims every touch, and posts NOTI_TOUCH_SCREEN with where it began.
    bool touchBegan(const engine::Touch& touch) override;
    void keyBackClicked() override;

    // The back key is ignored while either is set. A popup that is a delegate stores setPopupLayerStatus() here.
    bool popupLayerStatus = false;
    bool loadingStatus = false;

protected:
    /// The popup has left the tree, taken off its screen or gone with it: the place to tell its delegate. A delegate
    /// is whole then, for a node is destroyed only after it has left the tree.
    virtual void onDismissed() {}
    void onExit() override;
};
