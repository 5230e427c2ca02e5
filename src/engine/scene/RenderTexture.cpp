/*
 * Draws node trees into a picture held in memory. Creation sets up a transparent canvas, which the
 * sprite shows as its texture; a render collects batches, rasterizes them over a copy of the
 * present pixels and puts the copy back. What earlier renders drew is therefore the ground for the
 * next.
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/files/Files.h"
#include "engine/render/Batches.h"
#include "engine/render/Images.h"

namespace engine {
namespace {

constexpr int kLargestSide = 8192;

}  // namespace

RenderTexture* RenderTexture::create(Size size, float pixelsPerPoint) {
    // The negated comparisons also refuse NaN.
    if (!(pixelsPerPoint > 0) || !(size.width > 0) || !(size.height > 0) ||
        size.width * pixelsPerPoint > kLargestSide || size.height * pixelsPerPoint > kLargestSide) {
        return nullptr;
    }
    // Rounded up so that a fraction keeps its pixel: 10.5 points at scale 1 take 11 pixels, while
    // the shown rectangle stays 10.5 wide.
    const int width = static_cast<int>(std::ceil(size.width * pixelsPerPoint));
    const int height = static_cast<int>(std::ceil(size.height * pixelsPerPoint));
    Image clear{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
    auto* picture = make<RenderTexture>();
    picture->canvas_ = Texture::create(std::move(clear), pixelsPerPoint);
    picture->setTexture(picture->canvas_);
    picture->setTextureRect({0, 0, size.width, size.height});
    return picture;
}

void RenderTexture::render(Node* node) {
    if (!node) return;
    const Image& pixels = canvas_->premultiplied();
    const Size points = canvas_->getSize();
    Batches batches;
    Renderer renderer(batches, {points, {0, 0, pixels.width, pixels.height}});
    renderer.drawTree(node);
    if (batches.list.empty()) return;
    Image canvas = pixels;
    rasterize(batches, canvas);
    canvas_->replacePremultiplied(std::move(canvas));
}

bool RenderTexture::saveToPng(const std::string& path) const {
    // An empty encoding ends here, before the write could touch an existing file.
    const std::string png = unpremultiply(canvas_->premultiplied()).encodePng();
    return !png.empty() && files::write(path, png);
}

}  // namespace engine
