// What every screen repeats. Each add function makes a node, adds it to `parent` and returns it.
//     ui::addLabel(panel, "store::title", {{w / 2, h - 40}});
//     ui::addSprite(panel, "main/mCheck.png", {.at = {20, 30}, .anchor = {0, 0.5f}, .scale = 0.4f, .z = 2});
#pragma once

#include <string>

#include "engine/action/Action.h"
#include "engine/ui/EditBox.h"
#include "widgets/QNLabel2.h"
#include "widgets/QNMenu.h"

namespace ui {

inline constexpr engine::Point kLeftAnchor{0, 0.5f};
inline constexpr engine::Point kRightAnchor{1, 0.5f};
inline constexpr engine::Point kCornerAnchor{0, 0};
inline constexpr engine::Color kTitleColor{204, 0, 204};

struct Place {
    engine::Point at;
    engine::Point anchor = engine::kCenterAnchor;
    float scale = 1;
    int z = 0;
};

struct Button {
    std::string frame;
    int tag = engine::Node::kNoTag;
    int priority = engine::Menu::kDefaultPriority;
    std::string captionKey;  ///< In the language pack; empty for no caption.
    bool captionShadow = false;
};

/// Adds a node that is already made.
template <class T>
T* add(engine::Node* parent, T* node, const Place& place) {
    node->setAnchorPoint(place.anchor);
    node->setPosition(place.at);
    node->setScale(place.scale);
    parent->addChild(node, place.z);
    return node;
}

/// A colour of the player's theme.
engine::Color themeColor(const std::string& name, int alpha = 255);

/// Fills the window, in the theme's dimming colour unless another is given.
engine::ColorLayer* addCover(engine::Node* parent, int alpha = 200);
engine::ColorLayer* addCover(engine::Node* parent, engine::Color color, int z = 0);

/// From a sprite frame, and from a picture file.
engine::Sprite* addSprite(engine::Node* parent, const std::string& frame, const Place& place);
engine::Sprite* addPicture(engine::Node* parent, const std::string& file, const Place& place);

/// The text and size of a language key.
QNLabel2* addLabel(engine::Node* parent, const std::string& key, const Place& place,
                   engine::Color color = engine::kWhite, const std::string& font = "");
QNLabel2* addText(engine::Node* parent, const std::string& text, float size, const Place& place,
                  engine::Color color = engine::kWhite, const std::string& font = "");
/// Centred, that far below the panel's top.
QNLabel2* addTitle(engine::Node* panel, const std::string& key, float belowTop = 40, engine::Color color = kTitleColor);

/// Turns grey while pressed.
QNMenu* addButton(engine::Node* parent, const Button& button, const Place& place, engine::ButtonHandler handler);
/// The close button's centre, in from the panel's upper-right corner: astride the frame's corner, clear of the
/// title bar's ornaments, or inside a plain panel.
inline constexpr float kCloseOnCorner = 10;
inline constexpr float kCloseInsidePanel = 37;
QNMenu* addCloseButton(engine::Node* panel, int tag, int priority, engine::ButtonHandler handler, int z = 0,
                       float inset = kCloseOnCorner);

/// The one-line text field of a popup panel, `raise` points above the panel's centre: its frame, and in it the edit
/// box, showing the placeholder of a language key while empty.
engine::EditBox* addTextField(engine::Node* panel, float raise, const std::string& placeholderKey, int priority,
                              engine::EditBoxDelegate* delegate);

/// The font size at which a text that is `width` wide at `size` fits into `room`: `size` itself when it fits, else
/// smaller in proportion, but never below `least`.
float fittingFontSize(float size, float width, float room, float least);

/// Scales the picture to cover an area, and cuts what overhangs equally on both sides.
void cropToCover(engine::Sprite* picture, engine::Size area);

/// Fades to `low` and back to `high`, for ever; each way takes `seconds`.
engine::Action blink(float seconds, int low, int high = 255);
/// Scales to `peak` and back to `rest`, for ever.
engine::Action pulse(float growSeconds, float peak, float shrinkSeconds, float rest = 1);

}  // namespace ui
