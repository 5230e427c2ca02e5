// The inside of an action: the shared description, and the progress of one node through it.
#pragma once

#include <memory>
#include <optional>

#include "engine/action/Action.h"

namespace engine {

class Node;

struct Performer {
    Node& node;
    const bool& stopped;  ///< Turns true when a call-back stops the action that it is part of.
};

class ActionRun {
public:
    virtual ~ActionRun() = default;
    /// Once it has finished, gives the part of `seconds` that it did not need.
    virtual std::optional<double> advance(const Performer& performer, double seconds) = 0;
};

struct Action::Script {
    /// The script outlives its runs.
    std::function<std::unique_ptr<ActionRun>(Node&)> start;
};

/// Seconds. Without it six frames of 1/60 s would fall just short of a float's 0.1.
inline constexpr double kTimeSlack = 1e-6;

inline Action makeAction(std::function<std::unique_ptr<ActionRun>(Node&)> start) {
    return Action(std::make_shared<const Action::Script>(Action::Script{std::move(start)}));
}

}  // namespace engine
