// The tree, and what begins and ends with a node's place in it.
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Activity.h"
#include "engine/core/Notifications.h"
#include "engine/net/Bridge.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// One counter serves every parent and only grows. It is raised before use, so the first arrival is
// 1 and 0 stays free to mean "no place taken" in insertByZOrder().
std::uint64_t lastArrival = 0;
TreeStats stats;

}  // namespace

TreeStats treeStats() {
    TreeStats now = stats;
    now.moves = Node::childMoves_;
    return now;
}

Node::~Node() {
    if (activity_) activity_->detach();
    // A child that someone else still holds lives on, and must not point back to a parent that is
    // gone.
    for (Node* child : children_) {
        if (child) child->parent_ = nullptr;
    }
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    // Removal from an earlier parent, even this same one, ends the child's actions and timers, and
    // it then draws as newly added.
    child->removeFromParent();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    insertByZOrder(child);
    if (running_) child->enterBranch();
}

DrawPlace Node::takePlace(int zOrder) {
    return {zOrder, ++lastArrival};
}

void Node::addChild(Node* child, DrawPlace place) {
    if (!child) return;
    child->removeFromParent();
    child->parent_ = this;
    child->zOrder_ = place.zOrder;
    insertByZOrder(child, place.arrival);
    if (running_) child->enterBranch();
}

void Node::removeFromParent() {
    // The reference keeps the parent alive while onExit() overrides run. keepUntilFrameEnd() does
    // the same for this node once unlink() drops the parent's hold on it.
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
    for (Node* child : std::vector(getChildren())) {
        // The copy may name children that an onExit() has removed or moved since.
        if (child->parent_ == this) child->removeFromParent();
    }
}

Node* Node::getChildByTag(int tag) const {
    const auto& children = getChildren();
    const auto found = std::ranges::find_if(children, [tag](const Node* child) { return child->tag_ == tag; });
    return found == children.end() ? nullptr : found->get();
}

void Node::setZOrder(int zOrder) {
    ++stats.reorders;
    if (zOrder == zOrder_) return;
    zOrder_ = zOrder;
    if (!parent_) return;
    // As if added anew: after the siblings of its new z-order.
    arrival_ = ++lastArrival;
    outOfOrder_ = true;
    parent_->unsorted_ = true;
}

void Node::insertByZOrder(Ref<Node> child, std::uint64_t arrival) {
    // Tidying waits until over half of the places are empty: 17 empty ones of 33 set it off, of 34
    // they do not. Its cost is thus spread over many removals.
    if (emptyPlaces_ > 16 && emptyPlaces_ * 2 > children_.size()) tidyChildren();
    child->arrival_ = arrival != 0 ? arrival : ++lastArrival;
    child->place_ = children_.size();
    // The latest arrival draws after every sibling of its z-order and below: in order unless a higher z-order is there.
    // An earlier one is in order only above every z-order there.
    child->outOfOrder_ = arrival != 0 ? child->zOrder_ <= lastZOrder_ : child->zOrder_ < lastZOrder_;
    // With lastZOrder_ at 5, a new child of z-order 5 is in order and one of 3 is not. For a place
    // taken earlier, 5 is out of order too, but 6 is not.
    if (child->outOfOrder_) {
        unsorted_ = true;
    } else {
        lastZOrder_ = child->zOrder_;
    }
    children_.push_back(std::move(child));
}

void Node::unlink(Node* child) {
    child->parent_ = nullptr;
    std::size_t place = child->place_;
    if (place >= children_.size() || children_[place] != child) {
        place = std::size_t(std::find(children_.begin(), children_.end(), child) - children_.begin());
        if (place == children_.size()) return;
    }
    // Only emptied, not erased, so that the siblings' place_ stays right. lastZOrder_ may now be
    // higher than needed, which costs at most a needless sort.
    children_[place] = nullptr;
    if (++emptyPlaces_ == children_.size()) {
        children_.clear();
        emptyPlaces_ = 0;
        unsorted_ = false;
        lastZOrder_ = INT_MIN;
    }
}

// Works on mutable fields, so that a const read can trigger it. Take children of z-order 0 and 5
// with a marked 3 and -1 behind them: the marked ones are sorted to -1, 3, and the merge gives -1,
// 0, 3, 5.
void Node::tidyChildren() const {
    if (emptyPlaces_ == 0 && !unsorted_) return;
    // The children in order keep their order among themselves; the marked ones are sorted and merged in.
    std::vector<Child> late;
    std::size_t kept = 0;
    for (Child& child : children_) {
        if (!child) continue;
        if (child->outOfOrder_) {
            child->outOfOrder_ = false;
            late.push_back(std::move(child));
        } else if (&children_[kept++] != &child) {
            children_[kept - 1] = std::move(child);
        }
    }
    children_.resize(kept);
    if (!late.empty()) {
        const auto before = [](const Node* a, const Node* b) {
            return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
        };
        std::ranges::sort(late, before);
        std::vector<Child> merged;
        merged.reserve(children_.size() + late.size());
        std::ranges::merge(std::make_move_iterator(children_.begin()), std::make_move_iterator(children_.end()),
                           std::make_move_iterator(late.begin()), std::make_move_iterator(late.end()),
                           std::back_inserter(merged), before);
        children_ = std::move(merged);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->place_ = i;
    emptyPlaces_ = 0;
    unsorted_ = false;
    lastZOrder_ = children_.empty() ? INT_MIN : children_.back()->zOrder_;
}

// The two walks that call overrides go over a copy of the children, since an override may add or remove some.
void Node::enterBranch() {
    // Set before onEnter(), so that a child added by an override there enters at once through
    // addChild().
    running_ = exitPending_ = true;
    if (activity_) activity_->wake();
    onEnter();
    for (Node* child : std::vector(getChildren())) {
        // An override may have taken this node out, moved the child away, or added a child that
        // has already entered; each check answers one of these.
        if (running_ && child->parent_ == this && !child->running_) child->enterBranch();
    }
}

void Node::exitBranch() {
    for (Node* child : std::vector(getChildren())) {
        if (child->parent_ == this) child->exitBranch();
    }
    // Clearing the flag first pairs each onExit() with one onEnter(), so a removal made from
    // within an override does not bring a second one.
    if (std::exchange(exitPending_, false)) onExit();
}

void Node::leaveBranch() {
    // The order counts. The whole branch stops running before the first override is called, and
    // silencing comes last so that it also drops what an onExit() starts.
    markStopped();
    exitBranch();
    silenceBranch();
}

void Node::markStopped() {
    running_ = false;
    for (Node* child : children_) {
        if (child) child->markStopped();
    }
}

void Node::silenceBranch() {
    stopAllActions();
    unscheduleAll();
    notifications::removeObserver(this);
    bridge::removeReceiversOf(this);
    // Dropping callbacks may change the list; an index survives that, where an iterator might not.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (Node* child = children_[i]) child->silenceBranch();
    }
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
