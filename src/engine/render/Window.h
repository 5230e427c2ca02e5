// The GL draw target: a desktop window, or an offscreen surface that needs no display.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

struct SDL_Window;

namespace engine {

struct WindowState;

class Window {
public:
    struct Options {
        std::string title;
        int width = 1280, height = 720;
        bool fullscreen = false;
        bool offscreen = false;
    };

    /// Opens the window and makes its context current. Null, with a message for the player, when there is no display
    /// or no GL driver.
    static std::unique_ptr<Window> open(const Options& options, std::string& error);
    ~Window();

    SDL_Window* handle() const;
    Size pixelSize() const;
    /// What has been drawn since the last present().
    Image capture() const;
    void present();

private:
    Window();

    std::unique_ptr<WindowState> state_;
};

struct FrameStats {
    int drawCalls = 0;
    std::size_t quads = 0;
};

/// Of the last Director::draw(), with or without a window.
FrameStats lastFrameStats();

}  // namespace engine
