#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace art {

/// One finished SVG document: a picture, a frame or a glyph. Lengths are in pixels.
struct Picture {
    std::string name, svg;
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0, advance = 0;  ///< Glyphs only.
};

/// What is baked as a whole: a loose picture, a sprite sheet or a bitmap font.
struct Asset {
    enum class Kind { File, Sheet, Font };

    Kind kind;
    std::string name;
    std::vector<Picture> pictures;
    int lineHeight = 0;
};

/// Reads catalog.xml and the SVG files beside it. Throws, naming the picture, on any mistake in them.
std::vector<Asset> readCatalog(const std::filesystem::path& folder);

}  // namespace art
