/*
 * Draws SVG text into pixel buffers, packs several buffers into one atlas, and stores a buffer as
 * a PNG or in a compressed form. Cairo works directly on an Image's own memory, so drawing and PNG
 * writing need no copy. The atlas is planned first on a skyline of column heights, then allocated
 * at the size really used and filled.
 */
#include "art/Image.h"

#include <librsvg/rsvg.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>

namespace art {
namespace {

constexpr int kBorder = 2;

// The surface borrows the pixels, so the image must outlive it and keep its buffer. The const_cast
// is there for cairo's signature: render draws through it, while writePng just reads.
auto surfaceOver(const Image& image) {
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels.data()));
    return std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>(
        cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4),
        cairo_surface_destroy);
}

/// The lowest place for a box on a skyline, which holds the filled height of each column.
Place lowestPlace(const std::vector<int>& skyline, int width) {
    // If the box is wider than the skyline this value is returned, and makeAtlas then reports that
    // it does not fit. Halving leaves room to add a height without overflow.
    Place best{0, INT_MAX / 2};
    for (int x = 0; x + width <= int(skyline.size()); ++x) {
        // Inside a level run, starting one column further left is never higher, so only the start
        // of a run is tried. For heights 5 5 3 3 3 8 and width 2, columns 0 and 2 are tried and
        // column 2 wins at height 3.
        if (x > 0 && skyline[x] == skyline[x - 1]) continue;
        int y = *std::max_element(skyline.begin() + x, skyline.begin() + x + width);
        if (y < best.y) best = {x, y};
    }
    return best;
}

void copyWithBorder(const Image& from, Image& to, Place place) {
    for (int y = -kBorder; y < from.height + kBorder; ++y)
        for (int x = -kBorder; x < from.width + kBorder; ++x)
            to.at(place.x + x, place.y + y) =
                from.at(std::clamp(x, 0, from.width - 1), std::clamp(y, 0, from.height - 1));
}

}  // namespace

Image render(const std::string& svg, int width, int height) {
    Image image(width, height);
    auto surface = surfaceOver(image);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> canvas(cairo_create(surface.get()), cairo_destroy);

    g_autoptr(GError) error = nullptr;
    std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> document(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error), g_object_unref);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!document || !rsvg_handle_render_document(document.get(), canvas.get(), &viewport, &error))
        throw std::runtime_error(error ? error->message : "cannot be drawn");
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface.get());
    return image;
}

void writePng(const Image& image, const std::filesystem::path& file) {
    if (cairo_surface_write_to_png(surfaceOver(image).get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
}

std::string packPixels(const Image& image) {
    std::vector<Bytef> straight(image.pixels.size() * 4);
    auto out = straight.begin();
    for (uint32_t pixel : image.pixels) {
        uint32_t alpha = pixel >> 24;
        // Undoes the premultiplication with rounding: a colour of 64 at alpha 128 becomes (64 *
        // 255 + 64) / 128 = 128. Zero alpha would divide by zero, so it gives 0.
        for (int shift : {16, 8, 0}) *out++ = alpha ? ((pixel >> shift & 255) * 255 + alpha / 2) / alpha : 0;
        *out++ = alpha;
    }

    std::string packed = "TVPX";
    // Both sizes are stored low byte first, so 300 becomes 2C 01 00 00, and stay uncompressed
    // ahead of the pixels.
    for (int number : {image.width, image.height})
        for (int shift : {0, 8, 16, 24}) packed += char(number >> shift);
    size_t header = packed.size();
    // Room for the worst case is reserved first, then compress2 sets size to the bytes really used
    // and the string is cut to that.
    uLongf size = compressBound(straight.size());
    packed.resize(header + size);
    if (compress2(reinterpret_cast<Bytef*>(&packed[header]), &size, straight.data(), straight.size(), 3) != Z_OK)
        throw std::runtime_error("cannot compress the pixels");
    packed.resize(header + size);
    return packed;
}

Atlas makeAtlas(const std::vector<Image>& images, int side) {
    // Sorting indices rather than images lets places keep the callers' order.
    std::vector<size_t> tallestFirst(images.size());
    std::iota(tallestFirst.begin(), tallestFirst.end(), 0);
    std::ranges::stable_sort(tallestFirst, std::greater(), [&](size_t i) { return images[i].height; });

    std::vector<Place> places(images.size());
    std::vector<int> skyline(side);
    // Starting at 1 gives an empty list an atlas of one pixel.
    int right = 1, bottom = 1;
    for (size_t i : tallestFirst) {
        int width = images[i].width + 2 * kBorder, height = images[i].height + 2 * kBorder;
        auto [x, y] = lowestPlace(skyline, width);
        if (y + height > side)
            throw std::runtime_error("the pictures do not fit in " + std::to_string(side) + " pixels square");
        // The columns under the box rise to its bottom edge, so gaps beneath it stay empty. A
        // first picture of 10 by 20 takes 14 by 24 and is placed at (2, 2).
        std::fill_n(skyline.begin() + x, width, y + height);
        places[i] = {x + kBorder, y + kBorder};
        right = std::max(right, x + width);
        bottom = std::max(bottom, y + height);
    }

    Atlas atlas{Image(right, bottom), places};
    for (size_t i = 0; i < images.size(); ++i) copyWithBorder(images[i], atlas.image, places[i]);
    return atlas;
}

}  // namespace art
