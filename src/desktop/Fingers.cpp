#include "desktop/Fingers.h"

#include <algorithm>
#include <vector>

#include "app/Globals.h"

using namespace engine;

namespace desktop {
namespace {

/// Where the judgement line crosses the screen. No button of the play display reaches down there.
constexpr float kKeyHeight = 78;
/// Points, up and down so that the lane never changes. The wider one turns the spinner's discs visibly.
constexpr float kTremble = 0.25f, kSpinnerTremble = 12;
constexpr input::Pointer kFirstKeyPointer = -100;

input::Pointer pointerOf(LaneKey key) {
    return kFirstKeyPointer - static_cast<int>(key);
}

/// Not the count-down, the pause menu or the result, where a key would press whatever button lies over its lane.
bool isPlaying() {
    return __gameInfo.currentView == VIEW_GAME && __gameInfo.playState == PlayState::Playing;
}

}  // namespace

std::optional<int> laneOfKey(LaneKey key, int laneCount) {
    using enum LaneKey;
    static const std::map<int, std::vector<LaneKey>> kLayouts = {
        {4, {D, F, J, K}}, {5, {D, F, Space, J, K}}, {6, {S, D, F, J, K, L}}, {7, {S, D, F, Space, J, K, L}}};

    const auto layout = kLayouts.find(laneCount);
    if (layout == kLayouts.end()) return std::nullopt;
    const auto found = std::ranges::find(layout->second, key);
    if (found == layout->second.end()) return std::nullopt;
    return static_cast<int>(found - layout->second.begin());
}

void Fingers::down(input::Pointer pointer, Point at) {
    if (held_.emplace(pointer, at).second) input::pointerDown(pointer, at);
}

void Fingers::move(input::Pointer pointer, Point to) {
    const auto finger = held_.find(pointer);
    if (finger == held_.end()) return;
    finger->second = to;
    input::pointerMoved(pointer, to);
}

void Fingers::up(input::Pointer pointer) {
    if (const auto finger = held_.extract(pointer)) input::pointerUp(pointer, finger.mapped());
}

void Fingers::keyDown(LaneKey key) {
    const auto lane = laneOfKey(key, __gameInfo.line);
    if (!lane || !isPlaying() || !__gameInfo.touchPosX.contains(*lane)) return;
    down(pointerOf(key), {__gameInfo.touchPosX.at(*lane).center, kKeyHeight});
}

void Fingers::keyUp(LaneKey key) {
    up(pointerOf(key));
}

void Fingers::tremble() {
    if (!isPlaying()) return;
    trembleUp_ = !trembleUp_;
    const float reach = __gameInfo.isCircleActive ? kSpinnerTremble : kTremble;
    for (const auto& [pointer, at] : held_) input::pointerMoved(pointer, at + Point{0, trembleUp_ ? reach : -reach});
}

void Fingers::cancelAll() {
    held_.clear();
    input::cancelAllPointers();
}

}  // namespace desktop
