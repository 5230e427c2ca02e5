/*
 * Lays the text on a coloured panel sized to fit it and slides that panel down from above the top
 * edge of the running scene. An action sequence holds it there, slides it back and removes it, so
 * no state is kept here between calls.
 */
#include "desktop/Notice.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"

using namespace engine;

namespace desktop {
namespace {

constexpr int kNoticeTag = 90000;
constexpr int kAboveEverything = 1000;
constexpr float kSeconds = 4;
constexpr float kPadding = 14;
constexpr Color kGlass{20, 12, 44, 240};
constexpr Color kAccent{0, 237, 255};

}  // namespace

void showNotice(const std::string& text) {
    Scene* scene = Director::shared().getRunningScene();
    if (!scene) return;
    const Size window = Director::shared().getWinSize();

    Label* label = Label::create(text, "", 20);
    if (const float widest = window.width * 0.7f; label->getContentSize().width > widest) {
        label->setDimensions({widest, 0});
    }
    // The padding of 14 makes the panel 56 wider and 28 higher than the label.
    const Size size{label->getContentSize().width + 4 * kPadding, label->getContentSize().height + 2 * kPadding};
    label->setPosition(size.center());

    ColorLayer* panel = ColorLayer::create(kGlass, size);
    panel->addChild(ColorLayer::create(kAccent, {size.width, 2}));
    panel->addChild(label);

    const Point hidden{(window.width - size.width) / 2, window.height};
    panel->setPosition(hidden);
    panel->runAction(
        sequence({moveBy(0.15f, {0, -size.height}), delay(kSeconds), moveTo(0.15f, hidden), removeSelf()}));

    // The old panel goes first: the new one carries the same tag.
    scene->removeChildByTag(kNoticeTag);
    scene->addChild(panel, kAboveEverything, kNoticeTag);
}

}  // namespace desktop
