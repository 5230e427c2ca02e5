// A picture made by drawing nodes into it.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

/// Shows what was drawn into it, like any sprite. It is composed without GL, so it also works with no window.
class RenderTexture : public Sprite {
public:
    /// Null for an absurd size.
    static RenderTexture* create(Size size, float pixelsPerPoint = 1);

    /// Draws the node and its children as they stand now, as if this picture were their parent.
    void render(Node* node);
    /// Replaces the file as a whole, or not at all.
    bool saveToPng(const std::string& path) const;

private:
    Ref<Texture> canvas_;
};

}  // namespace engine
