// The actions that change one property over time.
#include <algorithm>
#include <cmath>

#include "engine/action/Script.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

/// Sets the property for a progress from 0 to 1.
using Apply = std::function<void(float progress)>;

// Turns elapsed time into progress. The last call is made with exactly 1, so the property lands on
// its target however the frames fall.
class Tween : public ActionRun {
public:
    // A negative or NaN duration becomes 0. Such a tween ends at its first advance, before the
    // division is reached, and gives back the whole frame.
    Tween(double duration, Apply apply) : duration_(duration > 0 ? duration : 0), apply_(std::move(apply)) {}

    std::optional<double> advance(const Performer&, double seconds) override {
        elapsed_ += seconds;
        if (elapsed_ + kTimeSlack < duration_) {
            apply_(static_cast<float>(elapsed_ / duration_));
            return std::nullopt;
        }
        apply_(1);
        // The slack lets a tween end up to a microsecond early, when the difference is slightly
        // negative.
        return std::max(0.0, elapsed_ - duration_);
    }

private:
    double duration_, elapsed_ = 0;
    Apply apply_;
};

/// `begin` sees the node as it is when the action's turn comes.
Action tween(float seconds, std::function<Apply(Node&)> begin) {
    // The start values are read for each run, not when the action is made. That lets nodes share
    // one action, and makes moveBy() of 10 repeated twice end 20 further on.
    return makeAction(
        [seconds, begin = std::move(begin)](Node& node) { return std::make_unique<Tween>(seconds, begin(node)); });
}

Point lerp(Point from, Point to, float t) {
    return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
}

std::uint8_t lerpByte(int from, int to, float t) {
    // Rounds to the nearest value, halves upward: 0 to 255 at 0.5 is 127.5 and gives 128. The cast
    // relies on both ends lying within 0 to 255.
    return static_cast<std::uint8_t>(std::lround(std::lerp(static_cast<float>(from), static_cast<float>(to), t)));
}

Apply moving(Node& node, Point to) {
    return [&node, from = node.getPosition(), to](float t) { node.setPosition(lerp(from, to, t)); };
}

Apply scaling(Node& node, Point to) {
    return [&node, from = Point{node.getScaleX(), node.getScaleY()}, to](float t) {
        const Point scale = lerp(from, to, t);
        node.setScaleX(scale.x);
        node.setScaleY(scale.y);
    };
}

Apply rotating(Node& node, float from, float to) {
    return [&node, from, to](float t) { node.setRotation(std::lerp(from, to, t)); };
}

}  // namespace

Action moveTo(float seconds, Point position) {
    return tween(seconds, [=](Node& node) { return moving(node, position); });
}

Action moveBy(float seconds, Point offset) {
    return tween(seconds, [=](Node& node) { return moving(node, node.getPosition() + offset); });
}

Action bezierBy(float seconds, Point control1, Point control2, Point end) {
    return tween(seconds, [=](Node& node) -> Apply {
        return [=, &node, from = node.getPosition()](float t) {
            // A cubic Bézier whose first point is the start itself, an offset of zero, so its term
            // drops out. At t = 0.5 the weights are 0.375, 0.375 and 0.125; at t = 1 only `end` is
            // left.
            const float u = 1 - t;
            node.setPosition(from + control1 * (3 * u * u * t) + control2 * (3 * u * t * t) + end * (t * t * t));
        };
    });
}

Action scaleTo(float seconds, float scale) {
    return scaleTo(seconds, scale, scale);
}

Action scaleTo(float seconds, float scaleX, float scaleY) {
    return tween(seconds, [=](Node& node) { return scaling(node, {scaleX, scaleY}); });
}

Action scaleBy(float seconds, float factor) {
    return tween(seconds, [=](Node& node) {
        return scaling(node, Point{node.getScaleX(), node.getScaleY()} * factor);
    });
}

Action rotateTo(float seconds, float degrees) {
    return tween(seconds, [=](Node& node) {
        // Shifts the starting angle by whole turns, which looks the same, until it is within 180
        // degrees of the target. From 350 to 10 the difference is -340, its remainder 20, so the
        // turn runs from -10 to 10 and ends on the number asked for.
        return rotating(node, degrees - std::remainder(degrees - node.getRotation(), 360.0f), degrees);
    });
}

Action rotateBy(float seconds, float degrees) {
    return tween(seconds, [=](Node& node) { return rotating(node, node.getRotation(), node.getRotation() + degrees); });
}

Action fadeTo(float seconds, int opacity) {
    // Clamped so that lerpByte() gets a target that fits a byte: 300 fades to 255.
    return tween(seconds, [to = std::clamp(opacity, 0, 255)](Node& node) -> Apply {
        return [&node, from = node.getOpacity(), to](float t) { node.setOpacity(lerpByte(from, to, t)); };
    });
}

Action tintTo(float seconds, Color color) {
    return tween(seconds, [to = color](Node& node) -> Apply {
        return [&node, from = node.getColor(), to](float t) {
            node.setColor({lerpByte(from.r, to.r, t), lerpByte(from.g, to.g, t), lerpByte(from.b, to.b, t)});
        };
    });
}

Action orbitTo(float seconds, float tiltDegrees) {
    return tween(seconds, [=](Node& node) -> Apply {
        // Goes straight from number to number, without the shorter way that rotateTo() looks for:
        // 350 to 10 swings back through 340 degrees.
        return [=, &node, from = node.getTilt()](float t) { node.setTilt(std::lerp(from, tiltDegrees, t)); };
    });
}

Action delay(float seconds) {
    // A tween that changes nothing, so waiting shares the slack and the handing on of spare time
    // with the other tweens.
    return tween(seconds, [](Node&) -> Apply { return [](float) {}; });
}

}  // namespace engine
