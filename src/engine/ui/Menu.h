// Buttons: a menu takes the touches, and its items are what is pressed.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {

/// Gets the pressed item, whose tag tells it apart.
using ButtonHandler = Callback<Node*>;

enum class PressStyle {
    Picture = 0,  ///< Shows the selected picture.
    Jump = 1,     ///< Shrinks and springs back.
    Tint = 2,     ///< Shows the selected picture, in grey.
};

/// Stands by its centre, and has the size of its normal picture. Colour and opacity reach both pictures.
class MenuItem : public Node {
public:
    /// Either picture may be null, and both may be one sprite.
    static MenuItem* create(Sprite* normal = nullptr, Sprite* selected = nullptr, ButtonHandler handler = {});
    static MenuItem* fromFiles(const std::string& normal, const std::string& selected, ButtonHandler handler);
    static MenuItem* fromFrames(const std::string& normal, const std::string& selected, ButtonHandler handler);

    void setNormalImage(Sprite* picture);
    void setSelectedImage(Sprite* picture);
    Sprite* getNormalImage() const;
    Sprite* getSelectedImage() const;
    void setPressStyle(PressStyle style);
    PressStyle getPressStyle() const;
    void setJumpScales(float press, float release, float settle);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    void setColor(Color color) override;
    void setOpacity(int opacity) override;

    /// Where the touch that activated it began, in the window.
    Point getTouchStart() const;

private:
    friend class Menu;

    void replacePicture(Ref<Sprite>& slot, Sprite* picture);
    void showPicture();
    void setPressed(bool pressed);
    void activate(Point touchStart);

    Ref<Sprite> normal_, selected_;
    ButtonHandler handler_;
    PressStyle style_ = PressStyle::Picture;
    float pressScale_ = 0.9f, releaseScale_ = 1.1f, settleScale_ = 1;
    Point touchStart_;
    bool enabled_ = true;
    bool pressed_ = false;
};

/// Starts at (0, 0) with its items placed from there. Its opacity reaches its items.
class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;

    static Menu* create(const std::vector<MenuItem*>& items = {});

    void setEnabled(bool enabled);
    bool isEnabled() const;
    /// A press is given up once the touch has moved more than the square root of 300 points.
    void setScrollTolerant(bool tolerant);
    /// Holding an item for longer than `seconds` calls the handler with the menu, in place of the item's own.
    /// An empty handler turns it off.
    void setLongTouch(ButtonHandler handler, float seconds);
    void setOpacity(int opacity) override;

    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    bool blocksWheel() const override { return false; }

private:
    MenuItem* itemAt(Point world) const;
    bool isInDraggedList() const;
    void press(MenuItem* item);
    /// Nothing comes of the touch from here on.
    void giveUp();
    void countHold(float seconds);

    enum class State { Idle, Tracking, LongTouched, GivenUp };

    State state_ = State::Idle;
    Ref<MenuItem> pressed_;
    Point pressedAt_;  ///< In the menu's own coordinates.
    ButtonHandler longTouchHandler_;
    float longTouchSeconds_ = 0, heldSeconds_ = 0;
    bool enabled_ = true;
    bool scrollTolerant_ = false;
};

}  // namespace engine
