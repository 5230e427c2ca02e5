// Where a test finds what it does not make itself, counted from the running program's own place.
#pragma once

#include <filesystem>
#include <optional>

namespace support {

/// The built assets: share/tamvelo beside the program's bin folder.
std::filesystem::path assetDir();

/// The checkout that holds the build folder, or that it was configured from.
std::filesystem::path sourceRoot();

/// Beatmaps written elsewhere: the folder that TAMVELO_TEST_BEATMAPS names, or else the nearest shared/beatmaps
/// above the checkout. They are no part of the project, so a test that gets nothing here skips, but under CI.
std::optional<std::filesystem::path> sharedBeatmaps();

/// Under CI (CI=true) the shared beatmaps must be found: a test that gets none fails rather than skips.
bool sharedBeatmapsRequired();

}  // namespace support
