/*
 * Runs the program frame by frame: step() changes scene, delivers posted work and advances the
 * activities, and draw() shows the running scene. It also maps between frame pixels, counted from
 * the top, and design points, counted from the bottom. shutDown() takes the subsystems down in a
 * fixed order.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/action/Activity.h"
#include "engine/audio/Audio.h"
#include "engine/core/MainThread.h"
#include "engine/files/Store.h"
#include "engine/input/Input.h"
#include "engine/net/Bridge.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Frame.h"
#include "engine/scene/Node.h"

namespace engine {

Director& Director::shared() {
    // Never destroyed: a scene that is still up at exit must not go down after the globals that it uses.
    static auto& director = *new Director;
    return director;
}

void Director::setFrameSize(Size pixels) {
    // An empty size is ignored and the last good one stays, because fit() divides by sizes.
    if (pixels.width > 0 && pixels.height > 0) frameSize_ = pixels;
}

Size Director::getFrameSize() const {
    return frameSize_;
}

void Director::setDesignSize(Size points) {
    designSize_ = points;
}

Size Director::getWinSize() const {
    return designSize_.width > 0 && designSize_.height > 0 ? designSize_ : frameSize_;
}

// The smaller scale shows the whole design, centred. A design of 960 by 640 in a frame of 1920 by
// 1080 gets scale 1.6875 and margins of 150 and 0.
Director::Fit Director::fit() const {
    const Size design = getWinSize();
    const float scale = std::min(frameSize_.width / design.width, frameSize_.height / design.height);
    return {scale, frameSize_.center() - design.center() * scale};
}

Point Director::frameToDesign(Point pixels) const {
    const auto [scale, margin] = fit();
    // With those numbers, the pixel (960, 0) at the top becomes the point (480, 640).
    return (Point{pixels.x, frameSize_.height - pixels.y} - margin) * (1 / scale);
}

Point Director::designToFrame(Point points) const {
    const auto [scale, margin] = fit();
    const Point fromBottom = points * scale + margin;
    return {fromBottom.x, frameSize_.height - fromBottom.y};
}

void Director::setDisplayStats(bool shown) {
    displayStats_ = shown;
}

bool Director::isDisplayStats() const {
    return displayStats_;
}

void Director::setAnimationInterval(double seconds) {
    animationInterval_ = seconds;
}

double Director::getAnimationInterval() const {
    return animationInterval_;
}

void Director::runWithScene(Scene* scene) {
    if (scene_) {
        replaceScene(scene);
    } else {
        switchTo(scene);
    }
}

void Director::replaceScene(Scene* scene) {
    // Waits for the next step(), so a scene is not torn down amid its own code. The last call
    // before then wins, and null cancels the change.
    nextScene_ = scene;
}

Scene* Director::getRunningScene() const {
    return scene_;
}

void Director::switchTo(Ref<Scene> scene) {
    // The old scene leaves while it is still the running one, and the new one enters when it
    // already is.
    if (scene_) scene_->leaveBranch();
    scene_ = std::move(scene);
    if (scene_) scene_->enterBranch();
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

bool Director::isPaused() const {
    return paused_;
}

void Director::step(double seconds) {
    const double steered = audio::steerFrame(seconds > 0 ? seconds : 0);
    Activity::beginFrame();
    // Emptied before the switch, so a replacement asked for while the new scene enters waits for
    // the next step.
    if (nextScene_) switchTo(std::exchange(nextScene_, nullptr));
    // Drained even when paused, so loaded pictures still arrive.
    mainThread::drain();
    if (!paused_) Activity::advanceAll(steered);
    releaseFrameObjects();
}

std::uint64_t Director::frameNumber() const {
    return Activity::frame();
}

void Director::draw() {
    drawFrame(scene_);
}

// The scene goes first, while everything it uses still works. At the end every field returns to
// its default.
void Director::shutDown() {
    input::cancelAllPointers();
    switchTo(nullptr);
    nextScene_ = nullptr;
    releaseFrameObjects();
    http::shutDown();
    bridge::shutDown();
    // The two above kept nodes alive, whose destructors may still use what follows.
    releaseFrameObjects();
    audio::shutDown();
    shutDownRendering();
    mainThread::clear();
    releaseFrameObjects();
    Activity::forgetAll();
    store::close();
    *this = Director();
}

}  // namespace engine
