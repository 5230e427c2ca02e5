#pragma once

#include <filesystem>
#include <string>

namespace art {

struct BakeJob {
    std::filesystem::path sources, output;
    std::filesystem::path records;  ///< Where the baker notes what each asset was made from.
    std::string toolVersion;        ///< Another version bakes everything anew.
};

/// Bakes the assets that are missing or whose sources changed, on every core, and returns how many those were.
size_t bake(const BakeJob& job);

}  // namespace art
