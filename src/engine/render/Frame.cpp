/*
 * Turns a scene into batches of quads and hands them to the GL device when there is one.
 * drawFrame() empties the shared batches, lets a Renderer fill them for the area from
 * directorTarget(), notes the counts and may add the statistics text. The batches, statistics and
 * counts live on between frames until shutDownRendering() clears them.
 */
#include "engine/render/Frame.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Immortal.h"
#include "engine/render/Batches.h"
#include "engine/render/Caches.h"
#include "engine/render/Gl.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"

namespace engine {
namespace {

FrameStats lastStats;

constexpr float kStatsFontSize = 14;
constexpr double kStatsRefreshSeconds = 0.5;

/// The corner text that tells how fast the frames come and what they cost.
class StatsDisplay {
public:
    void draw(Renderer& renderer, FrameStats stats) {
        const auto now = Clock::now();
        ++frames_;
        const double seconds = std::chrono::duration<double>(now - since_).count();
        // After the first call the text is rebuilt at most twice a second, from the mean over that
        // span: 30 frames in 0.5 s show 60 fps. The first call has no span yet and shows 0.
        if (!label_ || seconds >= kStatsRefreshSeconds) {
            const double perSecond = label_ ? frames_ / seconds : 0;
            if (!label_) {
                label_ = Label::create("", "fonts/Roboto-Medium.ttf", kStatsFontSize);
                label_->setAnchorPoint({0, 0});
                label_->setPosition({4, 4});
            }
            label_->setString(
                fmt::format("{:.0f} fps  {} draw calls  {} quads", perSecond, stats.drawCalls, stats.quads));
            since_ = now;
            frames_ = 0;
        }
        renderer.drawTree(label_);
    }

    void reset() { *this = {}; }

private:
    using Clock = std::chrono::steady_clock;

    Ref<Label> label_;
    Clock::time_point since_ = Clock::now();
    int frames_ = 0;
};

/// The design area, fitted into the frame between black bars as the director places it.
Renderer::Target directorTarget() {
    const Director& director = Director::shared();
    const Size frame = director.getFrameSize(), design = director.getWinSize();
    const Point lowerLeft = director.designToFrame({0, 0}),
                upperRight = director.designToFrame({design.width, design.height});
    // Frame y counts down and the viewport's counts up: in a frame 600 high, edges at y 500 and
    // 100 give bottom 100 and height 500 - 100 = 400. Rounding the edges before subtracting keeps
    // each on its own nearest pixel.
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
        // Counted before the statistics text is drawn, so the display leaves itself out.
        lastStats = {static_cast<int>(batches.list.size()), batches.quadCount()};
        if (Director::shared().isDisplayStats()) immortal<StatsDisplay>().draw(renderer, lastStats);
    }
    if (gl::Device* device = gl::activeDevice()) {
        const Size frame = Director::shared().getFrameSize();
        device->draw(batches, static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
}

FrameStats lastFrameStats() {
    return lastStats;
}

void shutDownRendering() {
    immortal<StatsDisplay>().reset();
    dropParticleKinds();
    dropBitmapFonts();
    dropFonts();
    dropTextures();
    // Batches point at textures without owning them, so the list must not be drawn once the
    // textures are gone.
    immortal<Batches>().clear();
    lastStats = {};
}

}  // namespace engine
