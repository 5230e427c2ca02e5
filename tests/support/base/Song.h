// Songs of any length, made in an instant.
#pragma once

#include <string>

namespace support {

/// An mp3 file of silence, at most 0.036 s longer than asked for.
std::string silentSong(double seconds);

}  // namespace support
