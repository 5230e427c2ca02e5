/*
 * Builds the nodes that screens are made of and returns them for further changes. Apart from the
 * covers, they end in add(), which applies the Place and attaches the node; larger builders use
 * smaller ones, as addTitle() uses addLabel() and that uses addText(). Those that measure a panel
 * read its content size at the call, so it must have its final size by then. The last functions
 * attach nothing: they fit text, crop a picture or make an action for the caller to run.
 */
#include "widgets/Builders.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "common/Common.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace ui {

engine::Color themeColor(const std::string& name, int alpha) {
    return Common::jColor(__settingInfo.theme, name, alpha);
}

engine::ColorLayer* addCover(engine::Node* parent, int alpha) {
    return addCover(parent, themeColor("b", alpha));
}

engine::ColorLayer* addCover(engine::Node* parent, engine::Color color, int z) {
    // Takes the window's size, not the parent's, and skips add(), so the layer keeps the anchor
    // and position it was created with.
    auto* cover = engine::ColorLayer::create(color, engine::Director::shared().getWinSize());
    parent->addChild(cover, z);
    return cover;
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& frame, const Place& place) {
    // add() uses the pointer at once and there is no fallback as in addPicture(), so the frame
    // must exist.
    return add(parent, engine::Sprite::fromFrame(frame), place);
}

engine::Sprite* addPicture(engine::Node* parent, const std::string& file, const Place& place) {
    engine::Sprite* picture = engine::Sprite::fromFile(file);
    // An empty sprite takes the place of a picture that cannot be loaded, so callers still get a
    // node to position and keep.
    if (!picture) picture = engine::Sprite::create();
    return add(parent, picture, place);
}

QNLabel2* addLabel(engine::Node* parent, const std::string& key, const Place& place, engine::Color color,
                   const std::string& font) {
    return addText(parent, Common::lang(key), Common::size(key), place, color, font);
}

QNLabel2* addText(engine::Node* parent, const std::string& text, float size, const Place& place, engine::Color color,
                  const std::string& font) {
    QNLabel2* label = QNLabel2::create(text, size, font, place.anchor);
    label->setColor(color);
    return add(parent, label, place);
}

QNLabel2* addTitle(engine::Node* panel, const std::string& key, float belowTop, engine::Color color) {
    const engine::Size size = panel->getContentSize();
    // Heights count upwards from the panel's bottom: on a panel 600 high, 40 below the top is y =
    // 560.
    return addLabel(panel, key, {.at = {size.width / 2, size.height - belowTop}}, color);
}

QNMenu* addButton(engine::Node* parent, const Button& button, const Place& place, engine::ButtonHandler handler) {
    QNMenu* menu = QNMenu::createSpriteCache(button.frame, std::move(handler));
    menu->setType(engine::PressStyle::Tint);
    menu->setBtnTag(button.tag);
    menu->setBtnPriority(button.priority);
    // The one key gives both the caption's text and its size.
    if (!button.captionKey.empty()) {
        menu->setString(Common::lang(button.captionKey), Common::size(button.captionKey), "", button.captionShadow);
    }
    return add(parent, menu, place);
}

QNMenu* addCloseButton(engine::Node* panel, int tag, int priority, engine::ButtonHandler handler, int z, float inset) {
    const engine::Size size = panel->getContentSize();
    // On a 500 by 600 panel, an inset of 10 puts the centre at (490, 590).
    return addButton(panel, {.frame = "main/btnClose.png", .tag = tag, .priority = priority},
                     {.at = {size.width - inset, size.height - inset}, .z = z}, std::move(handler));
}

engine::EditBox* addTextField(engine::Node* panel, float raise, const std::string& placeholderKey, int priority,
                              engine::EditBoxDelegate* delegate) {
    const engine::Size size = panel->getContentSize();
    engine::Sprite* field =
        addSprite(panel, "main/searchInputBG.png", {.at = {size.width / 2, size.height / 2 + raise}});
    const engine::Size fieldSize = field->getContentSize();
    engine::EditBox* box = engine::EditBox::create(
        {fieldSize.width - 40, 40}, engine::NineSlice::fromFile("images/png2/btnGuest.png", {12, 12, 56, 56}));
    box->setPlaceholder(Common::lang(placeholderKey), engine::kWhite);
    box->setDelegate(delegate);
    box->setTouchPriority(priority);
    // The position is relative to the frame, not the panel. In a frame 400 wide the box is 360
    // wide and centred at 210, which leaves 30 free on the left and 10 on the right.
    return add(field, box, {.at = {fieldSize.width / 2 + 10, 40}});
}

float fittingFontSize(float size, float width, float room, float least) {
    if (width <= room) return size;
    // Size 30, width 400 and room 300 give 22.5, rounded down to 22 so that the text still fits.
    // If `least` is 24, the result is 24 and the text stays wider than the room.
    return std::max(least, std::floor(size * room / width));
}

// Call it after add(), which would overwrite the scale, and on a picture that still shows its
// whole texture, since the cut is measured from 0.
void cropToCover(engine::Sprite* picture, engine::Size area) {
    const engine::Size shown = picture->getContentSize();
    // An empty picture or area has no proportions, and the divisions below would be by zero.
    if (shown.width <= 0 || shown.height <= 0 || area.width <= 0 || area.height <= 0) return;
    // The area is wider in proportion, so the width decides the scale. A 200 by 100 picture in a
    // 400 by 100 area is scaled by 2 and keeps 50 of its height, starting at 25.
    if (area.width / area.height > shown.width / shown.height) {
        const float kept = shown.width * area.height / area.width;
        picture->setScale(area.width / shown.width);
        picture->setTextureRect({0, (shown.height - kept) / 2, shown.width, kept});
    } else {
        // Here the height decides: the same picture in a 100 by 100 area keeps its scale of 1 and
        // the middle 100 of its width, starting at 50.
        const float kept = shown.height * area.width / area.height;
        picture->setScale(area.height / shown.height);
        picture->setTextureRect({(shown.width - kept) / 2, 0, kept, shown.height});
    }
}

engine::Action blink(float seconds, int low, int high) {
    // The first fade starts from whatever opacity the node has, and a full cycle takes twice
    // `seconds`.
    return engine::repeatForever(engine::sequence({engine::fadeTo(seconds, low), engine::fadeTo(seconds, high)}));
}

engine::Action pulse(float growSeconds, float peak, float shrinkSeconds, float rest) {
    // Both scales are absolute, so a node placed at a scale other than 1 needs its own `rest`, or
    // it settles at 1 after the first beat.
    return engine::repeatForever(
        engine::sequence({engine::scaleTo(growSeconds, peak), engine::scaleTo(shrinkSeconds, rest)}));
}

}  // namespace ui
