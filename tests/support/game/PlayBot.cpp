#include "support/game/PlayBot.h"

#include <cmath>
#include <vector>

#include "app/Globals.h"
#include "common/Common.h"
#include "game/NoteLayer.h"

namespace support {
namespace {

constexpr int kFingers = 10;
constexpr float kTapHold = 0.08f;
constexpr float kPressY = 100;

}  // namespace

engine::Point PlayBot::lanePoint(int lane) {
    const auto found = __gameInfo.touchPosX.find(lane);
    return {found == __gameInfo.touchPosX.end() ? 0 : found->second.center, kPressY};
}

void PlayBot::reset() {
    releaseAll();
    pressed_.clear();
    heads_.clear();
}

void PlayBot::releaseAll() {
    for (const auto& [finger, state] : fingers_) driver_.release(finger);
    fingers_.clear();
    if (spinFinger_ >= 0) driver_.release(spinFinger_);
    spinFinger_ = -1;
}

int PlayBot::freeFinger() const {
    for (int finger = 0; finger < kFingers; ++finger) {
        if (!fingers_.contains(finger) && finger != spinFinger_) return finger;
    }
    return -1;
}

void PlayBot::onFrame() {
    const float now = Common::getCurrentTime();
    const std::vector<engine::Ref<NoteLayer>> notes = __gameInfo.noteList;
    for (NoteLayer* note : notes) {
        if (note && note->noteKind == NOTE_KIND_HEAD) heads_.insert(note->objectId);
    }

    turnSpinner();
    if (spinFinger_ < 0) {
        for (NoteLayer* note : notes) {
            if (!note || note->noteKind != NOTE_KIND_HEAD || note->state != NOTE_LIVE || note->lane < 0) continue;
            if (note->time == 0 || pressed_.contains(note->objectId) || note->time - now > kEarly) continue;
            press(note, now);
        }
    }
    followChains(now);

    for (auto it = fingers_.begin(); it != fingers_.end();) {
        if (it->second.releaseAt <= now) {
            driver_.release(it->first);
            it = fingers_.erase(it);
        } else {
            ++it;
        }
    }
}

void PlayBot::press(NoteLayer* head, float now) {
    pressed_.insert(head->objectId);
    // A finger already in that lane lifts first, so that this press is a new one.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        if (it->second.lane == head->lane) {
            driver_.release(it->first);
            it = fingers_.erase(it);
        } else {
            ++it;
        }
    }
    const int finger = freeFinger();
    if (finger < 0) return;
    Finger state;
    state.head = head;
    state.lane = head->lane;
    state.releaseAt = head->subNotes.empty() ? now + kTapHold : head->subNotes.back()->time + kTapHold;
    fingers_[finger] = state;
    driver_.press(lanePoint(head->lane), finger);
}

void PlayBot::followChains(float now) {
    for (auto& [finger, state] : fingers_) {
        NoteLayer* head = state.head;
        if (!head || head->subNotes.empty()) continue;
        while (state.nextChain < head->subNotes.size() && head->subNotes[state.nextChain]->time - now <= kEarly) {
            state.lane = head->subNotes[state.nextChain]->lane;
            ++state.nextChain;
        }
        // Moving a little every frame keeps the play layer looking at the chain.
        state.wiggle = !state.wiggle;
        const engine::Point at = lanePoint(state.lane);
        driver_.move({at.x + (state.wiggle ? 1.0f : 0.0f), at.y}, finger);
    }
}

void PlayBot::turnSpinner() {
    if (!__gameInfo.isCircleActive) {
        if (spinFinger_ >= 0) driver_.release(spinFinger_);
        spinFinger_ = -1;
        return;
    }
    const engine::Point centre = __winSize.center();
    const float angle = float(spinFrame_++) * 0.4f;
    const engine::Point at{centre.x + 150 * std::cos(angle), centre.y + 150 * std::sin(angle)};
    if (spinFinger_ < 0) {
        // The spinner turns by the first touch, so every other finger lifts.
        for (const auto& [finger, state] : fingers_) driver_.release(finger);
        fingers_.clear();
        spinFinger_ = 0;
        driver_.press(at, spinFinger_);
        return;
    }
    driver_.move(at, spinFinger_);
}

}  // namespace support
