// Window-sized nodes that stand by their lower-left corner, and can take touches and keys.
#pragma once

#include <span>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create() { return make<Layer>(); }
    Layer();

    /// The layer is registered while it is enabled and in the running scene. A lower priority is served first, and
    /// among equals the last registered.
    void enableTouch(TouchMode mode, int priority);
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;
    void setTouchPriority(int priority);
    int getTouchPriority() const;
    TouchMode getTouchMode() const { return touchMode_; }
    void setKeysEnabled(bool enabled);

    /// Targeted modes: returning true claims the touch, which then always brings its end or its cancel.
    virtual bool touchBegan(const Touch&) { return false; }
    virtual void touchMoved(const Touch&) {}
    virtual void touchEnded(const Touch&) {}
    virtual void touchCancelled(const Touch&) {}
    /// Offered to targeted layers in touch order, until one takes it or swallows touches at that point.
    virtual bool wheelTurned(Point /*location*/, Point /*notches*/) { return false; }

    /// Whether, as a swallowing layer, it keeps the wheel from what lies behind it. Controls do not.
    virtual bool blocksWheel() const { return isShown(); }

    /// The multi-touch mode.
    virtual void touchesBegan(std::span<const Touch>) {}
    virtual void touchesMoved(std::span<const Touch>) {}
    virtual void touchesEnded(std::span<const Touch>) {}
    virtual void touchesCancelled(std::span<const Touch>) {}

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

protected:
    void onEnter() override;
    void onExit() override;

private:
    TouchMode touchMode_ = TouchMode::Swallowing;
    int touchPriority_ = 0;
    bool touchEnabled_ = false;
    bool keysEnabled_ = false;
};

/// A filled rectangle. The colour's alpha becomes its opacity.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color color);
    static ColorLayer* create(Color color, Size size);

protected:
    void draw(Renderer& renderer) override;
};

}  // namespace engine
