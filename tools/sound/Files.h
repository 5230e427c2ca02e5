// The file formats that the tool writes. Every function throws when it fails.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "Track.h"

namespace sound {

using Bytes = std::string;

Bytes encodeMp3(const Track& track);
/// Vorbis decodes to the very frames that went in, with no delay, which a beatmap's times depend on.
Bytes encodeOgg(const Track& track);
/// A drawing as a PNG. Its own `preserveAspectRatio` says how it fits the size.
Bytes renderPng(const std::filesystem::path& svg, int width, int height);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
void writeZip(const std::filesystem::path& path, const std::map<std::string, Bytes>& entries);

}  // namespace sound
