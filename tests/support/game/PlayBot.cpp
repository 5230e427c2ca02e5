#include "support/game/PlayBot.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "common/Common.h"
#include "game/NoteLayer.h"

namespace support {
namespace {

constexpr int kFingers = 10;
constexpr float kTapHold = 0.08f;
constexpr float kPressY = 100;
/// Seconds: a live head of the lane that is not yet this long past its time would take the press meant for the
/// next one. The bot keeps its own reach, wider than any judgement window, so that it knows nothing of the rules.
constexpr float kReach = 0.25f;

/// Whether a head before this one in the list, in its lane, is still live and near enough to be judged first.
bool behindAnother(const std::vector<engine::Ref<NoteLayer>>& notes, const NoteLayer& head, float now) {
    for (const NoteLayer* note : notes) {
        if (note == &head) return false;
        if (note && note->noteKind == NOTE_KIND_HEAD && note->state == NOTE_LIVE && note->lane == head.lane &&
            note->time - now > -kReach) {
            return true;
        }
    }
    return false;
}

}  // namespace

void PlayBot::setPattern(std::vector<Press> pattern) {
    if (!pattern.empty()) pattern_ = std::move(pattern);
}

PlayBot::Press PlayBot::pressFor(const NoteLayer& head) const {
    const auto order = heads_.find(head.objectId);
    const Press press = pattern_[std::size_t(order == heads_.end() ? 0 : order->second) % pattern_.size()];
    if (press && *press < 0 && !head.subNotes.empty()) return kEarly;
    return press;
}

engine::Point PlayBot::lanePoint(int lane) {
    const auto found = __gameInfo.touchPosX.find(lane);
    return {found == __gameInfo.touchPosX.end() ? 0 : found->second.center, kPressY};
}

void PlayBot::reset() {
    releaseAll();
    done_.clear();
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
        if (note && note->noteKind == NOTE_KIND_HEAD) heads_.try_emplace(note->objectId, int(heads_.size()));
    }

    turnSpinner();
    if (spinFinger_ < 0) {
        for (NoteLayer* note : notes) {
            if (!note || note->noteKind != NOTE_KIND_HEAD || note->state != NOTE_LIVE || note->lane < 0) continue;
            if (note->time == 0 || done_.contains(note->objectId)) continue;
            const Press early = pressFor(*note);
            const float d = note->time - now;
            if (early && d > *early) continue;
            done_.insert(note->objectId);
            if (early && !behindAnother(notes, *note, now)) press(note, now);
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
