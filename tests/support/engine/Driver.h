// Runs a scene headless on a manual clock, and plays the part of the player.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace support {

/// A label's text as it is drawn, where a CR LF line break breaks once: for looking texts up.
std::string asDrawn(std::string text);

/// Sets the engine up with the real assets, a wall clock that moves with the frames, a fixed random seed and the silent
/// sink, and shuts it down again. A missing asset fails the test.
class Driver {
public:
    static constexpr double kFrame = 1.0 / 60;

    struct Options {
        engine::Size frameSize{1280, 720};  ///< Pixels. The design size is 640 high and of this shape.
        std::string writablePath;           ///< A fresh temporary folder when empty.
    };

    Driver();
    explicit Driver(const Options& options);
    ~Driver();

    /// Adds the node to the running scene, which is made when there is none.
    void show(engine::Node* node);

    void step(double seconds = kFrame);
    void run(double seconds);
    /// Steps until the condition holds, for at most that much game time.
    [[nodiscard]] bool runUntil(const std::function<bool()>& condition, double seconds = 30);
    /// Waits for threads and sockets: delivers posted work while game time stands still, so that no time-out of the
    /// game can fire on a slow machine. Gives up after a minute.
    [[nodiscard]] bool waitUntil(const std::function<bool()>& condition);
    /// Waits for threads as waitUntil does, but delivers nothing: until that much work is posted for the next frame, so
    /// that answers from several threads come in one frame. Gives up after a minute.
    [[nodiscard]] bool waitForPosted(std::size_t count);
    /// Waits for threads as waitUntil does, but delivers nothing: for work that must be done before the main thread
    /// takes any of it. Gives up after a minute.
    [[nodiscard]] bool waitUndelivered(const std::function<bool()>& condition);
    /// While this says yes, each step first waits for it to end. At first: engineBusy().
    void setBusyCheck(std::function<bool()> isBusy);
    /// Whether an HTTP request is under way, or a picture on the texture loader's worker.
    static bool engineBusy();

    void press(engine::Point at, int finger = 0);
    void move(engine::Point to, int finger = 0);
    void release(int finger = 0);
    /// A press, a frame, a release and a frame.
    void tap(engine::Point at);
    /// At the node's centre. Fails the test for null.
    void tap(const engine::Node* node);
    /// The shown button with this tag that is drawn last and lies in the window. Fails the test when there is none.
    void tapButton(int tag);
    void drag(engine::Point from, engine::Point to, double seconds = 0.3);
    void back();
    void type(const std::string& text);

    /// Every node of the running scene, in drawing order.
    std::vector<engine::Node*> nodes() const;
    /// The last shown node that fits, or null.
    engine::Node* findByTag(int tag) const;
    engine::Node* findButton(int tag) const;
    /// The part and the texts are compared as drawn.
    engine::Node* findByText(const std::string& part) const;
    engine::Node* findByPicture(const std::string& name) const;
    template <class T>
    T* find() const {
        T* found = nullptr;
        for (engine::Node* node : nodes()) {
            if (auto* match = dynamic_cast<T*>(node)) found = match;
        }
        return found;
    }
    /// Every shown text, as drawn.
    std::vector<std::string> texts() const;

    /// Draws the frame offscreen.
    engine::Image capture();
    void screenshot(const std::string& pngPath);
    /// Saves <name>.png in the folder that TAMVELO_SHOTS names, and does nothing when it is not set.
    void keepShot(const std::string& name);

    std::vector<std::string> logLines() const;
    /// Takes the missing assets reported so far, which then do not fail the test.
    std::vector<std::string> takeMissingAssets();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace support
