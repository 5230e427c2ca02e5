// The order in which a node's children draw, through any mix of adding, reordering and removing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/scene/Node.h"

using namespace engine;

namespace {

/// The drawing order kept the plain way: by z-order, then by when each child arrived or took the place it joins in.
class PlainOrder {
public:
    void add(Node* child, int z) { addAt(child, place(z)); }
    /// A place taken now, for a child that joins later.
    std::pair<int, int> place(int z) { return {z, ++arrivals_}; }
    void addAt(Node* child, std::pair<int, int> place) {
        remove(child);
        const auto at = std::upper_bound(order_.begin(), order_.end(), place,
                                         [](const auto& key, const Entry& other) { return key < other.key; });
        order_.insert(at, {child, place});
    }
    void remove(Node* child) {
        std::erase_if(order_, [child](const Entry& entry) { return entry.node == child; });
    }
    void setZOrder(Node* child, int z) {
        const auto found = std::ranges::find(order_, child, &Entry::node);
        if (found != order_.end() && found->key.first != z) add(child, z);
    }
    std::vector<Node*> nodes() const {
        std::vector<Node*> nodes;
        for (const Entry& entry : order_) nodes.push_back(entry.node);
        return nodes;
    }

private:
    struct Entry {
        Node* node;
        std::pair<int, int> key;
    };
    std::vector<Entry> order_;
    int arrivals_ = 0;
};

std::vector<Node*> childrenOf(const Node* parent) {
    std::vector<Node*> nodes;
    for (const Ref<Node>& child : parent->getChildren()) nodes.push_back(child);
    return nodes;
}

TEST(Tree, ChildrenDrawByZOrderThenOrderOfAddingThroughAnyMixOfChanges) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const Ref<Node> parent = Node::create();
        const Ref<Node> other = Node::create();
        std::vector<Ref<Node>> pool;
        for (int i = 0; i < 60; ++i) pool.emplace_back(Node::create());
        PlainOrder plain;
        // Places taken for nodes that join later, some while others come, go and reorder.
        std::vector<std::pair<Node*, std::pair<DrawPlace, std::pair<int, int>>>> placesTaken;
        for (int step = 0; step < 400; ++step) {
            Node* node = pool[random() % pool.size()];
            const int z = int(random() % 5) - 1;
            switch (random() % 8) {
                case 6: placesTaken.push_back({node, {Node::takePlace(z), plain.place(z)}}); break;
                case 7:
                    if (!placesTaken.empty()) {
                        const auto [joining, places] = placesTaken[random() % placesTaken.size()];
                        parent->addChild(joining, places.first);
                        plain.addAt(joining, places.second);
                        std::erase_if(placesTaken,
                                      [joined = joining](const auto& taken) { return taken.first == joined; });
                    }
                    break;
                case 0:
                case 1:  // Also a child that is there already, which goes to the end of its z-order.
                    parent->addChild(node, z);
                    plain.add(node, z);
                    break;
                case 2:
                    if (node->getParent() == parent) plain.setZOrder(node, z);
                    node->setZOrder(z);
                    break;
                case 3:
                    node->removeFromParent();
                    plain.remove(node);
                    break;
                case 4:  // To another parent, and so away from this one.
                    other->addChild(node, z);
                    plain.remove(node);
                    break;
                default:  // Reads between the changes, as drawing and look-ups do.
                    ASSERT_EQ(childrenOf(parent), plain.nodes()) << round << " " << step;
            }
        }
        ASSERT_EQ(childrenOf(parent), plain.nodes()) << round;
        for (Node* child : childrenOf(parent)) EXPECT_EQ(child->getParent(), parent.get());
    }
}

TEST(Tree, ALookUpByTagFindsTheFirstInDrawingOrder) {
    const Ref<Node> parent = Node::create();
    Node* high = Node::create();
    Node* low = Node::create();
    Node* gone = Node::create();
    parent->addChild(gone, 0, 5);
    parent->addChild(high, 2, 5);
    parent->addChild(low, 1, 5);
    gone->removeFromParent();
    EXPECT_EQ(parent->getChildByTag(5), low);
    low->setZOrder(3);
    EXPECT_EQ(parent->getChildByTag(5), high);
}

TEST(Tree, ManyChildrenComeReorderAndGoForWorkThatFollowsTheirNumber) {
    constexpr int kChildren = 4000;
    const Ref<Node> parent = Node::create();
    for (int i = 0; i < kChildren; ++i) parent->addChild(Node::create(), 3);
    std::vector<Node*> fresh;
    const TreeStats start = treeStats();
    // New ones beneath the old ones, then lifted above them in the order they came, then the old ones taken away.
    for (int i = 0; i < kChildren; ++i) {
        fresh.push_back(Node::create());
        parent->addChild(fresh.back(), 1);
    }
    const std::vector<Node*> all = childrenOf(parent);
    EXPECT_EQ(std::vector(all.begin(), all.begin() + kChildren), fresh);
    const std::vector<Node*> old(all.begin() + kChildren, all.end());
    for (Node* child : fresh) child->setZOrder(3);
    EXPECT_EQ(childrenOf(parent).back(), fresh.back());
    for (Node* child : old) child->removeFromParent();
    EXPECT_EQ(childrenOf(parent), fresh);
    // Every move of a child counts, the sorts' and the list's growth too: some twenty for each, where a list kept in
    // order as each child came or went would move those after it, thousands of times for each.
    EXPECT_LE(treeStats().moves - start.moves, std::uint64_t(24 * kChildren));
}

}  // namespace
