// How layers sign up for input. Only Layer calls these.
#pragma once

namespace engine {
class Layer;
}

namespace engine::input {

/// Adding a layer again moves it to the place of its present priority, and it keeps its touches.
void addTouchLayer(Layer* layer);
/// Cancels the touches that the layer holds.
void removeTouchLayer(Layer* layer);

void addKeyLayer(Layer* layer);
void removeKeyLayer(Layer* layer);

}  // namespace engine::input
