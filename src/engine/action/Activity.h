// The actions and timers of one node. A frame visits only the running nodes that have some.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/action/Script.h"
#include "engine/core/Callback.h"

namespace engine {

class Activity : public std::enable_shared_from_this<Activity> {
public:
    explicit Activity(Node* node) : node_(node) {}

    /// What is started from here to the end of the frame gets none of this frame's time, which passed before it.
    static void beginFrame();
    /// The frame being stepped, counted from the first.
    static std::uint64_t frame();
    /// Every action, and then every timer.
    static void advanceAll(double seconds);
    static void forgetAll();

    void run(const Action& action);
    void stopActions();
    bool hasActions() const;

    void schedule(Callback<float> callback, float interval);
    void unschedule(const Callback<float>& callback);
    void unscheduleAll();

    /// Joins the frame's round, if the node is running and has work.
    void wake();
    /// The node is being destroyed.
    void detach();

private:
    struct Playing {
        Action action;
        std::uint64_t startFrame = 0;
        std::unique_ptr<ActionRun> run = nullptr;
        bool over = false;
    };
    struct Timer {
        Callback<float> callback;
        float interval = 0;
        std::uint64_t startFrame = 0;
        double elapsed = 0;
        bool over = false;
    };

    bool hasWork() const;
    bool mayAdvance() const;
    void advanceActions(double seconds);
    void advanceTimers(double seconds);
    /// Entries are only marked while they are walked, since a call-back may end the very entry that is calling it.
    void sweep();

    Node* node_;
    std::vector<std::unique_ptr<Playing>> actions_;
    std::vector<std::unique_ptr<Timer>> timers_;
    bool awake_ = false;
    bool walking_ = false;
};

}  // namespace engine
