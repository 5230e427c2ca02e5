// Where a node stands, in its parent and in the window.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

Rect boxAround(const Affine& transform, Size size) {
    // All four corners count, since a turn can make any of them the outermost. A content of 100 by
    // 50 turned by 90 degrees gets a box 50 wide and 100 high.
    const Point p = transform.apply({0, 0}), q = transform.apply({size.width, 0});
    const Point r = transform.apply({0, size.height}), s = transform.apply({size.width, size.height});
    const auto [left, right] = std::minmax({p.x, q.x, r.x, s.x});
    const auto [bottom, top] = std::minmax({p.y, q.y, r.y, s.y});
    return {left, bottom, right - left, top - bottom};
}

bool covers(const Node& node, Point world) {
    // Testing in the node's own coordinates fits a rotated shape exactly, unlike its box. A scale
    // of 0 leaves no inverse, and such a node covers nothing.
    const Affine transform = node.worldTransform();
    const Size size = node.getContentSize();
    return transform.determinant() != 0 &&
           Rect{0, 0, size.width, size.height}.contains(transform.inverse().apply(world));
}

}  // namespace

Affine Node::localTransform() const {
    Affine transform{.a = scaleX_, .d = scaleY_};
    if (skewX_ != 0) transform.c = scaleX_ * std::tan(skewX_ * kRadiansPerDegree);
    if (rotation_ != 0) {
        const float sine = std::sin(rotation_ * kRadiansPerDegree), cosine = std::cos(rotation_ * kRadiansPerDegree);
        transform = Affine{cosine, -sine, sine, cosine} * transform;
    }
    const Size size = getContentSize();
    const Point pivot{anchor_.x * size.width, anchor_.y * size.height};
    // Places the origin so that the pivot stays put. With size 100 by 50, anchor (0.5, 0.5), scale
    // 2 and position (200, 100), the pivot (50, 25) maps to (100, 50). The origin is then (100,
    // 50), or (150, 75) when the node stands by its corner.
    const Point origin = position_ + ((standsByCorner_ ? pivot : Point{}) - transform.apply(pivot));
    transform.tx = origin.x;
    transform.ty = origin.y;
    return transform;
}

Affine Node::worldTransform() const {
    // Nothing is cached: each call walks up to the root.
    return parent_ ? parent_->worldTransform() * localTransform() : localTransform();
}

Point Node::toWorld(Point local) const {
    return worldTransform().apply(local);
}

Point Node::toLocal(Point world) const {
    return worldTransform().inverse().apply(world);
}

Rect Node::getBoundingBox() const {
    return boxAround(localTransform(), getContentSize());
}

Rect Node::getWorldBox() const {
    return boxAround(worldTransform(), getContentSize());
}

bool Node::hitTest(Point world) const {
    return isShown() && covers(*this, world) && !isClippedAt(world);
}

bool Node::isClippedAt(Point world) const {
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        if (ancestor->clipsChildren_ && !covers(*ancestor, world)) return true;
    }
    return false;
}

}  // namespace engine
