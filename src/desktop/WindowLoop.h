// Reads the window's events, steps the game and draws it, until the player leaves.
#pragma once

#include <chrono>

#include "desktop/Fingers.h"
#include "desktop/Host.h"
#include "engine/render/Window.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_WindowEvent;

namespace desktop {

class WindowLoop {
public:
    WindowLoop(engine::Window& window, Host& host) : window_(window), host_(host) {}

    void run();

private:
    using Clock = std::chrono::steady_clock;

    void handle(const SDL_Event& event);
    void handleWindow(const SDL_WindowEvent& event);
    void handleKey(const SDL_KeyboardEvent& key);
    void handleEditKey(const SDL_KeyboardEvent& key);
    void toggleFullscreen();
    void followTextFocus();
    void waitForNextFrame(Clock::time_point frameStart) const;

    engine::Size windowSize() const;
    /// From fractions of the window, measured from its upper-left corner.
    engine::Point toDesign(float x, float y) const;
    engine::Point mouseToDesign(int x, int y) const;

    engine::Window& window_;
    Host& host_;
    Fingers fingers_;
    bool closed_ = false;
};

}  // namespace desktop
