/*
 * Mixes sounds into the two channels and reshapes them in place. A track never grows: whatever
 * runs past its end is dropped. Levels may pass 1 while mixing, and master brings them down, so it
 * belongs last. The effects touch only what is already in the track, so a sound added after duck
 * or echo goes without them.
 */
#include "Track.h"

#include <algorithm>
#include <cmath>

namespace sound {

void Track::add(const Mono& sound, double seconds, float gain, float pan) {
    const std::size_t start = framesIn(seconds);
    // The squares of the two gains sum to the same at every pan, which keeps the loudness even: 0
    // gives 1 and 1, full right 0 and 1.41.
    const float leftGain = gain * std::sqrt(1 - pan), rightGain = gain * std::sqrt(1 + pan);
    for (std::size_t i = 0; i < sound.size() && start + i < frames(); ++i) {
        left[start + i] += sound[i] * leftGain;
        right[start + i] += sound[i] * rightGain;
    }
}

void Track::add(const Track& other) {
    for (std::size_t i = 0; i < std::min(frames(), other.frames()); ++i) {
        left[i] += other.left[i];
        right[i] += other.right[i];
    }
}

void Track::echo(double delaySeconds, float feedback) {
    const std::size_t delay = framesIn(delaySeconds);
    // Going forward reads samples that already hold echoes, so the repeats repeat. With a feedback
    // of 0.5, a left click of 1 returns as 0.3 on the right, then 0.15 on the left.
    for (std::size_t i = delay; i < frames(); ++i) {
        left[i] += right[i - delay] * feedback;
        right[i] += left[i - delay] * feedback * 0.6f;
    }
}

void Track::duck(double seconds) {
    constexpr float kDepth = 0.6f, kFall = 0.02f;
    const std::size_t start = framesIn(seconds), length = framesIn(0.26);
    for (std::size_t i = 0; i < length && start + i < frames(); ++i) {
        const float progress = static_cast<float>(i) / length;
        // Falls to about 0.41 in the first 5 ms, then climbs evenly back to 1.
        const float gain = 1 - kDepth * std::min(progress / kFall, 1 - progress);
        left[start + i] *= gain;
        right[start + i] *= gain;
    }
}

void Track::master(float peak, double fadeSeconds) {
    float loudest = 0;
    for (Mono* side : {&left, &right}) {
        for (float& sample : *side) {
            sample = std::tanh(sample);
            loudest = std::max(loudest, std::abs(sample));
        }
    }
    const auto fade = static_cast<float>(framesIn(fadeSeconds));
    for (std::size_t i = 0; i < frames(); ++i) {
        // One gain for both sides keeps the balance. `loudest` is a divisor, so the track must not
        // be silent.
        const float gain = peak / loudest * std::min(1.f, (frames() - 1 - i) / fade);
        left[i] *= gain;
        right[i] *= gain;
    }
}

}  // namespace sound
