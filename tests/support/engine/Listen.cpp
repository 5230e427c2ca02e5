/*
 * Mixes the sound straight into a buffer, two samples to a frame, and returns the buffer's
 * maximum.
 */
#include "support/engine/Listen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"

namespace support {

float listen(double seconds) {
    std::vector<float> samples(2 * std::lround(seconds * engine::audio::kOutputRate));
    engine::audio::mix(samples);
    return std::ranges::max(samples);
}

}  // namespace support
