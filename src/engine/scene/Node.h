// A place in the scene tree, with its children, actions and timers.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/Affine.h"
#include "engine/core/Callback.h"
#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

namespace engine {

class Activity;
class Renderer;

/// What keeping children in drawing order has cost since the program started. Tests and figures read it.
struct TreeStats {
    std::uint64_t reorders = 0;  ///< Calls of Node::setZOrder.
    std::uint64_t moves = 0;     ///< Children moved from one place to another of their parent's list, in any way.
};
TreeStats treeStats();

/// Where a child draws among its siblings: by z-order, then in the order in which the places were taken.
struct DrawPlace {
    int zOrder = 0;
    std::uint64_t arrival = 0;
};

class Node : public Object {
    struct Child;

public:
    static constexpr int kNoTag = -1;

    static Node* create() { return make<Node>(); }
    ~Node() override;

    /// Children draw by z-order, then in order of adding; negative ones behind their parent. Null is ignored.
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    /// A place among the siblings of that z-order as if a node were added now, for one that joins its parent later.
    static DrawPlace takePlace(int zOrder);
    /// Adds the child where it would stand had it been added when the place was taken.
    void addChild(Node* child, DrawPlace place);
    /// Ends the actions, timers and registrations of the whole branch, which lives on to the end of the frame.
    void removeFromParent();
    void removeChildByTag(int tag);
    void removeAllChildren();
    Node* getChildByTag(int tag) const;
    /// In drawing order.
    const std::vector<Child>& getChildren() const {
        if (emptyPlaces_ != 0 || unsorted_) tidyChildren();
        return children_;
    }
    Node* getParent() const { return parent_; }
    /// Whether it is part of the running scene.
    bool isRunning() const { return running_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setZOrder(int zOrder);
    int getZOrder() const { return zOrder_; }

    virtual void setPosition(Point position) { position_ = position; }
    Point getPosition() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    virtual void setAnchorPoint(Point anchor) { anchor_ = anchor; }
    Point getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size) { size_ = size; }
    virtual Size getContentSize() const { return size_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScaleX(float scale) { scaleX_ = scale; }
    void setScaleY(float scale) { scaleY_ = scale; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Clockwise degrees.
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    /// Leans the top to the right, before the scale applies.
    void setSkewX(float degrees) { skewX_ = degrees; }
    float getSkewX() const { return skewX_; }
    /// Turns the node about the level line through its anchor, lower edge toward the viewer, in true perspective.
    void setTilt(float degrees) { tilt_ = degrees; }
    float getTilt() const { return tilt_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// Visible, like all its ancestors.
    bool isShown() const;
    /// Neither opacity (clamped to 0..255) nor colour (alpha unused) passes to children.
    virtual void setOpacity(int opacity);
    int getOpacity() const { return opacity_; }
    virtual void setColor(Color color) { color_ = color; }
    Color getColor() const { return color_; }

    /// From its own coordinates to its parent's: about the anchor the skew, then the scale, then the rotation.
    /// This and the conversions below leave a tilt out of account.
    Affine localTransform() const;
    Affine worldTransform() const;
    Point toWorld(Point local) const;
    Point toLocal(Point world) const;
    /// The content's box in the parent's coordinates, and in the window's.
    Rect getBoundingBox() const;
    Rect getWorldBox() const;
    /// Whether a touch there falls on the content: the node is shown and no ancestor clips the point away.
    bool hitTest(Point world) const;
    /// Whether an ancestor that clips its children leaves the point out.
    bool isClippedAt(Point world) const;

    /// The action starts once the node is in the running scene.
    void runAction(const Action& action);
    void stopAllActions();
    bool hasActions() const;

    /// Fires at most once a frame, with the seconds since it last fired. Scheduling it again only sets the interval.
    void schedule(Callback<float> callback, float interval = 0);
    void unschedule(const Callback<float>& callback);
    void unscheduleAll();

    /// Holds this node's own actions and timers, not those of its children.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

protected:
    /// The node has joined the running scene; its children follow. An override calls its base.
    virtual void onEnter() {}
    /// The node has left the running scene, after its children. The whole branch is still alive, and every node of it
    /// already reports that it is not running. An override calls its base.
    virtual void onExit() {}
    /// Draws the node's own content, in its own coordinates.
    virtual void draw(Renderer&) {}

    void setClipsChildren(bool clips) { clipsChildren_ = clips; }
    /// Makes the position that of the lower-left corner; scale and rotation still go about the anchor.
    void setStandsByCorner(bool byCorner) { standsByCorner_ = byCorner; }

private:
    friend class Director;
    friend class Renderer;
    friend TreeStats treeStats();

    /// With the arrival of a place taken earlier, or a new one.
    void insertByZOrder(Ref<Node> child, std::uint64_t arrival = 0);
    void unlink(Node* child);
    /// Puts the children in drawing order: closes the places that removals left, and sorts in those that were added
    /// below a later z-order or reordered since.
    void tidyChildren() const;
    void enterBranch();
    void leaveBranch();
    void markStopped();
    void exitBranch();
    /// Drops the actions, timers and observers of the branch.
    void silenceBranch();
    Activity& activity();

    Node* parent_ = nullptr;
    // Adding, reordering and removing a child cost the same however many siblings it has: a removal leaves an empty
    // place, and a child that arrives out of order waits at the end, marked, until the next read puts all in order.
    mutable std::vector<Child> children_;
    mutable std::size_t emptyPlaces_ = 0;
    mutable bool unsorted_ = false;
    mutable int lastZOrder_ = INT_MIN;    ///< At least the z-order of every child that is in order.
    std::shared_ptr<Activity> activity_;  ///< Made for the first action or timer.
    int tag_ = kNoTag;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;  ///< When it was added or given its z-order: equal z-orders draw in this order.
    std::size_t place_ = 0;      ///< Its index among the parent's children.
    bool outOfOrder_ = false;    ///< It waits in the parent's children to be sorted in.

    Point position_;
    Point anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0, skewX_ = 0, tilt_ = 0;
    Color color_;
    int opacity_ = 255;

    bool visible_ = true;
    bool running_ = false;
    bool exitPending_ = false;  ///< It has had onEnter() and not yet onExit().
    bool paused_ = false;
    bool clipsChildren_ = false;
    bool standsByCorner_ = false;

    static inline std::uint64_t childMoves_ = 0;
};

/// A place in a parent's list of children. Each move of one to another place counts, whatever puts the list in order,
/// so that the tree's figures see a child inserted in the middle as well as a sort.
struct Node::Child : Ref<Node> {
    using Ref<Node>::Ref;
    Child() = default;
    Child(Ref<Node> node) noexcept : Ref<Node>(std::move(node)) {}
    Child(const Child&) = default;
    Child(Child&& other) noexcept : Ref<Node>(std::move(other)) { ++childMoves_; }
    ~Child() = default;
    Child& operator=(const Child&) = default;
    Child& operator=(Child&& other) noexcept {
        Ref<Node>::operator=(std::move(other));
        ++childMoves_;
        return *this;
    }
    /// Empties the place, which moves nothing.
    Child& operator=(std::nullptr_t) noexcept {
        Ref<Node>::operator=(nullptr);
        return *this;
    }
};

/// The window-sized root of a tree.
class Scene : public Node {
public:
    static Scene* create() { return make<Scene>(); }
    /// A scene that holds one node.
    static Scene* with(Node* content);
    Scene();
};

}  // namespace engine
