#include "support/engine/Pictures.h"

#include <SDL.h>
#include <jpeglib.h>
#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace support {
namespace {

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

/// The LZW codes of a GIF frame, at two bits a pixel: a clear code before every two pixels keeps each code three bits
/// long, so that no dictionary is needed.
std::string gifPixels(const std::vector<std::uint8_t>& indices) {
    constexpr unsigned kClear = 4, kEnd = 5, kBits = 3;
    std::string packed;
    unsigned buffer = 0, filled = 0;
    const auto put = [&](unsigned code) {
        buffer |= code << filled;
        for (filled += kBits; filled >= 8; filled -= 8, buffer >>= 8)
            packed.push_back(static_cast<char>(buffer & 0xFF));
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) put(kClear);
        put(indices[i]);
    }
    put(kEnd);
    if (filled > 0) packed.push_back(static_cast<char>(buffer & 0xFF));

    std::string blocks(1, '\x02');  // Two bits a pixel.
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::string_view block = std::string_view(packed).substr(at, 255);
        blocks.push_back(static_cast<char>(block.size()));
        blocks.append(block);
    }
    return blocks + '\0';
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

/// The PNG with the size in its header changed, and its checksum made to fit, so that the decoder believes it.
std::string withPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
    constexpr std::size_t kHeaderChunk = 12, kHeaderChunkBytes = 4 + 13;
    std::string size;
    appendBigEndian(size, width);
    appendBigEndian(size, height);
    png.replace(kHeaderChunk + 4, size.size(), size);
    std::string checksum;
    appendBigEndian(checksum, static_cast<std::uint32_t>(crc32(
                                  0, reinterpret_cast<const Bytef*>(png.data() + kHeaderChunk), kHeaderChunkBytes)));
    png.replace(kHeaderChunk + kHeaderChunkBytes, checksum.size(), checksum);
    return png;
}

std::string gifHeader(int screenWidth, int screenHeight, const std::vector<engine::Color>& palette) {
    std::string out = "GIF89a";
    appendLittleEndian(out, static_cast<std::uint32_t>(screenWidth), 2);
    appendLittleEndian(out, static_cast<std::uint32_t>(screenHeight), 2);
    out += std::string("\x81\x00\x00", 3);  // A global palette of four colours.
    for (std::size_t i = 0; i < 4; ++i) {
        const engine::Color colour = i < palette.size() ? palette[i] : engine::Color{0, 0, 0, 255};
        out += {static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)};
    }
    return out;
}

std::string gifFrame(int width, int height) {
    std::string out = ",";
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(width), 2);
    appendLittleEndian(out, static_cast<std::uint32_t>(height), 2);
    return out + '\0';
}

}  // namespace

std::string jpegOf(const engine::Image& image) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::copy_n(&image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4], 3, &row[x * 3]);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string webpOf(const engine::Image& image, bool lossless) {
    std::uint8_t* buffer = nullptr;
    const int stride = image.width * 4;
    const std::size_t size = lossless
                                 ? WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height, stride, &buffer)
                                 : WebPEncodeRGBA(image.rgba.data(), image.width, image.height, stride, 95, &buffer);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    WebPFree(buffer);
    if (out.empty()) throw std::runtime_error("the WebP encoder refused the picture");
    return out;
}

std::string bmpOf(const engine::Image& image) {
    engine::Image copy = image;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(copy.rgba.data(), copy.width, copy.height, 32,
                                                              copy.width * 4, SDL_PIXELFORMAT_RGBA32);
    std::string out(copy.rgba.size() + 1024, '\0');
    SDL_RWops* stream = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    SDL_SaveBMP_RW(surface, stream, 0);
    out.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    return out;
}

std::string gifOf(const engine::Image& image, int screenWidth, int screenHeight) {
    std::vector<engine::Color> palette;
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const engine::Color colour = image.pixel(x, y);
            auto found = std::ranges::find(palette, colour);
            if (found == palette.end()) {
                if (palette.size() == 4) throw std::invalid_argument("a GIF here holds no more than four colours");
                found = palette.insert(palette.end(), colour);
            }
            indices.push_back(static_cast<std::uint8_t>(found - palette.begin()));
        }
    }
    return gifHeader(screenWidth, screenHeight, palette) + gifFrame(image.width, image.height) + gifPixels(indices) +
           ";";
}

std::vector<HostilePicture> hostilePictures() {
    const engine::Image grey{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200)};
    // Opaque, so that the lossy encoder writes the plain form and no extended one around it.
    engine::Image opaque = grey;
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;

    std::string jpeg = jpegOf(grey);
    const std::size_t frame = jpeg.find("\xFF\xC0");
    jpeg.replace(frame + 5, 4, "\xFF\xDC\xFF\xDC");  // 65500 down and across.
    jpeg.insert(frame, "\xFF");

    // The lossless signature byte, then 14 bits of width less one, 14 of height less one, and 4 of flags.
    std::string webp = webpOf(grey, true);
    std::string header;
    appendLittleEndian(header, 16382 | 16382u << 14 | (static_cast<std::uint8_t>(webp[24]) & 0xF0u) << 24, 4);
    webp.replace(21, 4, header);

    // The extended form: a canvas of 16383 x 16383, as the lossless frame above that follows it asks for.
    const std::string_view frameChunk = std::string_view(webp).substr(12);
    std::string extended = "RIFF";
    appendLittleEndian(extended, static_cast<std::uint32_t>(4 + 18 + frameChunk.size()), 4);
    extended += "WEBPVP8X";
    appendLittleEndian(extended, 10, 4);  // The length of the chunk.
    appendLittleEndian(extended, 0, 4);   // No alpha and no animation.
    appendLittleEndian(extended, 16382, 3);
    appendLittleEndian(extended, 16382, 3);
    extended += frameChunk;

    // The lossy form: a frame tag of three bytes and a start code of three, then 14 bits of width and 14 of height.
    std::string lossy = webpOf(opaque, false);
    if (lossy.substr(12, 4) != "VP8 ") throw std::runtime_error("the WebP encoder wrote no plain lossy picture");
    std::string sides;
    appendLittleEndian(sides, 16383 | 16383u << 16, 4);
    lossy.replace(26, 4, sides);

    // A WebP's first chunk of 258 x 262 and an SVG drawing after it, in a file whose first bytes hold no zero, as SVG
    // readers look for their tag in text.
    std::string drawing = "RIFF\x01\x01\x01\x01WEBPVP8L\x01\x01\x01\x01\x2F";
    appendLittleEndian(drawing, 257 | 261u << 14 | 1u << 28, 4);
    drawing +=
        R"( <svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000"><rect width="9" height="9"/></svg>)";

    return {
        {"a PNG of 1 x 16384", engine::Image{1, 16384, std::vector<std::uint8_t>(16384 * 4, 200)}.encodePng(),
         "long and thin"},
        {"a PNG of 16384 x 16384", withPngSize(grey.encodePng(), 16384, 16384), "absurdly large"},
        {"a GIF frame of 65535 x 65535 on a screen of 1 x 1",
         gifHeader(1, 1, {}) + gifFrame(65535, 65535) + std::string("\x02\x02\x44\x01\x00;", 6), "absurdly large"},
        {"a JPEG of 65500 x 65500 with a fill byte before its frame", jpeg, "absurdly large"},
        {"a lossless WebP of 16383 x 16383", webp, "absurdly large"},
        {"an extended WebP of 16383 x 16383", extended, "absurdly large"},
        {"a lossy WebP of 16383 x 16383", lossy, "absurdly large"},
        {"a WebP that holds an SVG drawing of 20000 x 20000", drawing, "no picture"},
    };
}

namespace {

struct Allocator {
    SDL_malloc_func malloc;
    SDL_calloc_func calloc;
    SDL_realloc_func realloc;
    SDL_free_func free;
};
Allocator sdlOwn;
std::atomic<std::size_t> largestBlock = 0;

bool allowBlock(std::size_t size) {
    for (std::size_t seen = largestBlock; seen < size && !largestBlock.compare_exchange_weak(seen, size);) {
    }
    return size <= SdlBlocks::kRefused;
}

void* watchedMalloc(std::size_t size) {
    return allowBlock(size) ? sdlOwn.malloc(size) : nullptr;
}

void* watchedCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SdlBlocks::kRefused / size) {
        allowBlock(SdlBlocks::kRefused + 1);
        return nullptr;
    }
    return allowBlock(count * size) ? sdlOwn.calloc(count, size) : nullptr;
}

void* watchedRealloc(void* block, std::size_t size) {
    return allowBlock(size) ? sdlOwn.realloc(block, size) : nullptr;
}

}  // namespace

SdlBlocks::SdlBlocks() {
    // Once for the program, however many hold one: a second watch would watch the first.
    static const bool watching = [] {
        SDL_GetMemoryFunctions(&sdlOwn.malloc, &sdlOwn.calloc, &sdlOwn.realloc, &sdlOwn.free);
        return SDL_SetMemoryFunctions(watchedMalloc, watchedCalloc, watchedRealloc, sdlOwn.free) == 0;
    }();
    if (!watching) throw std::runtime_error("SDL took no memory functions");
}

std::size_t SdlBlocks::takeLargest() {
    return largestBlock.exchange(0);
}

}  // namespace support
