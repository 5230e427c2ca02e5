// Pictures in every format that the game reads, made from pixels, and the small files whose headers ask a decoder for
// far more than they hold.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace support {

std::string jpegOf(const engine::Image& image);
std::string webpOf(const engine::Image& image, bool lossless);
std::string bmpOf(const engine::Image& image);
/// Of a picture in no more than four colours, opaque. The screen may differ from the frame.
std::string gifOf(const engine::Image& image, int screenWidth, int screenHeight);

/// A picture of a few hundred bytes at most that a decoder would read as huge or absurdly thin.
struct HostilePicture {
    const char* what;
    std::string bytes;
    const char* reason;  ///< Part of the log line that refuses it.
};
/// A PNG of 1 x 16384; the header of a PNG of 16384 x 16384; a GIF whose frame of 65535 x 65535 stands on a screen of
/// 1 x 1; a JPEG of 65500 x 65500 with a fill byte before its frame header; the headers of a lossless, an extended and
/// a lossy WebP of 16383 x 16383; and a WebP that holds an SVG drawing of 20000 x 20000.
std::vector<HostilePicture> hostilePictures();

/// Watches the blocks that SDL and its decoders ask for, and refuses any beyond kRefused, so that a decoder that asks
/// for one fails at once instead of filling the machine. A program that decodes hostile pictures holds one as a global,
/// made before main, so before SDL allocates anything or starts a thread.
class SdlBlocks {
public:
    /// Bytes: what a picture of the largest size allowed takes, and far below what a hostile header asks for.
    static constexpr std::size_t kRefused = std::size_t{256} << 20;

    SdlBlocks();
    /// The largest single block asked for since the last call, refused or not, in bytes.
    static std::size_t takeLargest();
};

}  // namespace support
