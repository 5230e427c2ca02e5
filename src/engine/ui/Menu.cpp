/*
 * Follows one touch at a time from press to release and activates the item under it. touchBegan()
 * leaves Idle, and only the end or cancelling of the touch returns there, so a touch that was
 * given up or became a long touch presses nothing more. press() is the one place that changes the
 * pressed item, and it also stops the hold timer.
 */
#include "engine/ui/Menu.h"

#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

constexpr float kHoldTickSeconds = 0.05f;

}  // namespace

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* menu = make<Menu>();
    menu->enableTouch(TouchMode::Swallowing, kDefaultPriority);
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && state_ != State::Idle) giveUp();
}

bool Menu::isEnabled() const {
    return enabled_;
}

void Menu::setScrollTolerant(bool tolerant) {
    scrollTolerant_ = tolerant;
}

void Menu::setLongTouch(ButtonHandler handler, float seconds) {
    longTouchHandler_ = std::move(handler);
    longTouchSeconds_ = seconds;
}

void Menu::setOpacity(int opacity) {
    Layer::setOpacity(opacity);
    // Reaches the children present at the time of the call.
    for (Node* child : getChildren()) child->setOpacity(opacity);
}

MenuItem* Menu::itemAt(Point world) const {
    MenuItem* topmost = nullptr;
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        // The last match wins, so of overlapping items the later child gets the touch.
        if (item && item->isEnabled() && item->hitTest(world)) topmost = item;
    }
    return topmost;
}

// The menu moves with the finger in a dragged list, so the distance in its own coordinates cannot tell.
bool Menu::isInDraggedList() const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (const auto* list = dynamic_cast<const ScrollView*>(node); list && list->isDragging()) return true;
    }
    return false;
}

void Menu::press(MenuItem* item) {
    if (item == pressed_) return;
    if (pressed_) pressed_->setPressed(false);
    pressed_ = item;
    if (pressed_) pressed_->setPressed(true);
    // Sliding to another item or off all of them ends the hold for the rest of this touch, as only
    // touchBegan() starts it.
    unschedule({this, &Menu::countHold});
}

void Menu::giveUp() {
    press(nullptr);
    state_ = State::GivenUp;
}

bool Menu::touchBegan(const Touch& touch) {
    MenuItem* item = enabled_ && state_ == State::Idle ? itemAt(touch.location) : nullptr;
    if (!item) return false;
    if (isInDraggedList()) {
        // The touch is taken but presses nothing.
        giveUp();
        return true;
    }
    state_ = State::Tracking;
    pressedAt_ = toLocal(touch.location);
    press(item);
    heldSeconds_ = 0;
    // Must follow press(), which removes this timer.
    if (longTouchHandler_) schedule({this, &Menu::countHold}, kHoldTickSeconds);
    return true;
}

void Menu::touchMoved(const Touch& touch) {
    const bool strayed =
        scrollTolerant_ && (toLocal(touch.location) - pressedAt_).lengthSquared() > kTapToleranceSquared;
    // With a tolerance of 300, a move by (10, 10) gives 200 and is kept; (15, 10) gives 325 and is
    // given up.
    if (strayed || isInDraggedList()) {
        giveUp();
    } else if (state_ == State::Tracking) {
        press(itemAt(touch.location));
    }
}

void Menu::touchEnded(const Touch& touch) {
    const Ref<MenuItem> item = state_ == State::Tracking && !isInDraggedList() ? pressed_.get() : nullptr;
    // Resets the menu before the handler runs. `item` holds its own reference, since this clears
    // `pressed_`.
    touchCancelled(touch);
    if (item && item->isRunning() && item->isShown()) item->activate(touch.startLocation);
}

void Menu::touchCancelled(const Touch&) {
    press(nullptr);
    state_ = State::Idle;
}

void Menu::countHold(float seconds) {
    if (isInDraggedList()) return giveUp();
    heldSeconds_ += seconds;
    if (heldSeconds_ <= longTouchSeconds_) return;
    unschedule({this, &Menu::countHold});
    // Set before the handler runs; touchEnded() then no longer activates the item.
    state_ = State::LongTouched;
    longTouchHandler_(this);
}

}  // namespace engine
