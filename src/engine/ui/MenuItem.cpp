/*
 * Keeps a normal and a selected picture as children and shows one of them, depending on whether
 * the item is pressed. The create functions fill both slots through replacePicture(), which also
 * settles colour, opacity and visibility. setPressed() drives the look and activate() runs the
 * handler; neither calls the other, so the caller decides when a press counts.
 */
#include "engine/ui/Menu.h"

namespace engine {
namespace {

constexpr Color kPressedGrey{110, 110, 110};
constexpr float kJumpSeconds = 0.08f;

}  // namespace

MenuItem* MenuItem::create(Sprite* normal, Sprite* selected, ButtonHandler handler) {
    auto* item = make<MenuItem>();
    item->handler_ = std::move(handler);
    item->setAnchorPoint(kCenterAnchor);
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    return item;
}

MenuItem* MenuItem::fromFiles(const std::string& normal, const std::string& selected, ButtonHandler handler) {
    // An empty path leaves that slot empty; create() takes null for either picture.
    const auto load = [](const std::string& path) { return path.empty() ? nullptr : Sprite::fromFile(path); };
    return create(load(normal), load(selected), std::move(handler));
}

MenuItem* MenuItem::fromFrames(const std::string& normal, const std::string& selected, ButtonHandler handler) {
    const auto load = [](const std::string& name) { return name.empty() ? nullptr : Sprite::fromFrame(name); };
    return create(load(normal), load(selected), std::move(handler));
}

void MenuItem::setNormalImage(Sprite* picture) {
    replacePicture(normal_, picture);
    // The item takes the size of its normal picture; a null picture leaves the former size
    // standing.
    if (picture) setContentSize(picture->getContentSize());
}

void MenuItem::setSelectedImage(Sprite* picture) {
    replacePicture(selected_, picture);
}

void MenuItem::replacePicture(Ref<Sprite>& slot, Sprite* picture) {
    const Ref<Sprite> old = std::exchange(slot, picture);
    // One sprite may fill both slots, so the old one leaves the tree only when neither slot holds
    // it any more.
    if (old && old != normal_ && old != selected_) old->removeFromParent();
    if (picture && picture->getParent() != this) {
        picture->setAnchorPoint({0, 0});
        // While the item is white and opaque, a new picture keeps its own colour and opacity.
        if (getColor() != kWhite) picture->setColor(getColor());
        if (getOpacity() != 255) picture->setOpacity(getOpacity());
        addChild(picture);
    }
    showPicture();
}

void MenuItem::showPicture() {
    // Without a selected picture the normal one stays up during a press.
    const Sprite* shown = pressed_ && selected_ ? selected_ : normal_;
    for (Sprite* picture : {normal_.get(), selected_.get()}) {
        if (picture) picture->setVisible(picture == shown);
    }
}

Sprite* MenuItem::getNormalImage() const {
    return normal_;
}

Sprite* MenuItem::getSelectedImage() const {
    return selected_;
}

void MenuItem::setPressStyle(PressStyle style) {
    style_ = style;
}

PressStyle MenuItem::getPressStyle() const {
    return style_;
}

void MenuItem::setJumpScales(float press, float release, float settle) {
    pressScale_ = press;
    releaseScale_ = release;
    settleScale_ = settle;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool MenuItem::isEnabled() const {
    return enabled_;
}

void MenuItem::setColor(Color color) {
    Node::setColor(color);
    if (normal_) normal_->setColor(color);
    if (selected_) selected_->setColor(color);
}

void MenuItem::setOpacity(int opacity) {
    Node::setOpacity(opacity);
    if (normal_) normal_->setOpacity(opacity);
    if (selected_) selected_->setOpacity(opacity);
}

Point MenuItem::getTouchStart() const {
    return touchStart_;
}

void MenuItem::setPressed(bool pressed) {
    pressed_ = pressed;
    showPicture();
    if (style_ == PressStyle::Tint) setColor(pressed ? kPressedGrey : kWhite);
    if (style_ == PressStyle::Jump) {
        // Ends a scale that is still running, so that a quick release does not compete with the
        // press.
        stopAllActions();
        runAction(pressed ? scaleTo(kJumpSeconds, pressScale_)
                          : sequence({scaleTo(kJumpSeconds, releaseScale_), scaleTo(kJumpSeconds, settleScale_)}));
    }
}

void MenuItem::activate(Point touchStart) {
    if (!enabled_) return;
    // Stored first, so that the handler can read it through getTouchStart().
    touchStart_ = touchStart;
    handler_(this);
}

}  // namespace engine
