/*
 * Steps the actions and timers of the running nodes once a frame, through a shared list of the
 * activities that have work. An activity joins the list in wake(), which run() and schedule()
 * call, and drops out at the end of advanceAll() once hasWork() is false. Ended entries are only
 * marked at first and go in sweep(), so a call-back may stop or start things on its own node.
 * beginFrame() has to come before anything that starts work in a frame, since entries carry the
 * frame's number and wait until it has changed.
 */
#include "engine/action/Activity.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {
namespace {

std::uint64_t currentFrame = 0;
// Shared ownership keeps an activity alive through the round even if a call-back destroys its
// node.
std::vector<std::shared_ptr<Activity>> awake;

/// Hands the ended entries to the caller, so that what their captures do on destruction finds the list in order.
template <class Entry>
std::vector<std::unique_ptr<Entry>> takeEnded(std::vector<std::unique_ptr<Entry>>& entries) {
    std::vector<std::unique_ptr<Entry>> ended;
    for (auto& entry : entries) {
        if (entry->over) ended.push_back(std::move(entry));
    }
    if (!ended.empty()) std::erase(entries, nullptr);
    return ended;
}

}  // namespace

void Activity::beginFrame() {
    ++currentFrame;
}

std::uint64_t Activity::frame() {
    return currentFrame;
}

void Activity::advanceAll(double seconds) {
    // By index: call-backs wake more nodes, whose turn comes in the next frame.
    const std::size_t count = awake.size();
    for (std::size_t i = 0; i < count; ++i) awake[i]->advanceActions(seconds);
    for (std::size_t i = 0; i < count; ++i) awake[i]->advanceTimers(seconds);
    std::erase_if(awake, [](const auto& activity) {
        // The flag must match the list: left true after removal, it would make wake() refuse the
        // node for good.
        activity->awake_ = activity->hasWork();
        return !activity->awake_;
    });
}

void Activity::forgetAll() {
    for (const auto& activity : std::exchange(awake, {})) activity->awake_ = false;
}

void Activity::run(const Action& action) {
    actions_.push_back(std::make_unique<Playing>(Playing{action, currentFrame}));
    wake();
}

void Activity::stopActions() {
    for (const auto& playing : actions_) playing->over = true;
    sweep();
}

bool Activity::hasActions() const {
    return std::ranges::any_of(actions_, [](const auto& playing) { return !playing->over; });
}

void Activity::schedule(Callback<float> callback, float interval) {
    for (const auto& timer : timers_) {
        // Scheduling the same call-back again only changes the interval and keeps the time
        // gathered: cut from 1 s to 0.2 s after 0.5 s, it fires at its next turn. An entry already
        // marked as over is not revived but gets a successor.
        if (timer->over || !timer->callback.isSameAs(callback)) continue;
        timer->interval = interval;
        return;
    }
    timers_.push_back(std::make_unique<Timer>(Timer{std::move(callback), interval, currentFrame}));
    wake();
}

void Activity::unschedule(const Callback<float>& callback) {
    for (const auto& timer : timers_) {
        if (timer->callback.isSameAs(callback)) timer->over = true;
    }
    sweep();
}

void Activity::unscheduleAll() {
    for (const auto& timer : timers_) timer->over = true;
    sweep();
}

void Activity::wake() {
    if (awake_ || !hasWork()) return;
    awake_ = true;
    awake.push_back(shared_from_this());
}

void Activity::detach() {
    // Cleared first, so that mayAdvance() turns false and a walk in progress ends without touching
    // the node again.
    node_ = nullptr;
    stopActions();
    unscheduleAll();
}

bool Activity::hasWork() const {
    // A paused node still counts as having work: it stays in the list, and mayAdvance() holds it
    // still.
    return node_ && node_->isRunning() && !(actions_.empty() && timers_.empty());
}

bool Activity::mayAdvance() const {
    return node_ && node_->isRunning() && !node_->isPaused();
}

void Activity::advanceActions(double seconds) {
    if (actions_.empty() || !mayAdvance()) return;
    walking_ = true;
    for (std::size_t i = 0; i < actions_.size() && mayAdvance(); ++i) {
        // The vector holds pointers, so this reference survives a call-back that adds actions and
        // makes the vector grow.
        Playing& playing = *actions_[i];
        if (playing.over || playing.startFrame == currentFrame) continue;
        if (!playing.run) playing.run = playing.action.script().start(*node_);
        if (playing.run->advance({*node_, playing.over}, seconds)) playing.over = true;
    }
    walking_ = false;
    sweep();
}

void Activity::advanceTimers(double seconds) {
    if (timers_.empty() || !mayAdvance()) return;
    // Every timer gets the frame's time before any fires, so none loses it when an earlier one pauses the node.
    for (const auto& timer : timers_) {
        if (timer->startFrame != currentFrame) timer->elapsed += seconds;
        if (!timer->callback) timer->over = true;
    }
    walking_ = true;
    for (std::size_t i = 0; i < timers_.size() && mayAdvance(); ++i) {
        Timer& timer = *timers_[i];
        if (timer.over || timer.startFrame == currentFrame || timer.elapsed + kTimeSlack < timer.interval) continue;
        // The call-back gets all the time gathered, not the interval: with an interval of 0.25 s
        // and 0.4 s gathered it is called once with 0.4. Rounding to float can leave a tiny
        // negative rest, which the max keeps from being handed out.
        const auto passed = static_cast<float>(std::max(timer.elapsed, 0.0));
        timer.elapsed -= passed;  // What the float cannot hold goes out next time.
        timer.callback(passed);
    }
    walking_ = false;
    sweep();
}

void Activity::sweep() {
    if (walking_) return;
    const auto endedActions = takeEnded(actions_);
    const auto endedTimers = takeEnded(timers_);
}

}  // namespace engine
