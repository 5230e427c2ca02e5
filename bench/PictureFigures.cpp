// What a set's background costs to read: an ordinary photo, and the small files whose headers ask for gigabytes, which
// must be refused from their header alone; and what a UHD background costs the worker that makes its list thumbnail.
#include <cstdlib>

#include "Figures.h"
#include "engine/render/Texture.h"
#include "support/engine/Pictures.h"

using namespace engine;

namespace {

/// A background of so many pixels, 1080p unless told: soft gradients under a fine grain, as a photo has.
Image photo(int width = 1920, int height = 1080) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        const std::size_t pixel = i / 4, x = pixel % width, y = pixel / width;
        const auto grain = static_cast<int>((i * 2654435761u) >> 28);
        const std::size_t gradients[] = {x / 8, y / 5, (x + y) / 12};
        image.rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((gradients[i % 4] + grain) & 0xFF);
    }
    return image;
}

const bool ordinary = bench::add({"picture_1080p_jpeg_decode_ms", 80, [] {
                                      const std::string jpeg = support::jpegOf(photo());
                                      return bench::medianCpuMs(9, [&] { Image::decode(jpeg); });
                                  }});

// The list's thumbnail is 300 pixels wide.
const bool thumbnail = bench::add({"picture_uhd_thumbnail_scale_ms", 60, [] {
                                       const Image uhd = photo(3840, 2160);
                                       return bench::medianCpuMs(9, [&] { uhd.scaled(300, 168); });
                                   }});

const bool hostile = bench::add({"picture_hostile_headers_refused_ms", 1, [] {
                                     const std::vector<support::HostilePicture> pictures = support::hostilePictures();
                                     return bench::medianCpuMs(9, [&] {
                                         for (const support::HostilePicture& picture : pictures) {
                                             if (Image::decode(picture.bytes)) std::abort();
                                         }
                                     });
                                 }});

}  // namespace
