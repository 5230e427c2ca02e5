/*
 * Paints the layer's whole content rectangle in one colour at its current opacity.
 */
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

void ColorLayer::draw(Renderer& renderer) {
    const Size size = getContentSize();
    renderer.fill({0, 0, size.width, size.height}, getColor(), getOpacity());
}

}  // namespace engine
