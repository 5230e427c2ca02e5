/*
 * Registers layers for touches and keys with the input dispatcher, and sets up window-sized and
 * coloured ones. The enabled flags hold what is wanted and outlast a stay in the scene, while
 * registration follows them only as long as the node runs. Setters called before that just store
 * their values; onEnter() then registers what they ask for, and onExit() takes it back.
 */
#include "engine/scene/Layer.h"

#include "engine/input/Dispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
    setStandsByCorner(true);
    Node::setAnchorPoint(kCenterAnchor);
    Node::setContentSize(Director::shared().getWinSize());
}

void Layer::enableTouch(TouchMode mode, int priority) {
    // Unregisters while touchMode_ still holds the old mode. The new priority is then only stored,
    // so the switch ends in a single registration.
    if (mode != touchMode_) setTouchEnabled(false);
    touchMode_ = mode;
    setTouchPriority(priority);
    setTouchEnabled(true);
}

void Layer::setTouchEnabled(bool enabled) {
    if (std::exchange(touchEnabled_, enabled) == enabled) return;
    if (!enabled) {
        input::removeTouchLayer(this);
    } else if (isRunning()) {
        input::addTouchLayer(this);
    }
}

bool Layer::isTouchEnabled() const {
    return touchEnabled_;
}

void Layer::setTouchPriority(int priority) {
    if (std::exchange(touchPriority_, priority) == priority) return;
    if (touchEnabled_ && isRunning()) input::addTouchLayer(this);
}

int Layer::getTouchPriority() const {
    return touchPriority_;
}

void Layer::setKeysEnabled(bool enabled) {
    if (std::exchange(keysEnabled_, enabled) == enabled) return;
    if (!enabled) {
        input::removeKeyLayer(this);
    } else if (isRunning()) {
        input::addKeyLayer(this);
    }
}

void Layer::onEnter() {
    Node::onEnter();
    if (touchEnabled_) input::addTouchLayer(this);
    if (keysEnabled_) input::addKeyLayer(this);
}

void Layer::onExit() {
    if (touchEnabled_) input::removeTouchLayer(this);
    if (keysEnabled_) input::removeKeyLayer(this);
    Node::onExit();
}

ColorLayer* ColorLayer::create(Color color) {
    return create(color, Director::shared().getWinSize());
}

ColorLayer* ColorLayer::create(Color color, Size size) {
    auto* layer = make<ColorLayer>();
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->setContentSize(size);
    return layer;
}

}  // namespace engine
