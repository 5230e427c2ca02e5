/*
 * Turns rectangles of textures into draw calls for two kinds of node. Sprite's picture setters go
 * through show(), which changes texture, name, rectangle and content size together; its draw()
 * reads the rectangle alone. NineSlice gets its picture in its factories, and its draw() cuts it
 * into at most nine pieces fitted to the content size of that moment. A missing asset leaves
 * either node without a texture, and then it draws nothing.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// An empty path or one with a leading slash skips the missing-asset branch and goes straight to
// textures::load(), so in the factories its failure gives null and not an empty node.
bool isAssetPath(const std::string& path) {
    return !path.empty() && path.front() != '/';
}

/// The part of the texture with positive sides, whichever way the rectangle was given.
Rect upright(Rect rect) {
    // Moves the origin to the opposite edge: y 50 with height -30 becomes y 20 with height 30, the
    // same span.
    if (rect.width < 0) rect = {rect.x + rect.width, rect.y, -rect.width, rect.height};
    if (rect.height < 0) rect = {rect.x, rect.y + rect.height, rect.width, -rect.height};
    return rect;
}

}  // namespace

Sprite::Sprite() {
    setAnchorPoint(kCenterAnchor);
}

Sprite* Sprite::fromFile(const std::string& path) {
    if (isAssetPath(path) && !files::exists(path)) {
        reportMissingAsset(path);
        Sprite* sprite = create();
        // The name is kept though nothing is shown, so getPictureName() still tells what was asked
        // for.
        sprite->pictureName_ = path;
        return sprite;
    }
    Texture* texture = textures::load(path);
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->show(texture, {{}, {}, texture->getSize().width, texture->getSize().height}, path);
    return sprite;
}

Sprite* Sprite::fromFrame(const std::string& name) {
    Sprite* sprite = create();
    sprite->setFrame(name);
    return sprite;
}

Sprite* Sprite::fromTexture(Texture* texture) {
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::show(Texture* texture, Rect rect, std::string name) {
    texture_ = texture;
    pictureName_ = std::move(name);
    setTextureRect(rect);
}

// Unlike fromFile(), which can give null, a file that does not load empties this sprite and leaves
// it under the new path.
void Sprite::setFile(const std::string& path) {
    if (isAssetPath(path) && !files::exists(path)) {
        reportMissingAsset(path);
        show(nullptr, {}, path);
        return;
    }
    Texture* texture = textures::load(path);
    const Size size = texture ? texture->getSize() : Size{};
    show(texture, {0, 0, size.width, size.height}, path);
}

void Sprite::setFrame(const std::string& name) {
    const SpriteFrame* frame = spriteFrames::find(name);
    if (!frame) {
        reportMissingAsset(name);
        show(nullptr, {}, name);
        return;
    }
    show(frame->texture, frame->rect, name);
}

void Sprite::setTexture(Texture* texture) {
    // Null empties the sprite. The name is cleared in both cases, since a bare texture brings
    // none.
    const Size size = texture ? texture->getSize() : Size{};
    show(texture, {0, 0, size.width, size.height}, {});
}

Texture* Sprite::getTexture() const {
    return texture_;
}

void Sprite::setTextureRect(Rect rect) {
    rect_ = rect;
    // The sides go in with their signs, so a negative height also makes the content height
    // negative.
    setContentSize(rect.size());
}

Rect Sprite::getTextureRect() const {
    return rect_;
}

void Sprite::setBlend(Blend blend) {
    blend_ = blend;
}

Blend Sprite::getBlend() const {
    return blend_;
}

const std::string& Sprite::getPictureName() const {
    return pictureName_;
}

void Sprite::draw(Renderer& renderer) {
    if (!texture_ || rect_.width == 0 || rect_.height == 0) return;
    // A negative side reaches back from the origin; the picture stays upright either way.
    const Rect source = upright(rect_);
    // With height -30 the area starts at y -30 and is 30 high, so it ends at the origin.
    const Rect area{std::min(0.0f, rect_.width), std::min(0.0f, rect_.height), source.width, source.height};
    renderer.drawPicture(texture_, source, area, getColor(), getOpacity(), blend_);
}

NineSlice::NineSlice() {
    setAnchorPoint(kCenterAnchor);
}

NineSlice* NineSlice::fromFile(const std::string& path, Rect middle) {
    auto* slice = make<NineSlice>();
    if (isAssetPath(path) && !files::exists(path)) {
        reportMissingAsset(path);
        return slice;
    }
    Texture* texture = textures::load(path);
    if (!texture) return nullptr;
    slice->show(texture, {0, 0, texture->getSize().width, texture->getSize().height}, middle);
    return slice;
}

NineSlice* NineSlice::fromFrame(const std::string& name, Rect middle) {
    auto* slice = make<NineSlice>();
    if (const SpriteFrame* frame = spriteFrames::find(name)) {
        slice->show(frame->texture, frame->rect, middle);
    } else {
        reportMissingAsset(name);
    }
    return slice;
}

void NineSlice::show(Texture* texture, Rect picture, Rect middle) {
    texture_ = texture;
    picture_ = picture;
    if (middle.width <= 0 || middle.height <= 0) {
        // A picture of 30 by 60 gets the middle {10, 20, 10, 20}.
        middle = {picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3};
    }
    middle_ = middle;
    // Starts at the picture's own size, where nothing is stretched; draw() follows later changes.
    setContentSize(picture.size());
}

void NineSlice::draw(Renderer& renderer) {
    if (!texture_) return;
    const Size size = getContentSize();
    // The picture's columns and rows, left to right and top to bottom, in points of the picture.
    const float sourceX[] = {0, middle_.x, middle_.x + middle_.width, picture_.width};
    const float sourceY[] = {0, middle_.y, middle_.y + middle_.height, picture_.height};
    // Corners keep their size unless the node is smaller than the two of them together.
    const float left = middle_.x, right = picture_.width - sourceX[2];
    const float top = middle_.y, bottom = picture_.height - sourceY[2];
    // Borders of 10 and 10 in a width of 10 give 10 / 20 = 0.5, so each corner is 5 wide and the
    // middle column vanishes. The second test keeps borders that add up to 0 from being divided
    // by.
    const float shrinkX = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1;
    const float shrinkY = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1;
    const float areaX[] = {0, left * shrinkX, size.width - right * shrinkX, size.width};
    // Height 100 with top 20 and bottom 10 gives 100, 80, 10, 0. Source rows count down while the
    // node's y counts up, so row 0 fills 80 to 100.
    const float areaY[] = {size.height, size.height - top * shrinkY, bottom * shrinkY, 0};  // From the top down.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect source{picture_.x + sourceX[column], picture_.y + sourceY[row],
                              sourceX[column + 1] - sourceX[column], sourceY[row + 1] - sourceY[row]};
            const Rect area{areaX[column], areaY[row + 1], areaX[column + 1] - areaX[column],
                            areaY[row] - areaY[row + 1]};
            // Drops pieces without area, such as a middle squeezed out by the shrinking or a
            // border of width 0.
            if (source.width <= 0 || source.height <= 0 || area.width <= 0 || area.height <= 0) continue;
            renderer.drawPicture(texture_, source, area, getColor(), getOpacity());
        }
    }
}

}  // namespace engine
