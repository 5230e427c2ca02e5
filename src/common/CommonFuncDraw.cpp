// Outlines and price tags. Nothing in the game calls them; they make nodes, so the main thread only.
#include <algorithm>
#include <cmath>

#include "common/CommonFunc.h"
#include "engine/scene/RenderTexture.h"
#include "engine/text/Label.h"

namespace {

// createStroke() has the 15 degrees written out, so both must change together to close the circle:
// 24 * 15 = 360.
constexpr int kStrokeSteps = 24;  ///< Copies around the circle, 15 degrees apart.
// In getPriceSprite2() the amount carries kTagText, like the prefix and suffix; kTagAmount is set
// by getPriceSprite() alone.
constexpr int kTagIcon = 10, kTagMinus = 20, kTagAmount = 21, kTagText = 22;

// Any other kind gets the coin.
std::string iconFrame(const std::string& kind) {
    if (kind == "star") return "mStar.png";
    if (kind == "wing") return "mWing.png";
    if (kind == "ruby") return "mRuby.png";
    return "mCoin.png";
}

/// Lays items out left to right, each by its left middle, at half the tallest so far.
class Row {
public:
    // The row keeps only a pointer, so the holder must outlive it.
    explicit Row(engine::Node* holder) : holder_(holder) {}

    // Ignored while the row is empty, so a first item that could not be made leaves no indent.
    void gap(float points) {
        if (width_ > 0) width_ += points;
    }
    void add(engine::Node* item, float scale = 1) {
        // Lets callers pass a label or picture that could not be made, without a check of their
        // own.
        if (!item) return;
        item->setScale(scale);
        item->setAnchorPoint({0, 0.5f});
        const engine::Size size = item->getContentSize();
        // Updated before the item is placed. Earlier items are not moved again: heights of 20 and
        // then 40 put the middles at 10 and 20.
        tallest_ = std::max(tallest_, size.height * scale);
        item->setPosition({width_, tallest_ / 2});
        width_ += size.width * scale;
        holder_->addChild(item);
    }
    float width() const { return width_; }
    float tallest() const { return tallest_; }

private:
    engine::Node* holder_;
    float width_ = 0;
    float tallest_ = 0;
};

engine::Label* textLabel(const std::string& text, const std::string& font, float size, int tag) {
    engine::Label* label = engine::Label::create(text, font, size);
    if (label) label->setTag(tag);
    return label;
}

}  // namespace

// Stamps the sprite around a circle of radius `size` into a texture with that much room on each
// side: a 100 by 40 picture with size 2 gets a 104 by 44 canvas. The sprite itself is the stamp,
// so its position, colour, opacity, visibility and blend are changed and then put back. The result
// has no parent yet; null comes back without a sprite or a canvas.
engine::RenderTexture* CommonFunc::createStroke(engine::Sprite* sprite, int size, engine::Color color, int opacity) {
    if (!sprite) return nullptr;
    const engine::Size picture = sprite->getTexture() ? sprite->getTexture()->getSize() : sprite->getContentSize();
    const engine::Size canvas{std::floor(picture.width + 2.0f * size), std::floor(picture.height + 2.0f * size)};
    engine::RenderTexture* stroke = engine::RenderTexture::create(canvas);
    if (!stroke) return nullptr;

    const engine::Point position = sprite->getPosition();
    const engine::Color oldColor = sprite->getColor();
    const int oldOpacity = sprite->getOpacity();
    const bool wasVisible = sprite->isVisible();
    const engine::Blend oldBlend = sprite->getBlend();
    sprite->setColor(color);
    sprite->setOpacity(opacity);
    sprite->setVisible(true);
    // Overlapping copies add up, so the outline can come out stronger than the opacity of one
    // copy.
    sprite->setBlend(engine::Blend::Additive);
    const engine::Point anchor = sprite->getAnchorPoint();
    for (int step = 0; step < kStrokeSteps; ++step) {
        const double radians = step * 15 * M_PI / 180;
        // The anchor point lands where it would in the picture, moved in by the margin. For a
        // width of 100, anchor 0.5 and size 2 the circle's centre is at x = 52, the middle of the
        // canvas.
        sprite->setPosition({static_cast<float>(picture.width * anchor.x + size + std::sin(radians) * size),
                             static_cast<float>(picture.height * anchor.y + size + std::cos(radians) * size)});
        stroke->render(sprite);
    }
    sprite->setPosition(position);
    sprite->setColor(oldColor);
    sprite->setBlend(oldBlend);
    sprite->setVisible(wasVisible);
    sprite->setOpacity(oldOpacity);
    // Half a canvas away from the sprite's own position: at (10, 10) with a 104 by 44 canvas this
    // gives (62, 32).
    stroke->setPosition({position.x + canvas.width / 2, position.y + canvas.height / 2});
    return stroke;
}

// Replaces the label's text by pictures of it: two dark outlines and the face. Afterwards the
// label's string is empty and its former children are gone, so a new text would need the label
// built up again.
void CommonFunc::shadow(engine::Label* label) {
    if (!label) return;
    // Has to come before setString(""), while the label's texture still shows the text.
    engine::Sprite* face = engine::Sprite::fromTexture(label->getTexture());
    if (!face) return;
    const engine::Point position = label->getPosition();
    const engine::Point anchor = label->getAnchorPoint();
    const engine::HAlign horizontal = label->getHorizontalAlignment();
    const engine::VAlign vertical = label->getVerticalAlignment();
    const engine::Size dimensions = label->getDimensions();
    // Read before the label is emptied and set again afterwards, so that layouts which ask for its
    // size still get that of the text.
    const engine::Size size = label->getContentSize();
    const engine::Color color = label->getColor();

    label->removeAllChildren();
    label->setString("");
    label->setPosition(position);
    label->setAnchorPoint(anchor);
    label->setHorizontalAlignment(horizontal);
    label->setVerticalAlignment(vertical);
    label->setDimensions(dimensions);
    label->setContentSize(size);
    label->setColor(color);

    // createStroke() puts the face back as it was, so the same sprite can serve for both outlines
    // and then become a child itself. The second outline lies 2 lower than the first.
    if (engine::RenderTexture* first = createStroke(face, 2, engine::kBlack, 100)) label->addChild(first);
    if (engine::RenderTexture* second = createStroke(face, 2, engine::kBlack, 100)) {
        second->setPositionY(second->getPosition().y - 2);
        label->addChild(second);
    }
    face->setAnchorPoint({0, 0});
    face->setPosition({0, 0});
    face->setColor(color);
    label->addChild(face);
}

// Lays out prefix, icon, a minus for "wing", amount and suffix in one row. The inner node `line`
// carries the row, so the caller can move or scale the holder without upsetting the centring.
engine::Sprite* CommonFunc::getPriceSprite2(const std::string& font, const std::string& kind, float iconScale,
                                            float gapAfterIcon, int amount, float amountSize, float gapAfterAmount,
                                            const std::string& prefix, float prefixSize, float gapAfterPrefix,
                                            const std::string& suffix, float suffixSize) {
    engine::Sprite* holder = engine::Sprite::create();
    engine::Sprite* line = engine::Sprite::create();
    Row row(line);
    if (!prefix.empty()) {
        row.add(textLabel(prefix, font, prefixSize, kTagText));
        row.gap(gapAfterPrefix);
    }
    engine::Sprite* icon = engine::Sprite::fromFrame(iconFrame(kind));
    if (icon) icon->setTag(kTagIcon);
    row.add(icon, iconScale);
    // Counts even if the icon is missing, provided that a prefix stands before it.
    row.gap(gapAfterIcon);
    if (kind == "wing") {
        row.add(textLabel("-", font, amountSize, kTagMinus));
        row.gap(5);
    }
    row.add(textLabel(int2comma(amount), font, amountSize, kTagText));
    row.gap(gapAfterAmount);
    if (!suffix.empty()) row.add(textLabel(suffix, font, suffixSize, kTagText));

    line->setAnchorPoint({0, 0});
    // Centres the row on the holder's origin: 120 wide and 40 tall gives (-60, -20).
    line->setPosition({-row.width() / 2, -row.tallest() / 2});
    holder->addChild(line);
    return holder;
}

// Unlike getPriceSprite2(), this places each part by fixed offsets and gives the holder a content
// size. Without the icon the holder comes back empty, since the other positions are reckoned from
// it.
engine::Sprite* CommonFunc::getPriceSprite(const std::string& kind, int amount, const std::string& font, float size,
                                           const std::string& prefix, const std::string& suffix, float offset) {
    engine::Sprite* holder = engine::Sprite::create();
    engine::Sprite* icon = engine::Sprite::fromFrame(iconFrame(kind));
    if (!icon) return holder;
    // The icon has its natural size at a font size of 30.
    const float scale = size / 30;
    icon->setTag(kTagIcon);
    icon->setScale(scale);
    icon->setAnchorPoint({0, 0.5f});
    const engine::Size iconSize = icon->getContentSize();
    // A larger icon starts further left: size 30 gives x = -5 and size 60 gives -30, or -28 for a
    // star.
    icon->setPosition({-((scale - 1) * 25) - 5 + (kind == "star" ? 2 : 0), iconSize.height / 2});
    holder->addChild(icon);

    engine::Label* figure = textLabel(int2comma(amount) + suffix, font, size, kTagAmount);
    if (figure) {
        figure->setAnchorPoint({0, 0.5f});
        // Uses the icon's unscaled width: with 40 and an icon at -5, the figure starts at 40 + 2 +
        // 5 = 47.
        figure->setPosition({iconSize.width + 2 - icon->getPosition().x, iconSize.height / 2 + 1 + offset});
        holder->addChild(figure);
    }
    const float figureWidth = figure ? figure->getContentSize().width : 0;
    // Neither the icon's scale nor the prefix counts in this size.
    holder->setContentSize({iconSize.width + figureWidth + 2, iconSize.height});

    if (!prefix.empty()) {
        if (engine::Label* before = textLabel(prefix, font, size, kTagText)) {
            // Anchored at its right edge, so the prefix ends 10 before the icon whatever its
            // length.
            before->setAnchorPoint({1, 0.5f});
            before->setPosition({icon->getPosition().x - 10, icon->getPosition().y});
            holder->addChild(before);
            // Moves all three parts right by half the prefix, to make up for the room it takes on
            // the left: a prefix 40 wide shifts them by 20.
            const float shift = before->getContentSize().width / 2;
            for (engine::Node* item : {static_cast<engine::Node*>(before), static_cast<engine::Node*>(icon),
                                       static_cast<engine::Node*>(figure)}) {
                if (item) item->setPositionX(item->getPosition().x + shift);
            }
        }
    }
    return holder;
}
