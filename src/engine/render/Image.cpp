// Decoding, scaling and encoding of plain pixels. Nothing here touches GL, so any thread may use it.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/Images.h"

#if defined(__clang__)
#define TAMVELO_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define TAMVELO_NO_COVERAGE
#endif

namespace engine {
namespace {

// Larger pictures than this are taken for damage or malice: a header can claim any size it likes. The largest real
// backgrounds are 8K screens, 7680 x 4320, half the pixels allowed here.
constexpr int kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{8192} * 8192;
// Times as long as wide, or as wide as long, that a picture from outside may be: backgrounds and covers are near the
// shape of a screen, and the list's thumbnail grows with the picture's length.
constexpr std::int64_t kLongestShape = 32;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kPackedMagic = "TVPX";
constexpr std::size_t kPackedHeader = 12;

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint32_t bigEndian16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) << 8 |
           static_cast<std::uint8_t>(bytes[at + 1]);
}

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

/// False, with the reason, for a size or shape that no real picture has.
bool checkShape(std::int64_t width, std::int64_t height, PictureOrigin origin, std::string& reason) {
    if (width <= 0 || height <= 0) {
        reason = "it has no pixels";
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        reason = fmt::format("it is absurdly large, {} x {} pixels", width, height);
        return false;
    }
    if (origin == PictureOrigin::Outside && (width > height * kLongestShape || height > width * kLongestShape)) {
        reason = fmt::format("it is absurdly long and thin, {} x {} pixels", width, height);
        return false;
    }
    return true;
}

/// Pixels across and down.
struct Extent {
    std::int64_t width = 0, height = 0;
};

// Each format's reader of the size that its decoder will allocate, read the way that decoder reads it, so that no
// header can show one size here and another to the decoder. Nothing when the header cannot be read, which the decoder
// refuses too.

std::optional<Extent> pngExtent(std::string_view bytes) {
    // The header chunk must come first.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return Extent{bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
}

std::optional<Extent> jpegExtent(std::string_view bytes) {
    // Before a marker any bytes up to a 0xFF are skipped, then any number of 0xFF fill bytes; 0xFF 0x00 is no marker.
    // Every segment but the restart markers gives its length, big-endian, counting the length itself.
    for (std::size_t at = 2;;) {
        while (at < bytes.size() && byteAt(bytes, at) != 0xFF) ++at;
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF) ++at;
        if (at >= bytes.size()) return std::nullopt;
        const std::uint8_t marker = byteAt(bytes, at++);
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 7 > bytes.size()) return std::nullopt;
            return Extent{bigEndian16(bytes, at + 5), bigEndian16(bytes, at + 3)};
        }
        const bool alone = marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (alone) continue;
        // The start of the picture again, its end or its scan before any frame: the decoder gives up.
        if (marker >= 0xD8 && marker <= 0xDA) return std::nullopt;
        if (at + 2 > bytes.size()) return std::nullopt;
        at += std::max<std::uint32_t>(bigEndian16(bytes, at), 2);
    }
}

std::optional<Extent> webpExtent(std::string_view bytes) {
    if (bytes.size() < 20 || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != "WEBP") return std::nullopt;
    const std::string_view chunk = bytes.substr(12, 4);
    // The extended form gives its canvas, which every frame must fit.
    if (chunk == "VP8X" && bytes.size() >= 30) {
        return Extent{std::int64_t{littleEndian(bytes, 24, 3)} + 1, std::int64_t{littleEndian(bytes, 27, 3)} + 1};
    }
    // Lossless: a signature byte, then 14 bits of width less one and 14 of height less one.
    if (chunk == "VP8L" && bytes.size() >= 25 && byteAt(bytes, 20) == 0x2F) {
        const std::uint32_t bits = littleEndian(bytes, 21, 4);
        return Extent{std::int64_t{bits & 0x3FFF} + 1, std::int64_t{bits >> 14 & 0x3FFF} + 1};
    }
    // Lossy: a frame tag of three bytes and a start code of three, then 14 bits of width and 14 of height.
    if (chunk == "VP8 " && bytes.size() >= 30) {
        return Extent{littleEndian(bytes, 26, 2) & 0x3FFF, littleEndian(bytes, 28, 2) & 0x3FFF};
    }
    return std::nullopt;
}

std::optional<Extent> gifExtent(std::string_view bytes) {
    // The screen, then the first frame, which is what a still picture shows. The frame may be larger than its screen,
    // and the decoder allocates the frame.
    if (bytes.size() < 13) return std::nullopt;
    const Extent screen{littleEndian(bytes, 6, 2), littleEndian(bytes, 8, 2)};
    const std::uint8_t flags = byteAt(bytes, 10);
    std::size_t at = 13;
    if (flags & 0x80) at += std::size_t{3} << ((flags & 7) + 1);  // The global palette.
    while (at < bytes.size()) {
        const char block = bytes[at++];
        if (block == ';') return std::nullopt;  // The end, before any frame.
        if (block == '!') {
            // An extension: its label, then blocks that each give their length, up to one of length 0.
            for (++at; at < bytes.size();) {
                const std::uint8_t length = byteAt(bytes, at++);
                if (length == 0) break;
                at += length;
            }
            continue;
        }
        if (block != ',') continue;  // Stray bytes between blocks are passed over.
        if (at + 9 > bytes.size()) return std::nullopt;
        return Extent{std::max<std::int64_t>(screen.width, littleEndian(bytes, at + 4, 2)),
                      std::max<std::int64_t>(screen.height, littleEndian(bytes, at + 6, 2))};
    }
    return std::nullopt;
}

std::optional<Extent> bmpExtent(std::string_view bytes) {
    if (bytes.size() < 26) return std::nullopt;
    // The oldest header holds 16-bit sides; the others 32-bit ones, the height negative for a picture top row first.
    if (littleEndian(bytes, 14, 4) == 12) return Extent{littleEndian(bytes, 18, 2), littleEndian(bytes, 20, 2)};
    const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    return Extent{static_cast<std::int32_t>(littleEndian(bytes, 18, 4)), std::abs(std::int64_t{height})};
}

/// The formats that covers and photos come in, known by their first bytes and then by the decoder's own test, and each
/// read by its own decoder alone: the rarer readers see no file from outside, not even one that also passes their test.
struct Format {
    std::string_view signature;
    std::optional<Extent> (*extent)(std::string_view);
    int (*is)(SDL_RWops*);
    SDL_Surface* (*load)(SDL_RWops*);
};
constexpr Format kFormats[] = {
    {kPngSignature, pngExtent, IMG_isPNG, IMG_LoadPNG_RW}, {"\xFF\xD8", jpegExtent, IMG_isJPG, IMG_LoadJPG_RW},
    {"RIFF", webpExtent, IMG_isWEBP, IMG_LoadWEBP_RW},     {"GIF8", gifExtent, IMG_isGIF, IMG_LoadGIF_RW},
    {"BM", bmpExtent, IMG_isBMP, IMG_LoadBMP_RW},
};

std::optional<Image> unpack(std::string_view bytes, PictureOrigin origin, std::string& reason) {
    if (bytes.size() < kPackedHeader) {
        reason = "its header is cut short";
        return std::nullopt;
    }
    const std::int64_t width = littleEndian(bytes, 4, 4), height = littleEndian(bytes, 8, 4);
    if (!checkShape(width, height, origin, reason)) return std::nullopt;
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

std::optional<Image> decodeWithSdl(std::string_view bytes, PictureOrigin origin, std::string& reason) {
    static std::once_flag started;
    std::call_once(started, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP); });

    // A cut JPEG decodes without complaint into grey, so its end marker must be there.
    if (bytes.starts_with("\xFF\xD8") && bytes.rfind("\xFF\xD9") == std::string_view::npos) {
        reason = "it is cut short";
        return std::nullopt;
    }
    const auto format =
        std::ranges::find_if(kFormats, [bytes](const Format& format) { return bytes.starts_with(format.signature); });
    if (format == std::end(kFormats)) {
        reason = "it is no picture that can be read";
        return std::nullopt;
    }
    // The size is known before the decoder allocates a single pixel, and each decoder allocates what its header says.
    const std::optional<Extent> extent = format->extent(bytes);
    if (!extent) {
        reason = "it is no picture that can be read (its header gives no size)";
        return std::nullopt;
    }
    if (!checkShape(extent->width, extent->height, origin, reason)) return std::nullopt;

    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        reason = SDL_GetError();
        return std::nullopt;
    }
    const bool known = format->is(stream);
    const Surface decoded(known ? format->load(stream) : nullptr);
    SDL_RWclose(stream);
    if (!known) {
        reason = "it is no picture that can be read";
        return std::nullopt;
    }
    if (!decoded) {
        reason = fmt::format("it is no picture that can be read ({})", IMG_GetError());
        return std::nullopt;
    }
    if (!checkShape(decoded->w, decoded->h, origin, reason)) return std::nullopt;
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

/// Where one row or column of a scaled picture takes its pixels from: the first old pixel under its footprint, and how
/// much of that one and of each after it the footprint covers, kept at `cover` in a list shared by the whole side.
struct Span {
    int first = 0, count = 0;
    std::size_t cover = 0;
};

/// The spans of `newSize` pixels over `oldSize` along one side, their covers appended to `covers`. Each new pixel's
/// footprint is centred on it, never smaller than an old pixel, and kept within the picture.
std::vector<Span> spansAlong(int oldSize, int newSize, std::vector<double>& covers) {
    const double step = static_cast<double>(oldSize) / newSize, foot = std::max(step, 1.0);
    std::vector<Span> spans(static_cast<std::size_t>(newSize));
    for (int i = 0; i < newSize; ++i) {
        const double center = (i + 0.5) * step;
        const double start = std::clamp(center - foot / 2, 0.0, double(oldSize) - foot);
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(start);
        span.cover = covers.size();
        for (int old = span.first; old < oldSize && old < start + foot; ++old) {
            covers.push_back(std::min<double>(old + 1, start + foot) - std::max<double>(old, start));
        }
        span.count = static_cast<int>(covers.size() - span.cover);
    }
    return spans;
}

/// The pixels of the picture under the footprint of a column span and a row span, each weighted by how much of it the
/// footprint covers. Colour is weighted by alpha, so that transparent pixels lend no colour to the edges. `out` takes
/// the four bytes.
// Every pixel of a large picture passes through this loop, whose branches hang on nothing but the sizes: a fuzzer
// learns nothing from them, and their coverage hooks made a UHD thumbnail take over ten seconds in the fuzz build.
TAMVELO_NO_COVERAGE void averageUnder(const Image& picture, const Span& across, const double* coversX, const Span& down,
                                      const double* coversY, std::uint8_t* out) {
    double red = 0, green = 0, blue = 0, opacity = 0, weights = 0;
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 4;
    const std::uint8_t* row = picture.rgba.data() + static_cast<std::size_t>(down.first) * rowBytes +
                              static_cast<std::size_t>(across.first) * 4;
    for (int sy = 0; sy < down.count; ++sy, row += rowBytes) {
        const double coverY = coversY[down.cover + static_cast<std::size_t>(sy)];
        const std::uint8_t* p = row;
        for (int sx = 0; sx < across.count; ++sx, p += 4) {
            const double weight = coversX[across.cover + static_cast<std::size_t>(sx)] * coverY;
            if (weight <= 0) continue;
            const double alpha = p[3] * weight;
            red += p[0] * alpha;
            green += p[1] * alpha;
            blue += p[2] * alpha;
            opacity += alpha;
            weights += weight;
        }
    }
    for (const double colour : {red, green, blue}) {
        *out++ = opacity > 0 ? static_cast<std::uint8_t>(std::lround(colour / opacity)) : 0;
    }
    *out = weights > 0 ? static_cast<std::uint8_t>(std::lround(opacity / weights)) : 0;
}

}  // namespace

std::optional<Image> decodePicture(std::string_view bytes, std::string& reason, PictureOrigin origin) {
    if (bytes.empty()) {
        reason = "it is empty";
        return std::nullopt;
    }
    if (bytes.starts_with(kPackedMagic)) return unpack(bytes, origin, reason);
    return decodeWithSdl(bytes, origin, reason);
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

    // Each new pixel averages the old ones under it; an enlargement blends the nearest four. The footprints of a
    // column, or of a row, are the same all along it, so each is worked out once.
    std::vector<double> coversX, coversY;
    const std::vector<Span> columns = spansAlong(width, result.width, coversX);
    const std::vector<Span> rows = spansAlong(height, result.height, coversY);
    std::uint8_t* out = result.rgba.data();
    for (const Span& down : rows) {
        for (const Span& across : columns) {
            averageUnder(*this, across, coversX.data(), down, coversY.data(), out);
            out += 4;
        }
    }
    return result;
}

Image Image::premultiplied() && {
    return premultiply(std::move(*this));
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
