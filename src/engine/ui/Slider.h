// Picks a number by dragging a thumb along a track.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {

/// Stands by its anchor, which starts at the centre, and is as large as its track and thumb together.
class Slider : public Layer {
public:
    static Slider* create(Sprite* track, Sprite* progress, Sprite* thumb);

    void setRange(float minimum, float maximum);
    /// Clamps to the range and tells the handler.
    void setValue(float value);
    float getValue() const;
    void setValueHandler(Callback<Slider*> handler);
    Sprite* getThumb() const;

    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    bool blocksWheel() const override { return false; }

private:
    void showValue();

    Ref<Sprite> track_, progress_, thumb_;
    Rect fullProgress_;
    Callback<Slider*> handler_;
    float minimum_ = 0, maximum_ = 1, value_ = 0;
    bool held_ = false;
    float grip_ = 0;  ///< From the thumb's centre to the finger.
};

}  // namespace engine
