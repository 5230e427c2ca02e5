#include "desktop/Play.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string_view>

#include "desktop/DataFolder.h"
#include "desktop/Host.h"
#include "desktop/WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "hub/MainLayer.h"

namespace desktop {
namespace {

/// Of the window, and of the box that tells why there is none.
constexpr const char* kTitle = "Tamvelo";

/// SDL's drivers that show nothing on a screen.
constexpr std::string_view kWindowlessDrivers[] = {"offscreen", "dummy"};

/// Empty when the player left; else what went wrong. The window and the game are gone by the time it returns.
std::string playUntilLeft(const Options& options, const Outside& outside) {
    if (options.verbose) {
        engine::setLogSink(
            [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); });
    }

    // Before the window, so that a copy that may not run shows none.
    DataFolder folder(options.dataDir);
    std::string trouble;
    const auto window = outside.openWindow(
        {.title = kTitle, .width = options.width, .height = options.height, .fullscreen = options.fullscreen}, trouble);
    if (!window) return trouble;

    Host host(std::move(folder), options, [] { return MainLayer::scene(); });
    engine::Director::shared().setFrameSize(window->pixelSize());
    host.launch();
    WindowLoop(*window, host).run();
    return "";
}

}  // namespace

void showStartFailure(const std::string& message) {
    // A box waits for its click: a run that wants no window gets no box either.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    for (const std::string_view windowless : kWindowlessDrivers) {
        if (driver && driver == windowless) return;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), nullptr);
}

int play(const Options& options, const Outside& outside) {
    std::string trouble;
    try {
        trouble = playUntilLeft(options, outside);
    } catch (const std::exception& fault) {
        trouble = fault.what();
    }
    if (trouble.empty()) return 0;
    std::fprintf(stderr, "tamvelo: %s\n", trouble.c_str());
    if (outside.tellFailure) outside.tellFailure(trouble);
    return 1;
}

}  // namespace desktop
