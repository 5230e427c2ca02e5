// Runs the one scene. The host owns the window and the clock, and calls step() and draw() for each frame.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;

class Director {
public:
    static Director& shared();

    /// The drawable area in pixels. The design area fills it as far as its shape allows, between black bars.
    void setFrameSize(Size pixels);
    Size getFrameSize() const;
    void setDesignSize(Size points);
    /// The design size; the frame size until one is set.
    Size getWinSize() const;
    /// From pixels below the frame's upper-left corner to design points, and back.
    Point frameToDesign(Point pixels) const;
    Point designToFrame(Point points) const;

    void setDisplayStats(bool shown);
    bool isDisplayStats() const;
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;

    /// The first scene enters at once.
    void runWithScene(Scene* scene);
    /// At the start of the next frame the old scene leaves the tree, and then the new one enters.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;

    /// Stops timers and actions. Posted work is still delivered.
    void pause();
    void resume();
    bool isPaused() const;

    /// One frame, `seconds` after the last: scene change, posted work, actions, timers, then the release of what the
    /// frame dropped. While music plays the time is steered toward the audio clock.
    void step(double seconds);
    /// The frame that step() is in, or last was: actions and timers started in it first run in the next one.
    std::uint64_t frameNumber() const;
    /// Draws the scene into the current GL context, or only gathers the batches when there is none.
    void draw();

    /// Takes the scene down and returns every part of the engine to its first state.
    void shutDown();

private:
    /// Where the design area lies in the frame.
    struct Fit {
        float pixelsPerPoint = 1;
        Point margin;
    };

    Fit fit() const;
    void switchTo(Ref<Scene> scene);

    Size frameSize_{1280, 720};
    Size designSize_;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool paused_ = false;
    Ref<Scene> scene_, nextScene_;
};

}  // namespace engine
