/*
 * Opens the one window the program may have, with an OpenGL ES context and the device that draws
 * through it, and takes them down again. Window::open() builds the state step by step inside a
 * Window, so an early return lets the destructor undo whatever exists by then. Only a complete
 * window is entered in openWindow and its device made the active one. Drawing then goes to the
 * back buffer, which capture() reads and present() shows.
 */
#include "engine/render/Window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/render/Gl.h"

// Mesa's drivers leave memory behind when they are unloaded, which LeakSanitizer then reports as ours; kept loaded,
// they are freed at exit like everything else.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) {
    return 0;
}
#endif

namespace engine {

namespace {

struct GlVersion {
    int major, minor;
};
// Tried in this order, so ES 2.0 serves only where 3.0 cannot be had.
constexpr GlVersion kVersions[] = {{3, 0}, {2, 0}};
constexpr const char* kIcon = "icon.png";

void setIcon(SDL_Window* window) {
    const auto bytes = files::read(kIcon);
    auto image = bytes ? Image::decode(*bytes) : std::nullopt;
    if (!image) {
        reportMissingAsset(kIcon);
        return;
    }
    // The surface borrows the image's pixels, so the image must outlive it. SDL copies the icon
    // for the window, and both may go afterwards.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height, 32,
                                                           image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<gl::Device> device;
};

namespace {
// The state of the complete window, or null. A failed open() never sets it, so another try is
// possible.
WindowState* openWindow = nullptr;
}

std::unique_ptr<Window> Window::open(const Options& options, std::string& error) {
    if (openWindow) {
        error = "A window is open already.";
        return nullptr;
    }
    // A video driver named in the environment takes precedence over the offscreen one.
    if (options.offscreen && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("Tamvelo finds no display to show its window on ({}).", SDL_GetError());
        return nullptr;
    }

    // From here on the destructor balances SDL_InitSubSystem() on every return. The failure above
    // comes before there is a Window, so it quits nothing.
    std::unique_ptr<Window> window(new Window);
    WindowState& state = *window->state_;
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string reason;
    for (const GlVersion version : kVersions) {
        // SDL applies these attributes when it creates the window, so they come first and each
        // version gets a window of its own.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        state.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
        if (!state.window) {
            reason = SDL_GetError();
            continue;
        }
        state.context = SDL_GL_CreateContext(state.window);
        if (state.context) break;
        // The message is taken before the window is destroyed, as that call could replace it.
        reason = SDL_GetError();
        // Set to null as well, so that the destructor does not destroy the window again if no
        // version works.
        SDL_DestroyWindow(std::exchange(state.window, nullptr));
    }
    if (!state.context) {
        error = fmt::format("Tamvelo needs OpenGL ES 2 or later, which this machine does not offer ({}).", reason);
        return nullptr;
    }
    SDL_GL_MakeCurrent(state.window, state.context);
    if (!options.offscreen) {
        // Adaptive sync is asked for first, which shows a late frame at once; where it is refused,
        // ordinary vertical sync is used.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        setIcon(state.window);
    }

    std::string problem;
    // Needs the context to be current, as made above.
    state.device = gl::Device::create(problem);
    if (!state.device) {
        error = fmt::format("Tamvelo cannot draw with this machine's OpenGL ES driver: {}.", problem);
        return nullptr;
    }
    log("drawing with {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    openWindow = &state;
    gl::setActiveDevice(state.device.get());
    return window;
}

Window::Window() : state_(std::make_unique<WindowState>()) {}

Window::~Window() {
    // False for a window whose opening failed, which must not touch the active device.
    if (openWindow == state_.get()) {
        openWindow = nullptr;
        // Done before the device goes, so that textures destroyed later do not reach for it.
        gl::setActiveDevice(nullptr);
    }
    if (state_->context) {
        // The device is released while its context still exists and is current, then the context,
        // and the window last.
        SDL_GL_MakeCurrent(state_->window, state_->context);
        state_->device.reset();
        SDL_GL_DeleteContext(state_->context);
    }
    if (state_->window) SDL_DestroyWindow(state_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* Window::handle() const {
    return state_->window;
}

Size Window::pixelSize() const {
    int width = 0, height = 0;
    // The drawable may have more pixels than the window's size in screen units on a high-density
    // display.
    SDL_GL_GetDrawableSize(state_->window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Call it before present(), since the back buffer's content is undefined after a swap.
Image Window::capture() const {
    const Size size = pixelSize();
    Image image{static_cast<int>(size.width), static_cast<int>(size.height)};
    const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(image.height));
    // Rows come without padding, which the rowBytes arithmetic counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL gives the bottom row first and Image wants the top one: with three rows, row 0 comes from
    // row 2.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.rgba[rowBytes * static_cast<std::size_t>(y)],
                    &bottomUp[rowBytes * static_cast<std::size_t>(image.height - 1 - y)], rowBytes);
    }
    // A window shows no transparency, whatever the blending left in the alpha channel.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

void Window::present() {
    SDL_GL_SwapWindow(state_->window);
}

}  // namespace engine
