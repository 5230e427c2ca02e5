// Decoding, scaling and encoding of plain pixels. Nothing here touches GL, so any thread may use it.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/Images.h"

namespace engine {
namespace {

// Larger pictures than this are taken for damage or malice: a header can claim any size it likes.
constexpr int kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{8192} * 8192;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kPackedMagic = "TVPX";
constexpr std::size_t kPackedHeader = 12;

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

const char* checkShape(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return "it has no pixels";
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return "it is absurdly large";
    return nullptr;
}

/// The size that the header claims, where the format is one whose header is quick to read.
std::optional<std::pair<std::int64_t, std::int64_t>> claimedShape(std::string_view bytes) {
    if (bytes.starts_with(kPngSignature) && bytes.size() >= 24) {
        return std::pair{std::int64_t{bigEndian32(bytes, 16)}, std::int64_t{bigEndian32(bytes, 20)}};
    }
    if (bytes.starts_with("GIF8") && bytes.size() >= 10) {
        return std::pair{std::int64_t{littleEndian(bytes, 6, 2)}, std::int64_t{littleEndian(bytes, 8, 2)}};
    }
    if (bytes.starts_with("BM") && bytes.size() >= 26) {
        const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
        return std::pair{std::int64_t{static_cast<std::int32_t>(littleEndian(bytes, 18, 4))},
                         std::abs(std::int64_t{height})};
    }
    if (bytes.starts_with("\xFF\xD8")) {
        // The first start-of-frame marker holds the size; each segment gives its length, big-endian.
        const auto bigEndian16 = [bytes](std::size_t at) {
            return static_cast<std::int64_t>(static_cast<std::uint8_t>(bytes[at])) << 8 |
                   static_cast<std::uint8_t>(bytes[at + 1]);
        };
        for (std::size_t at = 2; at + 9 <= bytes.size();) {
            if (static_cast<std::uint8_t>(bytes[at]) != 0xFF) return std::nullopt;
            const auto marker = static_cast<std::uint8_t>(bytes[at + 1]);
            const bool startOfFrame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (startOfFrame) return std::pair{bigEndian16(at + 7), bigEndian16(at + 5)};
            at += 2 + static_cast<std::size_t>(bigEndian16(at + 2));
        }
    }
    return std::nullopt;
}

std::optional<Image> unpack(std::string_view bytes, std::string& reason) {
    if (bytes.size() < kPackedHeader) {
        reason = "its header is cut short";
        return std::nullopt;
    }
    const std::int64_t width = littleEndian(bytes, 4, 4), height = littleEndian(bytes, 8, 4);
    if (const char* problem = checkShape(width, height)) {
        reason = problem;
        return std::nullopt;
    }
    Image image{static_cast<int>(width), static_cast<int>(height)};
    image.rgba.resize(static_cast<std::size_t>(width * height * 4));
    uLongf size = image.rgba.size();
    const auto* packed = reinterpret_cast<const Bytef*>(bytes.data() + kPackedHeader);
    if (uncompress(image.rgba.data(), &size, packed, bytes.size() - kPackedHeader) != Z_OK ||
        size != image.rgba.size()) {
        reason = "its pixels are damaged or cut short";
        return std::nullopt;
    }
    return image;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::optional<Image> decodeWithSdl(std::string_view bytes, std::string& reason) {
    static std::once_flag started;
    std::call_once(started, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP); });

    // A cut JPEG decodes without complaint into grey, so its end marker must be there.
    if (bytes.starts_with("\xFF\xD8") && bytes.rfind("\xFF\xD9") == std::string_view::npos) {
        reason = "it is cut short";
        return std::nullopt;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        reason = SDL_GetError();
        return std::nullopt;
    }
    // Only the formats that covers and photos come in; the rarer readers see no outside file.
    const bool known =
        IMG_isPNG(stream) || IMG_isJPG(stream) || IMG_isWEBP(stream) || IMG_isGIF(stream) || IMG_isBMP(stream);
    const Surface decoded(known ? IMG_Load_RW(stream, 0) : nullptr);
    SDL_RWclose(stream);
    if (!known) {
        reason = "it is no picture that can be read";
        return std::nullopt;
    }
    if (!decoded) {
        reason = fmt::format("it is no picture that can be read ({})", IMG_GetError());
        return std::nullopt;
    }
    if (const char* problem = checkShape(decoded->w, decoded->h)) {
        reason = problem;
        return std::nullopt;
    }
    const Surface converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        reason = fmt::format("its pixels cannot be converted ({})", SDL_GetError());
        return std::nullopt;
    }
    Image image{converted->w, converted->h};
    const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(image.height));
    SDL_LockSurface(converted.get());
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(
            image.rgba.data() + rowBytes * static_cast<std::size_t>(y),
            static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(converted->pitch) * y,
            rowBytes);
    }
    SDL_UnlockSurface(converted.get());
    return image;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

void appendChunk(std::string& out, std::string_view type, std::string_view data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type);
    out.append(data);
    const auto* checked = reinterpret_cast<const Bytef*>(out.data() + start);
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, checked, static_cast<uInt>(out.size() - start))));
}

/// The pixels of the picture under a footprint of footX by footY from (left, top), each weighted by how much of it the
/// footprint covers. Colour is weighted by alpha, so that transparent pixels lend no colour to the edges.
std::array<std::uint8_t, 4> averageUnder(const Image& picture, double left, double top, double footX, double footY) {
    std::array<double, 4> sum{};
    double weights = 0;
    for (int sy = static_cast<int>(top); sy < picture.height && sy < top + footY; ++sy) {
        const double coverY = std::min<double>(sy + 1, top + footY) - std::max<double>(sy, top);
        for (int sx = static_cast<int>(left); sx < picture.width && sx < left + footX; ++sx) {
            const double coverX = std::min<double>(sx + 1, left + footX) - std::max<double>(sx, left);
            const double weight = coverX * coverY;
            if (weight <= 0) continue;
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(sy) * picture.width + sx) * 4];
            const double alpha = p[3] * weight;
            for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha;
            sum[3] += alpha;
            weights += weight;
        }
    }
    std::array<std::uint8_t, 4> out{};
    for (int c = 0; c < 3; ++c) out[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / sum[3])) : 0;
    out[3] = weights > 0 ? static_cast<std::uint8_t>(std::lround(sum[3] / weights)) : 0;
    return out;
}

}  // namespace

std::optional<Image> decodePicture(std::string_view bytes, std::string& reason) {
    if (bytes.empty()) {
        reason = "it is empty";
        return std::nullopt;
    }
    if (bytes.starts_with(kPackedMagic)) return unpack(bytes, reason);
    if (const auto shape = claimedShape(bytes)) {
        if (const char* problem = checkShape(shape->first, shape->second)) {
            reason = problem;
            return std::nullopt;
        }
    }
    return decodeWithSdl(bytes, reason);
}

std::optional<Image> Image::decode(std::string_view bytes) {
    std::string reason;
    auto image = decodePicture(bytes, reason);
    if (!image) log("picture not shown: {}", reason);
    return image;
}

Image Image::scaled(int newWidth, int newHeight) const {
    Image result{std::max(newWidth, 0), std::max(newHeight, 0)};
    result.rgba.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height) * 4);
    if (width <= 0 || height <= 0 || result.rgba.empty()) return result;

    // Each new pixel averages the old ones under it; an enlargement blends the nearest four.
    const double stepX = static_cast<double>(width) / result.width, stepY = static_cast<double>(height) / result.height;
    const double footX = std::max(stepX, 1.0), footY = std::max(stepY, 1.0);
    for (int y = 0; y < result.height; ++y) {
        const double centerY = (y + 0.5) * stepY;
        const double top = std::clamp(centerY - footY / 2, 0.0, double(height) - footY);
        for (int x = 0; x < result.width; ++x) {
            const double centerX = (x + 0.5) * stepX;
            const double left = std::clamp(centerX - footX / 2, 0.0, double(width) - footX);
            const std::array<std::uint8_t, 4> pixel = averageUnder(*this, left, top, footX, footY);
            std::ranges::copy(pixel, &result.rgba[(static_cast<std::size_t>(y) * result.width + x) * 4]);
        }
    }
    return result;
}

std::string Image::encodePng() const {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return {};
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::string raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // No filter.
        raw.append(reinterpret_cast<const char*>(rgba.data() + rowBytes * y), rowBytes);
    }
    std::string packed(compressBound(raw.size()), '\0');
    uLongf packedSize = packed.size();
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              raw.size(), 6);
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string_view("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace.

    std::string png(kPngSignature);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Image premultiply(Image image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned alpha = image.rgba[i + 3];
        if (alpha == 255) continue;
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * alpha + 127) / 255);
    }
    return image;
}

Image unpremultiply(Image image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned alpha = image.rgba[i + 3];
        if (alpha == 255 || alpha == 0) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            image.rgba[i + c] =
                static_cast<std::uint8_t>(std::min(255u, (image.rgba[i + c] * 255 + alpha / 2) / alpha));
        }
    }
    return image;
}

}  // namespace engine
