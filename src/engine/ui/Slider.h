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
};

}  // namespace engine
