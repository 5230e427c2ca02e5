// Call-backs, and the actions that are made of other actions.
#include <algorithm>

#include "engine/action/Script.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Uses no time, so whatever the frame has left passes whole to the next step.
class Instant : public ActionRun {
public:
    explicit Instant(std::function<void()> effect) : effect_(std::move(effect)) {}

    std::optional<double> advance(const Performer&, double seconds) override {
        if (effect_) effect_();
        return seconds;
    }

private:
    std::function<void()> effect_;
};

/// Goes through its steps a number of times. What one step leaves of a frame goes to the next.
class Chain : public ActionRun {
public:
    static constexpr int kForever = -1;

    // An empty list counts as no rounds, so that even an endless chain of nothing finishes at
    // once.
    Chain(const std::vector<Action>& steps, int rounds) : steps_(steps), roundsLeft_(steps.empty() ? 0 : rounds) {}

    std::optional<double> advance(const Performer& performer, double seconds) override {
        // One frame may cover several rounds: a repeated 0.1 s step given 0.25 s finishes twice
        // and starts a third time with the remaining 0.05 s.
        while (roundsLeft_ != 0) {
            // Only a round begun in this call can prove to take no time. One resumed at a final
            // call() also gives back all its seconds, yet its delay was spent in earlier frames.
            const bool fromStart = next_ == 0 && !current_;
            const std::optional<double> left = advanceRound(performer, seconds);
            if (!left) return std::nullopt;
            if (roundsLeft_ != kForever) {
                --roundsLeft_;
            } else if (fromStart && *left >= seconds) {
                return std::nullopt;  // An endless round that takes no time runs once a frame.
            }
            seconds = *left;
        }
        return seconds;
    }

private:
    std::optional<double> advanceRound(const Performer& performer, double seconds) {
        for (; next_ < steps_.size(); ++next_) {
            // A call() may have stopped the action or paused the node. `stopped` is read first
            // because the node may be gone once it is true. After a pause, next_ still names the
            // step to resume with.
            if (performer.stopped || performer.node.isPaused()) return std::nullopt;
            if (!current_) current_ = steps_[next_].script().start(performer.node);
            const std::optional<double> left = current_->advance(performer, seconds);
            if (!left) return std::nullopt;
            seconds = *left;
            current_.reset();
        }
        next_ = 0;
        return seconds;
    }

    // Refers to the list held by the script, which outlives the run.
    const std::vector<Action>& steps_;
    int roundsLeft_;
    std::size_t next_ = 0;
    std::unique_ptr<ActionRun> current_;
};

class Together : public ActionRun {
public:
    Together(const std::vector<Action>& parts, Node& node) {
        // Every part starts before any advances, so each reads the node as it was before the
        // others changed it.
        for (const Action& part : parts) runs_.push_back(part.script().start(node));
    }

    std::optional<double> advance(const Performer& performer, double seconds) override {
        double leastLeft = seconds;
        for (auto& run : runs_) {
            if (performer.stopped) break;
            if (const std::optional<double> left = run->advance(performer, seconds)) {
                // The longest part decides what is left: parts of 0.1 s and 0.3 s in a frame of
                // 0.5 s leave 0.4 and 0.2, and 0.2 goes on. Parts that ended in earlier frames are
                // no longer in runs_ and have no say.
                leastLeft = std::min(leastLeft, *left);
                run.reset();
            }
        }
        std::erase(runs_, nullptr);
        return runs_.empty() ? std::optional(leastLeft) : std::nullopt;
    }

private:
    std::vector<std::unique_ptr<ActionRun>> runs_;
};

Action chain(std::vector<Action> steps, int rounds) {
    return makeAction([steps = std::move(steps), rounds](Node&) { return std::make_unique<Chain>(steps, rounds); });
}

}  // namespace

Action call(std::function<void()> function) {
    return makeAction([function = std::move(function)](Node&) { return std::make_unique<Instant>(function); });
}

Action after(float seconds, std::function<void()> function) {
    return sequence({delay(seconds), call(std::move(function))});
}

Action removeSelf() {
    return makeAction([](Node& node) { return std::make_unique<Instant>([&node] { node.removeFromParent(); }); });
}

Action sequence(std::vector<Action> steps) {
    return chain(std::move(steps), 1);
}

Action spawn(std::vector<Action> together) {
    return makeAction([parts = std::move(together)](Node& node) { return std::make_unique<Together>(parts, node); });
}

Action repeat(Action action, int times) {
    // The clamp also keeps a count of -1 from being taken for kForever.
    return chain({std::move(action)}, std::max(times, 0));
}

Action repeatForever(Action action) {
    return chain({std::move(action)}, Chain::kForever);
}

}  // namespace engine
