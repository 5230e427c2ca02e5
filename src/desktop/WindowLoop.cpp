/*
 * Runs the game frame by frame until the window is closed or the game asks to exit. Each pass
 * steps the director, hands SDL's events on, moves the held fingers a little, brings text input in
 * line with the edit box, draws and waits. Mouse, touch and lane keys all end in the shared
 * Fingers object, which remembers what is held, so whatever interrupts the player has to cancel
 * there too. Positions go from window units or fractions through pixels to design coordinates.
 */
#include "desktop/WindowLoop.h"

#include <SDL.h>

#include <thread>

#include "app/Globals.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace desktop {
namespace {

// Apart from the lane keys' pointers, which run from -100 down to -106.
constexpr input::Pointer kMouse = -1;

// Scancodes name the key's place, so the lanes lie under the same fingers on any keyboard layout.
const std::map<SDL_Scancode, LaneKey> kLaneKeys = {{SDL_SCANCODE_S, LaneKey::S}, {SDL_SCANCODE_D, LaneKey::D},
                                                   {SDL_SCANCODE_F, LaneKey::F}, {SDL_SCANCODE_SPACE, LaneKey::Space},
                                                   {SDL_SCANCODE_J, LaneKey::J}, {SDL_SCANCODE_K, LaneKey::K},
                                                   {SDL_SCANCODE_L, LaneKey::L}};

// Keycodes here, since editing goes by what a key means, not where it is.
const std::map<SDL_Keycode, input::EditKey> kEditKeys = {
    {SDLK_BACKSPACE, input::EditKey::Backspace}, {SDLK_DELETE, input::EditKey::Delete},
    {SDLK_LEFT, input::EditKey::Left},           {SDLK_RIGHT, input::EditKey::Right},
    {SDLK_HOME, input::EditKey::Home},           {SDLK_END, input::EditKey::End},
    {SDLK_RETURN, input::EditKey::Return},       {SDLK_KP_ENTER, input::EditKey::Return}};

}  // namespace

void WindowLoop::run() {
    Director& director = Director::shared();
    // SDL 2 turns text input on by itself on a desktop.
    SDL_StopTextInput();

    for (auto last = Clock::now(); !closed_ && !host_.exitRequested();) {
        const auto now = Clock::now();
        // Set in every pass, so a resized window needs no event of its own.
        director.setFrameSize(window_.pixelSize());
        // Measured from the start of the previous pass, so time spent on events, drawing and
        // waiting counts as well.
        director.step(std::chrono::duration<double>(now - std::exchange(last, now)).count());

        // Right after the step, so that a press is judged against the freshest clock.
        for (SDL_Event event; SDL_PollEvent(&event);) handle(event);
        fingers_.tremble();
        followTextFocus();

        // A minimized window presents nothing and so never waits for the display; the sleep below
        // then sets the pace.
        if (!(SDL_GetWindowFlags(window_.handle()) & SDL_WINDOW_MINIMIZED)) {
            director.draw();
            window_.present();
        }
        waitForNextFrame(now);
    }
}

// The display's refresh sets the pace where there is one, also above 60 Hz. A frame that comes back faster than any
// display had none to wait for.
void WindowLoop::waitForNextFrame(Clock::time_point frameStart) const {
    using Seconds = std::chrono::duration<double>;
    // 2.5 ms. With a swap interval set, a pass of 16 ms has waited for the display and returns,
    // while one of 1 ms sleeps out the animation interval. If that moment is already past, the
    // sleep ends at once.
    constexpr Seconds kFastestDisplay(1.0 / 400);
    if (Clock::now() - frameStart > kFastestDisplay && SDL_GL_GetSwapInterval() != 0) return;
    std::this_thread::sleep_until(frameStart + Seconds(Director::shared().getAnimationInterval()));
}

void WindowLoop::handle(const SDL_Event& event) {
    // A lambda, because the event is a union and tfinger may be read only for finger events.
    const auto finger = [&] { return toDesign(event.tfinger.x, event.tfinger.y); };
    switch (event.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT: handleWindow(event.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(event.key); break;
        case SDL_TEXTINPUT: input::insertText(event.text.text); break;
        case SDL_TEXTEDITING: input::setComposition(event.edit.text); break;

        case SDL_FINGERDOWN: fingers_.down(event.tfinger.fingerId, finger()); break;
        case SDL_FINGERMOTION: fingers_.move(event.tfinger.fingerId, finger()); break;
        case SDL_FINGERUP: fingers_.up(event.tfinger.fingerId); break;

        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; without the second test one touch would
            // press twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                fingers_.down(kMouse, mouseToDesign(event.button.x, event.button.y));
            }
            break;
        // Fingers drops the moves of a pointer that is not held, so hovering reaches nothing.
        case SDL_MOUSEMOTION: fingers_.move(kMouse, mouseToDesign(event.motion.x, event.motion.y)); break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) fingers_.up(kMouse);
            break;
        case SDL_MOUSEWHEEL:
            input::wheel(mouseToDesign(event.wheel.mouseX, event.wheel.mouseY),
                         {event.wheel.preciseX, event.wheel.preciseY});
            break;
        default: break;
    }
}

void WindowLoop::handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            fingers_.cancelAll();
            host_.setInBackground(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The menus run on behind another window: the download page is one.
            fingers_.cancelAll();
            if (__gameInfo.currentView == VIEW_GAME) host_.setInBackground(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // Both events can follow one return to the window; Host acts only on a change, so the
        // second does nothing.
        case SDL_WINDOWEVENT_FOCUS_GAINED: host_.setInBackground(false); break;
        default: break;
    }
}

// The order of the cases decides. Releases come first, so a lane key lets go even if an edit box
// has opened since its press. The fullscreen keys and Escape work during editing too, while the
// menu and lane keys do not.
void WindowLoop::handleKey(const SDL_KeyboardEvent& key) {
    const auto lane = kLaneKeys.find(key.keysym.scancode);
    const SDL_Keycode code = key.keysym.sym;
    const bool firstPress = !key.repeat;

    if (key.type == SDL_KEYUP) {
        if (lane != kLaneKeys.end()) fingers_.keyUp(lane->second);
    } else if (code == SDLK_F11 || (code == SDLK_RETURN && (key.keysym.mod & KMOD_ALT))) {
        if (firstPress) toggleFullscreen();
    } else if (code == SDLK_ESCAPE) {
        if (firstPress) input::backKey();
    } else if (input::isEditingText()) {
        // Repeats are let through here, so a held Backspace goes on deleting. Plain characters
        // arrive as SDL_TEXTINPUT instead.
        handleEditKey(key);
    } else if (firstPress && code == SDLK_APPLICATION) {
        input::menuKey();
    } else if (firstPress && lane != kLaneKeys.end()) {
        fingers_.keyDown(lane->second);
    }
}

void WindowLoop::handleEditKey(const SDL_KeyboardEvent& key) {
    if (const auto edit = kEditKeys.find(key.keysym.sym); edit != kEditKeys.end()) {
        input::editKey(edit->second);
    } else if (key.keysym.sym == SDLK_v && (key.keysym.mod & KMOD_CTRL)) {
        // The text is SDL's allocation, so it has to go back through SDL_free.
        const std::unique_ptr<char, void (*)(void*)> pasted(SDL_GetClipboardText(), SDL_free);
        if (pasted) input::insertText(pasted.get());
    }
}

void WindowLoop::toggleFullscreen() {
    // The desktop fullscreen flag contains this bit, so the test holds for the mode set below.
    const bool isFull = SDL_GetWindowFlags(window_.handle()) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_.handle(), isFull ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Text input is on only while an edit box wants it: an input method would swallow the lane keys.
void WindowLoop::followTextFocus() {
    // Returns unless the two states differ, so the area is set once, as editing starts.
    if (input::isEditingText() == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (!input::isEditingText()) return SDL_StopTextInput();

    const Rect box = input::editingBox();
    // SDL wants window units: a window 720 high with 1440 pixels gives 0.5.
    const float perPixel = windowSize().height / window_.pixelSize().height;
    // Design coordinates grow upwards and the frame's downwards, so the box's upper edge is y plus
    // height.
    const Point from = Director::shared().designToFrame({box.x, box.y + box.height}) * perPixel;
    const Point to = Director::shared().designToFrame({box.x + box.width, box.y}) * perPixel;
    SDL_Rect area{int(from.x), int(from.y), int(to.x - from.x), int(to.y - from.y)};
    SDL_SetTextInputRect(&area);
    SDL_StartTextInput();
}

Size WindowLoop::windowSize() const {
    // They start at 1 so that the divisions by this size have a divisor even if SDL writes
    // nothing.
    int width = 1, height = 1;
    SDL_GetWindowSize(window_.handle(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Takes fractions of the window from 0 to 1, the form in which SDL reports touches.
Point WindowLoop::toDesign(float x, float y) const {
    const Size pixels = window_.pixelSize();
    return Director::shared().frameToDesign({x * pixels.width, y * pixels.height});
}

// The mouse comes in window units, which can differ from pixels: x = 640 in a window 1280 wide is
// 0.5, which is pixel 1280 of 2560.
Point WindowLoop::mouseToDesign(int x, int y) const {
    const Size size = windowSize();
    return toDesign(static_cast<float>(x) / size.width, static_cast<float>(y) / size.height);
}

}  // namespace desktop
