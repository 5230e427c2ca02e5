/*
 * Moves a container inside a clipped view in answer to touches, the wheel and setContentOffset().
 * A touch starts advance(), which measures the drag's speed each frame while the finger is down
 * and hands over to coast() once it lifts. Except in restAtStart(), a change of offset passes
 * through moveContainer(), which tells the subclass first and then the delegate.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kOverdragShare = 0.5f;  ///< Of the finger's way, beyond either end.
constexpr float kPointsPerNotch = 120;
constexpr float kSettledPoints = 0.5f;

// Points a second.
constexpr float kRestSpeed = 10;
constexpr float kCatchSpeed = 200;  ///< A touch on a list that is faster than this only stops it.
constexpr float kTopSpeed = 6000;

// Rates of exponential decay, per second.
constexpr float kVelocityMemory = 30;
constexpr float kFriction = 3;
constexpr float kOvershootFriction = 35;
constexpr float kSpring = 14;

float decay(float rate, float seconds) {
    return std::exp(-rate * seconds);
}

}  // namespace

ScrollView* ScrollView::create(Size viewSize) {
    auto* view = make<ScrollView>();
    view->setViewSize(viewSize);
    view->container_->setContentSize(viewSize);
    return view;
}

bool ScrollView::init() {
    container_ = Node::create();
    addChild(container_);
    setClipsChildren(true);
    enableTouch(TouchMode::Passing, 0);
    return true;
}

Node* ScrollView::getContainer() const {
    return container_;
}

void ScrollView::setContentSize(Size size) {
    Layer::setContentSize({std::max(size.width, 0.0f), std::max(size.height, 0.0f)});
}

void ScrollView::setViewSize(Size size) {
    setContentSize(size);
}

Size ScrollView::getViewSize() const {
    return getContentSize();
}

void ScrollView::setDirection(ScrollDirection direction) {
    direction_ = direction;
}

void ScrollView::setBounceable(bool bounces) {
    bounces_ = bounces;
}

void ScrollView::setDelegate(ScrollViewDelegate* delegate) {
    delegate_ = delegate;
}

void ScrollView::setContentOffset(Point offset) {
    velocity_ = 0;
    moveContainer(offset);
    // An offset beyond the ends is let through, and the motion brings it back; with touch off it
    // stays as set.
    if (isTouchEnabled() && clampOffset(along(offset)) != along(offset)) startMotion();
}

Point ScrollView::getContentOffset() const {
    return container_->getPosition();
}

bool ScrollView::isDragging() const {
    return dragging_;
}

void ScrollView::restAtStart() {
    velocity_ = 0;
    container_->setPosition({0, isVertical() ? getViewSize().height - container_->getContentSize().height : 0});
}

float ScrollView::clampOffset(float offset) const {
    // With a view 400 high and content of 1000, slack is -600 and offsets run from -600 to 0.
    // Content of 300 has a slack of 100 and rests there when vertical, at the top, or at 0 when
    // horizontal.
    const float slack = along(getViewSize()) - along(container_->getContentSize());
    if (slack >= 0) return isVertical() ? slack : 0;
    return std::clamp(offset, slack, 0.0f);
}

void ScrollView::scrollTo(float offset) {
    if (!bounces_) offset = clampOffset(offset);
    const Point now = getContentOffset();
    moveContainer(isVertical() ? Point{now.x, offset} : Point{offset, now.y});
}

void ScrollView::moveContainer(Point offset) {
    if (offset == getContentOffset()) return;
    container_->setPosition(offset);
    didScroll();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

bool ScrollView::touchBegan(const Touch& touch) {
    if (touchId_ || !hitTest(touch.location)) return false;
    touchId_ = touch.id;
    // Read before velocity_ is cleared. Counting the catch of a fast list as a drag keeps
    // touchEnded() from reporting a tap.
    dragging_ = std::abs(velocity_) > kCatchSpeed;
    followed_ = along(toLocal(touch.location));
    velocity_ = draggedThisFrame_ = 0;
    startMotion();
    return true;
}

void ScrollView::touchMoved(const Touch& touch) {
    const float finger = along(toLocal(touch.location));
    const float way = finger - followed_;
    // followed_ stays put until the tolerance is passed, so small moves add up and the content
    // then catches up the whole way.
    if (!dragging_ && way * way <= kTapToleranceSquared) return;
    dragging_ = true;
    followed_ = finger;

    // Undoes the resistance, follows the finger and applies it again, so that the way back retraces the way out.
    const float offset = along(getContentOffset());
    // Say the end is at 0, the offset is 20 and the finger moves 10: 20 / 0.5 + 10 gives 50
    // unresisted, and the target is 25.
    const float unresisted = clampOffset(offset) + (offset - clampOffset(offset)) / kOverdragShare + way;
    const float target = std::lerp(clampOffset(unresisted), unresisted, kOverdragShare);
    draggedThisFrame_ += target - offset;
    scrollTo(target);
}

void ScrollView::touchEnded(const Touch& touch) {
    touchId_.reset();
    const bool dragged = std::exchange(dragging_, false);
    if (!dragged && (touch.location - touch.startLocation).lengthSquared() <= kTapToleranceSquared) {
        tapped(touch.location);
    }
}

void ScrollView::touchCancelled(const Touch&) {
    touchId_.reset();
    dragging_ = false;
    velocity_ = 0;
}

bool ScrollView::wheelTurned(Point location, Point notches) {
    if (!hitTest(location)) return false;
    // While a finger holds the list, the turn is taken but moves nothing.
    if (touchId_) return true;
    // A turn toward the user goes on through the list, whichever way it runs.
    const float onward = (isVertical() ? -notches.y : notches.x - notches.y) * kPointsPerNotch;
    velocity_ = 0;
    scrollTo(clampOffset(along(getContentOffset()) + (isVertical() ? onward : -onward)));
    return true;
}

void ScrollView::startMotion() {
    schedule({this, &ScrollView::advance});
}

void ScrollView::advance(float seconds) {
    // A frame of no length would divide by zero below.
    if (seconds <= 0) return;
    if (!touchId_) return coast(seconds);
    const float speed = std::clamp(std::exchange(draggedThisFrame_, 0.0f) / seconds, -kTopSpeed, kTopSpeed);
    // At 60 frames a second the old velocity keeps about 61% of its weight each frame, so a finger
    // that pauses before lifting lets the speed fade.
    velocity_ = std::lerp(speed, velocity_, decay(kVelocityMemory, seconds));
}

void ScrollView::coast(float seconds) {
    float offset = along(getContentOffset());
    const float friction = offset == clampOffset(offset) ? kFriction : kOvershootFriction;
    // The distance covered under a decaying speed, summed over the whole frame: 3000 points a
    // second at friction 3 runs out after 1000 points.
    offset += velocity_ * (1 - decay(friction, seconds)) / friction;
    velocity_ *= decay(friction, seconds);

    const float rest = clampOffset(offset);
    offset = std::lerp(rest, offset, decay(kSpring, seconds));
    if (std::abs(velocity_) < kRestSpeed && std::abs(offset - rest) < kSettledPoints) {
        offset = rest;
        velocity_ = 0;
        // Unscheduled before scrollTo(), whose listeners may start a new motion.
        unschedule({this, &ScrollView::advance});
    }
    scrollTo(offset);
}

}  // namespace engine
