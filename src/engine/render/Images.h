// What the drawing side does with pixels beyond the public Image.
#pragma once

#include <string>

#include "engine/render/Texture.h"

namespace engine {

/// Where a picture comes from. The game's own art may have any shape, since its gauges and lines are long and thin.
enum class PictureOrigin { Outside, OwnArt };

/// Image::decode, which tells the reason for a failure rather than logging it.
std::optional<Image> decodePicture(std::string_view bytes, std::string& reason,
                                   PictureOrigin origin = PictureOrigin::Outside);

/// Textures and canvases hold their colour multiplied by alpha, which filters and blends without dark fringes.
Image premultiply(Image image);
Image unpremultiply(Image image);

}  // namespace engine
