// A clipped view onto a larger container, which drags, coasts, bounces and takes the mouse wheel.
#pragma once

#include <optional>

#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

enum class ScrollDirection { Horizontal, Vertical };

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    /// Views do not zoom; the call is there for delegates that answer it.
    virtual void scrollViewDidZoom(ScrollView*) {}
};

/// Its own content size is the size of the view. It sees drags without swallowing them, at priority 0 until set; with
/// touch off it is a plain clipping box.
class ScrollView : public Layer {
public:
    static ScrollView* create(Size viewSize);
    bool init() override;

    /// What scrolls. Content is added here, and its content size is the extent of the scrolling.
    Node* getContainer() const;
    void setViewSize(Size size);
    Size getViewSize() const;
    void setDirection(ScrollDirection direction);
    void setBounceable(bool bounces);
    void setDelegate(ScrollViewDelegate* delegate);

    /// The container's position in the view. Setting it ends any coasting.
    void setContentOffset(Point offset);
    Point getContentOffset() const;
    bool isDragging() const;

    void setContentSize(Size size) override;
    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    bool blocksWheel() const override { return false; }
    bool wheelTurned(Point location, Point notches) override;

protected:
    bool isVertical() const { return direction_ == ScrollDirection::Vertical; }
    /// The part of a point or size that lies along the direction of scrolling.
    float along(Point point) const { return isVertical() ? point.y : point.x; }
    float along(Size size) const { return isVertical() ? size.height : size.width; }
    /// Puts the content's left or top edge at that of the view, and tells no one.
    void restAtStart();

    /// Before the delegate hears of it.
    virtual void didScroll() {}
    virtual void tapped(Point /*location*/) {}

private:
    /// The nearest offset at which the content may rest.
    float clampOffset(float offset) const;
    void scrollTo(float offset);
    void moveContainer(Point offset);
    void startMotion();
    void advance(float seconds);
    void coast(float seconds);

    Ref<Node> container_;
    ScrollViewDelegate* delegate_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounces_ = true;

    std::optional<int> touchId_;
    bool dragging_ = false;
    float followed_ = 0;  ///< The finger's position when the content last followed it.
    float draggedThisFrame_ = 0;
    float velocity_ = 0;  ///< Points a second.
};

}  // namespace engine
