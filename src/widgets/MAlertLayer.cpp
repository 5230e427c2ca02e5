/*
 * Builds an alert on a framed picture and reports how it was answered. init() makes all the parts
 * and leaves them hidden; the setters then change text, tags and button layout until show()
 * reveals the result. Every button, and the back key, ends in btnClick(), which tells the delegate
 * and then takes the alert off its parent. Leaving the tree leads to onDismissed(), the delegate's
 * second and last message.
 */
#include "widgets/MAlertLayer.h"

#include "app/Tags.h"
#include "common/Common.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "widgets/Builders.h"

namespace {

constexpr int kCoverAlpha = 200;
constexpr float kButtonGap = 125;  ///< From the centre to either popup button.
constexpr float kButtonsY = 70;
constexpr float kBuiltButtonsY = 60;
// Far enough to the left that a parked button can be neither seen nor touched.
constexpr float kParkedX = -10000;
constexpr float kLongMessageSize = 22, kShortMessageSize = 25;
constexpr std::size_t kLongMessageBytes = 100;
constexpr float kMessageMargin = 60;  ///< Long lines wrap inside the frame.
constexpr engine::Color kPriceColor{0, 248, 187};

}  // namespace

MAlertLayer::MAlertLayer() : PopupLayer(TouchPriority::kAlert) {}

MAlertLayer::~MAlertLayer() {
    engine::log("release MAlertLayer");
}

engine::Scene* MAlertLayer::scene() {
    return engine::Scene::with(create());
}

// Adds a button to the frame, so the position is in the frame's coordinates. An empty key leaves
// it without a caption, and kNoTag leaves its tag untouched.
QNMenu* MAlertLayer::addPopupButton(engine::Point at, const std::string& captionKey, int tag) {
    QNMenu* button = QNMenu::createSpriteCache("main/btnPopup.png", clickHandler());
    button->setType(engine::PressStyle::Tint);
    button->setPosition(at);
    button->setBtnPriority(TouchPriority::kAlert);
    if (!captionKey.empty()) button->setString(Common::lang(captionKey), Common::size(captionKey));
    if (tag != engine::Node::kNoTag) button->setBtnTag(tag);
    frame_->addChild(button);
    return button;
}

bool MAlertLayer::init() {
    ui::addCover(this, kCoverAlpha);

    const engine::Size window = engine::Director::shared().getWinSize();
    frame_ = ui::addSprite(this, "main/alertBG.png", {.at = window.center()});
    const float w = frame_->getContentSize().width, h = frame_->getContentSize().height;

    close_ = QNMenu::createSpriteCache("main/btnClose.png", clickHandler());
    close_->setType(engine::PressStyle::Tint);
    close_->setPosition({w - 10, h - 10});
    close_->setBtnPriority(TouchPriority::kAlert);
    close_->setBtnTag(TAG_CLOSE);
    frame_->addChild(close_);

    QNLabel2* title = ui::addLabel(frame_, "alert::title", {.at = {w / 2, h - 40}}, ui::kTitleColor);
    title->setTag(TAG_ALERT_TITLE);

    message_ = engine::Label::create("", kDefaultFont, kLongMessageSize);
    message_->setHorizontalAlignment(engine::HAlign::Center);
    message_->setVerticalAlignment(engine::VAlign::Center);
    message_->setDimensions({w - kMessageMargin, 0});
    message_->setPosition({w / 2, h / 2});
    frame_->addChild(message_, 2);

    spare_ = addPopupButton({w / 2 - kButtonGap, kBuiltButtonsY}, "", engine::Node::kNoTag);
    confirm_ = addPopupButton({w / 2 - kButtonGap, kBuiltButtonsY}, "alert::confirm", TAG_ALERT_OK);
    cancel_ = addPopupButton({w / 2 + kButtonGap, kBuiltButtonsY}, "alert::close", TAG_CANCEL);

    setTag(TAG_ALERT_LAYER);
    setVisible(false);
    // Comes after the three buttons are made, because it moves all of them. It replaces the
    // positions given above, so a new alert starts with the confirm button alone in the centre.
    showCancel(false);
    return true;
}

void MAlertLayer::setTitle(const std::string& text) {
    // The title is not kept in a field but found by its tag. If content of another kind has taken
    // that tag, nothing happens.
    if (auto* title = dynamic_cast<QNLabel2*>(frame_->getChildByTag(TAG_ALERT_TITLE))) title->setString(text);
}

// Also resets the colour, font size and position, so changes made through getMessage() have to
// come after this call.
void MAlertLayer::setMsg(const std::string& text) {
    const float w = frame_->getContentSize().width, h = frame_->getContentSize().height;
    // The length is counted in bytes, not characters: with three bytes to a character, 33
    // characters (99 bytes) still get the larger font and 34 (102 bytes) the smaller.
    message_->setFontSize(text.size() > kLongMessageBytes ? kLongMessageSize : kShortMessageSize);
    message_->setColor(engine::kWhite);
    message_->setString(text);
    message_->setPosition({w / 2, h / 2 + 10});
}

void MAlertLayer::setBtnTag(int tag) {
    confirm_->setBtnTag(tag);
}

void MAlertLayer::setBtnCancelTag(int tag) {
    cancel_->setBtnTag(tag);
}

void MAlertLayer::show() {
    setVisible(true);
}

void MAlertLayer::showClose(bool shown) {
    close_->setVisible(shown);
}

// Parks all three buttons and then brings back those that are wanted. In a frame 500 wide, confirm
// and cancel stand at 125 and 375, or confirm alone at 250. It also undoes the centring that
// setBtnBuy() gives the confirm button.
void MAlertLayer::showCancel(bool shown) {
    const float w = frame_->getContentSize().width;
    for (QNMenu* button : {spare_, confirm_, cancel_}) button->setPosition({w / 2 + kParkedX, kButtonsY});
    cancel_->setVisible(shown);
    if (shown) {
        confirm_->setPosition({w / 2 - kButtonGap, kButtonsY});
        cancel_->setPosition({w / 2 + kButtonGap, kButtonsY});
    } else {
        confirm_->setPosition({w / 2, kButtonsY});
    }
}

// Hides the confirm button's own caption and puts an icon, the price and a new caption in its
// place. These are added on each call, so call it once for each alert. The button moves to the
// centre, where it belongs when cancel is not shown.
void MAlertLayer::setBtnBuy(int price, const std::string& caption, float captionSize) {
    const float w = frame_->getContentSize().width;
    confirm_->setPosition({w / 2, kButtonsY});
    confirm_->getCaption()->getFrontLabel()->setVisible(false);
    confirm_->getCaption()->getBackLabel()->setVisible(false);

    const engine::Size button = confirm_->getContentSize();
    const float half = button.height / 2;
    // A wider number needs the icon and the text further apart: at 99 they stand 26 left and 18
    // right of the centre, at 100 it is 32 and 22.
    const bool wide = price >= 100 || price <= -100;  // More than two digits.
    ui::addSprite(confirm_, "icon/main/iconDia1.png",
                  {.at = {button.width / 2 - (wide ? 32.0f : 26.0f), half + (wide ? 14.0f : 15.0f)}, .scale = 0.35f});
    auto* amount = engine::Label::create("x " + std::to_string(price), kRobotoMedium, 25);
    amount->setColor(kPriceColor);
    amount->setPosition({button.width / 2 + (wide ? 22.0f : 18.0f), half + 17});
    confirm_->addChild(amount, 2);
    ui::addText(confirm_, caption, captionSize, {.at = {button.width / 2, half - 15}, .z = 2});
}

void MAlertLayer::btnClick(engine::Node* sender) {
    // The delegate may drop the alert during its callback, and removal may release the last
    // reference; this one keeps the object alive to the end of the method.
    const engine::Ref<MAlertLayer> keep = this;
    Common::effectClick(sender ? sender->getTag() : engine::Node::kNoTag, sender);
    // The delegate hears of the press while the alert is still in place;
    // setPopupLayerStatus(false) follows when the removal takes it out of the tree.
    if (MAlertLayerDelegate* target = delegate) target->btnAlertClick(sender);
    removeFromParent();
}

bool MAlertLayer::touchBegan(const engine::Touch& touch) {
    engine::log("touchBegan : mAlert");
    return PopupLayer::touchBegan(touch);
}

// Replaces the base version and so does not look at popupLayerStatus or loadingStatus: the back
// key answers the alert at once.
void MAlertLayer::keyBackClicked() {
    engine::log("MAlertLayer::keyBackClicked");
    btnClick(Common::setBtnTag(TAG_CANCEL));
}

void MAlertLayer::keyMenuClicked() {
    engine::log("MAlertLayer::keyMenuClicked");
}

// Runs on any departure from the tree, also when no button was pressed, so a delegate that ignores
// its back key while a popup is open gets it back.
void MAlertLayer::onDismissed() {
    if (MAlertLayerDelegate* target = delegate) target->setPopupLayerStatus(false);
}
