// One button with a caption. It stands by its centre and has the size of its picture.
#pragma once

#include <string>

#include "engine/ui/Menu.h"
#include "widgets/QNLabel2.h"

class QNMenu : public engine::Sprite {
public:
    /// From picture files.
    static QNMenu* create(const std::string& normalFile, const std::string& selectedFile,
                          engine::ButtonHandler handler);
    static QNMenu* create(const std::string& file, engine::ButtonHandler handler);
    /// From sprite frames.
    static QNMenu* createSpriteCache(const std::string& normalFrame, const std::string& selectedFrame,
                                     engine::ButtonHandler handler);
    static QNMenu* createSpriteCache(const std::string& frame, engine::ButtonHandler handler);
    static QNMenu* createSprite(engine::Sprite* sprite, engine::ButtonHandler handler);

    /// Jump is taken as Tint.
    void setType(engine::PressStyle style);
    /// The tag that the handler reads from the pressed item.
    void setBtnTag(int tag);
    int getBtnTag() const { return item_->getTag(); }
    void setBtnPriority(int priority);
    /// A disabled button is grey.
    void setEnabled(bool enabled);
    /// Gives a press up when it becomes a drag, for buttons in a list.
    void setAllowScroll(bool allow);

    /// Also centres the caption. An empty font is the default one.
    void setString(const std::string& text, float size, const std::string& font = "", bool withShadow = false);
    void setStringPosition(engine::Point position);
    void setStringAnchorPoint(engine::Point anchor);
    void setOpacity(int opacity) override;

    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getItem() const { return item_; }
    QNLabel2* getCaption() const { return caption_; }

    // Nothing in the game uses what follows.
    void setTouchEnabled(bool enabled);
    void setBtnJumpScale(float press, float release, float settle);
    void setLongTouch(bool enabled, engine::ButtonHandler handler, float seconds);
    void setDelicate(bool) {}

private:
    static QNMenu* initMenu(engine::MenuItem* item);

    engine::Menu* menu_ = nullptr;
    engine::MenuItem* item_ = nullptr;
    QNLabel2* caption_ = nullptr;
};
