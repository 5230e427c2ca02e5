// What the director asks of the drawing side.
#pragma once

namespace engine {

class Node;

/// Draws the scene, which may be null, into the open window; with no window it only gathers the batches.
void drawFrame(Node* scene);

/// Ends the background loader and drops every cached texture, sheet and font.
void shutDownRendering();

}  // namespace engine
