// The base of the game's popups, and the builder of their frame: a dimmed panel with a close button, an icon and a
// title over a divider, and a framed button. A popup derives from it, keeps its delegate in a DelegateRef and tells
// it in onDismissed() that it has gone.
#pragma once

#include <string>

#include "app/TouchPriority.h"
#include "widgets/ModalLayer.h"
#include "widgets/QNMenu.h"

/// The base that the game's rows and popups list; it asks nothing of them.
class PopupLayerDelegate {
public:
    virtual ~PopupLayerDelegate() = default;
};

/// A popup's pointer to its delegate. It owns nothing, and gives null once a delegate that is an engine object has
/// begun to go, so that a popup that outlives its screen never calls into what is left of it.
template <class Delegate>
class DelegateRef {
public:
    DelegateRef() = default;
    DelegateRef(Delegate* delegate) { *this = delegate; }
    DelegateRef& operator=(Delegate* delegate) {
        delegate_ = delegate;
        auto* object = dynamic_cast<engine::Object*>(delegate);
        guard_ = object;
        guarded_ = object != nullptr;
        return *this;
    }

    Delegate* get() const { return guarded_ && !guard_.get() ? nullptr : delegate_; }
    Delegate* operator->() const { return get(); }
    operator Delegate*() const { return get(); }

private:
    Delegate* delegate_ = nullptr;
    engine::Weak<engine::Object> guard_;
    bool guarded_ = false;
};

class PopupLayer : public ModalLayer {
public:
    static constexpr int kCloseTag = 10003;
    static constexpr int kButtonTag = 10004;

    static PopupLayer* create() { return engine::make<PopupLayer>(); }
    static engine::Scene* scene();
    /// One for the whole run, made without init().
    static PopupLayer* getShared();
    explicit PopupLayer(int touchPriority = TouchPriority::kPopupButton);

    /// Nearly the whole window: the panel, with a close button that calls `handler`, the icon frame beside the title,
    /// and a divider under them.
    engine::ColorLayer* createPopup(const std::string& title, const std::string& iconFrame,
                                    engine::ButtonHandler handler);
    /// Panels 660 and 600 points wide, centred.
    engine::ColorLayer* createRankingPopup();
    engine::ColorLayer* createGamePopup();
    /// A box of `size` framed one point thick in `outer`, holding a button with the caption; the button has the tag
    /// kButtonTag. The number is not used.
    PopupLayer* createBtn(engine::Size size, const std::string& caption, float captionSize, int number,
                          engine::Color outer, engine::Color inner, engine::ButtonHandler handler);

    /// (0, 0) until a create function has run.
    engine::Size getPopupSize() const { return popupSize_; }
    engine::ColorLayer* getPanel() const { return panel_; }
    engine::Sprite* getButtonHolder() const { return buttonHolder_; }
    QNMenu* getButton() const { return button_; }

private:
    engine::ColorLayer* addPanel(engine::Size size, engine::Point at, int alpha);

    engine::Size popupSize_;
    engine::ColorLayer* panel_ = nullptr;
    engine::Sprite* buttonHolder_ = nullptr;
    QNMenu* button_ = nullptr;
};
