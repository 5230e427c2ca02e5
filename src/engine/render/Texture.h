// Pictures in memory and on the GPU, the cache of those that come from files, and the frames of the sprite sheets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Geometry.h"

namespace engine {

/// Plain pixels, which any thread may decode, scale and encode.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  ///< Straight alpha, top row first.

    /// Knows the format by its content. Nothing for a damaged picture or one of absurd size or shape.
    static std::optional<Image> decode(std::string_view bytes);
    /// Frees what decoding keeps for the calling thread, such as the reason of a refusal. A worker thread that decoded
    /// calls it before it ends.
    static void releaseThread();
    Image scaled(int newWidth, int newHeight) const;
    /// With the alpha multiplied into the colour, as a texture holds it: for Texture::createPremultiplied, so that a
    /// worker rather than the main thread goes over a large picture.
    Image premultiplied() &&;
    std::string encodePng() const;
    Color pixel(int x, int y) const;
};

/// How a picture meets what lies under it.
enum class Blend { Normal, Additive };

/// Goes to the GPU when it is first drawn, so a game without a window never needs GL.
class Texture : public Object {
public:
    /// Null for an empty image.
    static Texture* create(Image image, float pixelsPerPoint = 1);
    /// The same for pixels that Image::premultiplied() gave, which it takes as they are.
    static Texture* createPremultiplied(Image pixels, float pixelsPerPoint = 1);
    ~Texture() override;

    /// In points.
    Size getSize() const;
    float getPixelsPerPoint() const { return pixelsPerPoint_; }

    /// What the renderer samples: the pixels with their alpha multiplied in.
    const Image& premultiplied() const { return pixels_; }
    /// Takes new pixels, alpha multiplied in, of any size; they go to the GPU at the next draw.
    void replacePremultiplied(Image pixels);
    /// Counts up with every change of the pixels.
    unsigned getVersion() const { return version_; }
    std::size_t byteSize() const { return pixels_.rgba.size(); }

private:
    Image pixels_;
    float pixelsPerPoint_ = 1;
    unsigned version_ = 0;
};

namespace textures {

/// Null when the file is no picture. Assets have two pixels to the point, other files one.
Texture* load(const std::string& path);
/// Decodes on a worker; the callback gets null on failure.
void loadAsync(const std::string& path, Callback<Texture*> done);
/// Runs `read` on the same worker, which premultiplies there what it gives, and makes one texture of it that is not
/// cached: for a picture from outside, which no frame should wait for. `read` touches no node and no global; the
/// callback gets null when it gives nothing.
void readAsync(std::function<std::optional<Image>()> read, Callback<Texture*> done);
/// Pictures handed to the worker whose answer is not yet posted to the main thread.
int pendingCount();
/// For a file that has changed.
void forget(const std::string& path);
/// Beyond this the textures that nothing uses go, the longest unused first.
void setBudget(std::size_t bytes);

}  // namespace textures

struct SpriteFrame {
    Ref<Texture> texture;
    Rect rect;  ///< In points from the texture's upper-left corner.
};

namespace spriteFrames {

bool addSheet(const std::string& plistPath);
const SpriteFrame* find(const std::string& name);

}  // namespace spriteFrames

}  // namespace engine
