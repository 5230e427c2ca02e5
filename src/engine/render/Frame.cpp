#include "engine/render/Frame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Immortal.h"
#include "engine/render/Batches.h"
#include "engine/render/Caches.h"
#include "engine/render/Gl.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

FrameStats lastStats;

/// The design area, fitted into the frame between black bars as the director places it.
Renderer::Target directorTarget() {
    const Director& director = Director::shared();
    const Size frame = director.getFrameSize(), design = director.getWinSize();
    const Point lowerLeft = director.designToFrame({0, 0}),
                upperRight = director.designToFrame({design.width, design.height});
    const int left = static_cast<int>(std::lround(lowerLeft.x));
    const int bottom = static_cast<int>(std::lround(frame.height - lowerLeft.y));
    return {design,
            {left, bottom, static_cast<int>(std::lround(upperRight.x)) - left,
             static_cast<int>(std::lround(frame.height - upperRight.y)) - bottom}};
}

}  // namespace

void drawFrame(Node* scene) {
    // Kept from frame to frame, so that a steady scene allocates nothing.
    auto& batches = immortal<Batches>();
    batches.clear();
    {
        Renderer renderer(batches, directorTarget());
        renderer.drawTree(scene);
    }
    lastStats = {static_cast<int>(batches.list.size()), batches.quadCount()};
    if (gl::Device* device = gl::activeDevice()) {
        const Size frame = Director::shared().getFrameSize();
        device->draw(batches, static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
}

FrameStats lastFrameStats() {
    return lastStats;
}

void shutDownRendering() {
    dropParticleKinds();
    dropBitmapFonts();
    dropFonts();
    dropTextures();
    immortal<Batches>().clear();
    lastStats = {};
}

}  // namespace engine
