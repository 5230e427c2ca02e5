/*
 * Keeps a text label and a painted picture of its outline together under one widget. setString()
 * settles text, size and font first and then has shadow() rebuild the outline, because
 * createStroke() stamps the label's finished texture around a circle into a canvas. That canvas
 * becomes a child found by its tag, and the setters for position, anchor, rotation, scale and
 * opacity pass their values on to it while outlined_ is set. A new text box or outline colour
 * needs a new canvas, so those setters call shadow() again.
 */
#include "widgets/QNLabel.h"

#include <cmath>
#include <numbers>

#include "common/Common.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kOutlineTag = 10000;
constexpr int kOldShadowTag = 10001;
constexpr float kNewLabelSize = 20;
constexpr float kEmptyLabelSize = 30;
constexpr float kDelicateDraw = 1.5f;
constexpr float kDelicateShow = 0.7f;
constexpr int kStrokeSteps = 24;

/// The outline stands a little off the text, by the side that the anchor holds.
float outlineShift(float anchor, float shift) {
    // An anchor of exactly 0 or 1 moves the outline outward; anything between leaves it in place.
    // With alignOutline()'s shifts of 1 and 2, a text at (50, 80) with anchor (0, 1) gets its
    // outline at (49, 82).
    if (anchor == 0) return -shift;
    if (anchor == 1) return shift;
    return 0;
}

/// Outlines are drawn at the window's own resolution, like the text.
float pixelsPerPoint() {
    const engine::Director& director = engine::Director::shared();
    const float design = director.getWinSize().height;
    // Never below 1, so a window smaller than the design does not coarsen the outline: 1280 over
    // 640 gives 2, 480 over 640 gives 1. A design height of 0 also gives 1 and avoids the
    // division.
    return design > 0 ? std::max(1.0f, director.getFrameSize().height / design) : 1.0f;
}

}  // namespace

QNLabel* QNLabel::create(const std::string& text, float size, const std::string& font, bool outline,
                         float outlineWidth) {
    auto* widget = engine::make<QNLabel>();
    if (!widget) return nullptr;
    // Must be set before setString(), which may draw the outline at once with this width.
    widget->outlineWidth_ = outlineWidth;
    widget->outlined_ = outline;
    widget->setString(text, size, font, outline);
    return widget;
}

bool QNLabel::init() {
    if (!engine::Sprite::init()) return false;
    label_ = engine::Label::create("", kDefaultFont, kNewLabelSize);
    if (!label_) return false;
    label_->setAnchorPoint(engine::kCenterAnchor);
    addChild(label_, 2);
    return true;
}

engine::Node* QNLabel::getOutline() const {
    return getChildByTag(kOutlineTag);
}

void QNLabel::setString(const std::string& text, float size, const std::string& font, bool outline) {
    outlined_ = outline;
    label_->setString(text);

    if (size != 0) {
        baseSize_ = size;
    } else {
        // A delicate label's own font size is already enlarged, so taking it as the base would
        // make the text grow by half at every call.
        const float current = delicate_ ? baseSize_ : label_->getFontSize();
        baseSize_ = current == 0 ? kEmptyLabelSize : current;
    }
    // A delicate text of size 20 is drawn at 30 and shown at 0.7, which looks like 21.
    label_->setFontSize(delicate_ ? baseSize_ * kDelicateDraw : baseSize_);
    label_->setFontName(font.empty() ? kDefaultFont : font);

    if (text.empty()) {
        // Clearing the text also forgets the outline: the one-argument setString() passes this
        // flag on, so a later text has an outline only when the longer form asks for it.
        outlined_ = false;
        removeChildByTag(kOutlineTag);
    } else if (outlined_) {
        shadow();
    } else {
        removeChildByTag(kOutlineTag);
    }

    // Comes after shadow(), which copies the label's old scale to the new outline. It also
    // replaces whatever setStringScale() had set.
    const float scale = delicate_ ? kDelicateShow : 1;
    label_->setScale(scale);
    if (engine::Node* stroke = getOutline()) stroke->setScale(scale);
}

void QNLabel::setString(const std::string& text) {
    setString(text, 0, label_->getFontName(), outlined_);
}

void QNLabel::shadow() {
    // The old outline goes first, so a label without a texture ends up with none rather than with
    // that of an earlier text.
    removeChildByTag(kOutlineTag);
    removeChildByTag(kOldShadowTag);
    engine::Texture* texture = label_->getTexture();
    engine::Sprite* picture = texture ? engine::Sprite::fromTexture(texture) : nullptr;
    if (!picture) return;
    engine::RenderTexture* stroke = createStroke(picture, outlineWidth_, outlineColor_, 255);
    if (!stroke) return;
    // Order 1 puts it beneath the label's 2. The tag has to be in place before the setters below,
    // which find the outline by it.
    addChild(stroke, 1, kOutlineTag);
    // Through the widget's own setters, so that the outline follows the text.
    setAnchorPoint(label_->getAnchorPoint());
    setRotation(label_->getRotation());
    setStringScale(label_->getScaleX());
    setOpacity(label_->getOpacity());
    setPosition(label_->getPosition());
}

engine::RenderTexture* QNLabel::createStroke(engine::Sprite* sprite, float width, engine::Color color, int opacity) {
    const engine::Size size = sprite->getContentSize();
    // Only whole points count: 1.9 draws as 1, and a width below 1 stamps every copy on the same
    // spot.
    const float s = std::trunc(width);
    auto* canvas = engine::RenderTexture::create({size.width + 2 * s, size.height + 2 * s}, pixelsPerPoint());
    if (!canvas) return nullptr;

    // The sprite belongs to the caller, so all that the stamping changes is noted here and put
    // back afterwards.
    const engine::Point anchor = sprite->getAnchorPoint(), position = sprite->getPosition();
    const engine::Color oldColor = sprite->getColor();
    const int oldOpacity = sprite->getOpacity();
    const bool wasVisible = sprite->isVisible();
    const float oldRotation = sprite->getRotation();
    const engine::Blend oldBlend = sprite->getBlend();

    sprite->setColor(color);
    sprite->setOpacity(opacity);
    sprite->setVisible(true);
    sprite->setRotation(0);
    sprite->setBlend(engine::Blend::Normal);
    // Leaves a margin of s on each side. A 100 by 20 sprite with a centre anchor and width 2 gets
    // a canvas of 104 by 24 and the origin (52, 12); step 0 stamps at (52, 14), step 6 at (54,
    // 12).
    const engine::Point origin{size.width * anchor.x + s, size.height * anchor.y + s};
    for (int step = 0; step < kStrokeSteps; ++step) {
        const float radians = static_cast<float>(step) * 15 * std::numbers::pi_v<float> / 180;
        sprite->setPosition(origin + engine::Point{std::sin(radians) * s, std::cos(radians) * s});
        canvas->render(sprite);
    }

    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setColor(oldColor);
    sprite->setOpacity(oldOpacity);
    sprite->setVisible(wasVisible);
    sprite->setRotation(oldRotation);
    sprite->setBlend(oldBlend);
    canvas->setPosition(position + size.center());
    return canvas;
}

void QNLabel::alignOutline() {
    engine::Node* stroke = outlined_ ? getOutline() : nullptr;
    if (!stroke) return;
    const engine::Point anchor = label_->getAnchorPoint();
    stroke->setPosition(label_->getPosition() + engine::Point{outlineShift(anchor.x, 1), outlineShift(anchor.y, 2)});
}

void QNLabel::setPosition(engine::Point position) {
    label_->setPosition(position);
    alignOutline();
}

void QNLabel::setAnchorPoint(engine::Point anchor) {
    label_->setAnchorPoint(anchor);
    if (engine::Node* stroke = outlined_ ? getOutline() : nullptr) stroke->setAnchorPoint(anchor);
    alignOutline();
}

void QNLabel::setRotation(float degrees) {
    label_->setRotation(degrees);
    if (engine::Node* stroke = outlined_ ? getOutline() : nullptr) stroke->setRotation(degrees);
}

void QNLabel::setOpacity(int opacity) {
    // Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
    label_->setOpacity(opacity & 0xff);
    if (engine::Node* stroke = outlined_ ? getOutline() : nullptr) stroke->setOpacity(opacity & 0xff);
}

void QNLabel::setStringScale(float scale) {
    label_->setScale(scale);
    if (engine::Node* stroke = outlined_ ? getOutline() : nullptr) stroke->setScale(scale);
}

void QNLabel::setColor(engine::Color color) {
    // The outline keeps its own colour, which is painted into its canvas.
    label_->setColor(color);
}

void QNLabel::setHorizontalAlignment(engine::HAlign alignment) {
    label_->setHorizontalAlignment(alignment);
}

void QNLabel::setVerticalAlignment(engine::VAlign alignment) {
    label_->setVerticalAlignment(alignment);
}

void QNLabel::setDimensions(engine::Size size) {
    label_->setDimensions(size);
    if (outlined_ && !label_->getString().empty()) shadow();
}

void QNLabel::setDelicate(bool delicate) {
    // Set before setString(), which reads it to choose the font size and scale.
    delicate_ = delicate;
    setString(label_->getString(), baseSize_, label_->getFontName(), outlined_);
}

void QNLabel::setShadowColor(engine::Color color) {
    outlineColor_ = color;
    if (outlined_ && !label_->getString().empty()) shadow();
}

void QNLabel::setActionStroke(const engine::Action& action) {
    // The action belongs to the present outline node; the next shadow() replaces that node, and
    // the new one does not run it.
    if (engine::Node* stroke = getOutline()) stroke->runAction(action);
}
