// The tree, and what begins and ends with a node's place in it.
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Activity.h"
#include "engine/core/Notifications.h"
#include "engine/net/Bridge.h"
#include "engine/scene/Director.h"

namespace engine {

Node::~Node() {
    if (activity_) activity_->detach();
    for (Node* child : children_) child->parent_ = nullptr;
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    child->removeFromParent();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    insertByZOrder(child);
    if (running_) child->enterBranch();
}

void Node::removeFromParent() {
    const Ref<Node> parent = parent_;
    if (!parent) return;
    keepUntilFrameEnd(this);
    leaveBranch();
    if (parent_ == parent) parent->unlink(this);  // An onExit() may have done it.
}

void Node::removeChildByTag(int tag) {
    if (Node* child = getChildByTag(tag)) child->removeFromParent();
}

void Node::removeAllChildren() {
    for (Node* child : std::vector(children_)) {
        if (child->parent_ == this) child->removeFromParent();
    }
}

Node* Node::getChildByTag(int tag) const {
    const auto found = std::ranges::find_if(children_, [tag](const Node* child) { return child->tag_ == tag; });
    return found == children_.end() ? nullptr : found->get();
}

void Node::setZOrder(int zOrder) {
    if (zOrder == zOrder_) return;
    zOrder_ = zOrder;
    if (!parent_) return;
    Ref<Node> self = this;
    std::erase(parent_->children_, this);
    parent_->insertByZOrder(std::move(self));
}

void Node::insertByZOrder(Ref<Node> child) {
    const auto place = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                                        [](int zOrder, const Node* other) { return zOrder < other->zOrder_; });
    children_.insert(place, std::move(child));
}

void Node::unlink(Node* child) {
    child->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), child));
}

// The two walks that call overrides go over a copy of the children, since an override may add or remove some.
void Node::enterBranch() {
    running_ = exitPending_ = true;
    if (activity_) activity_->wake();
    onEnter();
    for (Node* child : std::vector(children_)) {
        if (running_ && child->parent_ == this && !child->running_) child->enterBranch();
    }
}

void Node::exitBranch() {
    for (Node* child : std::vector(children_)) {
        if (child->parent_ == this) child->exitBranch();
    }
    if (std::exchange(exitPending_, false)) onExit();
}

void Node::leaveBranch() {
    markStopped();
    exitBranch();
    silenceBranch();
}

void Node::markStopped() {
    running_ = false;
    for (Node* child : children_) child->markStopped();
}

void Node::silenceBranch() {
    stopAllActions();
    unscheduleAll();
    notifications::removeObserver(this);
    bridge::removeReceiversOf(this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->silenceBranch();
}

bool Node::isShown() const {
    return visible_ && (!parent_ || parent_->isShown());
}

void Node::setOpacity(int opacity) {
    opacity_ = std::clamp(opacity, 0, 255);
}

Activity& Node::activity() {
    if (!activity_) activity_ = std::make_shared<Activity>(this);
    return *activity_;
}

void Node::runAction(const Action& action) {
    activity().run(action);
}

void Node::stopAllActions() {
    if (activity_) activity_->stopActions();
}

bool Node::hasActions() const {
    return activity_ && activity_->hasActions();
}

void Node::schedule(Callback<float> callback, float interval) {
    activity().schedule(std::move(callback), interval);
}

void Node::unschedule(const Callback<float>& callback) {
    if (activity_) activity_->unschedule(callback);
}

void Node::unscheduleAll() {
    if (activity_) activity_->unscheduleAll();
}

Scene::Scene() {
    setStandsByCorner(true);
    Node::setAnchorPoint(kCenterAnchor);
    Node::setContentSize(Director::shared().getWinSize());
}

Scene* Scene::with(Node* content) {
    Scene* scene = create();
    scene->addChild(content);
    return scene;
}

}  // namespace engine
