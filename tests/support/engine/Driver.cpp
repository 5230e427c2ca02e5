/*
 * Drives the engine without a visible window, one frame at a time, and lets a test touch, type and
 * search the node tree. Each step first waits in real time until background work has ended, then
 * moves the game's clock and the director by the same amount, so results do not hang on the
 * machine's speed. The constructor installs log sinks, a clock and paths that are global to the
 * engine, and the destructor takes the sinks and the clock out again, so two drivers must not live
 * at once.
 */
#include "support/engine/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "support/base/Paths.h"
#include "support/base/TempDir.h"

namespace support {

using namespace engine;

namespace {

constexpr float kDesignHeight = 640;
constexpr std::uint32_t kSeed = 1;

int framesIn(double seconds) {
    // The small allowance keeps a rounding error from adding a frame: a quotient of 30.00001 gives
    // 30 frames, while 30.5 gives 31.
    return static_cast<int>(std::ceil(seconds / Driver::kFrame - 1e-4));
}

// Lists children with a negative z order, then the node, then its other children. The first loop
// stops at the first child that is not negative, so it relies on the children being sorted.
void collect(Node* node, std::vector<Node*>& nodes) {
    const auto& children = node->getChildren();
    auto child = children.begin();
    for (; child != children.end() && (*child)->getZOrder() < 0; ++child) collect(*child, nodes);
    nodes.push_back(node);
    for (; child != children.end(); ++child) collect(*child, nodes);
}

// Searches from the end of the list, so that of several matches the one collected last wins.
template <class T, class Fits>
Node* lastShown(const std::vector<Node*>& nodes, Fits fits) {
    const auto found = std::find_if(nodes.rbegin(), nodes.rend(), [&](Node* node) {
        const auto* match = dynamic_cast<T*>(node);
        return match && match->isShown() && fits(*match);
    });
    return found == nodes.rend() ? nullptr : *found;
}

/// Polls while game time stands still, for at most a minute.
bool waitForThreads(const std::function<bool()>& condition, bool deliver) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + minutes(1);
    // The condition is checked before any sleep, so one that already holds returns at once.
    while (!condition()) {
        if (steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(microseconds(200));
        // Runs the callbacks that workers posted for the main thread, on which a condition may
        // depend.
        if (deliver) mainThread::drain();
    }
    return true;
}

}  // namespace

struct Driver::State {
    std::optional<TempDir> folder;
    std::unique_ptr<Window> window;
    std::function<bool()> isBusy = &Driver::engineBusy;
    std::map<int, Point> fingers;
    std::atomic<double> elapsed = 0;

    std::mutex mutex;  ///< Workers log too.
    std::vector<std::string> logLines, missingAssets;

    // The sink holds this State and a reference to one of its lists, so it has to be uninstalled
    // before the State goes.
    LogSink sinkInto(std::vector<std::string>& lines) {
        return [this, &lines](std::string_view line) {
            const std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
    }
};

Driver::Driver() : Driver(Options{}) {}

Driver::Driver(const Options& options) : state_(std::make_unique<State>()) {
    setLogSink(state_->sinkInto(state_->logLines));
    setMissingAssetListener(state_->sinkInto(state_->missingAssets));
    files::setSearchPaths({assetDir().string()});
    // The temporary folder is made only when no path was given; joining the empty name adds the
    // closing slash.
    files::setWritablePath(options.writablePath.empty() ? state_->folder.emplace() / "" : options.writablePath);
    seedRandom(kSeed);
    // The start is read from the clock in force before this one replaces it. From then on time
    // moves only with elapsed: after 2.5 seconds of steps it reads start + 2500 ms.
    setWallClock([state = state_.get(), start = wallClockMs()] { return start + std::llround(state->elapsed * 1000); });

    const Size frame = options.frameSize;
    Director::shared().setFrameSize(frame);
    // The height stays at 640 and the width follows the frame's shape: 1280 by 720 gives about
    // 1138 by 640.
    Director::shared().setDesignSize({kDesignHeight * frame.width / frame.height, kDesignHeight});
}

Driver::~Driver() {
    // The shutdown runs while the window, clock and sinks still work, so an asset found missing
    // during it is reported below too.
    Director::shared().shutDown();
    state_->window.reset();
    setWallClock(nullptr);
    setLogSink(nullptr);
    setMissingAssetListener(nullptr);
    for (const std::string& name : takeMissingAssets()) ADD_FAILURE() << "Missing asset: " << name;
}

void Driver::show(Node* node) {
    Director& director = Director::shared();
    if (!director.getRunningScene()) director.runWithScene(Scene::create());
    director.getRunningScene()->addChild(node);
}

void Driver::step(double seconds) {
    if (state_->isBusy && !waitUntil([this] { return !state_->isBusy(); })) {
        ADD_FAILURE() << "Background work did not end";
        // Dropping the check lets later steps run without waiting another minute each and failing
        // again.
        state_->isBusy = nullptr;
    }
    // The clock moves first, so that code run in this frame already reads the new time.
    state_->elapsed += seconds;
    Director::shared().step(seconds);
}

void Driver::run(double seconds) {
    for (int frame = framesIn(seconds); frame > 0; --frame) step();
}

bool Driver::runUntil(const std::function<bool()>& condition, double seconds) {
    // The condition is also checked after the last step: three frames mean up to four checks, and
    // zero seconds mean one check and no step.
    for (int framesLeft = framesIn(seconds); !condition(); --framesLeft) {
        if (framesLeft <= 0) return false;
        step();
    }
    return true;
}

bool Driver::waitUntil(const std::function<bool()>& condition) {
    return waitForThreads(condition, true);
}

bool Driver::waitForPosted(std::size_t count) {
    // Nothing is drained here, as that would empty the queue being counted.
    return waitForThreads([count] { return mainThread::waiting() >= count; }, false);
}

bool Driver::waitUndelivered(const std::function<bool()>& condition) {
    return waitForThreads(condition, false);
}

bool Driver::engineBusy() {
    return http::pendingCount() > 0 || textures::pendingCount() > 0;
}

void Driver::setBusyCheck(std::function<bool()> isBusy) {
    state_->isBusy = std::move(isBusy);
}

void Driver::press(Point at, int finger) {
    state_->fingers[finger] = at;
    input::pointerDown(finger, at);
}

void Driver::move(Point to, int finger) {
    state_->fingers[finger] = to;
    input::pointerMoved(finger, to);
}

void Driver::release(int finger) {
    // The finger lifts where press or move last put it.
    input::pointerUp(finger, state_->fingers[finger]);
}

void Driver::tap(Point at) {
    press(at);
    // The step puts the press and the release into different frames.
    step();
    release();
    step();
}

void Driver::tap(const Node* node) {
    ASSERT_NE(node, nullptr) << "Nothing to tap";
    tap(node->getWorldBox().center());
}

void Driver::tapButton(int tag) {
    const Node* button = findButton(tag);
    ASSERT_NE(button, nullptr) << "No button with tag " << tag << " is in view";
    tap(button);
}

void Driver::drag(Point from, Point to, double seconds) {
    // At least one frame is used, so even a drag of zero seconds moves. With four frames the
    // finger goes a quarter of the way each time and ends exactly on the target.
    const int frames = std::max(1, framesIn(seconds));
    press(from);
    for (int frame = 1; frame <= frames; ++frame) {
        move(from + (to - from) * (static_cast<float>(frame) / static_cast<float>(frames)));
        step();
    }
    release();
    step();
}

void Driver::back() {
    input::backKey();
    step();
}

void Driver::type(const std::string& text) {
    EXPECT_TRUE(input::isEditingText()) << "No edit box has the focus";
    input::insertText(text);
    step();
}

std::vector<Node*> Driver::nodes() const {
    std::vector<Node*> all;
    if (Node* scene = Director::shared().getRunningScene()) collect(scene, all);
    return all;
}

Node* Driver::findByTag(int tag) const {
    return lastShown<Node>(nodes(), [tag](const Node& node) { return node.getTag() == tag; });
}

Node* Driver::findButton(int tag) const {
    const Size window = Director::shared().getWinSize();
    return lastShown<MenuItem>(nodes(), [&](const MenuItem& item) {
        if (item.getTag() != tag) return false;
        const Point center = item.getWorldBox().center();
        // A button whose centre lies outside the window or is clipped there does not count as
        // found, since a tap on its centre could not reach it.
        return Rect{0, 0, window.width, window.height}.contains(center) && !item.isClippedAt(center);
    });
}

std::string asDrawn(std::string text) {
    std::erase(text, '\r');
    return text;
}

Node* Driver::findByText(const std::string& part) const {
    // Both texts lose their carriage returns before they are compared. An empty part matches any
    // shown text.
    return lastShown<TextNode>(nodes(), [drawn = asDrawn(part)](const TextNode& text) {
        return asDrawn(text.getString()).find(drawn) != std::string::npos;
    });
}

Node* Driver::findByPicture(const std::string& name) const {
    return lastShown<Sprite>(nodes(), [&](const Sprite& sprite) { return sprite.getPictureName() == name; });
}

std::vector<std::string> Driver::texts() const {
    std::vector<std::string> shown;
    for (Node* node : nodes()) {
        const auto* text = dynamic_cast<TextNode*>(node);
        if (text && text->isShown() && !text->getString().empty()) shown.push_back(asDrawn(text->getString()));
    }
    return shown;
}

Image Driver::capture() {
    // The window is opened at the first capture, with the frame size of that moment, and kept for
    // later ones.
    if (!state_->window) {
        const Size frame = Director::shared().getFrameSize();
        std::string error;
        state_->window = Window::open(
            {.width = static_cast<int>(frame.width), .height = static_cast<int>(frame.height), .offscreen = true},
            error);
        if (!state_->window) throw std::runtime_error(error);
    }
    Director::shared().draw();
    return state_->window->capture();
}

void Driver::screenshot(const std::string& pngPath) {
    writeFile(std::filesystem::absolute(pngPath), capture().encodePng());
}

void Driver::keepShot(const std::string& name) {
    const char* folder = std::getenv("TAMVELO_SHOTS");
    if (folder && *folder) screenshot(std::filesystem::path(folder) / (name + ".png"));
}

std::vector<std::string> Driver::logLines() const {
    const std::lock_guard lock(state_->mutex);
    return state_->logLines;
}

std::vector<std::string> Driver::takeMissingAssets() {
    const std::lock_guard lock(state_->mutex);
    // Taking the names empties the list, so a test that expects a missing asset can take it here
    // before the destructor turns the rest into failures.
    return std::exchange(state_->missingAssets, {});
}

}  // namespace support
