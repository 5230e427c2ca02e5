// What the drawing side does with pixels beyond the public Image.
#pragma once

#include <string>

#include "engine/render/Texture.h"

namespace engine {

/// Image::decode, which tells the reason for a failure rather than logging it.
std::optional<Image> decodePicture(std::string_view bytes, std::string& reason);

/// Textures and canvases hold their colour multiplied by alpha, which filters and blends without dark fringes.
Image premultiply(Image image);
Image unpremultiply(Image image);

}  // namespace engine
