// A one-line caption in a clipping box that runs to the left for ever when its text is wider than the box.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace hub {

struct MarqueeStyle {
    float indent = 20;              ///< Of the inner box within the outer one.
    float outerExtra = 20;          ///< The outer box is this much wider than the text's box.
    engine::Point anchor{0, 0.5f};  ///< Of the labels; their middle line stands as high in the box.
};

engine::Node* makeMarquee(engine::Size box, const std::string& text, float fontSize, engine::Color color,
                          const MarqueeStyle& style = {});
/// One lap of a marquee label, which starts the next.
void runMarquee(engine::Node* label);

}  // namespace hub
