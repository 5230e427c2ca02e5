/*
 * Builds the panels on which popups put their content. createPopup(), createRankingPopup() and
 * createGamePopup() work out a size and place from the window and hand them to addPanel(), which
 * keeps the panel in panel_ and its size in popupSize_. createBtn() reads that size, so a panel
 * has to be made first.
 */
#include "widgets/PopupLayer.h"

#include "engine/core/Immortal.h"
#include "engine/scene/Director.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"

namespace {

constexpr float kTitleSize = 35;
constexpr float kTitleBelowTop = 50;
constexpr float kDividerBelowTop = 100;
constexpr engine::Color kDividerColor{255, 255, 255, 200};

engine::Size designSize() {
    return engine::Director::shared().getWinSize();
}

}  // namespace

PopupLayer::PopupLayer(int touchPriority) : ModalLayer(touchPriority) {}

engine::Scene* PopupLayer::scene() {
    return engine::Scene::with(create());
}

// Made on the first call and the same object ever after. The Ref handed to engine::immortal keeps
// it alive when it leaves a parent, so children added by one user are still there for the next
// unless removed.
PopupLayer* PopupLayer::getShared() {
    static PopupLayer* const shared = [] {
        auto* layer = new PopupLayer();
        engine::immortal<engine::Ref<PopupLayer>>() = layer;
        return layer;
    }();
    return shared;
}

// Points panel_ and popupSize_ at the new panel. An earlier panel stays a child of the layer, so
// remove it first if it should go.
engine::ColorLayer* PopupLayer::addPanel(engine::Size size, engine::Point at, int alpha) {
    popupSize_ = size;
    panel_ = engine::ColorLayer::create(ui::themeColor("b", alpha), size);
    panel_->setPosition(at);
    addChild(panel_);
    return panel_;
}

engine::ColorLayer* PopupLayer::createPopup(const std::string& title, const std::string& iconFrame,
                                            engine::ButtonHandler handler) {
    const engine::Size window = designSize();
    // The margin is split between two opposite sides and is taken from the width for both
    // directions, so the border is even. A window of 720 by 1280 gives 36: a panel of 684 by 1244
    // at (18, 18).
    const float margin = window.width * 0.05f;
    addPanel({window.width - margin, window.height - margin}, {margin / 2, margin / 2}, 220);
    const float w = popupSize_.width, h = popupSize_.height;

    ui::addCloseButton(panel_, kCloseTag, TouchPriority::kPopupButton, std::move(handler), 0, ui::kCloseInsidePanel);

    // The icon and the title stand side by side, centred together.
    auto* group = engine::Sprite::create();
    ui::add(panel_, group, {.at = {w / 2, h - kTitleBelowTop}, .anchor = ui::kLeftAnchor});
    auto* icon = ui::addSprite(group, iconFrame, {.at = {0, -10}, .anchor = ui::kLeftAnchor, .scale = 0.8f});
    const float iconWidth = icon->getContentSize().width;
    auto* caption = QNLabel::create(title, kTitleSize);
    caption->setAnchorPoint(ui::kLeftAnchor);
    caption->setPosition({iconWidth - 15, 0});
    group->addChild(caption);
    const float titleWidth = caption->getLabel()->getContentSize().width;
    // Only now are both widths known, so the group is moved from its first place. With a panel 684
    // wide, an icon of 60 and a title of 200, x is (684 - 260) / 2 - 15 = 197.
    group->setPosition({(w - iconWidth - titleWidth) / 2 - 15, h - kTitleBelowTop});

    auto* divider = engine::ColorLayer::create(kDividerColor, {w * 0.9f, 1});
    divider->setPosition({w * 0.05f, h - kDividerBelowTop});
    panel_->addChild(divider);
    return panel_;
}

engine::ColorLayer* PopupLayer::createRankingPopup() {
    const engine::Size window = designSize();
    const float margin = window.width * 0.05f;
    // 330 is half of the fixed width and centres the panel, so the two must change together. In a
    // window 720 wide it starts at x = 30.
    return addPanel({660, window.height - margin}, {window.width / 2 - 330, margin / 2}, 200);
}

// Like the ranking panel but narrower and with twice the margin: in a window of 720 by 1280 it is
// 600 by 1208 and starts at (60, 36).
engine::ColorLayer* PopupLayer::createGamePopup() {
    const engine::Size window = designSize();
    const float margin = window.width * 0.1f;
    return addPanel({600, window.height - margin}, {window.width / 2 - 300, margin / 2}, 200);
}

// Nests the parts: holder, outer colour, inner colour and button. The inner colour is smaller by 1
// on each side, which leaves the outer one showing as a thin border. Returns the layer itself so
// that calls can be chained.
PopupLayer* PopupLayer::createBtn(engine::Size size, const std::string& caption, float captionSize, int /*number*/,
                                  engine::Color outer, engine::Color inner, engine::ButtonHandler handler) {
    buttonHolder_ = engine::Sprite::create();
    buttonHolder_->setContentSize(size);
    addChild(buttonHolder_);

    auto* frame = engine::ColorLayer::create(outer, size);
    buttonHolder_->addChild(frame);
    auto* fill = engine::ColorLayer::create(inner, {size.width - 2, size.height - 2});
    fill->setPosition({1, 1});
    frame->addChild(fill);

    button_ = QNMenu::createSpriteCache("main/btnObject.png", "main/btnObject.png", std::move(handler));
    button_->setType(engine::PressStyle::Tint);
    // Placed by the panel's width, not by the size passed in: a panel 684 wide gives x = 217.
    button_->setPosition({popupSize_.width / 2 - 125, 60});
    button_->setBtnPriority(TouchPriority::kPopupButton);
    button_->setString(caption, captionSize);
    button_->setBtnTag(kButtonTag);
    button_->setAllowScroll(true);
    frame->addChild(button_);
    return this;
}
