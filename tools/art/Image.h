#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

constexpr int kPixelsPerPoint = 2;

/// Pixels as cairo keeps them: premultiplied ARGB, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Image(int width = 0, int height = 0) : width(width), height(height), pixels(size_t(width) * height) {}

    uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Image render(const std::string& svg, int width, int height);

void writePng(const Image& image, const std::filesystem::path& file);

/// The image in the packed form of docs/assets.md, which loads several times faster than a PNG.
std::string packPixels(const Image& image);

struct Place {
    int x = 0, y = 0;
};

struct Atlas {
    Image image;
    std::vector<Place> places;  ///< In the order of the images.
};

/// Lays images side by side, each inside a border of its own edge pixels. Throws when they overflow a square of that
/// side.
Atlas makeAtlas(const std::vector<Image>& images, int side);

}  // namespace art
