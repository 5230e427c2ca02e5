/*
 * Wraps one menu item, the menu that takes its touches and a caption into a single widget. The
 * create functions differ only in how they make the item; each ends in initMenu(), which sizes the
 * widget by the item and centres menu and caption in it. Later calls are passed to whichever part
 * is concerned, so press style goes to the item, touch priority to the menu and text to the
 * caption.
 */
#include "widgets/QNMenu.h"

#include "common/Common.h"

namespace {

constexpr engine::Color kEnabledTint = engine::kWhite;
constexpr engine::Color kDisabledTint{110, 110, 110};
constexpr float kCaptionSize = 20;

}  // namespace

QNMenu* QNMenu::create(const std::string& normalFile, const std::string& selectedFile, engine::ButtonHandler handler) {
    return initMenu(engine::MenuItem::fromFiles(normalFile, selectedFile, std::move(handler)));
}

QNMenu* QNMenu::create(const std::string& file, engine::ButtonHandler handler) {
    return create(file, file, std::move(handler));
}

QNMenu* QNMenu::createSpriteCache(const std::string& normalFrame, const std::string& selectedFrame,
                                  engine::ButtonHandler handler) {
    return initMenu(engine::MenuItem::fromFrames(normalFrame, selectedFrame, std::move(handler)));
}

QNMenu* QNMenu::createSpriteCache(const std::string& frame, engine::ButtonHandler handler) {
    return createSpriteCache(frame, frame, std::move(handler));
}

QNMenu* QNMenu::createSprite(engine::Sprite* sprite, engine::ButtonHandler handler) {
    if (!sprite) return nullptr;
    // One sprite serves as both the normal and the selected picture.
    engine::MenuItem* item = engine::MenuItem::create(sprite, sprite, std::move(handler));
    const engine::Size size = sprite->getContentSize();
    // The item takes the size as shown, not the raw one: a 100 by 50 sprite at scale 0.5 gives a
    // 50 by 25 button, and initMenu() lays out by that.
    item->setContentSize({size.width * sprite->getScaleX(), size.height * sprite->getScaleY()});
    return initMenu(item);
}

QNMenu* QNMenu::initMenu(engine::MenuItem* item) {
    // A null item is passed on as a null button, so callers of the create functions have to check
    // the result.
    if (!item) return nullptr;
    auto* widget = engine::make<QNMenu>();
    if (!widget) return nullptr;
    widget->item_ = item;
    const engine::Size size = item->getContentSize();
    widget->setContentSize(size);

    widget->menu_ = engine::Menu::create({item});
    widget->menu_->setAnchorPoint({0, 0});
    widget->menu_->setPosition(size.center());
    widget->addChild(widget->menu_);

    widget->caption_ = QNLabel2::create("", kCaptionSize);
    widget->caption_->setPosition(size.center());
    // Order 2 keeps the caption above the menu, which is added without an order of its own.
    widget->addChild(widget->caption_, 2);
    return widget;
}

void QNMenu::setType(engine::PressStyle style) {
    item_->setPressStyle(style == engine::PressStyle::Jump ? engine::PressStyle::Tint : style);
}

void QNMenu::setBtnTag(int tag) {
    item_->setTag(tag);
    menu_->setTag(tag);
}

void QNMenu::setBtnPriority(int priority) {
    menu_->setTouchPriority(priority);
}

void QNMenu::setEnabled(bool enabled) {
    menu_->setEnabled(enabled);
    // Sets the item's colour outright, so a tint given to the item directly is lost at the next
    // call, whether it enables or disables.
    item_->setColor(enabled ? kEnabledTint : kDisabledTint);
}

void QNMenu::setTouchEnabled(bool enabled) {
    setEnabled(enabled);
}

void QNMenu::setAllowScroll(bool allow) {
    menu_->setScrollTolerant(allow);
}

void QNMenu::setString(const std::string& text, float size, const std::string& font, bool withShadow) {
    caption_->setString(text);
    caption_->setFontName(font);
    caption_->setFontSize(size);
    caption_->setVisible(true);
    caption_->getFrontLabel()->setVisible(true);
    // The shadow is the caption's black copy, which is hidden rather than removed, so a later call
    // can show it again.
    caption_->getBackLabel()->setVisible(withShadow);
    // Undoes an earlier setStringPosition(), so a caption that is to stand off centre must be
    // placed after its text is set. The anchor is left as it was.
    setStringPosition(getContentSize().center());
}

void QNMenu::setStringPosition(engine::Point position) {
    caption_->setPosition(position);
}

void QNMenu::setStringAnchorPoint(engine::Point anchor) {
    caption_->setAnchorPoint(anchor);
}

void QNMenu::setOpacity(int opacity) {
    // Only the low byte counts, so 256 makes the button fully transparent.
    const int byte = opacity & 0xff;
    engine::Sprite::setOpacity(byte);
    menu_->setOpacity(byte);
    caption_->setOpacity(byte);
}

void QNMenu::setBtnJumpScale(float press, float release, float settle) {
    item_->setJumpScales(press, release, settle);
}

void QNMenu::setLongTouch(bool enabled, engine::ButtonHandler handler, float seconds) {
    // Switching off hands the menu an empty handler in place of the given one; the seconds are
    // passed on either way.
    menu_->setLongTouch(enabled ? std::move(handler) : engine::ButtonHandler{}, seconds);
}
