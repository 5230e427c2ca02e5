// Timed changes of a node. An Action only describes the change, so it is a cheap value that any number of nodes can
// run:
//     node->runAction(repeatForever(sequence({fadeTo(0.3f, 100), fadeTo(0.3f, 255)})));
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Action {
public:
    struct Script;

    explicit Action(std::shared_ptr<const Script> script) : script_(std::move(script)) {}
    const Script& script() const { return *script_; }

private:
    std::shared_ptr<const Script> script_;
};

Action moveTo(float seconds, Point position);
Action moveBy(float seconds, Point offset);
/// All three points are relative to where the node stands when the move begins.
Action bezierBy(float seconds, Point control1, Point control2, Point end);
Action scaleTo(float seconds, float scale);
Action scaleTo(float seconds, float scaleX, float scaleY);
Action scaleBy(float seconds, float factor);
/// Takes the shorter way round.
Action rotateTo(float seconds, float degrees);
Action rotateBy(float seconds, float degrees);
Action fadeTo(float seconds, int opacity);
Action tintTo(float seconds, Color color);
/// Swings the camera round the node until it shows at that tilt (see Node::setTilt).
Action orbitTo(float seconds, float tiltDegrees);

Action delay(float seconds);
/// Runs only while the action's node is in the running scene, so it may capture that node and its ancestors.
Action call(std::function<void()> function);
/// A delay and then a call.
Action after(float seconds, std::function<void()> function);
Action removeSelf();

Action sequence(std::vector<Action> steps);
Action spawn(std::vector<Action> together);
Action repeat(Action action, int times);
Action repeatForever(Action action);

}  // namespace engine
