/*
 * Drives two labels, back_ and front_, as one text. Text, font, size, box, anchor and opacity go
 * to both so that the copy keeps matching, while colour goes to the front alone. init() makes both
 * labels before create() fills them, and the other methods use them without a check.
 */
#include "widgets/QNLabel2.h"

#include "common/Common.h"

namespace {

constexpr engine::Point kBackOffset{1, -1};

std::string fontOrDefault(const std::string& font) {
    return font.empty() ? kDefaultFont : font;
}

}  // namespace

QNLabel2* QNLabel2::create(const std::string& text, float size, const std::string& font, engine::Point anchor) {
    auto* widget = engine::make<QNLabel2>();
    if (!widget) return nullptr;
    for (engine::Label* label : {widget->back_.get(), widget->front_.get()}) {
        label->setString(text);
        label->setFontName(fontOrDefault(font));
        label->setFontSize(size);
    }
    widget->setAnchorPoint(anchor);
    return widget;
}

bool QNLabel2::init() {
    if (!engine::Sprite::init()) return false;
    back_ = engine::Label::create("", kDefaultFont, 20);
    front_ = engine::Label::create("", kDefaultFont, 20);
    if (!back_ || !front_) return false;
    back_->setColor(engine::kBlack);
    back_->setPosition(kBackOffset);
    addChild(back_, 2);
    addChild(front_, 2);
    // Calls the base version on purpose: the override would pass (0, 0) to the labels and leave
    // the widget's own anchor as it was.
    engine::Node::setAnchorPoint({0, 0});
    return true;
}

void QNLabel2::setString(const std::string& text) {
    back_->setString(text);
    front_->setString(text);
}

void QNLabel2::setFontName(const std::string& font) {
    back_->setFontName(fontOrDefault(font));
    front_->setFontName(fontOrDefault(font));
}

void QNLabel2::setFontSize(float size) {
    back_->setFontSize(size);
    front_->setFontSize(size);
}

void QNLabel2::setDimensions(engine::Size size) {
    back_->setDimensions(size);
    front_->setDimensions(size);
}

void QNLabel2::setAnchorPoint(engine::Point anchor) {
    for (engine::Label* label : {back_.get(), front_.get()}) {
        label->setAnchorPoint(anchor);
        // Only these three exact values choose an alignment; an anchor such as 0.3 moves the text
        // but keeps the alignment it had.
        if (anchor.x == 0) label->setHorizontalAlignment(engine::HAlign::Left);
        if (anchor.x == 0.5f) label->setHorizontalAlignment(engine::HAlign::Center);
        if (anchor.x == 1) label->setHorizontalAlignment(engine::HAlign::Right);
    }
}

void QNLabel2::setColor(engine::Color color) {
    front_->setColor(color);
}

void QNLabel2::setOpacity(int opacity) {
    engine::Sprite::setOpacity(opacity);
    back_->setOpacity(opacity);
    front_->setOpacity(opacity);
}

engine::Size QNLabel2::getContentSize() const {
    // Measures the front label alone, so the copy's offset of one point is not counted.
    return front_->getContentSize();
}
