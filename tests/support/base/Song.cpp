#include "support/base/Song.h"

#include <cmath>

namespace support {

std::string silentSong(double seconds) {
    // MPEG-1 layer 3, 32 kbit/s, 32 kHz, mono: a frame of 144 bytes lasts 36 ms, and all zeros is silence.
    std::string frame = "\xFF\xFB\x18\xC0";
    frame.resize(144);

    std::string song;
    for (double left = std::ceil(seconds / 0.036); left > 0; --left) song += frame;
    return song;
}

}  // namespace support
