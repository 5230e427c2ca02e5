#pragma once

#include "art/Catalog.h"
#include "art/Image.h"

namespace art {

/// The files that an asset is baked into; its pixels are in the last.
std::vector<std::filesystem::path> filesOf(const Asset& asset, const std::filesystem::path& folder);

/// Writes those files, given one image for each of the asset's pictures.
void writeAsset(const Asset& asset, const std::vector<Image>& images, const std::filesystem::path& folder);

void writeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace art
