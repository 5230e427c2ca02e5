// Tamvelo on a desktop: reads the options, opens the window, starts the local server and plays until the player leaves.
#include <cstdio>
#include <exception>

#include "desktop/Host.h"
#include "desktop/Options.h"
#include "desktop/WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "hub/MainLayer.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tamvelo: %s\n", message.c_str());
    return 1;
}

int play(const desktop::Options& options) {
    if (options.verbose) {
        engine::setLogSink(
            [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); });
    }

    std::string trouble;
    const auto window = engine::Window::open(
        {.title = "Tamvelo", .width = options.width, .height = options.height, .fullscreen = options.fullscreen},
        trouble);
    if (!window) return fail(trouble);

    desktop::Host host(options, [] { return MainLayer::scene(); });
    engine::Director::shared().setFrameSize(window->pixelSize());
    host.launch();
    desktop::WindowLoop(*window, host).run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = desktop::parseOptions(argc, argv);
    if (const auto* early = std::get_if<desktop::EarlyExit>(&parsed)) {
        std::fprintf(early->code == 0 ? stdout : stderr, "%s\n", early->message.c_str());
        return early->code;
    }
    try {
        return play(std::get<desktop::Options>(parsed));
    } catch (const std::exception& trouble) {
        return fail(trouble.what());
    }
}
