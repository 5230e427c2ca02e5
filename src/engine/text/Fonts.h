// The TrueType fonts that labels draw with, opened once for each file and size.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine::text {

/// The font of that asset at that size in pixels; null, reported once, for a font that is missing or damaged. A
/// collection of CJK faces opens the face that the asset's name asks for by its region. Main thread only.
TTF_Font* openFont(const std::string& asset, int pixels);

}  // namespace engine::text
