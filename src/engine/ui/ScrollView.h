// A clipped view onto a larger container, which drags, coasts, bounces and takes the mouse wheel.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

enum class ScrollDirection { Horizontal, Vertical };

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
};

/// Its own content size is the size of the view. It sees drags without swallowing them, at priority 0 until set; with
/// touch off it is a plain clipping box.
class ScrollView : public Layer {
public:
    static ScrollView* create(Size viewSize);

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
};

}  // namespace engine
