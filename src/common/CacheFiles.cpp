/*
 * Builds the paths of cached files from names that may hold any bytes. cacheFileName() escapes and
 * shortens a name, and the thumbnail and cache path functions put the folder before its result;
 * jsonCachePath() joins its name as given. staysInFolder() builds nothing and only judges a path.
 */
#include "common/CacheFiles.h"

#include <fmt/format.h>

#include <cstdint>

#include "app/Globals.h"
#include "common/Common.h"

namespace {

/// File systems take 255 bytes; this leaves room for a temporary name beside the file.
constexpr std::size_t kLongestName = 200;
constexpr std::size_t kLongestExtension = 16;

// The result goes into file names, so a change here would leave files already stored under
// shortened names unfound.
std::uint64_t fingerprint(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// '%' is escaped as well, to keep names apart: "a/b" becomes "a%2fb", while "a%2fb" becomes
// "a%252fb".
bool needsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '%';
}

}  // namespace

std::string cacheFileName(const std::string& name) {
    if (name.empty()) return "%00";
    if (name == "." || name == "..") return name == "." ? "%2e" : "%2e%2e";
    std::string escaped;
    escaped.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            escaped += fmt::format("%{:02x}", byte);
        } else {
            escaped += c;
        }
    }
    if (escaped.size() <= kLongestName) return escaped;

    // A long name keeps its beginning, its extension and a fingerprint of the whole, so that two stay apart.
    std::string extension;
    // The length counts the dot. A longer tail is no extension and is cut off with the rest.
    if (const std::size_t dot = escaped.rfind('.');
        dot != std::string::npos && escaped.size() - dot <= kLongestExtension) {
        extension = escaped.substr(dot);
    }
    const std::string mark = fmt::format("~{:016x}", fingerprint(name));
    // The mark takes 17 characters, so with ".jpg" the first 179 of the escaped name remain and
    // the total is 200.
    return escaped.substr(0, kLongestName - mark.size() - extension.size()) + mark + extension;
}

std::string cacheFilePath(const std::string& name) {
    return __docPath + kTempFolder + cacheFileName(name);
}

std::string jsonCachePath(const std::string& file, const std::string& docPath) {
    return Common::concat(docPath, kTempFolder, "/" + file);
}

std::string jsonCachePath(const std::string& file) {
    return jsonCachePath(file, __docPath);
}

std::string thumbnailName(const MusicInfo& set) {
    const std::size_t dot = set.background.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : set.background.substr(dot);
    return kTempFolder + cacheFileName(set.setID + extension);
}

std::string thumbnailPath(const MusicInfo& set) {
    return __docPath + thumbnailName(set);
}

// Compares whole parts: "a/../b" is refused, "a..b" passes.
bool staysInFolder(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.starts_with('/')) return false;
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        const std::size_t end = relativePath.find('/', start);
        // For the last part, end is npos, and substr() clips the huge count to what is left.
        const std::string_view part = std::string_view(relativePath).substr(start, end - start);
        if (part == "..") return false;
        for (const char c : part) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return !relativePath.ends_with('/');
}
