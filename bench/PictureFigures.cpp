// What a set's background costs to read: an ordinary photo, and the small files whose headers ask for gigabytes, which
// must be refused from their header alone.
#include <cstdlib>

#include "Figures.h"
#include "engine/render/Texture.h"
#include "support/engine/Pictures.h"

using namespace engine;

namespace {

/// A 1080p background: soft gradients under a fine grain, as a photo has.
Image photo() {
    Image image{1920, 1080, std::vector<std::uint8_t>(std::size_t{1920} * 1080 * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        const std::size_t pixel = i / 4, x = pixel % 1920, y = pixel / 1920;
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

const bool hostile = bench::add({"picture_hostile_headers_refused_ms", 1, [] {
                                     const std::vector<support::HostilePicture> pictures = support::hostilePictures();
                                     return bench::medianCpuMs(9, [&] {
                                         for (const support::HostilePicture& picture : pictures) {
                                             if (Image::decode(picture.bytes)) std::abort();
                                         }
                                     });
                                 }});

}  // namespace
