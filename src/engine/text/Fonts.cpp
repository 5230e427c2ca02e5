/*
 * Opens TrueType fonts on demand and keeps them by asset and pixel size. A request looks among the
 * open fonts first, then among the assets that failed, and only then goes to the file, whose size
 * is checked before SDL_ttf opens it. dropFonts() forgets both the fonts and the failures.
 */
#include "engine/text/Fonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/render/Caches.h"

namespace engine {
namespace {

/// A font file larger than this is taken for damage.
constexpr std::size_t kLargestFontFile = std::size_t{64} << 20;
/// The faces of a CJK collection, in the order of its files: the name's region picks one.
constexpr std::pair<const char*, int> kCollectionFaces[] = {{"jp", 0}, {"kr", 1}, {"sc", 2}, {"tc", 3}, {"hk", 4}};

/// 0 for a file that cannot be measured.
std::uintmax_t fileSize(const std::string& path) {
    // With an error code the call reports failure through it instead of throwing.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::string headerOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string header(4, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    // A file shorter than four bytes gives a shorter header, which cannot match a collection's
    // tag.
    header.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return header;
}

int faceFor(const std::string& asset, const std::string& fullPath) {
    if (headerOf(fullPath) != "ttcf") return 0;
    std::string name = std::filesystem::path(asset).stem().string();
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto cjk = name.find("cjk");
    if (cjk == std::string::npos) return 0;
    // For a collection named "SansCJKsc.ttc", "cjk" is found at 4 in the lowered stem, and the two
    // letters at 7, "sc", pick face 2. An unlisted region falls back to face 0.
    for (const auto& [region, face] : kCollectionFaces) {
        if (name.compare(cjk + 3, 2, region) == 0) return face;
    }
    return 0;
}

/// The open fonts, by file and size in pixels. Main thread only.
class Fonts {
public:
    /// Null, reported once, for a font that is missing or damaged.
    TTF_Font* get(const std::string& asset, int pixels) {
        // A failed start is logged once but tried again at the next request.
        if (!TTF_WasInit() && TTF_Init() != 0) {
            if (!reported_.contains("")) log("fonts unavailable: {}", TTF_GetError());
            reported_.insert("");
            return nullptr;
        }
        const auto key = std::pair(asset, pixels);
        if (const auto found = open_.find(key); found != open_.end()) return found->second;
        // Failures count for the asset at every size: after one, sizes already open are still
        // served above, but no new size is tried until clear().
        if (reported_.contains(asset)) return nullptr;

        TTF_Font* font = nullptr;
        const std::string path = files::fullPath(asset);
        if (!files::exists(asset)) {
            reportMissingAsset(asset);
        } else if (const std::uintmax_t size = fileSize(path); size == 0 || size > kLargestFontFile) {
            log("font is empty, unreadable or too large: {}", asset);
        } else if (font = TTF_OpenFontIndex(path.c_str(), pixels, faceFor(asset, path)); !font) {
            log("font cannot be read ({}): {}", TTF_GetError(), asset);
        }
        if (!font) {
            reported_.insert(asset);
            return nullptr;
        }
        open_[key] = font;
        return font;
    }

    void clear() {
        // This ends the life of the pointers that get() handed out, so no caller may use one
        // afterwards.
        for (const auto& [key, font] : open_) TTF_CloseFont(font);
        open_.clear();
        reported_.clear();
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
    std::set<std::string> reported_;
};

Fonts& fonts() {
    return immortal<Fonts>();
}

}  // namespace

TTF_Font* text::openFont(const std::string& asset, int pixels) {
    return fonts().get(asset, pixels);
}

void dropFonts() {
    fonts().clear();
}

}  // namespace engine
