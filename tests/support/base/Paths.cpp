/*
 * Locates folders from the running executable: two levels above it is the build folder, which
 * holds the assets and the CMakeCache.txt that names the source tree. The search for shared
 * beatmaps climbs from there.
 */
#include "support/base/Paths.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace support {
namespace {

fs::path buildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

}  // namespace

fs::path assetDir() {
    return buildDir() / "share" / "tamvelo";
}

fs::path sourceRoot() {
    // Read at run time: a path compiled in would keep two checkouts from sharing a compiler cache.
    constexpr std::string_view kEntry = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::ifstream cache(buildDir() / "CMakeCache.txt");
    for (std::string line; std::getline(cache, line);) {
        if (line.starts_with(kEntry)) return line.substr(kEntry.size());
    }
    throw std::runtime_error(buildDir().string() + " is not a build folder");
}

std::optional<fs::path> sharedBeatmaps() {
    if (const char* named = std::getenv("TAMVELO_TEST_BEATMAPS")) {
        // A named path that is no folder gives nothing; the climb below is not tried in its stead.
        return fs::is_directory(named) ? std::optional<fs::path>(named) : std::nullopt;
    }
    // From /a/b this tries /a/shared/beatmaps, then /shared/beatmaps, and ends at the root, which
    // has no relative path.
    for (fs::path folder = sourceRoot(); folder.has_relative_path(); folder = folder.parent_path()) {
        const fs::path beatmaps = folder.parent_path() / "shared" / "beatmaps";
        std::error_code unreadable;
        if (fs::is_directory(beatmaps, unreadable)) return beatmaps;
    }
    return std::nullopt;
}

bool sharedBeatmapsRequired() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace support
